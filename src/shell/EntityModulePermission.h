#pragma once

#include "shell/VisualModulePermission.h"

// The permission set of a registry module: edit, delete and restore permissions as well, which
// also apply to the module's data module (registered with TDataModulePermissionManager).
// DataModuleClass names the data module's class (its QMetaObject class name): the base data
// module finds its permissions by its own exact class name.
class TEntityModulePermission : public TVisualModulePermission
{
public:
    using TVisualModulePermission::TVisualModulePermission;

    QString EditPermissionID() const { return FEditPermissionID; }
    void SetEditPermissionID(const QString& v);
    QString DeletePermissionID() const { return FDeletePermissionID; }
    void SetDeletePermissionID(const QString& v);
    QString RestaurarPermissionID() const { return FRestaurarPermissionID; }
    void SetRestaurarPermissionID(const QString& v);
    QString DataModuleClass() const { return FDataModuleClass; }
    void SetDataModuleClass(const QString& v) { FDataModuleClass = v; }

    QString ClassName() const override;
    void RegistrarPermissoesDataModule() override;
    QStringList GetMensagensPadrao() const override;

protected:
    QString FDeletePermissionID;
    QString FEditPermissionID;
    QString FRestaurarPermissionID;
    QString FDataModuleClass;
};
