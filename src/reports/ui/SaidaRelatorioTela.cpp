/*
 * Shows reports in a modal preview and sends them, or plain text, to a printer. Instalar registers
 * one shared instance as the output of the report layer, and the overrides use the active window
 * as parent. A report goes through ImprimirComDialogo, which sets up the printer and leaves the
 * drawing of the pages to ImprimirEm. Text is either flowed over pages or set character by
 * character on a fixed grid.
 */
#include "reports/ui/SaidaRelatorioTela.h"

#include "platform/Exception.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioRenderizador.h"
#include "reports/CustomReportData.h"
#include "reports/ui/FormPreviewRelatorio.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace {
// The hourglass of the action gives way to the normal cursor while the user works in a window.
struct TCursorNormal
{
    // Qt keeps override cursors on a stack, so each push here needs the one restore of the
    // destructor, which brings the previous cursor back.
    TCursorNormal() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~TCursorNormal() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

void TSaidaRelatorioTela::Instalar()
{
    TSaidaRelatorio::Instalar(std::make_shared<TSaidaRelatorioTela>());
}

void TSaidaRelatorioTela::Visualizar(TCustomDmReport& modulo)
{
    TCursorNormal cursor;
    // The preview works on the module's own report; exec() returns only when the window closes, so
    // both outlive its use.
    TFormPreviewRelatorio preview(modulo.Report(), &modulo, QApplication::activeWindow());
    preview.exec();
}

bool TSaidaRelatorioTela::Imprimir(TRelatorio& relatorio)
{
    return ImprimirComDialogo(relatorio, QApplication::activeWindow());
}

bool TSaidaRelatorioTela::ImprimirTexto(TRelatorio& relatorio, const QString& texto)
{
    QPrinter impressora;
    impressora.setDocName(relatorio.Nome.isEmpty() ? u"Relatório"_s : relatorio.Nome);
    TCursorNormal cursor;
    QPrintDialog dialogo(&impressora, QApplication::activeWindow());
    dialogo.setWindowTitle(u"Impressora matricial"_s);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // Uses the default grid of 10 characters and 6 lines per inch.
    ImprimirTextoGrade(impressora, texto);
    return true;
}

bool TSaidaRelatorioTela::ImprimirComDialogo(TRelatorio& relatorio, QWidget* pai)
{
    const TRelatorioPreparado& prep = relatorio.Preparado();
    QPrinter impressora(QPrinter::HighResolution);
    const QString nome = relatorio.OpcoesImpressao.Impressora;
    // An empty name or "Padrão" leaves the printer that QPrinter picked by itself.
    if (!nome.isEmpty() && nome != u"Padrão"_s)
        impressora.setPrinterName(nome);
    impressora.setDocName(relatorio.Nome.isEmpty() ? u"Relatório"_s : relatorio.Nome);
    impressora.setCopyCount(std::max(1, relatorio.OpcoesImpressao.Copias));
    // An empty report counts 0 pages, so the range is kept at 1 to 1 at least.
    impressora.setFromTo(1, std::max(1, prep.Count()));
    if (relatorio.OpcoesImpressao.Papel == TRelatorioPagina::PapelA4)
        impressora.setPageSize(QPageSize(QPageSize::A4));
    if (relatorio.OpcoesImpressao.MostrarDialogo) {
        TCursorNormal cursor;
        QPrintDialog dialogo(&impressora, pai);
        dialogo.setWindowTitle(u"Imprimir"_s);
        dialogo.setMinMax(1, std::max(1, prep.Count()));
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
        dialogo.setOption(QAbstractPrintDialog::PrintToFile);
        if (dialogo.exec() != QDialog::Accepted)
            return false;
    }
    const bool intervalo = impressora.printRange() == QPrinter::PageRange;
    // The number of copies is already set on the printer, where the dialog can change it, so 1 is
    // passed to avoid multiplying it. Without a page range both limits are 0, which means all
    // pages.
    ImprimirEm(impressora, prep, intervalo ? impressora.fromPage() : 0, intervalo ? impressora.toPage() : 0, 1);
    return true;
}

void TSaidaRelatorioTela::ImprimirEm(QPrinter& impressora, const TRelatorioPreparado& preparado, int de, int ate,
                                     int copias)
{
    impressora.setFullPage(true);
    // "Print to file" writes a file: what must never leave the print stays out of it.
    const bool arquivo = impressora.outputFormat() == QPrinter::PdfFormat || !impressora.outputFileName().isEmpty();
    // Turns 1-based pages into 0-based ones: 2 to 4 becomes 1 to 3, and 0 to 0 becomes 0 to -1,
    // the whole report.
    TRelatorioRenderizador::Imprimir(impressora, preparado, de > 0 ? de - 1 : 0, ate > 0 ? ate - 1 : -1, copias,
                                     arquivo ? TRelatorioDestino::Arquivo : TRelatorioDestino::Papel);
}

void TSaidaRelatorioTela::ImprimirTexto(QPrinter& impressora, const QString& texto)
{
    QPainter p;
    if (!p.begin(&impressora))
        return;
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSizeF(10);
    p.setFont(fonte);
    const QFontMetricsF fm(fonte, &impressora);
    const QRectF area = impressora.pageLayout().paintRectPixels(impressora.resolution());
    // drawText takes the baseline, so the first line sits one ascent below the top.
    double y = fm.ascent();
    for (const QString& linha : texto.split(u'\n')) {
        // The page changes before a line whose descent would cross the bottom edge.
        if (y + fm.descent() > area.height()) {
            impressora.newPage();
            y = fm.ascent();
        }
        p.drawText(QPointF(0, y), linha);
        y += fm.lineSpacing();
    }
    p.end();
}

void TSaidaRelatorioTela::ImprimirTextoGrade(QPrinter& impressora, const QString& texto, double cpi, double lpi)
{
    impressora.setFullPage(true);
    QPainter p;
    if (!p.begin(&impressora))
        throw Exception(u"Não foi possível iniciar a impressão."_s);
    const double dpi = impressora.resolution();
    // A fixed-pitch font whose advance is one cell: 12 points at 10 characters per inch.
    QFont fonte(u"DejaVu Sans Mono"_s);
    fonte.setStyleHint(QFont::Monospace);
    // One cell is 72 / 10 = 7.2 points wide; a glyph takes 0.6 of the font size, hence 7.2 / 0.6 =
    // 12.
    fonte.setPointSizeF(72.0 / cpi / 0.6);
    p.setFont(fonte);
    const QFontMetricsF fm(fonte, &impressora);
    const double passo = dpi / cpi;
    const QStringList linhas = texto.split(u'\n');
    for (qsizetype n = 0; n < linhas.size(); ++n) {
        const QString& linha = linhas.at(n);
        // Rows follow the grid and not the font's line spacing: at 600 dpi and 6 lines per inch,
        // row n = 2 starts 200 pixels down.
        const double y = n * dpi / lpi + fm.ascent();
        // Each character is placed by its own column, so differences in the font's advance cannot
        // add up along the line. At 600 dpi and 10 per inch, column 5 is at 300 pixels.
        for (qsizetype c = 0; c < linha.size(); ++c)
            if (linha.at(c) != u' ')
                p.drawText(QPointF(c * passo, y), QString(linha.at(c)));
    }
    p.end();
}
