#pragma once

#include <QString>

// What a screen reads of the menu module that opened it: its identity and the ids of its print,
// export and change-log permissions (empty when the module has none). The shell's TVisualModule
// implements it, so list forms of this library check permissions without knowing the shell.
class IVisualModule
{
public:
    virtual ~IVisualModule() = default;

    // The normalised id and the caption without its "&".
    virtual QString ModuleID() const = 0;
    virtual QString ModuleCaption() const = 0;
    virtual QString ExportarPermissionID() const = 0;
    virtual QString PrintPermissionID() const = 0;
    virtual QString VisualizarLogPermissionID() const = 0;
};

// A form that keeps the module that opened it (the grid and pivot lists, property Module). The
// main window hands the module over right after creating the form in its tab.
class IModuleForm
{
public:
    virtual ~IModuleForm() = default;
    virtual IVisualModule* Module() const = 0;
    virtual void SetModule(IVisualModule* Module) = 0;
};
