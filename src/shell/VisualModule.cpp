/*
 * Passes on the ids held by the module's permission set; while FModulePermission is null the id is
 * empty, so callers need no null test.
 */
#include "shell/VisualModule.h"

#include "shell/ModulePermissionSetIntf.h"

QString TVisualModule::ExportarPermissionID() const
{
    return FModulePermission ? FModulePermission->ExportarPermissionID() : QString();
}

QString TVisualModule::PrintPermissionID() const
{
    return FModulePermission ? FModulePermission->PrintPermissionID() : QString();
}

QString TVisualModule::VisualizarLogPermissionID() const
{
    return FModulePermission ? FModulePermission->VisualizarLogPermissionID() : QString();
}
