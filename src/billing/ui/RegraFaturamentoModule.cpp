/*
 * Describes the billing-rule module to the shell and registers it together with the classes it
 * opens. Registrar has to run before a module is made, because the constructor looks up the list
 * form by name.
 */
#include "billing/ui/RegraFaturamentoModule.h"

#include "billing/RegraFaturamentoPessoaDataClient.h"
#include "billing/ui/FormRegraFaturamentoCon.h"
#include "billing/ui/FormRegraFaturamentoPessoaMan.h"
#include "data/AppRegistry.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TRegraFaturamentoModule::TRegraFaturamentoModule()
{
    SetID(QString::fromLatin1(TDmRegraFaturamentoPessoa::ModuleIDRegraFaturamento));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"&Regras de Faturamento"_s);
    // Has the module search as soon as its list is shown.
    SetPesquisarOnShow(true);
    SetDataModuleClass(&TDmRegraFaturamentoPessoa::staticMetaObject);
    SetManFormClass(&TFormRegraFaturamentoPessoaMan::staticMetaObject);
    SetFormClass(TModuloCatalogo::FormClassPorNome(u"TFormRegraFaturamentoCon"_s));
}

void TRegraFaturamentoModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Classes already in the registry are skipped, so other start-up code may have added them
    // first.
    for (const QMetaObject* classe : {&TFormRegraFaturamentoCon::staticMetaObject,
                                      &TFormRegraFaturamentoPessoaMan::staticMetaObject,
                                      &TDmRegraFaturamentoPessoa::staticMetaObject})
        if (!registro.FindClass(*classe))
            registro.AddClass(*classe);
    // The module comes last, when its form, editor and data module are already registered.
    ModuleManager().RegisterModuleClass<TRegraFaturamentoModule>(u"TRegraFaturamentoModule"_s);
}
