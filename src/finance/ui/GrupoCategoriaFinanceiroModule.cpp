#include "finance/ui/GrupoCategoriaFinanceiroModule.h"

#include "finance/GrupoCategoriaFinanceiroDataClient.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TGrupoCategoriaFinanceiroModule::TGrupoCategoriaFinanceiroModule()
{
    SetID(QString::fromLatin1(TDmGrupoCategoriaFinanceiro::ModuleIDGrupoCategoria));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Grupo de Categorias"_s);
    SetTabela(u"GRUPO_CATEGORIA_FINANCEIRO"_s);
    SetDataModuleClass(&TDmGrupoCategoriaFinanceiro::staticMetaObject);
    // Reached only from the category editor, whose own right covers it and which sets the
    // group's type: not offered in the menus.
    SetRequirePermission(false);
    SetInMenu(false);
}

void TGrupoCategoriaFinanceiroModule::Registrar()
{
    ModuleManager().RegisterModuleClass<TGrupoCategoriaFinanceiroModule>(u"TGrupoCategoriaFinanceiroModule"_s);
}
