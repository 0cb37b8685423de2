#include "shell/EntityModulePermission.h"

#include "shell/DataModulePermissionManager.h"

using namespace Qt::StringLiterals;

namespace {
const QString CaptionEditar = u"Editar"_s;
const QString CaptionExcluir = u"Excluir"_s;
const QString CaptionRestaurar = u"Restaurar"_s;
} // namespace

void TEntityModulePermission::SetEditPermissionID(const QString& v)
{
    FEditPermissionID = v;
    AddPermission(v, CaptionEditar);
}

void TEntityModulePermission::SetDeletePermissionID(const QString& v)
{
    FDeletePermissionID = v;
    AddPermission(v, CaptionExcluir);
}

void TEntityModulePermission::SetRestaurarPermissionID(const QString& v)
{
    FRestaurarPermissionID = v;
    AddPermission(v, CaptionRestaurar);
}

QString TEntityModulePermission::ClassName() const
{
    return FClassName.isEmpty() ? u"TEntityModulePermission"_s : FClassName;
}

void TEntityModulePermission::RegistrarPermissoesDataModule()
{
    TVisualModulePermission::RegistrarPermissoesDataModule();
    Q_ASSERT_X(!FDataModuleClass.isEmpty(), "TEntityModulePermission",
               qUtf8Printable(u"Informe o DataModuleClass no %1"_s.arg(ClassName())));
    DataModulePermissionManager().Registrar(FDataModuleClass, FModuleID, FEditPermissionID, FDeletePermissionID,
                                            FRestaurarPermissionID, FVisualizarLogPermissionID);
}

QStringList TEntityModulePermission::GetMensagensPadrao() const
{
    QStringList r = TVisualModulePermission::GetMensagensPadrao();
    const std::pair<const QString*, const QString*> padrao[] = {
        {&FEditPermissionID, &CaptionEditar},
        {&FDeletePermissionID, &CaptionExcluir},
        {&FRestaurarPermissionID, &CaptionRestaurar},
    };
    for (const auto& [id, acao] : padrao)
        if (!id->isEmpty())
            r << MensagemPadrao(*id, *acao);
    return r;
}
