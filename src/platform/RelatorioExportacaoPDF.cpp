/*
 * Writes a prepared report to a PDF by handing a configured QPdfWriter to the shared renderer, and
 * turns file errors into ERelatorioErro.
 */
#include "platform/RelatorioExportacaoPDF.h"

#include "platform/RelatorioErro.h"
#include "platform/RelatorioRenderizador.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

void TRelatorioExportacaoPDF::Exportar(const TRelatorioPreparado& preparado, const QString& arquivo,
                                       const QString& titulo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
    {
        // Resolution, version and title are set before painting starts. The block destroys the
        // writer before f.error() is read, so the check comes after the document has been put out.
        QPdfWriter pdf(&f);
        pdf.setResolution(Resolucao);
        pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        pdf.setTitle(titulo);
        pdf.setCreator(u"Zinvo"_s);
        if (preparado.Vazio()) {
            // An empty report still makes a valid, blank document.
            QPainter p(&pdf);
        } else {
            TRelatorioRenderizador::Imprimir(pdf, preparado, 0, -1, 1, TRelatorioDestino::Arquivo);
        }
    }
    if (f.error() != QFileDevice::NoError)
        throw ERelatorioErro(u"Não foi possível gravar o arquivo \"%1\": %2"_s.arg(arquivo, f.errorString()));
}
