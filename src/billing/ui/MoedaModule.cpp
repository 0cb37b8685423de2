/*
 * Describes the currency module to the shell: the constructor sets its ID, menu place, table, data
 * module and editor, and Registrar makes the class known to the module manager by name.
 */
#include "billing/ui/MoedaModule.h"

#include "billing/ui/FormMoedaMan.h"
#include "finance/MoedaDataClient.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TMoedaModule::TMoedaModule()
{
    SetID(QString::fromLatin1(TDmMoedaClient::ModuleIDMoeda));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Moedas"_s);
    SetTabela(u"MOEDA"_s);
    SetDataModuleClass(&TDmMoedaClient::staticMetaObject);
    SetManFormClass(&TFormMoedaMan::staticMetaObject);
}

void TMoedaModule::Registrar() { ModuleManager().RegisterModuleClass<TMoedaModule>(u"TMoedaModule"_s); }
