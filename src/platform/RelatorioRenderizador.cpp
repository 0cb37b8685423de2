/*
 * Turns prepared operations, in mm, into QPainter calls in device pixels. Imprimir walks a page
 * range on a paged device, giving each page its size through DefinirPagina and drawing it with
 * DesenharPagina, which can also be called directly with a painter and a scale. Operations are
 * drawn in their stored order, so later ones cover earlier ones. Text drawing remembers the last
 * style set on the painter to avoid setting it again; code that changes the pen or font in between
 * must clear that memory.
 */
#include "platform/RelatorioRenderizador.h"

#include "platform/RelatorioErro.h"
#include "platform/RelatorioMedidor.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Never thinner than one pixel: 0.2 mm at 4 pixels per mm would be 0.8 and becomes 1. The flat cap
// ends a line exactly at its end points.
QPen caneta(const QColor& cor, double espessuraMm, Qt::PenStyle estilo, double k)
{
    QPen p(cor, std::max(espessuraMm * k, 1.0), estilo);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Lines drawn from the glyphs kept when they were measured: on a PDF, the same text objects
// that drawText writes, without shaping each text again.
class TGlifosPdf
{
public:
    // Only where the glyphs' pixels are the device's: a PDF at the measuring resolution, without
    // scaling.
    static bool Servem(const QPainter& painter, double k)
    {
        // The kept advances are in pixels of the measuring resolution, so k must match it too. The
        // tolerance absorbs the rounding of a k computed as dpi / 25.4. A translation only shifts
        // the glyphs and is allowed; scaling or rotation is not.
        const QPaintDevice* d = painter.device();
        return painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf && d
            && d->logicalDpiX() == TRelatorioMedidor::Resolucao && d->logicalDpiY() == TRelatorioMedidor::Resolucao
            && std::abs(k * 25.4 - TRelatorioMedidor::Resolucao) < 1e-6
            && painter.worldTransform().type() <= QTransform::TxTranslate;
    }

    void Desenhar(QPainter& painter, const TRelatorioGlifos& g, QPointF ponto)
    {
        const size_t n = g.Dados.size();
        m_indices.resize(n);
        m_posicoes.resize(n);
        qint32 x = g.X0;
        // Each entry packs the glyph index in the low 16 bits and the signed advance to the next
        // glyph in the high 16, in 1/64 pixel. With X0 at 0 and a first advance of 640, the second
        // glyph lies at 10 pixels.
        for (size_t i = 0; i < n; ++i) {
            m_indices[i] = g.Dados[i] & 0xFFFF;
            m_posicoes[i] = QPointF(x / 64.0, 0);
            x += qint16(quint16(g.Dados[i] >> 16));
        }
        m_corrida.setRawFont(g.Bruta);
        // setRawData does not copy, so the arrays must outlive the drawing. They are members for
        // that reason, and are set again on every call because resize may have moved them.
        m_corrida.setRawData(m_indices.data(), m_posicoes.data(), int(n));
        painter.drawGlyphRun(ponto, m_corrida);
    }

private:
    QGlyphRun m_corrida;
    std::vector<quint32> m_indices;
    std::vector<QPointF> m_posicoes;
};

// The operation must have a style. ultimoEstilo belongs to the caller and is null when the
// painter's font and pen are not known to match any style.
void desenharTexto(QPainter& painter, const TRelatorioOperacao& op, double k, QPointF o,
                   const TRelatorioEstiloTexto*& ultimoEstilo, TGlifosPdf* glifos)
{
    const TRelatorioEstiloTexto& e = *op.Estilo;
    // Memos of one band differ in alignment, rarely in font: the painter keeps what it has.
    if (ultimoEstilo != &e) {
        if (!ultimoEstilo || !(ultimoEstilo->Fonte == e.Fonte))
            painter.setFont(e.Fonte);
        if (!ultimoEstilo || ultimoEstilo->Cor != e.Cor)
            painter.setPen(e.Cor);
        ultimoEstilo = &e;
    }
    const QRectF& r = op.Retangulo;
    const double alturaTexto = op.Linhas.size() * e.AlturaLinha;
    // For a box from 20 to 30 mm with two lines of 4 mm, centred text starts at 21; text at the
    // base with a 0.5 mm margin starts at 21.5. Centring ignores the margin.
    double y = r.top() + e.MargemY;
    if (e.AlinhamentoV == TRelatorioAlinhamentoV::Centro)
        y = r.top() + (r.height() - alturaTexto) / 2;
    else if (e.AlinhamentoV == TRelatorioAlinhamentoV::Base)
        y = r.bottom() - e.MargemY - alturaTexto;
    // Saved after the font and pen are set, so restore brings back only the clip and ultimoEstilo
    // stays true.
    if (op.Recortar) {
        painter.save();
        painter.setClipRect(QRectF(o.x() + r.left() * k, o.y() + r.top() * k, r.width() * k, r.height() * k));
    }
    const double interno = r.width() - 2 * e.MargemX;
    // y advances in the loop header, so empty and justified lines, which leave through continue,
    // still take up their height.
    for (qsizetype i = 0; i < op.Linhas.size(); ++i, y += e.AlturaLinha) {
        const QString& linha = op.Linhas.at(i);
        if (linha.isEmpty())
            continue;
        const double largura = size_t(i) < op.Larguras.size() ? op.Larguras[size_t(i)] : 0;
        double x = r.left() + e.MargemX;
        if (e.AlinhamentoH == TRelatorioAlinhamentoH::Direita)
            x = r.right() - e.MargemX - largura;
        else if (e.AlinhamentoH == TRelatorioAlinhamentoH::Centro)
            x = r.left() + (r.width() - largura) / 2;
        // drawText and drawGlyphRun place text by its baseline, hence the ascent added to the top
        // of the line.
        const double base = o.y() + (y + e.Ascendente) * k;
        const bool ultima = i + 1 == op.Linhas.size();
        const qsizetype espacos = linha.count(u' ');
        if (e.AlinhamentoH == TRelatorioAlinhamentoH::Justificado && !ultima && espacos > 0 && largura < interno) {
            // Justified: the spare width goes into the gaps between words.
            const QStringList palavras = linha.split(u' ');
            // A 74 mm line with 3 spaces in an 80 mm box gets 2 mm more per gap. Consecutive
            // spaces split into empty words, so each of them still receives its share.
            const double extra = (interno - largura) / double(espacos);
            const QFontMetricsF fm(e.Fonte, painter.device());
            double px = o.x() + x * k;
            const double espaco = fm.horizontalAdvance(u' ') + extra * k;
            for (const QString& p : palavras) {
                painter.drawText(QPointF(px, base), p);
                px += fm.horizontalAdvance(p) + espaco;
            }
            continue;
        }
        const QPointF ponto(o.x() + x * k, base);
        // Falls back to drawText when the line has no kept glyphs or they do not serve this text
        // and font.
        if (glifos && size_t(i) < op.Glifos.size() && op.Glifos[size_t(i)].Servem(linha, e.Fonte))
            glifos->Desenhar(painter, op.Glifos[size_t(i)], ponto);
        else
            painter.drawText(ponto, linha);
    }
    if (op.Recortar)
        painter.restore();
}

void desenharRico(QPainter& painter, const TRelatorioOperacao& op, double k, QPointF o)
{
    QTextDocument doc;
    // Makes the layout resolve font sizes at the target's resolution, to agree with the text width
    // given below in its pixels.
    doc.documentLayout()->setPaintDevice(painter.device());
    doc.setDefaultFont(op.Estilo->Fonte);
    doc.setDocumentMargin(0);
    doc.setHtml(op.Linhas.value(0));
    const QRectF& r = op.Retangulo;
    const double mx = op.Estilo->MargemX, my = op.Estilo->MargemY;
    doc.setTextWidth((r.width() - 2 * mx) * k);
    painter.save();
    painter.translate(o.x() + (r.left() + mx) * k, o.y() + (r.top() + my) * k);
    // The rectangle also clips, so content taller than the box is cut at its lower margin.
    doc.drawContents(&painter, QRectF(0, 0, (r.width() - 2 * mx) * k, (r.height() - 2 * my) * k));
    painter.restore();
}

} // namespace

void TRelatorioRenderizador::DesenharPagina(QPainter& painter, const TRelatorioPaginaPreparada& pagina,
                                            double k, TRelatorioDestino destino, QPointF o)
{
    // Starts null for each page, so the first text sets font and colour whatever the painter
    // carried before.
    const TRelatorioEstiloTexto* ultimoEstilo = nullptr;
    std::optional<TGlifosPdf> glifos;
    if (TGlifosPdf::Servem(painter, k))
        glifos.emplace();
    for (const TRelatorioOperacao& op : pagina.Operacoes) {
        if (!op.Visivel(destino))
            continue;
        const QRectF& r = op.Retangulo;
        const QRectF px(o.x() + r.left() * k, o.y() + r.top() * k, r.width() * k, r.height() * k);
        switch (op.tipo) {
        case TRelatorioOperacao::Tipo::Texto:
            desenharTexto(painter, op, k, o, ultimoEstilo, glifos ? &*glifos : nullptr);
            break;
        case TRelatorioOperacao::Tipo::TextoRico:
            desenharRico(painter, op, k, o);
            ultimoEstilo = nullptr;
            break;
        case TRelatorioOperacao::Tipo::Linha:
            painter.setPen(caneta(op.Cor, op.Espessura, op.EstiloLinha, k));
            painter.drawLine(QPointF(o.x() + r.left() * k, o.y() + r.top() * k),
                             QPointF(o.x() + r.right() * k, o.y() + r.bottom() * k));
            // The pen now holds the line's colour, so the next text must set its own again, even
            // if its style is the same as before.
            ultimoEstilo = nullptr;
            break;
        case TRelatorioOperacao::Tipo::Retangulo:
        case TRelatorioOperacao::Tipo::Elipse:
            // No thickness or a transparent colour means no border; caneta would raise a thickness
            // of 0 to one pixel.
            painter.setPen(op.Espessura > 0 && op.Cor.alpha() > 0 ? caneta(op.Cor, op.Espessura, op.EstiloLinha, k)
                                                                  : QPen(Qt::NoPen));
            painter.setBrush(op.Fundo.alpha() > 0 ? QBrush(op.Fundo) : QBrush(Qt::NoBrush));
            if (op.tipo == TRelatorioOperacao::Tipo::Elipse)
                painter.drawEllipse(px);
            else if (op.Raio > 0)
                painter.drawRoundedRect(px, op.Raio * k, op.Raio * k);
            else
                painter.drawRect(px);
            painter.setBrush(Qt::NoBrush);
            ultimoEstilo = nullptr;
            break;
        case TRelatorioOperacao::Tipo::Imagem:
            // Stretched to fill the box, whatever the picture's proportions. Pen and font are
            // untouched, so ultimoEstilo remains valid.
            if (op.Imagem)
                painter.drawImage(px, *op.Imagem);
            break;
        }
    }
}

void TRelatorioRenderizador::DefinirPagina(QPagedPaintDevice& dispositivo, const TRelatorioPaginaPreparada& pagina)
{
    // The size is given upright and the orientation turns it: a 297 × 210 page becomes 210 × 297
    // in landscape. FuzzyMatch lets a size within Qt's tolerance count as the standard one.
    const bool paisagem = pagina.Largura > pagina.Altura;
    const QSizeF tamanho = paisagem ? QSizeF(pagina.Altura, pagina.Largura) : QSizeF(pagina.Largura, pagina.Altura);
    QPageLayout layout(QPageSize(tamanho, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       paisagem ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    layout.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    dispositivo.setPageLayout(layout);
}

void TRelatorioRenderizador::Imprimir(QPagedPaintDevice& dispositivo, const TRelatorioPreparado& preparado, int de,
                                      int ate, int copias, TRelatorioDestino destino)
{
    if (preparado.Vazio())
        return;
    // ate is settled first because clamp needs its upper bound to be at least 0. With 5 pages, de
    // 7 and ate 9 both become 4, and only the last page prints.
    if (ate < 0 || ate >= preparado.Count())
        ate = preparado.Count() - 1;
    de = std::clamp(de, 0, ate);
    // The first page's size has to be in place before begin, which starts that page.
    DefinirPagina(dispositivo, preparado.Pagina(de));
    QPainter painter;
    if (!painter.begin(&dispositivo))
        throw ERelatorioErro(u"Não foi possível iniciar a impressão do relatório."_s);
    bool primeira = true;
    // Copies come out collated, the whole range each time, and a count below 1 prints once.
    // primeira spans the copies: 2 copies of 3 pages call newPage 5 times.
    for (int c = 0; c < std::max(1, copias); ++c)
        for (int i = de; i <= ate; ++i) {
            const TRelatorioPaginaPreparada& p = preparado.Pagina(i);
            if (!primeira) {
                // The layout is set before newPage because it applies to the page that call
                // starts.
                DefinirPagina(dispositivo, p);
                dispositivo.newPage();
            }
            primeira = false;
            const double k = dispositivo.logicalDpiX() / 25.4;
            DesenharPagina(painter, p, k, destino);
        }
    painter.end();
}
