/*
 * Adds the edit, delete and restore permissions to those of a visual module. The setters and
 * GetMensagensPadrao share the same captions, so both describe a permission alike.
 * RegistrarPermissoesDataModule passes on the ids held at that moment, so the ids and
 * DataModuleClass must be set before it runs.
 */
#include "shell/EntityModulePermission.h"

#include "shell/DataModulePermissionManager.h"

using namespace Qt::StringLiterals;

namespace {
const QString CaptionEditar = u"Editar"_s;
const QString CaptionExcluir = u"Excluir"_s;
const QString CaptionRestaurar = u"Restaurar"_s;
} // namespace

void TEntityModulePermission::SetEditPermissionID(const QString& v) { DefinirPermissaoPadrao(FEditPermissionID, v, CaptionEditar); }

void TEntityModulePermission::SetDeletePermissionID(const QString& v) { DefinirPermissaoPadrao(FDeletePermissionID, v, CaptionExcluir); }

void TEntityModulePermission::SetRestaurarPermissionID(const QString& v) { DefinirPermissaoPadrao(FRestaurarPermissionID, v, CaptionRestaurar); }

QString TEntityModulePermission::ClassName() const
{
    // A name stored in FClassName wins over the fixed one.
    return FClassName.isEmpty() ? u"TEntityModulePermission"_s : FClassName;
}

void TEntityModulePermission::RegistrarPermissoesDataModule()
{
    TVisualModulePermission::RegistrarPermissoesDataModule();
    Q_ASSERT_X(!FDataModuleClass.isEmpty(), "TEntityModulePermission",
               qUtf8Printable(u"Informe o DataModuleClass no %1"_s.arg(ClassName())));
    // The ids are all strings, so a swapped pair would still compile: the order is edit, delete,
    // restore, log.
    DataModulePermissionManager().Registrar(FDataModuleClass, FModuleID, FEditPermissionID, FDeletePermissionID,
                                            FRestaurarPermissionID, FVisualizarLogPermissionID);
}

QStringList TEntityModulePermission::GetMensagensPadrao() const
{
    return TVisualModulePermission::GetMensagensPadrao() +
           MensagensPadrao({{FEditPermissionID, CaptionEditar},
                            {FDeletePermissionID, CaptionExcluir},
                            {FRestaurarPermissionID, CaptionRestaurar}});
}
