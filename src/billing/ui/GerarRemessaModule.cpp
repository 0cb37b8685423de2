/*
 * Registers the remittance screen as a module of the Financeiro menu: the constructor ties the
 * menu entry to the data module, the entry editor and TFormRemessaCon, and Registrar makes the
 * form and the module known to the application.
 */
#include "billing/ui/GerarRemessaModule.h"

#include "billing/ui/FormRemessaCon.h"
#include "data/AppRegistry.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TGerarRemessaModule::TGerarRemessaModule()
{
    SetID(QString::fromLatin1(TFormRemessaCon::ModuleIDGerarRemessa));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"Gerar Remessa"_s);
    SetTabela(u"FINANCEIRO"_s);
    SetDataModuleClass(&TDmFinanceiro::staticMetaObject);
    SetManFormClass(&TFormFinanceiroMan::staticMetaObject);
    SetFormClass(FormClassOf<TFormRemessaCon>());
}

void TGerarRemessaModule::Registrar()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Checked first so that a repeated call does not add the form class twice.
    if (!registro.FindClass(TFormRemessaCon::staticMetaObject))
        registro.AddClass<TFormRemessaCon>();
    ModuleManager().RegisterModuleClass<TGerarRemessaModule>(u"TGerarRemessaModule"_s);
}
