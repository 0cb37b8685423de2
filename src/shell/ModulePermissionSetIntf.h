#pragma once

#include <QString>

// What the module registry needs of a module's permission set: adding the permissions of its
// settings pages, and the standard ids of a visual module. The sets are declared by the modules'
// permission lists and registered before the modules are built.
class IModulePermissionSet
{
public:
    virtual ~IModulePermissionSet() = default;

    // Under the normalised id: the caption (and the refusal message; empty removes it).
    virtual void AddPermission(const QString& ID, const QString& Caption, const QString& Message) = 0;

    // The export, print and change-log ids of a visual module's set; empty for other sets.
    virtual QString ExportarPermissionID() const { return {}; }
    virtual QString PrintPermissionID() const { return {}; }
    virtual QString VisualizarLogPermissionID() const { return {}; }
};
