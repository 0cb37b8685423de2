/*
 * Draws the rows of a card view as a vertical stack of cards and handles scrolling, mouse and
 * keyboard. linhasCartao lays out one card, and measuring, hit testing and painting all use it, so
 * the three agree. garantirAlturas caches card heights and start positions in m_alturas and
 * m_inicios; code that reads them calls it first, directly or through a helper. Changes in the
 * view arrive by its changed signal and go to invalidar, which drops the cache. Focus and
 * selection live in the view's data controller.
 */
#include "forms/ui/GridCard.h"

#include "forms/GridCardView.h"
#include "forms/GridDataController.h"
#include "forms/GridStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

using namespace Qt::StringLiterals;

TGridCard::TGridCard(QWidget* parent) : QAbstractScrollArea(parent), m_view(std::make_unique<TGridCardView>())
{
    // The unique_ptr owns the view, so it must not also have a QObject parent that would delete
    // it.
    m_view->setParent(nullptr);
    m_view->SetSite(this);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setMouseTracking(true);
    connect(m_view.get(), &TGridTableView::changed, this, [this](unsigned what) {
        // These changes can alter card heights or their number, so the cache is dropped; the rest
        // need a repaint at most.
        if (what & (gcLayout | gcData | gcStructure))
            invalidar();
        else if (m_redraw)
            viewport()->update();
    });
}

TGridCard::~TGridCard()
{
    // The view is detached from this widget before it is destroyed, while the widget is still
    // whole.
    m_view->SetSite(nullptr);
    m_view.reset();
}

void TGridCard::SetRedraw(bool on)
{
    m_redraw = on;
    setUpdatesEnabled(on);
    // Changes made while redraw was off just marked the heights stale; this measures and paints
    // once for all of them.
    if (on)
        invalidar();
}

// Counts from the card at the top those whose bottom fits in the viewport. With cards of 90
// starting at 10, 110, 210 and 310, a height of 300 and no scroll, the ends are 100, 200, 300 and
// 400, giving 3. The minimum of 1 keeps Page Up and Page Down moving when one card is taller than
// the viewport.
int TGridCard::VisibleRowCount() const
{
    garantirAlturas();
    const int topo = verticalScrollBar()->value();
    int n = 0;
    for (int r = linhaNoTopo(topo); r >= 0 && r < int(m_alturas.size()); ++r) {
        if (m_inicios[size_t(r)] + m_alturas[size_t(r)] > topo + viewport()->height())
            break;
        ++n;
    }
    return std::max(n, 1);
}

void TGridCard::invalidar()
{
    // Marked stale even with redraw off, so the next reader of the heights measures again.
    m_alturasValidas = false;
    if (!m_redraw)
        return;
    atualizarScroll();
    viewport()->update();
}

int TGridCard::larguraCartao() const
{
    return std::max(40, viewport()->width() - 2 * m_view->OptionsCard.CardIndent);
}

// Returns the rows of one card with rectangles relative to the card's top left corner; callers
// translate them. Rows that hold no data give an empty list. The casts rely on the view's columns
// being TGridCardViewRow objects.
std::vector<TGridCard::TLinhaCartao> TGridCard::linhasCartao(int rowIndex, int largura) const
{
    std::vector<TLinhaCartao> r;
    TGridDataController* dc = m_view->DataController();
    const TGridRowInfo info = dc->Row(rowIndex);
    if (!info.IsData())
        return r;
    const auto& o = m_view->OptionsCard;
    const QFontMetrics fm(font());
    int imagem = 0;
    // The widest image is needed before any text can be placed, hence a separate pass.
    for (TGridColumn* c : m_view->VisibleColumns())
        if (static_cast<TGridCardViewRow*>(c)->Kind() == crImagem)
            imagem = std::max(imagem, c->Width());
    // Text starts to the right of the image: with padding 4 and an image 48 wide, at 4 + 48 + 4 =
    // 56. A card 200 wide then leaves 200 - 56 - 4 = 140 for text. Without images, text starts at
    // 4.
    const int xTexto = o.CardPadding + (imagem > 0 ? imagem + o.CardPadding : 0);
    const int larguraTexto = std::max(20, largura - xTexto - o.CardPadding);
    int y = o.CardPadding;
    for (TGridColumn* c : m_view->VisibleColumns()) {
        auto* row = static_cast<TGridCardViewRow*>(c);
        if (row->Kind() == crImagem) {
            // Images are squares pinned to the top left corner and do not advance y, so text rows
            // run down beside them.
            r.push_back({row, QRect(o.CardPadding, o.CardPadding, row->Width(), row->Width()), QString(), QString()});
            continue;
        }
        TLinhaCartao l{row, QRect(), dc->DisplayText(info.RecordIndex, row), row->CaptionVisible() ? row->Caption() + u": "_s : QString()};
        QFont fonte = font();
        if (row->Style().Font())
            fonte = *row->Style().Font();
        const QFontMetrics fmr(fonte);
        int altura = fmr.height();
        if (row->WordWrap() && m_view->OptionsCard.CellAutoHeight) {
            // The caption shares the line with the text, so its width is taken off. The height of
            // 100000 is in effect no limit, so the full wrapped height comes back.
            const QRect medida = fmr.boundingRect(QRect(0, 0, larguraTexto - fm.horizontalAdvance(l.caption), 100000),
                                                  int(Qt::TextWordWrap), l.texto);
            altura = std::max(altura, medida.height());
        }
        l.rect = QRect(xTexto, y, larguraTexto, altura);
        y += altura + o.RowSpacing;
        r.push_back(std::move(l));
    }
    return r;
}

// An index outside the rows gives 0.
int TGridCard::CardHeight(int rowIndex) const
{
    garantirAlturas();
    return rowIndex >= 0 && rowIndex < int(m_alturas.size()) ? m_alturas[size_t(rowIndex)] : 0;
}

void TGridCard::garantirAlturas() const
{
    // Width is part of the cache key because wrapped text changes height with it.
    if (m_alturasValidas && m_larguraMedida == viewport()->width())
        return;
    TGridDataController* dc = m_view->DataController();
    const int n = dc->RowCount();
    const int largura = larguraCartao();
    const auto& o = m_view->OptionsCard;
    m_alturas.assign(size_t(n), 0);
    // One entry more than there are cards: the last holds the position after the final gap, which
    // is the height of the whole content. With CardIndent 10 and heights 50 and 70 the entries are
    // 10, 70 and 150.
    m_inicios.assign(size_t(n) + 1, 0);
    int y = o.CardIndent;
    for (int i = 0; i < n; ++i) {
        int altura = 2 * o.CardPadding;
        int imagem = 0;
        int texto = 0;
        for (const TLinhaCartao& l : linhasCartao(i, largura)) {
            // QRect::bottom() is top + height - 1, hence the + 1: a row ending at 23 with padding
            // 4 needs a card of 28. The taller of image and text decides, and a card without rows
            // keeps its two paddings.
            if (l.row->Kind() == crImagem)
                imagem = std::max(imagem, l.rect.bottom() + 1 + o.CardPadding);
            else
                texto = std::max(texto, l.rect.bottom() + 1 + o.CardPadding);
        }
        altura = std::max({altura, imagem, texto});
        m_alturas[size_t(i)] = altura;
        m_inicios[size_t(i)] = y;
        y += altura + o.CardIndent;
    }
    m_inicios[size_t(n)] = y;
    m_alturasValidas = true;
    m_larguraMedida = viewport()->width();
}

int TGridCard::topoCartao(int rowIndex) const
{
    garantirAlturas();
    // Clamping up to the card count is valid because of the extra last entry, which gives the
    // total height.
    return m_inicios[size_t(std::clamp(rowIndex, 0, int(m_alturas.size())))];
}

int TGridCard::linhaNoTopo(int y) const
{
    garantirAlturas();
    if (m_alturas.empty())
        return -1;
    // Finds the last card starting at or before y, leaving the extra entry out of the search. With
    // starts 10 and 70, y = 75 gives card 1, y = 65 gives card 0 although it may lie in the gap,
    // and y = 5 also gives card 0. Callers needing an exact hit must test the card's rectangle. No
    // cards gives -1.
    auto it = std::upper_bound(m_inicios.begin(), m_inicios.end() - 1, y);
    return std::max(0, int(it - m_inicios.begin()) - 1);
}

void TGridCard::atualizarScroll()
{
    garantirAlturas();
    const int total = m_inicios.empty() ? 0 : m_inicios.back();
    // The range may show or hide the scroll bar, which changes the viewport's width and comes back
    // through resizeEvent.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

QRect TGridCard::CardRect(int rowIndex) const
{
    garantirAlturas();
    if (rowIndex < 0 || rowIndex >= int(m_alturas.size()))
        return {};
    // Stored positions are in content coordinates; subtracting the scroll value gives viewport
    // coordinates, negative for a card scrolled past the top.
    const int y = m_inicios[size_t(rowIndex)] - verticalScrollBar()->value();
    return QRect(m_view->OptionsCard.CardIndent, y, larguraCartao(), m_alturas[size_t(rowIndex)]);
}

void TGridCard::MakeCardVisible(int rowIndex)
{
    const QRect r = CardRect(rowIndex);
    if (r.isNull())
        return;
    QScrollBar* v = verticalScrollBar();
    // Scrolls just far enough and leaves one CardIndent of margin. A card starting at 210 with
    // scroll 250 has top -40, so with indent 10 the new value is 250 - 40 - 10 = 200.
    if (r.top() < 0)
        v->setValue(v->value() + r.top() - m_view->OptionsCard.CardIndent);
    else if (r.bottom() > viewport()->height())
        v->setValue(v->value() + r.bottom() - viewport()->height() + m_view->OptionsCard.CardIndent);
}

TGridCard::THitTest TGridCard::HitTest(const QPoint& pos) const
{
    THitTest h;
    garantirAlturas();
    const int y = pos.y() + verticalScrollBar()->value();
    const int linha = linhaNoTopo(y);
    if (linha < 0)
        return h;
    const QRect cartao = CardRect(linha);
    // linhaNoTopo also answers for gaps and side margins, so the rectangle decides whether a card
    // was really hit.
    if (!cartao.contains(pos))
        return h;
    h.HitCode = htCard;
    h.RowIndex = linha;
    h.RecordIndex = m_view->DataController()->Row(linha).RecordIndex;
    h.CardRect = cartao;
    // A point in the card's padding or between rows leaves h.Row at its default while HitCode is
    // still htCard. If rectangles overlap, the later row wins.
    for (const TLinhaCartao& l : linhasCartao(linha, cartao.width()))
        if (l.rect.translated(cartao.topLeft()).contains(pos))
            h.Row = l.row;
    return h;
}

void TGridCard::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Window));
    TGridDataController* dc = m_view->DataController();
    garantirAlturas();
    const int n = int(m_alturas.size());
    const int focada = dc->FocusedRowIndex();
    // Starts at the card under the top edge and stops at the first one below the viewport, so long
    // lists paint no more than what shows. The max turns the -1 of an empty list into 0.
    for (int i = std::max(0, linhaNoTopo(verticalScrollBar()->value())); i < n; ++i) {
        const QRect cartao = CardRect(i);
        if (cartao.top() > viewport()->height())
            break;
        const TGridRowInfo info = dc->Row(i);
        // The focused card counts as selected; the highlighted border appears just while this
        // widget has keyboard focus.
        const bool selecionado = dc->IsRowSelected(i) || i == focada;
        p.setPen(selecionado && hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        p.setBrush(pal.color(QPalette::Base));
        p.drawRoundedRect(QRectF(cartao).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        for (const TLinhaCartao& l : linhasCartao(i, cartao.width())) {
            const QRect r = l.rect.translated(cartao.topLeft());
            if (l.row->Kind() == crImagem) {
                // For an image row the value is an index passed to the Images callback; without a
                // callback or with a null icon the square stays blank.
                const int indice = dc->Value(info.RecordIndex, l.row).toInt();
                if (m_view->Images) {
                    const QIcon icone = m_view->Images(indice);
                    if (!icone.isNull())
                        icone.paint(&p, r);
                }
                continue;
            }
            // Styles are merged in sequence: the view's content style, the row's own, then
            // whatever OnGetContentStyle supplies through the pointer, which must stay valid until
            // the merge.
            TGridStyle estilo = m_view->Styles.Content.Mesclado(l.row->Style());
            if (m_view->Styles.OnGetContentStyle) {
                const TGridStyle* extra = nullptr;
                m_view->Styles.OnGetContentStyle(m_view.get(), info, l.row, extra);
                if (extra)
                    estilo = estilo.Mesclado(*extra);
            }
            QFont fonte = estilo.Font().value_or(font());
            p.setFont(fonte);
            p.setPen(estilo.TextColor().value_or(pal.color(QPalette::Text)));
            QRect texto = r;
            // The bold caption is drawn first and the text's left edge moves past it. save and
            // restore bring back the row's own font and colour for the value, which the eliding
            // below also measures with.
            if (!l.caption.isEmpty()) {
                QFont negrito = fonte;
                negrito.setBold(true);
                p.save();
                p.setFont(negrito);
                p.setPen(pal.color(QPalette::Text));
                p.drawText(r, int(Qt::AlignTop | Qt::AlignLeft), l.caption);
                texto.setLeft(texto.left() + QFontMetrics(negrito).horizontalAdvance(l.caption));
                p.restore();
            }
            // Just the horizontal part of the row's alignment is kept, since text is drawn from
            // the top of its rectangle.
            const Qt::Alignment horizontal = l.row->Alignment().value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
            int flags = int(horizontal | Qt::AlignTop);
            if (l.row->WordWrap())
                flags |= Qt::TextWordWrap;
            // Wrapped text is passed whole; a single line is shortened with an ellipsis to the
            // width left after the caption.
            p.drawText(texto, flags, l.row->WordWrap() ? l.texto : p.fontMetrics().elidedText(l.texto, Qt::ElideRight, texto.width()));
        }
    }
    p.setFont(font());
}

void TGridCard::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Heights depend on the width, and the scroll range on both dimensions of the viewport, so
    // both are worked out again.
    m_alturasValidas = false;
    atualizarScroll();
}

// Painting reads the scroll value itself, so a repaint is enough and no pixels are moved.
void TGridCard::scrollContentsBy(int, int) { viewport()->update(); }

void TGridCard::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const THitTest h = HitTest(event->position().toPoint());
    if (h.HitCode != htCard)
        return;
    TGridDataController* dc = m_view->DataController();
    // The pressed card gets the focus and becomes the single selected one. This happens for
    // whichever button was pressed, while OnCellClick is raised for the left one, after focus and
    // selection are in place.
    dc->SetFocusedRowIndex(h.RowIndex);
    dc->ClearSelection();
    dc->ChangeRowSelection(h.RowIndex, true);
    viewport()->update();
    if (event->button() == Qt::LeftButton && m_view->OnCellClick) {
        bool tratado = false;
        m_view->OnCellClick(m_view.get(), dc->Row(h.RowIndex), h.Row, tratado);
    }
}

void TGridCard::mouseDoubleClickEvent(QMouseEvent* event)
{
    const THitTest h = HitTest(event->position().toPoint());
    if (h.HitCode != htCard || !m_view->OnCellDblClick)
        return;
    bool tratado = false;
    m_view->OnCellDblClick(m_view.get(), m_view->DataController()->Row(h.RowIndex), h.Row, tratado);
}

void TGridCard::mouseMoveEvent(QMouseEvent* event)
{
    // The handler sees the event before the base class does. Moves without a pressed button arrive
    // too, because the constructor turned on mouse tracking.
    if (OnMouseMove)
        OnMouseMove(this, event);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TGridCard::keyPressEvent(QKeyEvent* event)
{
    TGridDataController* dc = m_view->DataController();
    const int n = dc->RowCount();
    // With no rows, n - 1 would be -1 and there is nothing to focus, so the key goes to the base
    // class.
    if (n == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A negative index, meaning no focused row, is treated as row 0, so Down then goes to row 1.
    int linha = std::max(0, dc->FocusedRowIndex());
    switch (event->key()) {
    case Qt::Key_Up: linha = std::max(0, linha - 1); break;
    case Qt::Key_Down: linha = std::min(n - 1, linha + 1); break;
    case Qt::Key_Home: linha = 0; break;
    case Qt::Key_End: linha = n - 1; break;
    case Qt::Key_PageUp: linha = std::max(0, linha - VisibleRowCount()); break;
    // Moves by the number of cards that fit and stops at the last: from row 4 of 6 with 3 fitting,
    // min(5, 7) gives 5.
    case Qt::Key_PageDown: linha = std::min(n - 1, linha + VisibleRowCount()); break;
    // Other keys return here, before focus or selection is touched.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    dc->SetFocusedRowIndex(linha);
    dc->ClearSelection();
    dc->ChangeRowSelection(linha, true);
    MakeCardVisible(linha);
    viewport()->update();
}
