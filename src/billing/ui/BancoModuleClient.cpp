/*
 * Places the bank register in the menu and tells the base module which table, data module and
 * editor class to use; it adds no behaviour beyond that set-up.
 */
#include "billing/ui/BancoModuleClient.h"

#include "billing/ui/FormBancoMan.h"
#include "finance/BancoDataClient.h"
#include "shell/ModuleManager.h"

using namespace Qt::StringLiterals;

TBancoModule::TBancoModule()
{
    SetID(QString::fromLatin1(TDmBanco::ModuleIDBanco));
    SetMenuCategory(u"&Cadastros"_s);
    SetMenuCaption(u"Bancos"_s);
    SetTabela(u"BANCO"_s);
    SetDataModuleClass(&TDmBanco::staticMetaObject);
    SetManFormClass(&TFormBancoMan::staticMetaObject);
}

void TBancoModule::Registrar() { ModuleManager().RegisterModuleClass<TBancoModule>(u"TBancoModule"_s); }
