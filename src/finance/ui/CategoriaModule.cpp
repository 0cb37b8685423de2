/*
 * Describes the finance categories module to the shell: its menu place, table, data module and
 * forms are set in the constructor, and Registrar makes the form classes and the module known by
 * name.
 */
#include "finance/ui/CategoriaModule.h"

#include "data/AppRegistry.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ui/FormCategoriaFinanceiroCon.h"
#include "finance/ui/FormCategoriaFinanceiroMan.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TCategoriaModule::TCategoriaModule()
{
    SetID(QString::fromLatin1(TDmCategoriaFinanceiro::ModuleIDCategoria));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Categorias"_s);
    SetTabela(u"CATEGORIA_FINANCEIRO"_s);
    SetDataModuleClass(&TDmCategoriaFinanceiro::staticMetaObject);
    SetManFormClass(&TFormCategoriaFinanceiroMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormCategoriaFinanceiroCon"_s));
}

void TCategoriaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // The lookup keeps a form class that is already registered from being added again, for
    // instance on a second call of Registrar.
    for (const QMetaObject* classe : {&TFormCategoriaFinanceiroCon::staticMetaObject, &TFormCategoriaFinanceiroMan::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    ModuleManager().RegisterModuleClass<TCategoriaModule>(u"TCategoriaModule"_s);
}
