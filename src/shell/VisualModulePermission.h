#pragma once

#include "shell/ModulePermission.h"

// The permission set of a module with a screen: export, print and change-log permissions beside
// its own ones. Each of them, once set, gets its standard caption and a default refusal message.
class TVisualModulePermission : public TModulePermission
{
public:
    using TModulePermission::TModulePermission;

    QString ExportarPermissionID() const override { return FExportarPermissionID; }
    void SetExportarPermissionID(const QString& v);
    QString PrintPermissionID() const override { return FPrintPermissionID; }
    void SetPrintPermissionID(const QString& v);
    QString VisualizarLogPermissionID() const override { return FVisualizarLogPermissionID; }
    void SetVisualizarLogPermissionID(const QString& v);

    QString ClassName() const override;
    QStringList GetMensagensPadrao() const override;

protected:
    QString FExportarPermissionID;
    QString FPrintPermissionID;
    QString FVisualizarLogPermissionID;
};
