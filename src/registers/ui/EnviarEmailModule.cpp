/*
 * Describes the e-mail screen to the shell: the constructor sets its id, form and menu entry, and
 * AfterConstruction adds two settings pages to it.
 */
#include "registers/ui/EnviarEmailModule.h"

#include "registers/ui/FormEnviarEmail.h"
#include "registers/ui/FrameConfigEmail.h"
#include "registers/ui/FrameConfigEmailUsuario.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModulePermission.h"

using namespace Qt::StringLiterals;

TEnviarEmailModule::TEnviarEmailModule()
{
    SetID(ModuleID);
    SetFormClass(FormClassOf<TFormEnviarEmail>());
    SetMenuCategory(u"F&erramentas"_s);
    SetMenuCaption(u"Enviar e-mail"_s);
    SetImageIndex(19);
}

void TEnviarEmailModule::RegistrarPermissao()
{
    TModulePermissionManager& gerente = ModulePermissionManager();
    // Nothing is registered when the id already has a permission set, so a repeated call adds no
    // second one.
    if (!gerente.GetModulePermissionID(ModuleID))
        gerente.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(ModuleID, u"Enviar e-mail"_s));
}

void TEnviarEmailModule::AfterConstruction()
{
    TVisualModule::AfterConstruction();
    RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigEmail>(), u"E-mail (Geral)"_s, ConfigEmailID,
                             TPermissionKind::pkRequirePermission);
    // TFormConfig shows this page without asking for a permission, while the general page above
    // needs HasPermission to accept ConfigEmailID.
    RegisterConfigFrameClass(ConfigFrameClassOf<TFrameConfigEmailUsuario>(), u"E-mail"_s, ConfigEmailUsuarioID,
                             TPermissionKind::pkDoesntRequirePermission);
}
