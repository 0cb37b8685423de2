/*
 * Shows one grid view in a scroll area, turning its rows, columns and options into pixels and
 * turning mouse and key input back into focus, selection, sorting, expansion and editing. A change
 * reported by the view reaches aoMudar, which drops the cached column layout or the open details
 * as needed, sets margins and scroll bars again and asks for a repaint. Vertical scrolling counts
 * rows and horizontal scrolling counts pixels. Input goes through the hit tests, whose result
 * names the controller, row, column and zone, and row focus then moves mainly through focarCelula.
 * Open details have controllers of their own in m_detalhes, and m_dcFocado is null while the
 * master rows hold the focus.
 */
#include "forms/ui/GridSite.h"

#include "forms/EditItem.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridCellEditing.h"
#include "forms/ui/GridFilterPopup.h"
#include "forms/ui/GridPainter.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/ClientDataSet.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
constexpr int MargemBorda = 4;       // of a header border that resizes
// Best fit measures this many rows from the start of the data, so its cost stays bounded on a
// large table; rows on screen beyond the limit are measured as well.
constexpr int LinhasMelhorAjuste = 1000;

} // namespace

// The header and footer widgets are children of the scroll area and not of the viewport. They lie
// in the viewport's margins, so scrolling the rows never moves them vertically.
TGridSite::TGridSite(TGrid* grid)
    : QAbstractScrollArea(grid), m_grid(grid), m_topo(new QWidget(this)), m_base(new QWidget(this)),
      m_edicao(std::make_unique<TGridCellEditing>(this)), m_pintor(std::make_unique<TGridPainter>(*this))
{
    setObjectName(u"GridSite"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setMouseTracking(true);
    // With this attribute Qt does not erase the background first, so paintEvent has to fill the
    // whole viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    for (QWidget* w : {m_topo, m_base}) {
        w->setMouseTracking(true);
        // Both bands are plain widgets with no handlers of their own: eventFilter paints them and
        // passes their mouse events on to the site.
        w->installEventFilter(this);
        w->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    m_topo->setObjectName(u"GridSiteCabecalho"_s);
    m_base->setObjectName(u"GridSiteRodape"_s);
    // One step is one row here, because the vertical bar holds a row index, while the horizontal
    // bar below moves by pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
}

TGridSite::~TGridSite()
{
    // The editing helper was given this site, so it goes first, while the view and the details
    // still exist. The view is released last, and only if it has not been handed to another site
    // meanwhile.
    m_edicao.reset();
    m_detalhes.clear();
    if (m_view && m_view->Site() == this)
        m_view->SetSite(nullptr);
}

void TGridSite::SetView(TGridTableView* view)
{
    if (m_view == view)
        return;
    // An editor still open belongs to a cell of the old view, so it is closed without committing
    // before that view is let go.
    m_edicao->Fechar(false);
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        if (m_view->Site() == this)
            m_view->SetSite(nullptr);
    }
    // The details were built from the old view's levels. The focused controller is owned by this
    // map, so its pointer is reset together with it.
    m_detalhes.clear();
    m_dcFocado = nullptr;
    m_view = view;
    if (m_view) {
        m_view->SetSite(this);
        connect(m_view, &TGridTableView::changed, this, &TGridSite::aoMudar);
        // A view destroyed from outside must not leave its details, the focused pointer or a
        // cached layout with dead column pointers behind.
        connect(m_view, &QObject::destroyed, this, [this] {
            m_detalhes.clear();
            m_dcFocado = nullptr;
            m_layoutValido = false;
        });
    }
    aoMudar(gcStructure | gcLayout | gcData);
}

TGridTableView* TGridSite::FocusedView() const
{
    if (m_dcFocado)
        return m_dcFocado->GridView();
    return m_view;
}

TGridDataController* TGridSite::FocusedDataController() const
{
    // Only a focused detail is recorded in m_dcFocado; null means that the focus, if there is one,
    // is in the master rows.
    if (m_dcFocado)
        return m_dcFocado;
    return m_view ? m_view->DataController() : nullptr;
}

// ---- IGridSite ------------------------------------------------------------------------------------

void TGridSite::SetRedraw(bool on)
{
    // The switch is a plain flag and not a counter: two calls with false are undone by a single
    // call with true.
    if (m_redraw == on)
        return;
    m_redraw = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    setUpdatesEnabled(true);
    // The layout is measured again before the bands and bars are placed, and both are done before
    // the immediate repaints, which would otherwise show the old positions.
    m_layoutValido = false;
    atualizarGeometria();
    // One paint of the site and its children, now.
    repaint();
    viewport()->repaint();
    m_topo->repaint();
    m_base->repaint();
}

int TGridSite::RowHeight() const
{
    // A height set in the view wins. Otherwise the font decides: a font 16 pixels high gives rows
    // of 22.
    if (m_view && m_view->OptionsView.DataRowHeight > 0)
        return m_view->OptionsView.DataRowHeight;
    return fontMetrics().height() + 6;
}

int TGridSite::VisibleRowCount() const
{
    // Counts the rows that fit whole from the top row down, for paging. The result is at least 1,
    // even without a view, so callers can step by it.
    if (!m_view)
        return 1;
    const TLayout& l = layoutMestre();
    const int altura = viewport()->height();
    int y = 0, n = 0;
    TGridDataController* dc = m_view->DataController();
    const int total = dc->RowCount();
    for (int r = m_view->TopRowIndex(); r < total; ++r) {
        y += alturaLinha(l, dc->Row(r));
        // A row cut by the bottom edge is not counted here, whereas linhasVisiveis does include
        // it.
        if (y > altura)
            break;
        ++n;
    }
    // The first row may be taller than the viewport, for instance with a long detail open, so the
    // answer falls back to plain data rows. When the data ends early the free space is counted
    // too: 3 rows of 22 in 220 pixels leave 154, room for 7 more, which gives 10.
    if (n == 0)
        return std::max(1, altura / std::max(1, alturaLinhaDados(l)));
    // Rows below the last that would still fit, counted as the uniform height.
    if (m_view->TopRowIndex() + n >= total)
        n += std::max(0, (altura - y) / std::max(1, alturaLinhaDados(l)));
    return std::max(1, n);
}

// ---- geometry ---------------------------------------------------------------------------------------

int TGridSite::alturaBandas() const
{
    // The band strip needs a banded view, its band headers switched on and the column header
    // shown; otherwise it takes no height and the hit test skips it.
    auto* banded = qobject_cast<TGridBandedTableView*>(m_view.data());
    return banded && banded->OptionsBands.BandHeaders && m_view->OptionsView.Header ? RowHeight() + 2 : 0;
}

int TGridSite::alturaGroupBox() const { return m_view && m_view->OptionsView.GroupByBox ? RowHeight() + 14 : 0; }

int TGridSite::HeaderHeight() const
{
    if (!m_view)
        return 0;
    // From top to bottom the header stacks the group-by box, the bands and the column headers, the
    // same order in which hitTopo takes the heights off. With rows of 22 and no bands, the box and
    // the headers give 36 + 26 = 62.
    return alturaGroupBox() + alturaBandas() + (m_view->OptionsView.Header ? RowHeight() + 4 : 0);
}

int TGridSite::FooterHeight() const
{
    if (!m_view || !m_view->OptionsView.Footer)
        return 0;
    // Several summaries of one column stack.
    const TGridSummary& s = m_view->DataController()->Summary();
    // Counts the summaries of each column; the column with the most sets the number of lines. Two
    // on one column and one on another give 2 lines, so 2 * 22 + 6 = 50 pixels with rows of 22. A
    // footer without summaries keeps one line.
    std::map<const TGridColumn*, int> porColuna;
    int linhas = 1;
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
        linhas = std::max(linhas, ++porColuna[s.FooterSummaryItem(i)->Column()]);
    return linhas * RowHeight() + 6;
}

bool TGridSite::FilterBoxVisible() const
{
    if (!m_view)
        return false;
    switch (m_view->OptionsView.FilterBoxVisible) {
    case fvNever: return false;
    case fvAlways: return true;
    case fvNonEmpty: return !m_view->DataController()->Filter().IsEmpty();
    }
    return false;
}

int TGridSite::alturaFiltroBox() const { return FilterBoxVisible() ? RowHeight() + 8 : 0; }

int TGridSite::deslocamentoX() const { return horizontalScrollBar()->value(); }

// Computes column positions in content coordinates, before horizontal scrolling; callers subtract
// deslocamentoX to get viewport positions. It serves the master rows and the details alike, so it
// takes view, controller and width as arguments and touches no cached state.
TGridSite::TLayout TGridSite::calcularLayout(TGridTableView* view, TGridDataController* dc, int largura, bool mestre) const
{
    TLayout l;
    l.view = view;
    l.dc = dc;
    if (!view)
        return l;
    l.niveis = dc->GroupingItemCount();
    // The strip for the expand button exists only in the master layout of a view whose level has
    // details. Details are laid out with mestre false and so never get one.
    l.mestre = mestre && view->Level() && view->Level()->IsMaster();
    // Columns begin after the row indicator, one indent per grouping level and the expand strip,
    // in that order; the hit tests count back from this edge.
    l.esquerda = (view->OptionsView.Indicator ? LarguraIndicador : 0) + l.niveis * IndentNivel +
                 (l.mestre ? LarguraExpandirMestre : 0);
    const auto visiveis = view->VisibleColumns();
    int total = 0;
    for (TGridColumn* c : visiveis)
        total += c->Width();
    const int disponivel = largura - l.esquerda;
    // Fitting needs a positive total, since the widths are divided by it, and some room left after
    // the fixed strip.
    const bool ajustar = view->OptionsView.ColumnAutoWidth && total > 0 && disponivel > 0;
    int x = l.esquerda;
    int resto = disponivel;
    for (size_t i = 0; i < visiveis.size(); ++i) {
        TGridColumn* c = visiveis[i];
        int w = c->Width();
        // Widths act as proportions here. Three columns of 100 in 400 pixels get 133 and 133, and
        // the last takes the remaining 134. The product is formed in 64 bits so that large widths
        // do not overflow. Minimum widths come first, so the row may still end beyond the edge.
        if (ajustar) {
            // The last column takes what rounding left, so the row ends at the edge.
            w = i + 1 == visiveis.size() ? std::max(c->MinWidth(), resto)
                                          : std::max(c->MinWidth(), int(qint64(c->Width()) * disponivel / total));
            resto -= w;
        }
        l.colunas.push_back({c, x, w});
        x += w;
    }
    // The right end of the last column, fixed strip included; atualizarScroll takes the horizontal
    // range from it.
    l.largura = x;
    return l;
}

const TGridSite::TLayout& TGridSite::layoutMestre() const
{
    // Measured on first use after m_layoutValido was cleared. The reference returned points to the
    // member itself, so a later measurement changes its contents under a caller that still holds
    // it.
    if (!m_layoutValido) {
        m_layout = calcularLayout(m_view, m_view ? m_view->DataController() : nullptr, viewport()->width(), true);
        m_layoutValido = true;
    }
    return m_layout;
}

int TGridSite::alturaLinhaDados(const TLayout& l) const
{
    int h = RowHeight();
    // Preview text adds its own lines under the cells. With a font of 16 and a LineCount of 2 the
    // row grows by 34 pixels; a LineCount of zero or less still gets one line.
    if (l.view && l.view->Preview.Visible && l.view->Preview.Column)
        h += std::max(1, l.view->Preview.LineCount) * fontMetrics().height() + 2;
    return h;
}

// Gives the extra height an open detail adds to its master row, or 0 when it is closed. With a
// header, no footer and 3 rows of 22 that is 6 + 26 + 66 = 98. A detail without records keeps the
// height of one row.
int TGridSite::alturaDetalhe(int masterRecord) const
{
    const auto it = m_detalhes.find(masterRecord);
    if (it == m_detalhes.end())
        return 0;
    TGridDataController* dc = it->second.dc.get();
    TGridTableView* v = dc->GridView();
    const int linhas = std::max(1, dc->RowCount());
    return 6 + (v->OptionsView.Header ? RowHeight() + 4 : 0) + linhas * RowHeight() +
           (v->OptionsView.Footer ? RowHeight() + 6 : 0);
}

int TGridSite::alturaLinha(const TLayout& l, const TGridRowInfo& r) const
{
    if (!r.Valid())
        return 0;
    if (r.IsGroup())
        return GroupRowHeight();
    int h = alturaLinhaDados(l);
    // Record indexes mean something only within their own controller, so m_detalhes is consulted
    // just for rows of the master.
    if (l.mestre && l.dc == (m_view ? m_view->DataController() : nullptr))
        h += alturaDetalhe(r.RecordIndex);
    return h;
}

void TGridSite::atualizarGeometria()
{
    if (!m_view) {
        setViewportMargins(0, 0, 0, 0);
        m_topo->hide();
        m_base->hide();
        return;
    }
    const int topo = HeaderHeight();
    const int base = FooterHeight() + alturaFiltroBox();
    // Setting the margins resizes the viewport, so its geometry is read only afterwards and the
    // bands are placed around the new rectangle.
    setViewportMargins(0, topo, 0, base);
    const QRect vp = viewport()->geometry();
    m_topo->setGeometry(vp.left(), vp.top() - topo, vp.width(), topo);
    // bottom() is the last pixel row inside the rectangle, so the footer starts one below it.
    m_base->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), base);
    m_topo->setVisible(topo > 0);
    m_base->setVisible(base > 0);
    // The viewport may have a new width, on which fitted columns depend, and atualizarScroll reads
    // the layout right away.
    m_layoutValido = false;
    atualizarScroll();
}

// Sets both scroll bars from the current rows and layout. Row heights differ between groups, data
// and open details, so the last page is found by adding up real heights.
void TGridSite::atualizarScroll()
{
    if (!m_view)
        return;
    TGridDataController* dc = m_view->DataController();
    const int total = dc->RowCount();
    // The top row can go as far as the last page starts.
    const TLayout& l = layoutMestre();
    int altura = viewport()->height(), cabem = 0;
    // Walks up from the last row while rows still fit. With 10 rows of 22 in 100 pixels 4 fit, so
    // the highest top row is 6.
    for (int r = total - 1; r >= 0; --r) {
        altura -= alturaLinha(l, dc->Row(r));
        if (altura < 0)
            break;
        ++cabem;
    }
    const int maximo = std::max(0, total - std::max(1, cabem));
    QScrollBar* v = verticalScrollBar();
    // Without the blocker, setting range and value would call scrollContentsBy, which writes the
    // top row back to the view in the middle of this update.
    const QSignalBlocker b(v);
    v->setRange(0, maximo);
    v->setPageStep(std::max(1, cabem));
    // Rows may have gone or the viewport may have grown, so the top row is pulled back to the last
    // page before the bar takes its value.
    if (m_view->TopRowIndex() > maximo)
        m_view->SetTopRowIndex(maximo);
    v->setValue(m_view->TopRowIndex());
    QScrollBar* h = horizontalScrollBar();
    const QSignalBlocker bh(h);
    const int larguraConteudo = l.largura;
    h->setRange(0, std::max(0, larguraConteudo - viewport()->width()));
    h->setPageStep(viewport()->width());
    // Fitted columns are meant to fill the width exactly, so the horizontal bar is switched off
    // for them.
    setHorizontalScrollBarPolicy(m_view->OptionsView.ColumnAutoWidth ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Receives the view's change flags and does only the work they call for. State is brought up to
// date first and painting comes last, so it can be left out while redraw is off.
void TGridSite::aoMudar(unsigned what)
{
    if (!m_view)
        return;
    if (what & (gcStructure | gcLayout))
        m_layoutValido = false;
    // A change of structure closes all details, while a mere layout change closes only those whose
    // master record is no longer in the controller.
    if (what & gcStructure)
        detalhesInvalidos();
    if (what & gcLayout)
        sincronizarDetalhes();
    // A focus moved by the keyboard, the mouse or the dataset stays in sight (a grid not shown
    // yet has no height to measure it by).
    if ((what & gcFocus) && isVisible())
        m_view->MakeFocusedRowVisible();
    // The editor is a widget placed over a cell, so it has to follow when columns or rows move.
    if (m_edicao->Ativo() && (what & (gcLayout | gcStructure)))
        m_edicao->Reposicionar();
    // atualizarGeometria ends by setting the scroll bars, so the shorter update is needed only
    // when the focus alone has moved. A pure data change goes straight to the repaint.
    if (what & (gcStructure | gcLayout))
        atualizarGeometria();
    else if (what & gcFocus)
        atualizarScroll();
    // Everything above also runs while redraw is off, so positions asked for in the meantime are
    // current; only the paint requests are held back.
    if (!m_redraw)
        return;
    viewport()->update();
    m_topo->update();
    m_base->update();
}

void TGridSite::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    atualizarGeometria();
}

// The pixel deltas are ignored, because the vertical bar holds a row index and rows differ in
// height. The view takes the bar's value and everything is painted again, header and footer
// included, since they follow the horizontal position.
void TGridSite::scrollContentsBy(int, int)
{
    // The comparison avoids setting the top row again when only the horizontal bar moved.
    if (m_view && m_view->TopRowIndex() != verticalScrollBar()->value())
        m_view->SetTopRowIndex(verticalScrollBar()->value());
    if (m_edicao->Ativo())
        m_edicao->Reposicionar();
    viewport()->update();
    m_topo->update();
    m_base->update();
}

// Lists the rows from the top row down with their y position and height in the viewport. The last
// one may be cut by the bottom edge. Hit tests and rectangles build on this list, so they agree on
// the heights.
std::vector<TGridSite::TLinhaVisivel> TGridSite::linhasVisiveis() const
{
    std::vector<TLinhaVisivel> r;
    if (!m_view)
        return r;
    const TLayout& l = layoutMestre();
    TGridDataController* dc = m_view->DataController();
    const int total = dc->RowCount();
    const int altura = viewport()->height();
    int y = 0;
    for (int i = m_view->TopRowIndex(); i < total && y < altura; ++i) {
        const TGridRowInfo row = dc->Row(i);
        const int h = alturaLinha(l, row);
        r.push_back({row, y, h});
        y += h;
    }
    return r;
}

// Gives a null rectangle for a row that is not on screen. For a data row the height leaves out an
// open detail, though preview lines count.
QRect TGridSite::RowRect(int rowIndex) const
{
    for (const TLinhaVisivel& v : linhasVisiveis())
        if (v.row.Index == rowIndex)
            return QRect(0, v.y, viewport()->width(), v.row.IsGroup() ? v.altura : alturaLinhaDados(layoutMestre()));
    return {};
}

// The height is that of the cells alone, without preview lines or details. A row off screen or a
// column absent from the master layout gives a null rectangle.
QRect TGridSite::CellRect(int rowIndex, const TGridColumn* column) const
{
    const QRect linha = RowRect(rowIndex);
    if (linha.isNull())
        return {};
    for (const TColunaLayout& c : layoutMestre().colunas)
        if (c.coluna == column)
            return QRect(c.x - deslocamentoX(), linha.top(), c.largura, RowHeight());
    return {};
}

// This is the width as laid out, which can differ from the column's own Width() when columns are
// fitted to the viewport; 0 means the column is not laid out.
int TGridSite::ColumnWidth(const TGridColumn* column) const
{
    for (const TColunaLayout& c : layoutMestre().colunas)
        if (c.coluna == column)
            return c.largura;
    return 0;
}

// ---- styles ----------------------------------------------------------------------------------------

// ---- painting ----------------------------------------------------------------------------------------

QString TGridSite::GroupRowText(TGridTableView* view, TGridDataController* dc, int rowIndex, bool alinhadas) const
{
    return m_pintor->GroupRowText(view, dc, rowIndex, alinhadas);
}


bool TGridSite::viewportEvent(QEvent* event)
{
    // The bands are aligned before the base class handles the resize, so header and footer already
    // match the new viewport width.
    if (event->type() == QEvent::Resize)
        alinharFaixas();
    if (event->type() == QEvent::ToolTip && m_view) {
        auto* help = static_cast<QHelpEvent*>(event);
        mostrarDica(help, hitViewport(help->pos()));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TGridSite::alinharFaixas()
{
    // The viewport also changes size when a scroll bar comes or goes: header and footer follow.
    if (!m_view)
        return;
    const QRect vp = viewport()->geometry();
    // This runs before each paint of the viewport, so it leaves at once when nothing moved and
    // keeps the cached layout.
    if (m_topo->width() == vp.width() && m_base->width() == vp.width() && m_base->y() == vp.bottom() + 1)
        return;
    m_topo->setGeometry(vp.left(), vp.top() - m_topo->height(), vp.width(), m_topo->height());
    m_base->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), m_base->height());
    m_layoutValido = false;
}

void TGridSite::paintEvent(QPaintEvent*)
{
    alinharFaixas();
    QPainter p(viewport());
    // The whole area is filled, as the viewport is marked opaque; space right of the columns and
    // below the last row would otherwise keep old pixels.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (m_view)
        m_pintor->pintarLinhas(p);
}

// Stands in for the event handlers of the two bands. Returning true ends the event here; returning
// false lets the band go on with its own handling.
bool TGridSite::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_topo && watched != m_base)
        return QAbstractScrollArea::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Paint: {
        if (!m_view)
            return true;
        QPainter p(w);
        if (w == m_topo)
            m_pintor->pintarTopo(p);
        else
            m_pintor->pintarBase(p);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // Header and footer clicks come to the site's own handlers in viewport coordinates.
        const QPoint pos = me->position().toPoint() + w->pos() - viewport()->pos();
        QMouseEvent traduzido(me->type(), pos, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
        if (me->type() == QEvent::MouseButtonPress)
            mousePressEvent(&traduzido);
        else if (me->type() == QEvent::MouseButtonRelease)
            mouseReleaseEvent(&traduzido);
        else if (me->type() == QEvent::MouseButtonDblClick)
            mouseDoubleClickEvent(&traduzido);
        else
            mouseMoveEvent(&traduzido);
        return true;
    }
    case QEvent::Leave:
        // No further mouse move reports that the pointer has left the header, so the hovered
        // column is cleared here and the header painted without it.
        if (w == m_topo && m_colunaSobMouse) {
            m_colunaSobMouse = nullptr;
            m_topo->update();
        }
        return false;
    case QEvent::ToolTip: {
        auto* he = static_cast<QHelpEvent*>(event);
        const QPoint pos = he->pos() + w->pos() - viewport()->pos();
        QHelpEvent traduzido(QEvent::ToolTip, pos, he->globalPos());
        // hitTopo and hitBase expect coordinates of their own band, so they get the untranslated
        // position, unlike the mouse handlers.
        mostrarDica(&traduzido, w == m_topo ? hitTopo(he->pos()) : hitBase(he->pos()));
        return true;
    }
    default: break;
    }
    return false;
}

// ---- hit tests ---------------------------------------------------------------------------------------

TGridSite::THit TGridSite::hitTopo(const QPoint& pos) const
{
    // Expects a position in header coordinates and tests the strips from top to bottom: group-by
    // box, bands, column headers. A place that matches nothing keeps the default THit area.
    THit h;
    if (!m_view)
        return h;
    const TLayout& l = layoutMestre();
    h.dc = m_view->DataController();
    int y = alturaGroupBox();
    if (pos.y() < y) {
        h.area = haGroupBox;
        const auto agrupadas = m_view->GroupedColumns();
        const QFontMetrics fm(font());
        // Chips start at x 8, are 24 pixels wider than their caption and stand 10 apart. Captions
        // of 60 and 40 pixels give chips from 8 to 92 and from 102 to 166.
        int x = 8;
        for (size_t i = 0; i < agrupadas.size(); ++i) {
            const int w = fm.horizontalAdvance(agrupadas[i]->Caption()) + 24;
            if (pos.x() >= x && pos.x() <= x + w) {
                h.area = haGrupoChip;
                h.coluna = agrupadas[i];
                h.grupoChip = int(i);
            }
            x += w + 10;
        }
        return h;
    }
    const int dx = deslocamentoX();
    const int hb = alturaBandas();
    if (pos.y() < y + hb) {
        h.area = haBanda;
        return h;
    }
    y += hb;
    // From here on x is in content coordinates like the layout, while the rectangle returned is
    // shifted back by dx.
    const int x = pos.x() + dx;
    if (x < l.esquerda) {
        h.area = m_view->OptionsCustomize.ColumnsQuickCustomization ? haColunasRapidas : haNada;
        return h;
    }
    for (const TColunaLayout& c : l.colunas) {
        if (x < c.x || x >= c.x + c.largura)
            continue;
        h.coluna = c.coluna;
        h.rect = QRect(c.x - dx, y, c.largura, RowHeight() + 4);
        // The right end holds the zones, tested border first. A sorted column at 100 with width 80
        // has its border from 176 and its filter button from 148 to 163, since the sort mark moves
        // the button 14 pixels left. Unsorted, the button starts at 162 and the border takes its
        // last pixels when resizing is allowed.
        const bool botaoFiltro = c.coluna->Filterable() && m_view->OptionsCustomize.ColumnFiltering;
        const int deslocSort = c.coluna->SortOrder() != soNone ? 14 : 0;
        if (x >= c.x + c.largura - MargemBorda && m_view->OptionsCustomize.ColumnHorzSizing)
            h.area = haBordaCabecalho;
        else if (botaoFiltro && x >= c.x + c.largura - 18 - deslocSort && x < c.x + c.largura - 2 - deslocSort)
            h.area = haFiltroCabecalho;
        else
            h.area = haCabecalho;
        return h;
    }
    // Just right of the last column: its border.
    if (!l.colunas.empty() && x < l.largura + MargemBorda && m_view->OptionsCustomize.ColumnHorzSizing) {
        h.coluna = l.colunas.back().coluna;
        h.area = haBordaCabecalho;
    }
    return h;
}

// Expects a position in footer coordinates. The summaries come first and the filter box lies below
// them, so anything past FooterHeight belongs to the box.
TGridSite::THit TGridSite::hitBase(const QPoint& pos) const
{
    THit h;
    if (!m_view)
        return h;
    h.dc = m_view->DataController();
    const int hr = FooterHeight();
    if (pos.y() < hr) {
        h.area = haRodape;
        const int x = pos.x() + deslocamentoX();
        for (const TColunaLayout& c : layoutMestre().colunas)
            if (x >= c.x && x < c.x + c.largura)
                h.coluna = c.coluna;
        return h;
    }
    h.area = haFiltroBox;
    // The two buttons are squares. With rows of 22 the box is 30 high and the side 20, so clear
    // covers x 6 to 25 and the active switch x 34 to 53.
    const int lado = alturaFiltroBox() - 10;
    if (pos.x() >= 6 && pos.x() < 6 + lado)
        h.area = haFiltroLimpar;
    else if (pos.x() >= 14 + lado && pos.x() < 14 + 2 * lado)
        h.area = haFiltroAtivo;
    return h;
}

// Finds what lies under a point among the rows. A hit inside an open detail returns the detail's
// controller and its row index, so callers must use hit.dc and not assume the master's.
TGridSite::THit TGridSite::hitViewport(const QPoint& pos) const
{
    THit h;
    if (!m_view)
        return h;
    const TLayout& l = layoutMestre();
    const int dx = deslocamentoX();
    for (const TLinhaVisivel& v : linhasVisiveis()) {
        if (pos.y() < v.y || pos.y() >= v.y + v.altura)
            continue;
        h.dc = m_view->DataController();
        h.linha = v.row.Index;
        // For a data row this covers the open detail too; a hit on a cell narrows it to that cell.
        h.rect = QRect(0, v.y, viewport()->width(), v.altura);
        const int x = pos.x() + dx;
        if (v.row.IsGroup()) {
            // The button moves right by one indent for each group level; the rest of the group row
            // counts as an ordinary row hit.
            const int inicio = (m_view->OptionsView.Indicator ? LarguraIndicador : 0) + v.row.Level * IndentNivel;
            h.area = x >= inicio && x < inicio + IndentNivel ? haExpandir : haLinha;
            return h;
        }
        const int hDados = alturaLinhaDados(l);
        // Below the cells and preview lines lies the open detail, which belongs to the same master
        // row but is tested with its own layout.
        if (pos.y() >= v.y + hDados) {
            // Inside the details of this master row.
            const auto it = m_detalhes.find(v.row.RecordIndex);
            if (it == m_detalhes.end())
                return h;
            TGridDataController* dc = it->second.dc.get();
            TGridTableView* dv = dc->GridView();
            const int x0 = l.esquerda + RecuoDetalhe;
            // The detail's layout is worked out anew each time and not cached. Its width ends 8
            // pixels short of the viewport's right edge, but is never less than 200.
            const TLayout dl = calcularLayout(dv, dc, std::max(200, viewport()->width() - x0 + dx - 8), false);
            // The 6 spare pixels counted by alturaDetalhe leave 3 above the detail's first line.
            int y = v.y + hDados + 3;
            h.dc = dc;
            // The master's row index must not survive once dc is the detail's; -1 means that no
            // detail row was hit, as on its header or footer.
            h.linha = -1;
            if (dv->OptionsView.Header) {
                if (pos.y() < y + RowHeight() + 4) {
                    h.area = haDetalheCabecalho;
                    return h;
                }
                y += RowHeight() + 4;
            }
            // Detail rows all have the plain row height, so a division finds the row. A point
            // below the last one, such as on the detail's footer, is past RowCount and stays
            // without a row.
            const int i = (pos.y() - y) / RowHeight();
            if (i < 0 || i >= dc->RowCount())
                return h;
            h.linha = i;
            h.area = haLinha;
            const int xd = x - x0;
            for (const TColunaLayout& c : dl.colunas)
                if (xd >= c.x && xd < c.x + c.largura) {
                    h.area = haCelula;
                    h.coluna = c.coluna;
                    h.rect = QRect(x0 + c.x - dx, y + i * RowHeight(), c.largura, RowHeight());
                }
            return h;
        }
        // The expand strip is the last part before the first column, so it is measured back from
        // l.esquerda.
        if (l.mestre && x >= l.esquerda - LarguraExpandirMestre && x < l.esquerda) {
            h.area = haExpandir;
            return h;
        }
        h.area = haLinha;
        for (const TColunaLayout& c : l.colunas)
            if (x >= c.x && x < c.x + c.largura) {
                h.area = haCelula;
                h.coluna = c.coluna;
                h.rect = QRect(c.x - dx, v.y, c.largura, RowHeight());
            }
        return h;
    }
    return h;
}

// ---- hints -----------------------------------------------------------------------------------------------

void TGridSite::mostrarDica(QHelpEvent* e, const THit& hit)
{
    QString texto;
    QRect area = hit.rect;
    // A place without a controller, such as the empty area below the rows, falls back to the
    // master view for its options.
    TGridTableView* v = hit.dc ? hit.dc->GridView() : m_view.data();
    if (hit.area == haCabecalho || hit.area == haFiltroCabecalho) {
        texto = hit.coluna->HeaderHint();
        area.translate(0, 0);
    } else if (hit.area == haCelula && hit.coluna && hit.linha >= 0 && hit.coluna->OnGetCellHint) {
        hit.coluna->OnGetCellHint(hit.coluna, hit.dc->Row(hit.linha), texto);
    } else if (hit.area == haCelula && v->OptionsBehavior.CellHints && hit.coluna && hit.linha >= 0) {
        // Only a text that does not fit is shown whole.
        const TGridRowInfo r = hit.dc->Row(hit.linha);
        // This branch is reached only if the column has no hint handler: one that is set decides
        // alone, even when it leaves the text empty.
        const QString t = hit.dc->DisplayText(r.RecordIndex, hit.coluna);
        if (QFontMetrics(font()).horizontalAdvance(t) > hit.rect.width() - 7)
            texto = t;
    }
    // Hiding explicitly removes a hint still shown from the cell the mouse came from.
    if (texto.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // A pause of zero or less means no time limit in practice: the hint is given the largest int
    // as its display time.
    const int pausa = v->OptionsBehavior.HintHidePause;
    QToolTip::showText(e->globalPos(), texto, viewport(), QRect(), pausa > 0 ? pausa : std::numeric_limits<int>::max());
}

// ---- details -----------------------------------------------------------------------------------------

void TGridSite::detalhesInvalidos()
{
    // The pointer refers to a controller owned by the map, so it is reset before the map destroys
    // it. The focus thereby returns to the master rows.
    if (m_dcFocado)
        m_dcFocado = nullptr;
    m_detalhes.clear();
}

void TGridSite::sincronizarDetalhes()
{
    // After the master's rows changed, each expanded master shows its detail records again.
    if (!m_view)
        return;
    TGridDataController* mestre = m_view->DataController();
    for (auto it = m_detalhes.begin(); it != m_detalhes.end();) {
        if (!mestre->RecordInController(it->first)) {
            // Erasing the entry destroys its controller, so a focus inside it is given up first.
            if (m_dcFocado == it->second.dc.get())
                m_dcFocado = nullptr;
            // erase returns the next entry, so the loop goes on without advancing the iterator
            // itself.
            it = m_detalhes.erase(it);
            continue;
        }
        ++it;
    }
}

// Rows change place with sorting and grouping, so open details are stored by record index and the
// row is translated first. Group rows never count as expanded here.
bool TGridSite::DetailExpanded(int rowIndex) const
{
    if (!m_view)
        return false;
    const TGridRowInfo r = m_view->DataController()->Row(rowIndex);
    return r.IsData() && m_detalhes.count(r.RecordIndex) != 0;
}

// The controller stays owned by m_detalhes; the pointer is good only until the detail is collapsed
// or dropped by a change of the master.
TGridDataController* TGridSite::DetailDataController(int masterRecord) const
{
    const auto it = m_detalhes.find(masterRecord);
    return it == m_detalhes.end() ? nullptr : it->second.dc.get();
}

// Opens or closes the detail of one master row. Opening builds a separate controller modelled on
// the one of the level's view, so several masters can be open at once with different records.
void TGridSite::SetDetailExpanded(int rowIndex, bool expanded)
{
    if (!m_view || !m_view->Level())
        return;
    TGridDataController* mestre = m_view->DataController();
    const TGridRowInfo r = mestre->Row(rowIndex);
    // Only data rows have details, and a call asking for the state already in place changes
    // nothing. After this test the map is known to hold the record when closing and to lack it
    // when opening.
    if (!r.IsData() || (m_detalhes.count(r.RecordIndex) != 0) == expanded)
        return;
    if (!expanded) {
        // A focus inside the detail goes back to the master before the controller is destroyed.
        if (m_dcFocado == m_detalhes[r.RecordIndex].dc.get())
            m_dcFocado = nullptr;
        m_detalhes.erase(r.RecordIndex);
    } else {
        // Only the first visible level that has a view is opened; without one the row stays
        // closed.
        TGridLevel* nivel = nullptr;
        for (int i = 0; i < m_view->Level()->Count(); ++i)
            if (m_view->Level()->Items(i)->Visible() && m_view->Level()->Items(i)->GridView()) {
                nivel = m_view->Level()->Items(i);
                break;
            }
        if (!nivel)
            return;
        TGridTableView* padrao = nivel->GridView();
        TGridDataController* base = padrao->DataController();
        // A controller of its own over the pattern's columns and dataset, with the master's records.
        auto dc = std::make_unique<TGridDataController>(padrao);
        // The unique_ptr is to be the sole owner. With a QObject parent the controller could be
        // deleted from there too and leave the map with a dangling pointer.
        dc->setParent(nullptr);
        dc->SetKeyFieldNames(base->KeyFieldNames());
        dc->SetCaseInsensitive(base->CaseInsensitive());
        dc->SetCompareHandler(base->CompareHandler());
        dc->SetDataSet(base->DataSet());
        for (int i = 0; i < base->Summary().FooterSummaryItemCount(); ++i) {
            const TGridSummaryItem* item = base->Summary().FooterSummaryItem(i);
            dc->Summary().AddFooterSummaryItem(item->Column(), item->Kind(), item->Format());
        }
        QStringList campos = base->MasterKeyFieldNames().split(u';', Qt::SkipEmptyParts);
        QVariantList chave;
        // Reads the master's key values in the order of the semicolon-separated names, which has
        // to match the order of the detail key names below. A name not found in the master's
        // dataset is skipped.
        for (const QString& nome : campos)
            if (TClientDataSet* ds = mestre->DataSet(); ds && ds->FindField(nome.trimmed()))
                chave << mestre->Value(r.RecordIndex, ds->FindField(nome.trimmed()));
        // A single key is passed as its bare value and several as a list: names such as A;B give a
        // list of two values.
        dc->SetRecordSubset(base->RecordsWithValues(base->DetailKeyFieldNames(),
                                                    chave.size() == 1 ? chave.front() : QVariant(chave)));
        TGridDataController* bruto = dc.get();
        // The controller reports a change of structure while still in the middle of it, so the row
        // count and scroll range are taken later from the event loop. Other changes need only a
        // repaint.
        connect(bruto, &TGridDataController::changed, this, [this](unsigned what) {
            if (what & gcStructure)
                QMetaObject::invokeMethod(this, [this] { m_layoutValido = false; atualizarScroll(); viewport()->update(); },
                                          Qt::QueuedConnection);
            else
                viewport()->update();
        });
        m_detalhes[r.RecordIndex] = TDetalhe{nivel, std::move(dc)};
    }
    // The master row is now taller or shorter, so the number of rows on the last page, and with it
    // the scroll range, must be counted again.
    m_layoutValido = false;
    atualizarScroll();
    viewport()->update();
}

// ---- best fit --------------------------------------------------------------------------------------------

void TGridSite::ApplyBestFit(TGridColumn* column)
{
    if (!m_view || !column)
        return;
    TGridDataController* dc = m_view->DataController();
    const QFontMetrics fm(font());
    // The caption needs more than its text: 24 pixels are added, and 14 more when sorted, the same
    // shift hitTopo gives the filter button.
    int w = fm.horizontalAdvance(column->Caption()) + 24 + (column->SortOrder() != soNone ? 14 : 0);
    auto medir = [&](int linha) {
        const TGridRowInfo r = dc->Row(linha);
        if (r.IsData())
            w = std::max(w, fm.horizontalAdvance(dc->DisplayText(r.RecordIndex, column)) + 10);
    };
    // With 50000 rows scrolled to row 20000, rows 0 to 999 and those on screen are measured, so a
    // long value elsewhere may still be cut.
    const int total = dc->RowCount();
    for (int i = 0; i < std::min(total, LinhasMelhorAjuste); ++i)
        medir(i);
    for (const TLinhaVisivel& v : linhasVisiveis())
        if (v.row.Index >= LinhasMelhorAjuste)
            medir(v.row.Index);
    const TGridSummary& s = dc->Summary();
    for (int i = 0; i < s.FooterSummaryItemCount(); ++i)
        if (s.FooterSummaryItem(i)->Column() == column)
            w = std::max(w, fm.horizontalAdvance(s.FooterSummaryText(i)) + 12);
    // When columns are fitted to the viewport this width is only a proportion, so the column may
    // be drawn wider or narrower than measured.
    column->SetWidth(w);
}

void TGridSite::ApplyBestFitAll()
{
    if (!m_view)
        return;
    // Sets all the widths within one update of the view, so the columns are treated as a single
    // change.
    m_view->BeginUpdate();
    for (TGridColumn* c : m_view->VisibleColumns())
        ApplyBestFit(c);
    m_view->EndUpdate();
}

// ---- editing -------------------------------------------------------------------------------------------

bool TGridSite::ShowEditor(const QString& typed) { return m_edicao->Abrir(typed); }

bool TGridSite::Editing() const { return m_edicao->Ativo(); }

QWidget* TGridSite::Editor() const { return m_edicao->Editor(); }

bool TGridSite::PostEditValue(bool post) { return m_edicao->Gravar(post); }

void TGridSite::HideEditor(bool commit) { m_edicao->Fechar(commit); }

bool TGridSite::colunaEditavel(TGridColumn* c) const
{
    // Cells inside a detail are not editable: any focused detail ends the test. The caller must
    // have a view set, as it is not checked here.
    if (!c || m_dcFocado || !m_view->OptionsData.Editing || !c->Editing() || c->ReadOnly())
        return false;
    TEditItem* item = TGridCellEditing::ItemDaColuna(c);
    if (!item || item->ReadOnly())
        return false;
    // Only a plain data field of a writable dataset can take a value, so unbound columns and other
    // kinds of field are refused.
    const TField* f = c->Field();
    TClientDataSet* ds = m_view->DataController()->DataSet();
    if (!f || !ds || ds->ReadOnly() || f->ReadOnly() || f->FieldKind() != TFieldKind::fkData)
        return false;
    // The view's handler is asked last, after all fixed conditions allow editing, and may veto. It
    // runs on each call, so one typed key can ask it twice: once for the search and once for the
    // editor.
    bool permitir = true;
    if (m_view->OnEditing)
        m_view->OnEditing(m_view, c, permitir);
    return permitir;
}

void TGridSite::clicarValor(TGridDataController* dc, int linha, TGridColumn* c)
{
    // A check box flips with a click and posts at once.
    TEditItem* item = TGridCellEditing::ItemDaColuna(c);
    const TGridRowInfo r = dc->Row(linha);
    if (!r.IsData() || !item || !colunaEditavel(c))
        return;
    // An invalid value means that the item does not react to clicks, and the cell is left alone.
    const QVariant novo = item->ValueOnClick(dc->Value(r.RecordIndex, c));
    if (!novo.isValid())
        return;
    ExecutarTratandoExcecao(this, [&] {
        TClientDataSet* ds = dc->DataSet();
        // The clicked row gets the focus before Edit, and Edit must precede setValue. All three
        // stand inside the guarded call because each may throw.
        dc->SetFocusedRowIndex(linha);
        ds->Edit();
        try {
            c->Field()->setValue(item->ValueForField(novo, c->Field()));
            // Without ImmediatePost the dataset stays in edit state, and the change waits for a
            // later post or cancel.
            if (item->ImmediatePost())
                ds->Post();
        } catch (...) {
            // A refused value or post must not leave the dataset half edited. The exception goes
            // on to ExecutarTratandoExcecao, which deals with it.
            ds->Cancel();
            throw;
        }
    });
}

// ---- input ----------------------------------------------------------------------------------------------

void TGridSite::focarCelula(TGridDataController* dc, int linha, TGridColumn* coluna, Qt::KeyboardModifiers mods, bool mouse)
{
    TGridTableView* v = dc->GridView();
    // An open editor commits first. If that fails the focus stays put, so the user does not lose
    // the value typed.
    if (m_edicao->Ativo() && !m_edicao->Fechar(true))
        return;
    m_dcFocado = dc == m_view->DataController() ? nullptr : dc;
    // Kept from before the move, so that OnFocusedRecordChanged below can report both rows and
    // stay silent when the row did not change.
    const int anterior = dc->FocusedRowIndex();
    const bool multi = v->OptionsSelection.MultiSelect;
    v->CancelIncSearching();
    const bool ok = ExecutarTratandoExcecao(this, [&] {
        dc->BeginUpdate();
        try {
            dc->SetFocusedRowIndex(linha);
        } catch (...) {
            // Moving the focus may throw, and the update opened above has to be closed on that
            // path too before the error goes on.
            dc->EndUpdate();
            throw;
        }
        if (coluna)
            v->SetFocusedColumn(coluna);
        // Shift selects from the anchor to the new row and leaves the anchor where it was: with
        // anchor 3, going to row 7 selects 3 to 7, and then going to 5 selects 3 to 5. Ctrl
        // together with Shift adds the range to the existing selection.
        if (multi && (mods & Qt::ShiftModifier) && m_ancora >= 0) {
            if (!(mods & Qt::ControlModifier))
                dc->ClearSelection();
            dc->SelectRows(m_ancora, linha);
            if (v->OptionsSelection.CellMultiSelect && m_ancoraColuna && coluna)
                v->SelectColumns(m_ancoraColuna, coluna);
        } else if (multi && (mods & Qt::ControlModifier) && mouse) {
            // Ctrl with a click flips this one row, keeps the others and makes it the anchor for a
            // later Shift.
            dc->ChangeRowSelection(linha, !dc->IsRowSelected(linha));
            m_ancora = linha;
            m_ancoraColuna = coluna;
        } else if (multi && (mods & Qt::ControlModifier)) {
            // Ctrl with the arrows moves the focus alone.
            m_ancora = linha;
        } else {
            // A plain move selects the new row alone. With MultiSelect off all moves end here,
            // whatever keys are held.
            dc->ClearSelection();
            dc->ChangeRowSelection(linha, true);
            v->ClearCellSelection();
            m_ancora = linha;
            m_ancoraColuna = coluna;
        }
        dc->EndUpdate();
    });
    if (!ok)
        return;
    // Only master rows can be scrolled to, as the top row is an index of the master controller.
    if (dc == m_view->DataController())
        m_view->MakeFocusedRowVisible();
    if (v->OnFocusedRecordChanged && anterior != dc->FocusedRowIndex())
        v->OnFocusedRecordChanged(v, anterior, dc->FocusedRowIndex());
    if (v->OnSelectionChanged)
        v->OnSelectionChanged(v);
    viewport()->update();
}

// Moves the focus by a number of rows within the focused controller, stopping at its ends. An
// empty controller leaves the focus alone.
void TGridSite::moverFoco(int delta, Qt::KeyboardModifiers mods)
{
    TGridDataController* dc = FocusedDataController();
    TGridTableView* v = FocusedView();
    const int total = dc->RowCount();
    if (total == 0)
        return;
    int atual = dc->FocusedRowIndex();
    // Out of a detail at its ends, back into the master rows.
    if (m_dcFocado && ((delta < 0 && atual <= 0) || (delta > 0 && atual >= total - 1))) {
        TGridDataController* mestre = m_view->DataController();
        for (auto& [registro, detalhe] : m_detalhes)
            if (detalhe.dc.get() == m_dcFocado) {
                // Going up leaves the detail for its own master row and going down for the row
                // after it: from a detail of row 4 these are rows 4 and 5. The clamp keeps the
                // last master row from leading past the end.
                const int linhaMestre = mestre->GetRowIndexByRecordIndex(registro, false);
                const int destino = std::clamp(linhaMestre + (delta > 0 ? 1 : 0), 0, mestre->RowCount() - 1);
                focarCelula(mestre, destino, m_view->FocusedColumn(), mods, false);
                return;
            }
    }
    // With no row focused any step goes to the first row, whatever its direction.
    const int destino = atual < 0 ? 0 : std::clamp(atual + delta, 0, total - 1);
    focarCelula(dc, destino, v->FocusedColumn(), mods, false);
}

void TGridSite::moverColunaFoco(int delta)
{
    TGridTableView* v = FocusedView();
    const auto visiveis = v->VisibleColumns();
    if (visiveis.empty())
        return;
    auto it = std::find(visiveis.begin(), visiveis.end(), v->FocusedColumn());
    // Without a focused visible column the first is taken and delta ignored. The clamp below lets
    // Home and End pass -1000 and 1000 to mean the first and last column.
    int i = it == visiveis.end() ? 0 : int(it - visiveis.begin()) + delta;
    i = std::clamp(i, 0, int(visiveis.size()) - 1);
    if (m_edicao->Ativo() && !m_edicao->Fechar(true))
        return;
    v->SetFocusedColumn(visiveis[size_t(i)]);
    // Keep the focused cell in sight.
    for (const TColunaLayout& c : layoutMestre().colunas)
        if (c.coluna == visiveis[size_t(i)]) {
            // Scrolls just far enough to bring the nearer edge of the column into view. The
            // columns searched are the master's, so moving inside a detail with another view does
            // not scroll.
            QScrollBar* h = horizontalScrollBar();
            if (c.x < h->value())
                h->setValue(c.x);
            else if (c.x + c.largura > h->value() + viewport()->width())
                h->setValue(c.x + c.largura - viewport()->width());
        }
    viewport()->update();
}

void TGridSite::alternarExpansao(TGridDataController* dc, int linha)
{
    if (dc->IsGroupRow(linha)) {
        dc->ChangeExpanding(linha, !dc->Expanded(linha), false);
        return;
    }
    // Details have no further details here, so only a data row of the master can open one.
    if (dc == m_view->DataController())
        SetDetailExpanded(linha, !DetailExpanded(linha));
}

void TGridSite::clicarCabecalho(TGridColumn* coluna, Qt::KeyboardModifiers mods)
{
    if (!coluna || !coluna->Sortable() || !m_view->OptionsCustomize.ColumnSorting)
        return;
    m_view->BeginUpdate();
    if (mods & Qt::ControlModifier) {
        coluna->SetSortOrder(soNone);
    } else {
        // The first click sorts ascending and later ones alternate. The header menu relies on
        // this: it sets a starting order and then calls this method.
        const TGridSortOrder nova = coluna->SortOrder() == soAscending ? soDescending : soAscending;
        // Without Shift the column sorts alone (grouped columns keep theirs).
        if (!(mods & Qt::ShiftModifier))
            for (TGridColumn* c : m_view->SortedColumns())
                if (c != coluna && c->GroupIndex() < 0)
                    c->SetSortOrder(soNone);
        coluna->SetSortOrder(nova);
    }
    m_view->EndUpdate();
}

void TGridSite::mousePressEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // Positions are relative to the viewport. Events passed on from the bands lie outside it,
    // above or below, and are turned back into band coordinates for the hit test.
    const bool noTopo = pos.y() < 0;
    const bool naBase = pos.y() >= viewport()->height();
    const THit hit = noTopo ? hitTopo(pos + viewport()->pos() - m_topo->pos())
                            : (naBase ? hitBase(pos + viewport()->pos() - m_base->pos()) : hitViewport(pos));
    if (event->button() == Qt::RightButton) {
        QMenu* menu = nullptr;
        if (hit.area == haCabecalho || hit.area == haFiltroCabecalho || hit.area == haBordaCabecalho)
            menu = CriarMenuCabecalho(hit.coluna);
        else if (hit.area == haColunasRapidas || hit.area == haBanda || hit.area == haGroupBox)
            menu = CriarMenuColunas();
        if (menu) {
            // exec returns only once the menu is closed, so the menu can be deleted right after
            // it.
            menu->exec(event->globalPosition().toPoint());
            delete menu;
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    switch (hit.area) {
    case haBordaCabecalho:
        m_arrasto = arRedimensionar;
        m_colunaArrasto = hit.coluna;
        m_inicioArrasto = pos.x();
        // The drag starts from the width on screen, which for fitted columns is not the column's
        // own Width().
        m_larguraInicial = ColumnWidth(hit.coluna);
        return;
    case haCabecalho:
        // A press on a header decides nothing yet; mouseReleaseEvent tells a click that sorts from
        // a drag that moves or groups the column.
        m_arrasto = arMover;
        m_colunaArrasto = hit.coluna;
        m_inicioArrasto = pos.x();
        return;
    case haFiltroCabecalho:
        AbrirFiltroColuna(hit.coluna);
        return;
    case haColunasRapidas: {
        std::unique_ptr<QMenu> menu(CriarMenuColunas());
        menu->exec(m_topo->mapToGlobal(QPoint(0, m_topo->height())));
        return;
    }
    case haGrupoChip: {
        std::unique_ptr<QMenu> menu(CriarMenuCabecalho(hit.coluna));
        menu->exec(event->globalPosition().toPoint());
        return;
    }
    case haFiltroLimpar: m_view->DataController()->Filter().Clear(); return;
    case haFiltroAtivo: {
        TGridFilter& f = m_view->DataController()->Filter();
        f.SetActive(!f.Active());
        return;
    }
    case haExpandir:
        // The row gets the focus first, with no modifiers so that it is selected alone, and is
        // then opened or closed by the same index.
        focarCelula(hit.dc, hit.linha, nullptr, Qt::NoModifier, true);
        alternarExpansao(hit.dc, hit.linha);
        return;
    case haLinha:
    case haCelula: {
        // Read before focarCelula changes the focus: ImmediateEditor opens the editor only on a
        // click in a cell that was already focused.
        const bool jaFocada = hit.dc->FocusedRowIndex() == hit.linha && hit.dc->GridView()->FocusedColumn() == hit.coluna &&
                              FocusedDataController() == hit.dc;
        focarCelula(hit.dc, hit.linha, hit.coluna, event->modifiers(), true);
        if (hit.area == haCelula && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            // A click the view takes for itself (a mark toggled by a question, say) ends here: what it
            // did may have changed the rows under the mouse.
            TGridTableView* v = hit.dc->GridView();
            if (v->OnCellClick) {
                bool tratado = false;
                const TGridRowInfo linha = hit.dc->Row(hit.linha);
                ExecutarTratandoExcecao(this, [&] { v->OnCellClick(v, linha, hit.coluna, tratado); });
                if (tratado)
                    return;
            }
            // Cells that react to a click, such as check boxes, change at once and never open an
            // editor; the others may open one.
            TEditItem* item = TGridCellEditing::ItemDaColuna(hit.coluna);
            if (item && item->ValueOnClick(hit.dc->Value(hit.dc->Row(hit.linha).RecordIndex, hit.coluna)).isValid())
                clicarValor(hit.dc, hit.linha, hit.coluna);
            else if (jaFocada && m_view->OptionsBehavior.ImmediateEditor && colunaEditavel(hit.coluna))
                ShowEditor();
        }
        // From here a drag extends the selection row by row in mouseMoveEvent.
        if (hit.dc->GridView()->OptionsSelection.MultiSelect)
            m_arrasto = arSelecionar;
        return;
    }
    default: return;
    }
}

void TGridSite::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QPoint pos = event->position().toPoint();
    if (m_arrasto == arRedimensionar && m_colunaArrasto) {
        // Measured from the start of the drag and not step by step, so nothing adds up: with a
        // width of 100, pressed at 250 and now at 280, the column becomes 130. It never goes below
        // MinWidth.
        m_colunaArrasto->SetWidth(std::max(m_colunaArrasto->MinWidth(), m_larguraInicial + pos.x() - m_inicioArrasto));
        return;
    }
    if (m_arrasto == arSelecionar && (event->buttons() & Qt::LeftButton)) {
        const THit hit = hitViewport(pos);
        // Dragging acts like Shift with a click, from the anchor set by the press. It stays within
        // the controller where it began and acts only when another row is reached.
        if ((hit.area == haLinha || hit.area == haCelula) && hit.dc == FocusedDataController() &&
            hit.linha != hit.dc->FocusedRowIndex())
            focarCelula(hit.dc, hit.linha, hit.coluna ? hit.coluna : hit.dc->GridView()->FocusedColumn(), Qt::ShiftModifier, true);
        return;
    }
    // With no drag under way, only positions above the viewport are tested; elsewhere the empty
    // hit clears the hovered column and restores the cursor.
    if (m_arrasto == arNenhum) {
        // The resize cursor over a header border; the filter button of the column under the mouse.
        const THit hit = pos.y() < 0 ? hitTopo(pos + viewport()->pos() - m_topo->pos()) : THit();
        m_topo->setCursor(hit.area == haBordaCabecalho ? Qt::SplitHCursor : Qt::ArrowCursor);
        if (m_colunaSobMouse != hit.coluna) {
            m_colunaSobMouse = hit.coluna;
            m_topo->update();
        }
    }
}

void TGridSite::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_arrasto == arMover && m_colunaArrasto) {
        // Less than 4 pixels of horizontal movement counts as a click, so an unsteady hand still
        // sorts and does not move the column.
        if (std::abs(pos.x() - m_inicioArrasto) < 4) {
            clicarCabecalho(m_colunaArrasto, event->modifiers());
        } else if (pos.y() < 0 && pos.y() + viewport()->pos().y() - m_topo->pos().y() < alturaGroupBox()) {
            // Dropped on the group-by box: grouped last.
            if (m_view->OptionsCustomize.ColumnGrouping && m_colunaArrasto->Groupable())
                m_colunaArrasto->SetGroupIndex(int(m_view->GroupedColumns().size()));
        } else if (m_view->OptionsCustomize.ColumnMoving && m_colunaArrasto->Moveable()) {
            // The target is looked up at a fixed height inside the column header strip, so only x
            // matters and the column may be dropped over the rows as well.
            const THit alvo = hitTopo(QPoint(pos.x(), HeaderHeight() - 2));
            if (alvo.coluna && alvo.coluna != m_colunaArrasto) {
                m_colunaArrasto->SetIndex(alvo.coluna->Index());
                if (m_view->OnColumnPosChanged)
                    m_view->OnColumnPosChanged(m_view, m_colunaArrasto);
            }
        }
    } else if (m_arrasto == arRedimensionar && m_colunaArrasto && m_view->OnColumnPosChanged) {
        // The handler hears of a resize once, on release, and not for each step of the drag.
        m_view->OnColumnPosChanged(m_view, m_colunaArrasto);
    }
    // The drag ends on release in all cases, also when the options refused the move or no target
    // was found.
    m_arrasto = arNenhum;
    m_colunaArrasto = nullptr;
}

void TGridSite::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_view)
        return;
    const QPoint pos = event->position().toPoint();
    if (pos.y() < 0) {
        const THit hit = hitTopo(pos + viewport()->pos() - m_topo->pos());
        if (hit.area == haBordaCabecalho)
            ApplyBestFit(hit.coluna);
        return;
    }
    const THit hit = hitViewport(pos);
    if (hit.linha < 0 || !hit.dc)
        return;
    const TGridRowInfo r = hit.dc->Row(hit.linha);
    if (r.IsGroup()) {
        hit.dc->ChangeExpanding(hit.linha, !hit.dc->Expanded(hit.linha), false);
        return;
    }
    // The first press of the double click has already opened or closed the detail, so nothing is
    // done a second time.
    if (hit.area == haExpandir)
        return;
    TGridTableView* v = hit.dc->GridView();
    bool tratado = false;
    if (v->OnCellDblClick)
        ExecutarTratandoExcecao(this, [&] { v->OnCellDblClick(v, r, hit.coluna, tratado); });
    // The editor may already be open from the press, when ImmediateEditor is set, and a handler
    // that took the click prevents it.
    if (!tratado && hit.area == haCelula && colunaEditavel(hit.coluna) && !m_edicao->Ativo())
        ShowEditor();
}

void TGridSite::wheelEvent(QWheelEvent* event)
{
    if (!m_view)
        return;
    // A usual wheel notch reports 120, which makes 3 rows; turning away from the user gives a
    // negative step towards the first row. A top row past the last page is brought back by
    // atualizarScroll.
    const int passos = -event->angleDelta().y() / 40;
    if (passos != 0)
        m_view->SetTopRowIndex(m_view->TopRowIndex() + passos);
    atualizarScroll();
    event->accept();
}

// Handles the keys of the incremental search and returns true when the key was used up, so that
// keyPressEvent stops there.
bool TGridSite::tratarTeclaBusca(QKeyEvent* e)
{
    TGridTableView* v = FocusedView();
    if (!v->OptionsBehavior.IncSearch)
        return false;
    if (e->key() == Qt::Key_Backspace && !v->IncSearchingText().isEmpty()) {
        // The search is restarted with the text shortened by one character: abc becomes ab, and a
        // single letter ends the search.
        QString texto = v->IncSearchingText();
        texto.chop(1);
        v->CancelIncSearching();
        if (!texto.isEmpty())
            v->IncSearch(texto);
        viewport()->update();
        return true;
    }
    // While a search is running, Ctrl with an arrow goes to the next or previous match and does
    // not move the focus by one row.
    if ((e->modifiers() & Qt::ControlModifier) && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) &&
        !v->IncSearchingText().isEmpty()) {
        v->IncSearch(QString(), true, e->key() == Qt::Key_Up);
        viewport()->update();
        return true;
    }
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // On an editable cell typed text belongs to the editor, so the search takes letters only where
    // the focused column cannot be edited.
    if (colunaEditavel(v->FocusedColumn()))
        return false;
    v->IncSearch(t);
    viewport()->update();
    return true;
}

void TGridSite::keyPressEvent(QKeyEvent* event)
{
    if (!m_view) {
        event->ignore();
        return;
    }
    TGridDataController* dc = FocusedDataController();
    TGridTableView* v = FocusedView();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // One row less than fits, so a row of the old page stays in sight as a reference; at least
    // one, so that a tiny grid still moves.
    const int pagina = std::max(1, VisibleRowCount() - 1);
    if (tratarTeclaBusca(event))
        return;
    // Taken after the search has had its turn; a key reaching this point has not moved the focus.
    const TGridRowInfo foco = dc->FocusedRow();
    switch (event->key()) {
    case Qt::Key_Down: moverFoco(1, mods); return;
    case Qt::Key_Up: moverFoco(-1, mods); return;
    case Qt::Key_PageDown: moverFoco(pagina, mods); return;
    case Qt::Key_PageUp: moverFoco(-pagina, mods); return;
    case Qt::Key_Home:
        // Ctrl is removed from the modifiers because focarCelula would otherwise take it as moving
        // the focus without selecting. Shift remains, so Ctrl+Shift+Home extends the selection to
        // the first row.
        if ((mods & Qt::ControlModifier) || !v->OptionsSelection.CellSelect)
            focarCelula(dc, 0, v->FocusedColumn(), mods & ~Qt::ControlModifier, false);
        else
            moverColunaFoco(-1000);
        return;
    case Qt::Key_End:
        if ((mods & Qt::ControlModifier) || !v->OptionsSelection.CellSelect)
            focarCelula(dc, dc->RowCount() - 1, v->FocusedColumn(), mods & ~Qt::ControlModifier, false);
        else
            moverColunaFoco(1000);
        return;
    case Qt::Key_Left:
        // Left works as in a tree: an open group closes, a closed group or the first column of a
        // grouped row goes to the nearest group of a lower level above, and elsewhere the focus
        // moves one column.
        if (foco.IsGroup() && dc->Expanded(foco.Index))
            dc->Collapse(foco.Index, false);
        else if (foco.IsGroup() || (foco.IsData() && v->FocusedColumn() == (v->VisibleColumns().empty() ? nullptr : v->VisibleColumns().front()) && foco.Level > 0)) {
            // To the group above.
            for (int i = foco.Index - 1; i >= 0; --i)
                if (dc->Row(i).IsGroup() && dc->Row(i).Level < foco.Level) {
                    focarCelula(dc, i, v->FocusedColumn(), Qt::NoModifier, false);
                    break;
                }
        } else
            moverColunaFoco(-1);
        return;
    case Qt::Key_Right:
        // Right is the counterpart: it opens a closed group, and on an open one steps to the row
        // below it.
        if (foco.IsGroup() && !dc->Expanded(foco.Index))
            dc->Expand(foco.Index, false);
        else if (!foco.IsGroup())
            moverColunaFoco(1);
        else
            moverFoco(1, Qt::NoModifier);
        return;
    case Qt::Key_Plus:
        if (foco.IsGroup())
            dc->Expand(foco.Index, false);
        else if (foco.IsData() && dc == m_view->DataController())
            SetDetailExpanded(foco.Index, true);
        return;
    case Qt::Key_Minus:
        if (foco.IsGroup())
            dc->Collapse(foco.Index, false);
        else if (foco.IsData() && dc == m_view->DataController())
            SetDetailExpanded(foco.Index, false);
        return;
    case Qt::Key_Space:
        // Flips the selection of the focused row without moving the focus, which together with
        // Ctrl and the arrows lets separate rows be chosen by keyboard.
        if (mods & Qt::ControlModifier) {
            if (foco.Valid() && v->OptionsSelection.MultiSelect)
                dc->ChangeRowSelection(foco.Index, !dc->IsRowSelected(foco.Index));
            return;
        }
        if (foco.IsData() && v->FocusedColumn()) {
            TEditItem* item = TGridCellEditing::ItemDaColuna(v->FocusedColumn());
            if (item && item->ValueOnClick(dc->Value(foco.RecordIndex, v->FocusedColumn())).isValid()) {
                clicarValor(dc, foco.Index, v->FocusedColumn());
                return;
            }
        }
        // A space on a cell that does not react to clicks goes on as ordinary typing and can open
        // the editor.
        break;
    case Qt::Key_A:
        if ((mods & Qt::ControlModifier) && v->OptionsSelection.MultiSelect) {
            dc->SelectAll();
            if (v->OnSelectionChanged)
                v->OnSelectionChanged(v);
            return;
        }
        break;
    case Qt::Key_F2:
        if (colunaEditavel(v->FocusedColumn())) {
            ShowEditor();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_edicao->Ativo() && foco.IsData() && colunaEditavel(v->FocusedColumn()) && !(mods & Qt::ControlModifier)) {
            ShowEditor();
            return;
        }
        if (foco.IsGroup()) {
            dc->ChangeExpanding(foco.Index, !dc->Expanded(foco.Index), false);
            return;
        }
        // An Enter with no use here is left to the parent widget, so a dialog can still react to
        // it.
        event->ignore();
        return;
    case Qt::Key_Escape:
        // Each Escape undoes one thing: first a running search, then an edit pending in the
        // dataset if CancelOnExit is set, and only after that does the key reach the parent.
        if (!v->IncSearchingText().isEmpty()) {
            v->CancelIncSearching();
            return;
        }
        if (TClientDataSet* ds = dc->DataSet(); ds && (ds->State() == TDataSetState::dsEdit || ds->State() == TDataSetState::dsInsert) &&
                                              v->OptionsData.CancelOnExit) {
            ds->Cancel();
            return;
        }
        event->ignore();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Moving between cells with Tab is settled in focusNextPrevChild; a Tab that gets this far
        // is not used by the grid.
        event->ignore();
        return;
    default: break;
    }
    // Typing on an editable cell starts its editor with the character.
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && foco.IsData() &&
        colunaEditavel(v->FocusedColumn())) {
        ShowEditor(t);
        return;
    }
    event->ignore();
}

bool TGridSite::focusNextPrevChild(bool next)
{
    // Tab goes between cells only when the view asks for it; otherwise it leaves the grid.
    TGridTableView* v = FocusedView();
    if (v && v->OptionsBehavior.FocusCellOnTab && !m_edicao->Ativo()) {
        const auto visiveis = v->VisibleColumns();
        const auto it = std::find(visiveis.begin(), visiveis.end(), v->FocusedColumn());
        // Past the last column, before the first, or with no visible column focused, Tab leaves
        // the grid, so the user is never caught in it.
        const bool naPonta = it == visiveis.end() || (next ? it + 1 == visiveis.end() : it == visiveis.begin());
        if (!naPonta) {
            moverColunaFoco(next ? 1 : -1);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TGridSite::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The first row takes the focus when none has it, so the keyboard has a place to start.
    if (m_view && m_view->DataController()->FocusedRowIndex() < 0 && m_view->DataController()->RowCount() > 0)
        ExecutarTratandoExcecao(this, [this] { m_view->DataController()->SetFocusedRowIndex(0); });
    // Keyboard editing and the search need a column as well as a row, so the first visible one is
    // taken if none is focused.
    if (m_view && !m_view->FocusedColumn() && !m_view->VisibleColumns().empty())
        m_view->SetFocusedColumn(m_view->VisibleColumns().front());
    viewport()->update();
}

void TGridSite::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A search belongs to one visit to the grid: its text is dropped here, and typing after a
    // return starts afresh.
    if (m_view)
        m_view->CancelIncSearching();
    viewport()->update();
}

void TGridSite::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Unless the view sets a row height, row, header and footer heights come from the font, so
        // margins and scroll range are computed again.
        m_layoutValido = false;
        atualizarGeometria();
    }
}

// ---- menus ---------------------------------------------------------------------------------------------

QMenu* TGridSite::CriarMenuColunas()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(u"MenuColunas"_s);
    if (!m_view)
        return menu;
    for (int i = 0; i < m_view->ColumnCount(); ++i) {
        TGridColumn* c = m_view->Columns(i);
        // Grouped columns are left out because their visibility is governed by the grouping and
        // not by this menu.
        if (!c->VisibleForCustomization() || c->GroupIndex() >= 0)
            continue;
        QAction* a = menu->addAction(c->Caption().isEmpty() ? c->FieldName() : c->Caption());
        a->setCheckable(true);
        a->setChecked(c->Visible());
        // A visible column that may not be hidden is greyed out, but a hidden one can still be
        // brought back.
        a->setEnabled(c->Hideable() || !c->Visible());
        // The action may be triggered after the column is gone; the guarded pointer then turns
        // null and the handler does nothing.
        QPointer<TGridColumn> coluna = c;
        connect(a, &QAction::toggled, this, [this, coluna](bool marcado) {
            if (!coluna || (!marcado && !coluna->Hideable()))
                return;
            coluna->SetVisible(marcado);
            if (m_view->OnColumnPosChanged)
                m_view->OnColumnPosChanged(m_view, coluna);
        });
    }
    return menu;
}

QMenu* TGridSite::CriarMenuCabecalho(TGridColumn* column)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(u"MenuCabecalho"_s);
    // Without a view or column the menu is returned empty and not as null, so callers can show and
    // delete it without a test.
    if (!m_view || !column)
        return menu;
    QPointer<TGridColumn> c = column;
    if (column->Sortable() && m_view->OptionsCustomize.ColumnSorting) {
        menu->addAction(u"Ordenar crescente"_s, this, [this, c] {
            if (c) {
                // Clearing the order first makes clicarCabecalho choose ascending, while the other
                // ungrouped columns lose their order as with a plain click.
                c->SetSortOrder(soNone);
                clicarCabecalho(c, Qt::NoModifier);
            }
        });
        menu->addAction(u"Ordenar decrescente"_s, this, [this, c] {
            if (c) {
                // Starting from ascending makes the same call turn to descending.
                c->SetSortOrder(soAscending);
                clicarCabecalho(c, Qt::NoModifier);
            }
        });
        // Offered only for a sorted column that is not grouped, as a grouped column keeps its
        // order.
        menu->addAction(u"Remover ordenação"_s, this, [c] {
            if (c)
                c->SetSortOrder(soNone);
        })->setEnabled(column->SortOrder() != soNone && column->GroupIndex() < 0);
        menu->addSeparator();
    }
    if (m_view->OptionsCustomize.ColumnGrouping && column->Groupable()) {
        if (column->GroupIndex() < 0)
            menu->addAction(u"Agrupar por esta coluna"_s, this, [this, c] {
                if (c)
                    c->SetGroupIndex(int(m_view->GroupedColumns().size()));
            });
        else
            menu->addAction(u"Desagrupar"_s, this, [c] {
                if (c)
                    c->SetGroupIndex(-1);
            });
        QAction* caixa = menu->addAction(u"Caixa de agrupamento"_s);
        caixa->setCheckable(true);
        caixa->setChecked(m_view->OptionsView.GroupByBox);
        connect(caixa, &QAction::toggled, this, [this](bool v) {
            m_view->OptionsView.GroupByBox = v;
            // Options are plain fields and announce nothing themselves; this call reports the
            // change, so that aoMudar makes room for the box or takes it away.
            m_view->Changed(gcStructure);
        });
        menu->addAction(u"Expandir todos"_s, this, [this] { m_view->DataController()->FullExpand(); });
        menu->addAction(u"Recolher todos"_s, this, [this] { m_view->DataController()->FullCollapse(); });
        menu->addSeparator();
    }
    if (column->Filterable() && m_view->OptionsCustomize.ColumnFiltering)
        menu->addAction(u"Filtrar..."_s, this, [this, c] {
            if (c)
                AbrirFiltroColuna(c);
        });
    menu->addAction(u"Melhor ajuste"_s, this, [this, c] {
        if (c)
            ApplyBestFit(c);
    });
    menu->addAction(u"Melhor ajuste (todas as colunas)"_s, this, [this] { ApplyBestFitAll(); });
    QAction* rodape = menu->addAction(u"Rodapé"_s);
    rodape->setCheckable(true);
    rodape->setChecked(m_view->OptionsView.Footer);
    connect(rodape, &QAction::toggled, this, [this](bool v) {
        m_view->OptionsView.Footer = v;
        // As with the group-by box, the change has to be reported for the bottom margin to be
        // computed again.
        m_view->Changed(gcStructure);
    });
    if (m_view->OptionsCustomize.ColumnsQuickCustomization) {
        QMenu* colunas = CriarMenuColunas();
        colunas->setTitle(u"Colunas"_s);
        menu->addSeparator();
        menu->addMenu(colunas);
    }
    return menu;
}

void TGridSite::AbrirFiltroColuna(TGridColumn* column)
{
    if (!m_view || !column)
        return;
    auto* popup = new TGridFilterPopup(m_view, column, this);
    // The popup outlives this call, since show does not wait, and deletes itself once closed.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // It opens just below the header, at the left edge of its column after horizontal scrolling;
    // for a column not laid out x stays 0.
    QPoint pos(0, m_topo->height());
    for (const TColunaLayout& c : layoutMestre().colunas)
        if (c.coluna == column)
            pos.setX(c.x - deslocamentoX());
    popup->move(m_topo->mapToGlobal(pos));
    popup->show();
}
