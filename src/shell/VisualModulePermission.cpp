#include "shell/VisualModulePermission.h"

using namespace Qt::StringLiterals;

namespace {
const QString CaptionExportar = u"Exportar Dados"_s;
const QString CaptionImprimir = u"Imprimir Consulta"_s;
const QString CaptionLog = u"Visualizar Log"_s;
} // namespace

void TVisualModulePermission::SetExportarPermissionID(const QString& v)
{
    FExportarPermissionID = v;
    AddPermission(v, CaptionExportar);
}

void TVisualModulePermission::SetPrintPermissionID(const QString& v)
{
    FPrintPermissionID = v;
    AddPermission(v, CaptionImprimir);
}

void TVisualModulePermission::SetVisualizarLogPermissionID(const QString& v)
{
    FVisualizarLogPermissionID = v;
    AddPermission(v, CaptionLog);
}

QString TVisualModulePermission::ClassName() const
{
    return FClassName.isEmpty() ? u"TVisualModulePermission"_s : FClassName;
}

QStringList TVisualModulePermission::GetMensagensPadrao() const
{
    QStringList r = TModulePermission::GetMensagensPadrao();
    const std::pair<const QString*, const QString*> padrao[] = {
        {&FExportarPermissionID, &CaptionExportar},
        {&FPrintPermissionID, &CaptionImprimir},
        {&FVisualizarLogPermissionID, &CaptionLog},
    };
    for (const auto& [id, acao] : padrao)
        if (!id->isEmpty())
            r << MensagemPadrao(*id, *acao);
    return r;
}
