/*
 * Exports a report's prepared pages to PDF. Without PrepareReport they must already exist, or the
 * result is false and nothing is written.
 */
#include "registers/PDFFastReport.h"

#include "platform/Relatorio.h"
#include "platform/RelatorioExportacaoPDF.h"

bool TPDFFastReport::Exportar(TRelatorio& Report, const QString& Caminho, bool PrepareReport)
{
    if (PrepareReport && !Report.Preparar(true))
        return false;
    if (Report.Preparado().Vazio())
        return false;
    TRelatorioExportacaoPDF::Exportar(Report.Preparado(), Caminho, Report.Nome);
    return true;
}
