/*
 * Sets up a module that stays out of the menu, needs a permission and brings one settings page.
 */
#include "shell/ui/FaturaClienteModule.h"

#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TFaturaClienteModule::TFaturaClienteModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"&Financeiro"_s);
    SetMenuCaption(u"Fatura Cliente"_s);
    SetInMenu(false);
    SetRequirePermission(true);
}

void TFaturaClienteModule::AfterConstruction()
{
    TModule::AfterConstruction();
    // The frame class is looked up by name, so this code needs no header of the frame.
    RegisterConfigFrameClass(TModuloCatalogo::ConfigFrameClassPorNome(u"TFrameConfigFaturamento"_s), u"Fatura Cliente"_s,
                             QString::fromLatin1(PaginaID), TPermissionKind::pkRequirePermission);
}
