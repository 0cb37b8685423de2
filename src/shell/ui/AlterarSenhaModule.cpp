/*
 * Describes the password dialog to the shell as a modal menu entry that needs no permission.
 */
#include "shell/ui/AlterarSenhaModule.h"

#include "shell/ui/AlterarSenha.h"

using namespace Qt::StringLiterals;

TAlterarSenhaModule::TAlterarSenhaModule()
{
    SetID(ModuleID);
    SetFormClass(FormClassOf<TFormAlterarSenha>());
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"&Alterar Senha"_s);
    SetModal(true);
    SetRequirePermission(false);
}
