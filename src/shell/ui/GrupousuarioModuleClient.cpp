/*
 * Describes the access groups module to the shell: its place and picture in the menu, and its data
 * module and editor classes, handed over as meta-objects.
 */
#include "shell/ui/GrupousuarioModuleClient.h"

#include "shell/GrupoUsuarioDataClient.h"
#include "shell/ui/GrupoUsuarioMan.h"

using namespace Qt::StringLiterals;

TGrupoUsuarioModule::TGrupoUsuarioModule()
{
    SetID(QString::fromLatin1(TDmGrupoUsuario::ModuleIDGrupoUsuario));
    SetMenuCategory(u"F&uncionários"_s);
    SetMenuCaption(u"&Permissões de Acesso"_s);
    SetRequirePermission(false);
    SetImageIndex(14);
    SetDataModuleClass(&TDmGrupoUsuario::staticMetaObject);
    SetManFormClass(&TFormGrupoUsuarioMan::staticMetaObject);
}
