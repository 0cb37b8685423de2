/*
 * Works in two steps. textosDasPaginas flattens the text operations of a prepared report into one
 * list per page, with positions in millimetres, and desenharTextosPdf writes those lists to an A4
 * PDF/A-1b file. Millimetres become device pixels only while drawing, so the lists do not depend
 * on the writer's resolution.
 */
#pragma once

#include "platform/RelatorioExportacaoPDF.h"
#include "platform/RelatorioOperacao.h"
#include "platform/RelatorioPreparado.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <functional>
#include <vector>

// The hand-written baseline of the report benchmarks: the texts of prepared pages, with their
// fonts and positions, drawn straight onto a PDF writer.
struct TTextoPdf
{
    QFont fonte;
    QPointF ponto; // mm, baseline
    QString texto;
};
using TPaginasTexto = std::vector<std::vector<TTextoPdf>>;

inline TPaginasTexto textosDasPaginas(const TRelatorioPreparado& preparado)
{
    TPaginasTexto paginas;
    for (const auto& p : preparado.Paginas()) {
        auto& textos = paginas.emplace_back();
        for (const auto& op : p.Operacoes) {
            if (op.tipo != TRelatorioOperacao::Tipo::Texto)
                continue;
            const auto& e = *op.Estilo;
            for (qsizetype i = 0; i < op.Linhas.size(); ++i) {
                double x = op.Retangulo.left() + e.MargemX;
                // Right-aligned lines start at the right edge less margin and measured width: edge
                // 60, margin 1 and width 20 give x = 39.
                if (e.AlinhamentoH == TRelatorioAlinhamentoH::Direita)
                    x = op.Retangulo.right() - e.MargemX - op.Larguras[size_t(i)];
                // Baseline of line i: top 10, margin 1, line height 4 and ascent 3 put the third
                // line (i = 2) at 10 + 1 + 8 + 3 = 22.
                textos.push_back(
                    {e.Fonte, QPointF(x, op.Retangulo.top() + e.MargemY + i * e.AlturaLinha + e.Ascendente), op.Linhas[i]});
            }
        }
    }
    return paginas;
}

// Extra, when given, draws what else a page holds (page index, device pixels per mm).
inline void desenharTextosPdf(const TPaginasTexto& paginas, const QString& arquivo,
                              const std::function<void(QPainter&, size_t, double)>& Extra = {})
{
    QPdfWriter pdf(arquivo);
    pdf.setResolution(TRelatorioExportacaoPDF::Resolucao);
    pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    // Read after setResolution, which decides the DPI; 254 DPI would give 10 pixels per mm.
    const double k = pdf.logicalDpiX() / 25.4;
    bool primeira = true;
    for (const auto& textos : paginas) {
        // The writer starts with a page open, so a call before the first list would leave a blank
        // page.
        if (!primeira)
            pdf.newPage();
        primeira = false;
        const QFont* atual = nullptr;
        for (const TTextoPdf& t : textos) {
            if (!atual || !(*atual == t.fonte)) {
                painter.setFont(t.fonte);
                atual = &t.fonte;
            }
            painter.drawText(QPointF(t.ponto.x() * k, t.ponto.y() * k), t.texto);
        }
        if (Extra)
            Extra(painter, size_t(&textos - paginas.data()), k);
    }
}
