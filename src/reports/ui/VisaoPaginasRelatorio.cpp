/*
 * Lays out the pages of a prepared report in a vertical column and paints those that cross the
 * exposed area. The geometry comes from retanguloPagina, which combines page sizes in millimetres,
 * the zoom and the scroll bars, and which painting, navigation and highlighting share. Page images
 * are rendered on demand and cached for the current report and zoom. A change of either must
 * therefore clear the cache and recompute the scroll ranges before the view moves to a page.
 */
#include "reports/ui/VisaoPaginasRelatorio.h"

#include "platform/RelatorioExportacaoImagem.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

TVisaoPaginasRelatorio::TVisaoPaginasRelatorio(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TVisaoPaginasRelatorio::setPreparado(const TRelatorioPreparado* preparado)
{
    // Only the pointer is kept, so the report must outlive its use here. The cached images and the
    // highlight belong to the former report and go with it.
    m_preparado = preparado;
    m_cache.clear();
    m_destaquePagina = -1;
    atualizarBarras();
    viewport()->update();
}

double TVisaoPaginasRelatorio::pixelsPorMm() const
{
    // At zoom 1 a millimetre is about 3.78 pixels, so a page 210 mm wide takes 793.
    return 96.0 / 25.4 * m_zoom;
}

void TVisaoPaginasRelatorio::setZoom(double zoom)
{
    zoom = std::clamp(zoom, 0.1, 8.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The current page depends on the zoom, so it is read before the change. The ranges are
    // updated before the jump because a scroll bar clamps its value to its range.
    const int pagina = PaginaAtual();
    m_zoom = zoom;
    m_cache.clear();
    atualizarBarras();
    IrParaPagina(pagina);
    viewport()->update();
}

double TVisaoPaginasRelatorio::ZoomLarguraPagina() const
{
    // Starting at 210 mm means that a report of narrower pages is still fitted as if it were that
    // wide.
    double largura = 210;
    if (m_preparado)
        for (const auto& p : m_preparado->Paginas())
            largura = std::max(largura, p.Largura);
    return (viewport()->width() - 2 * Espaco) / (largura * 96.0 / 25.4);
}

double TVisaoPaginasRelatorio::ZoomPaginaInteira() const
{
    double altura = 297, largura = 210;
    if (m_preparado && !m_preparado->Vazio()) {
        altura = m_preparado->Pagina(0).Altura;
        largura = m_preparado->Pagina(0).Largura;
    }
    return std::min((viewport()->height() - 2 * Espaco) / (altura * 96.0 / 25.4),
                    (viewport()->width() - 2 * Espaco) / (largura * 96.0 / 25.4));
}

// The result is in viewport coordinates, already shifted by the scroll position. Heights are cut
// to whole pixels page by page, exactly as in atualizarBarras; both must round alike or the scroll
// range drifts from the pages.
QRect TVisaoPaginasRelatorio::retanguloPagina(int pagina) const
{
    const double k = pixelsPorMm();
    int y = Espaco;
    int larguraMax = 0;
    for (const auto& p : m_preparado->Paginas())
        larguraMax = std::max(larguraMax, int(p.Largura * k));
    // Pages are centred in the view or, when the widest one does not fit, in its width plus the
    // margins.
    const int larguraTotal = std::max(viewport()->width(), larguraMax + 2 * Espaco);
    for (int i = 0; i < pagina; ++i)
        y += int(m_preparado->Pagina(i).Altura * k) + Espaco;
    const auto& p = m_preparado->Pagina(pagina);
    const int w = int(p.Largura * k), h = int(p.Altura * k);
    return QRect((larguraTotal - w) / 2 - horizontalScrollBar()->value(), y - verticalScrollBar()->value(), w, h);
}

void TVisaoPaginasRelatorio::atualizarBarras()
{
    if (!m_preparado || m_preparado->Vazio()) {
        verticalScrollBar()->setRange(0, 0);
        horizontalScrollBar()->setRange(0, 0);
        return;
    }
    const double k = pixelsPorMm();
    int altura = Espaco, largura = 0;
    for (const auto& p : m_preparado->Paginas()) {
        altura += int(p.Altura * k) + Espaco;
        largura = std::max(largura, int(p.Largura * k));
    }
    verticalScrollBar()->setRange(0, std::max(0, altura - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setRange(0, std::max(0, largura + 2 * Espaco - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int TVisaoPaginasRelatorio::PaginaAtual() const
{
    if (!m_preparado || m_preparado->Vazio())
        return -1;
    // A page stays current until its bottom and the gap have risen above the first third of the
    // view. In a view 600 high the limit is 200: a bottom at 188 still counts, one at 187 gives
    // way to the next page.
    const int meio = viewport()->height() / 3;
    for (int i = 0; i < m_preparado->Count(); ++i)
        if (retanguloPagina(i).bottom() + Espaco >= meio)
            return i;
    return m_preparado->Count() - 1;
}

void TVisaoPaginasRelatorio::IrParaPagina(int pagina)
{
    if (!m_preparado || m_preparado->Vazio())
        return;
    pagina = std::clamp(pagina, 0, m_preparado->Count() - 1);
    const QRect r = retanguloPagina(pagina);
    // r.top() is relative to the present scroll position, so that position is added back; one gap
    // stays visible above the page.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top() - Espaco);
    viewport()->update();
}

void TVisaoPaginasRelatorio::Destacar(int pagina, const QRectF& retangulo)
{
    m_destaquePagina = retangulo.isEmpty() ? -1 : pagina;
    m_destaque = retangulo;
    if (m_destaquePagina >= 0) {
        const QRect p = retanguloPagina(pagina);
        const int y = p.top() + int(retangulo.top() * pixelsPorMm());
        // Scrolls only when the top of the rectangle is outside the view or within 40 pixels of
        // its bottom, and then puts it a third of the way down.
        if (y < 0 || y > viewport()->height() - 40)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + y - viewport()->height() / 3);
    }
    viewport()->update();
}

const QImage& TVisaoPaginasRelatorio::imagem(int pagina)
{
    auto it = m_cache.find(pagina);
    if (it != m_cache.end())
        return *it;
    // At most nine images are held; the next new page empties the cache first. The returned
    // reference points into the map and is good only until the cache changes.
    if (m_cache.size() > 8)
        m_cache.clear();
    const double dpr = devicePixelRatioF();
    // Rendered at device pixels: zoom 1 on a screen of ratio 2 gives 192 dpi. The ratio set on the
    // image brings it back to its logical size when drawn.
    QImage img = TRelatorioExportacaoImagem::Pagina(m_preparado->Pagina(pagina), 96.0 * m_zoom * dpr, true);
    img.setDevicePixelRatio(dpr);
    return *m_cache.insert(pagina, img);
}

void TVisaoPaginasRelatorio::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!m_preparado)
        return;
    for (int i = 0; i < m_preparado->Count(); ++i) {
        const QRect r = retanguloPagina(i);
        if (r.bottom() < event->rect().top())
            continue;
        // Pages run downwards, so the first one below the exposed area ends the loop.
        if (r.top() > event->rect().bottom())
            break;
        painter.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
        painter.drawImage(r.topLeft(), imagem(i));
        painter.setPen(QColor(120, 120, 120));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (i == m_destaquePagina) {
            const double k = pixelsPorMm();
            const QRectF d(r.left() + m_destaque.left() * k, r.top() + m_destaque.top() * k, m_destaque.width() * k,
                           m_destaque.height() * k);
            painter.setPen(QPen(QColor(0, 120, 215), 2));
            painter.fillRect(d, QColor(0, 120, 215, 40));
            painter.drawRect(d);
        }
    }
    // Scrolling, zooming and a new report all end in a repaint, so the page change is detected
    // here and signalled only when the number differs.
    const int atual = PaginaAtual();
    if (atual != m_ultimaPagina) {
        m_ultimaPagina = atual;
        emit PaginaAlterada(atual);
    }
}

void TVisaoPaginasRelatorio::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    atualizarBarras();
}

void TVisaoPaginasRelatorio::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TVisaoPaginasRelatorio::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One step in and one step out cancel each other, except at the limits of setZoom.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
