/*
 * Sets up a module that stays out of the menu and needs no permission, and adds one settings page
 * to it after construction.
 */
#include "shell/ui/NotificacoesModule.h"

#include "shell/ui/ModuloCatalogo.h"

using namespace Qt::StringLiterals;

TNotificacoesModule::TNotificacoesModule()
{
    SetID(QString::fromLatin1(ModuleID));
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"Notificações"_s);
    SetInMenu(false);
    SetRequirePermission(false);
}

void TNotificacoesModule::AfterConstruction()
{
    TModule::AfterConstruction();
    // The frame class is found by name, so no include of the frame is needed.
    RegisterConfigFrameClass(TModuloCatalogo::ConfigFrameClassPorNome(u"TFrameConfigNotificacoes"_s),
                             QString::fromLatin1(PaginaID), TPermissionKind::pkDoesntRequirePermission);
}
