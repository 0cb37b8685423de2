/*
 * Passes each standard id to DefinirPermissaoPadrao together with the field that keeps it and its
 * fixed caption. The default messages are built from the same pairs of id and caption.
 */
#include "shell/VisualModulePermission.h"

using namespace Qt::StringLiterals;

namespace {
// Used by both the setters and GetMensagensPadrao, so a caption changed here changes in both
// places.
const QString CaptionExportar = u"Exportar Dados"_s;
const QString CaptionImprimir = u"Imprimir Consulta"_s;
const QString CaptionLog = u"Visualizar Log"_s;
} // namespace

void TVisualModulePermission::SetExportarPermissionID(const QString& v) { DefinirPermissaoPadrao(FExportarPermissionID, v, CaptionExportar); }

void TVisualModulePermission::SetPrintPermissionID(const QString& v) { DefinirPermissaoPadrao(FPrintPermissionID, v, CaptionImprimir); }

void TVisualModulePermission::SetVisualizarLogPermissionID(const QString& v) { DefinirPermissaoPadrao(FVisualizarLogPermissionID, v, CaptionLog); }

QString TVisualModulePermission::ClassName() const
{
    return FClassName.isEmpty() ? u"TVisualModulePermission"_s : FClassName;
}

QStringList TVisualModulePermission::GetMensagensPadrao() const
{
    // The base class's messages come first, and the three standard ones follow.
    return TModulePermission::GetMensagensPadrao() +
           MensagensPadrao({{FExportarPermissionID, CaptionExportar},
                            {FPrintPermissionID, CaptionImprimir},
                            {FVisualizarLogPermissionID, CaptionLog}});
}
