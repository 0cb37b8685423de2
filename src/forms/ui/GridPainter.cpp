/*
 * Paints a grid with QPainter from the layout, row and colour data that the site and its data
 * controllers supply, keeping nothing of its own but a reference to the site. There are separate
 * entry points for the rows, for the top strip (group box and headers) and for the base strip
 * (footer and filter box). Each row passes through pintarLinha, which returns the height it used;
 * for an expanded master row it calls pintarDetalhe, which calls pintarLinha again with the
 * detail's layout and controller. Layout positions are unscrolled, so drawing subtracts the
 * horizontal offset dx. Colours and fonts come from styles merged from general to specific.
 */
#include "forms/ui/GridPainter.h"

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
#include "forms/ui/GridCellEditing.h"
#include "forms/ui/GridSite.h"
#include "platform/Field.h"

#include <QPainter>
#include <algorithm>
#include <QStyle>
#include <QStyleOptionHeader>

using namespace Qt::StringLiterals;

namespace {
// A header section drawn by the style. The style restores the painter's clip to what it was,
// which is "clip everything" when there was none: the painter's state is kept around it.
void secaoCabecalho(QPainter& p, QStyle* st, QStyleOptionHeader& o, const QWidget* w)
{
    // The option is changed in place: initFrom fills in the widget's state but not the direction,
    // which the style needs to draw a column header.
    o.state |= QStyle::State_Horizontal;
    p.save();
    st->drawControl(QStyle::CE_Header, &o, &p, w);
    p.restore();
}

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and values between keep each channel
// between the two. With t = 0.55, a red of 0.2 and one of 1.0 give 0.2 * 0.45 + 1.0 * 0.55 = 0.64.
// Alpha is not carried over; the result is opaque.
QColor misturar(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}
} // namespace

// The site is held by reference, so it must outlive the painter.
TGridPainter::TGridPainter(TGridSite& site) : m_site(site) {}

// Builds the style by layers, each merged over the one before: palette, view content, odd or even
// row, editor item, column, conteudo, selection, and last the view's event. A null c skips the
// item and column layers, as the preview needs.
TGridStyle TGridPainter::estiloCelula(const TGridSite::TLayout& l, const TGridRowInfo& r, TGridColumn* c, bool focadaGrid,
                                      const TGridStyle* conteudo) const
{
    const QPalette& pal = m_site.palette();
    TGridTableView* v = l.view;
    // The first layer sets background, text colour and font together, which is why callers can
    // dereference all three of the result without testing them.
    TGridStyle s(pal.color(QPalette::Base), pal.color(QPalette::Text), m_site.font());
    s = s.Mesclado(v->Styles.Content);
    // The parity is that of the row's position, not of its record, so the stripes keep alternating
    // when sorting moves the records: row 0 is even, row 1 odd.
    s = s.Mesclado(r.Index % 2 ? v->Styles.ContentOdd : v->Styles.ContentEven);
    if (c) {
        if (TEditItem* item = c->Properties())
            s = s.Mesclado(item->Style());
        s = s.Mesclado(c->Style());
    }
    if (conteudo)
        s = s.Mesclado(*conteudo);
    TGridDataController* dc = l.dc;
    // With no row selected, the focused row stands in for the selection, but just in the
    // controller that has the focus; otherwise the focused row of each detail would look selected
    // too.
    const bool selecionada = dc->IsRowSelected(r.Index) || (dc->SelectedRowCount() == 0 && dc->FocusedRowIndex() == r.Index &&
                                                            (dc == m_site.FocusedDataController()));
    const bool celulaFocada = dc->FocusedRowIndex() == r.Index && c == v->FocusedColumn() && dc == m_site.FocusedDataController();
    // With CellSelect on and InvertSelect off, a selected row keeps its content colours and the
    // focused cell alone takes the selection's. Either InvertSelect or no CellSelect colours the
    // whole row.
    if (selecionada && (v->OptionsSelection.InvertSelect || celulaFocada || !v->OptionsSelection.CellSelect)) {
        if (focadaGrid) {
            TGridStyle sel(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText));
            s = s.Mesclado(sel).Mesclado(v->Styles.Selection);
        } else if (!v->OptionsSelection.HideSelection) {
            // Without the focus the highlight is faded a little over halfway towards the base
            // colour, and the normal text colour returns because the background is now lighter.
            // HideSelection skips this, leaving the content style.
            TGridStyle inativo(misturar(pal.color(QPalette::Highlight), pal.color(QPalette::Base), 0.55),
                               pal.color(QPalette::Text));
            s = s.Mesclado(inativo).Mesclado(v->Styles.Inactive);
        }
    }
    // Merged after the selection, so what the handler sets also wins on selected rows. The handler
    // may leave evento null to change nothing.
    if (v->Styles.OnGetContentStyle) {
        const TGridStyle* evento = nullptr;
        v->Styles.OnGetContentStyle(v, r, c, evento);
        if (evento)
            s = s.Mesclado(*evento);
    }
    return s;
}

// Takes each row's y from the site's list of visible rows, so the height returned by pintarLinha
// is not needed here.
void TGridPainter::pintarLinhas(QPainter& p)
{
    const TGridSite::TLayout& l = m_site.layoutMestre();
    // While a cell is being edited the keyboard focus is in the editor, not the site. Counting it
    // as the grid's focus keeps the selection from fading when editing starts. Editor() is reached
    // only when the editing is active.
    const bool focada = m_site.hasFocus() || (m_site.m_edicao->Ativo() && m_site.m_edicao->Editor()->hasFocus());
    const int dx = m_site.deslocamentoX();
    for (const TGridSite::TLinhaVisivel& v : m_site.linhasVisiveis())
        pintarLinha(p, l, v.row, v.y, dx, focada);
}

void TGridPainter::pintarBotaoExpandir(QPainter& p, const QRect& rect, bool expandido) const
{
    // Nine pixels square around the centre of rect, so the same button fits the group rows' indent
    // and the master rows' wider or narrower strip.
    const QRect caixa(rect.center().x() - 4, rect.center().y() - 4, 9, 9);
    p.save();
    p.setPen(m_site.palette().color(QPalette::Mid));
    p.setBrush(m_site.palette().color(QPalette::Base));
    p.drawRect(caixa);
    p.setPen(m_site.palette().color(QPalette::Text));
    // The horizontal stroke is common to both states; the vertical one below turns the minus into
    // a plus when collapsed.
    p.drawLine(caixa.left() + 2, caixa.center().y(), caixa.right() - 2, caixa.center().y());
    if (!expandido)
        p.drawLine(caixa.center().x(), caixa.top() + 2, caixa.center().x(), caixa.bottom() - 2);
    p.restore();
}

// Joins caption, value and summaries: caption "Cliente", value "Ana" and summaries "3" and "10"
// give "Cliente: Ana (3, 10)", or "Ana (3, 10)" when GroupRowCaption is off. A row that is not a
// group gives an empty string.
QString TGridPainter::GroupRowText(TGridTableView* view, TGridDataController* dc, int rowIndex, bool alinhadas) const
{
    const TGridRowInfo r = dc->Row(rowIndex);
    if (!r.IsGroup())
        return {};
    TGridColumn* coluna = dc->GroupColumn(r.Level);
    QString texto = dc->GroupDisplayText(rowIndex);
    if (view->OptionsView.GroupRowCaption && coluna)
        texto = coluna->Caption() + u": "_s + texto;
    // Summaries drawn under their columns are left out when alinhadas.
    QStringList sumarios;
    const TGridSummary& s = dc->Summary();
    const auto visiveis = view->VisibleColumns();
    for (int i = 0; i < s.DefaultGroupSummaryItemCount(); ++i) {
        const TGridSummaryItem* item = s.DefaultGroupSummaryItem(i);
        // A summary counts as under its column only if that column is visible. One tied to a
        // hidden column, or to none, has no place of its own in the row and so stays in the text.
        const bool sobColuna = item->Column() && std::find(visiveis.begin(), visiveis.end(), item->Column()) != visiveis.end();
        if (alinhadas && sobColuna && view->OptionsView.GroupSummaryAlignWithColumns)
            continue;
        const QString t = s.GroupSummaryText(rowIndex, i);
        // Empty summaries are dropped here, so they leave no stray comma, and no brackets when
        // nothing remains.
        if (!t.isEmpty())
            sumarios << t;
    }
    if (!sumarios.isEmpty())
        texto += u" ("_s + sumarios.join(u", "_s) + u')';
    return texto;
}

// Paints in layers: indent, background, bottom line, button and caption, then the summaries
// aligned under their columns. It must agree with GroupRowText on which summaries go where.
void TGridPainter::pintarLinhaGrupo(QPainter& p, const TGridSite::TLayout& l, const TGridRowInfo& r, const QRect& rect, int dx)
{
    TGridTableView* v = l.view;
    TGridDataController* dc = l.dc;
    const QPalette& pal = m_site.palette();
    const bool focada = dc->FocusedRowIndex() == r.Index && dc == m_site.FocusedDataController();
    const bool selecionada = dc->IsRowSelected(r.Index) || (focada && dc->SelectedRowCount() == 0);
    TGridStyle s(pal.color(QPalette::Window), pal.color(QPalette::WindowText), m_site.font());
    s = s.Mesclado(v->Styles.Group);
    // Each level moves the start right by IndentNivel, so a row of level 2 begins two indents
    // after one of level 0. The background, the button and the text all start from this value.
    const int inicio = rect.left() - dx + (v->OptionsView.Indicator ? TGridSite::LarguraIndicador : 0) + r.Level * TGridSite::IndentNivel;
    QRect fundo = rect;
    fundo.setLeft(inicio);
    if (selecionada && m_site.hasFocus())
        s = s.Mesclado(TGridStyle(pal.color(QPalette::Highlight), pal.color(QPalette::HighlightedText)));
    else if (selecionada)
        s = s.Mesclado(TGridStyle(misturar(pal.color(QPalette::Highlight), pal.color(QPalette::Window), 0.55)));
    if (v->Styles.OnGetContentStyle) {
        const TGridStyle* evento = nullptr;
        // The null column tells the handler that the style is for a whole group row and not for a
        // cell.
        v->Styles.OnGetContentStyle(v, r, nullptr, evento);
        if (evento)
            s = s.Mesclado(*evento);
    }
    // The indent of the upper levels keeps the rows' colour, so the tree shows.
    p.fillRect(QRect(rect.left(), rect.top(), fundo.left() - rect.left(), rect.height()), pal.color(QPalette::Base));
    p.fillRect(fundo, *s.Color());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(fundo.left(), rect.bottom(), rect.right(), rect.bottom());
    pintarBotaoExpandir(p, QRect(inicio, rect.top(), TGridSite::IndentNivel, rect.height()), dc->Expanded(r.Index));
    QFont f = *s.Font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(*s.TextColor());
    // Passing true leaves out the aligned summaries, which the loop at the end draws. With
    // GroupSummaryAlignWithColumns off, GroupRowText keeps them in the text anyway and the loop is
    // not reached.
    const QString texto = GroupRowText(v, dc, r.Index, true);
    const QRect areaTexto(inicio + TGridSite::IndentNivel + 2, rect.top(), rect.right() - inicio - TGridSite::IndentNivel, rect.height());
    p.drawText(areaTexto, int(Qt::AlignVCenter | Qt::AlignLeft), texto);
    // Measured with the bold font the text was drawn in, so it must come before setBold(false). A
    // text area starting at 40 and a text 160 wide give 40 + 160 + 8 = 208.
    const int fimTexto = areaTexto.left() + QFontMetrics(f).horizontalAdvance(texto) + 8;
    if (focada && m_site.hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
        p.drawRect(fundo.adjusted(0, 0, -1, -1));
    }
    if (!v->OptionsView.GroupSummaryAlignWithColumns)
        return;
    // Summaries under their columns, where the caption leaves room.
    f.setBold(false);
    p.setFont(f);
    p.setPen(*s.TextColor());
    const TGridSummary& sum = dc->Summary();
    for (int i = 0; i < sum.DefaultGroupSummaryItemCount(); ++i) {
        const TGridSummaryItem* item = sum.DefaultGroupSummaryItem(i);
        for (const TGridSite::TColunaLayout& c : l.colunas) {
            if (c.coluna != item->Column())
                continue;
            // The cell's left edge decides: with the caption ending at 208, a column at 210 shows
            // its summary and one at 200 does not, since it would be drawn over the caption.
            const QRect celula(rect.left() + c.x - dx, rect.top(), c.largura, rect.height());
            if (celula.left() < fimTexto)
                break;
            p.drawText(celula.adjusted(3, 0, -4, 0), int(Qt::AlignVCenter | Qt::AlignRight), sum.GroupSummaryText(r.Index, i));
        }
    }
}

// Fills the background first, then lets the editor item paint the value or draws the display text
// itself, aligned, shortened and marked for the search as needed.
void TGridPainter::pintarCelula(QPainter& p, const TGridSite::TLayout& l, const TGridRowInfo& r, const TGridSite::TColunaLayout& c, const QRect& rect,
                             bool focadaGrid)
{
    TGridTableView* v = l.view;
    TGridDataController* dc = l.dc;
    const TGridStyle s = estiloCelula(l, r, c.coluna, focadaGrid);
    p.fillRect(rect, *s.Color());
    // Column and record number alone could also match a cell of another controller, so the test
    // also asks for the view's own controller and for no m_dcFocado.
    if (m_site.m_edicao->Ativo() && m_site.m_edicao->Coluna() == c.coluna && m_site.m_edicao->Registro() == r.RecordIndex &&
        dc == v->DataController() && !m_site.m_dcFocado)
        return; // the editor covers it
    TEditItem* item = c.coluna->Properties();
    const TField* campo = c.coluna->Field();
    // A boolean column without an editor item of its own borrows the one the cell editing would
    // use, so it is drawn by that item's rules.
    if (!item && campo && campo->DataType() == TFieldType::ftBoolean)
        item = TGridCellEditing::ItemDaColuna(c.coluna);
    p.setFont(*s.Font());
    p.setPen(*s.TextColor());
    const QRect texto = rect.adjusted(3, 0, -4, 0);
    // An item that paints its value gets the full cell rectangle, not the inset text area, and
    // skips the alignment, the ellipsis and the search mark below. The font and pen already set
    // apply to it if it draws text.
    if (item && item->PaintsValue()) {
        item->PaintValue(p, rect, dc->Value(r.RecordIndex, c.coluna), m_site.isEnabled());
        return;
    }
    const QString t = dc->DisplayText(r.RecordIndex, c.coluna);
    // The column's own alignment comes first, then the item's, then a default by field type: text,
    // memos and dates to the left, the rest (numbers, for example) to the right. A column without
    // a field counts as text.
    Qt::Alignment alinhamento;
    if (c.coluna->Alignment())
        alinhamento = *c.coluna->Alignment();
    else if (item)
        alinhamento = item->Alignment();
    else {
        const TFieldType tipo = campo ? campo->DataType() : TFieldType::ftString;
        const bool texto = !campo || isStringType(tipo) || isMemoType(tipo) || tipo == TFieldType::ftDate ||
                           tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp;
        alinhamento = texto ? Qt::AlignLeft : Qt::AlignRight;
    }
    // Only the horizontal part of the choice is kept; the vertical one is fixed at the centre.
    alinhamento = (alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    // The text the user searches for is marked at its start.
    const bool busca = !v->IncSearchingText().isEmpty() && dc->FocusedRowIndex() == r.Index &&
                       (v->OptionsBehavior.IncSearchItem ? v->OptionsBehavior.IncSearchItem : v->FocusedColumn()) == c.coluna;
    const QFontMetrics fm(*s.Font());
    // Text wider than the cell is shortened only when CellEndEllipsis is on. The search mark is
    // then measured on this shortened text, so that it matches what is drawn.
    const QString mostrado = fm.horizontalAdvance(t) > texto.width() && v->OptionsView.CellEndEllipsis
                                 ? fm.elidedText(t, Qt::ElideRight, texto.width())
                                 : t;
    if (busca) {
        // The mark is as wide as the first characters of the cell, as many as were typed:
        // searching "ma" in "Maria" covers "Ma", in the cell's own letter case.
        const int w = fm.horizontalAdvance(mostrado.left(v->IncSearchingText().size()));
        // Right-aligned text starts its own width before the right edge: an edge at 96 and a text
        // 40 wide put the mark at 56.
        const int x0 = (alinhamento & Qt::AlignRight) ? texto.right() - fm.horizontalAdvance(mostrado) : texto.left();
        TGridStyle marca(QColor(255, 224, 112), QColor(Qt::black));
        marca = marca.Mesclado(v->Styles.IncSearch);
        // Filled before the text is drawn, or it would hide the letters.
        p.fillRect(QRect(x0, rect.top() + 2, w, rect.height() - 4), *marca.Color());
    }
    p.drawText(texto, int(alinhamento), mostrado);
}

// Paints one row with its top at y and returns the full height used, including the preview and an
// open detail, so a caller can place the next row below it. The order matters: fills and cells
// first, then grid lines, the focus outline and the column overlay on top.
int TGridPainter::pintarLinha(QPainter& p, const TGridSite::TLayout& l, const TGridRowInfo& r, int y, int dx, bool focadaGrid)
{
    const int largura = m_site.viewport()->width();
    if (r.IsGroup()) {
        pintarLinhaGrupo(p, l, r, QRect(0, y, largura, m_site.GroupRowHeight()), dx);
        return m_site.GroupRowHeight();
    }
    TGridTableView* v = l.view;
    TGridDataController* dc = l.dc;
    const int h = m_site.RowHeight();
    // The row's height with its preview. The cells take the first h pixels and the preview the
    // hDados - h below them.
    const int hDados = m_site.alturaLinhaDados(l);
    const QPalette& pal = m_site.palette();
    // The indent of the grouping levels and the indicator keep the background.
    p.fillRect(QRect(0, y, l.esquerda - dx, hDados), pal.color(QPalette::Base));
    if (v->OptionsView.Indicator) {
        const QRect ind(-dx, y, TGridSite::LarguraIndicador, hDados);
        p.fillRect(ind, pal.color(QPalette::Button));
        if (dc->FocusedRowIndex() == r.Index) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(ind, Qt::AlignCenter, u"▸"_s);
        }
    }
    if (l.mestre) {
        const QRect botao(l.esquerda - TGridSite::LarguraExpandirMestre - dx, y, TGridSite::LarguraExpandirMestre, h);
        // The button shows a minus when the record has an entry in m_detalhes, the same map
        // pintarDetalhe reads.
        pintarBotaoExpandir(p, botao, m_site.m_detalhes.count(r.RecordIndex) != 0);
    }
    const QColor linhas = pal.color(QPalette::Midlight).darker(108);
    for (const TGridSite::TColunaLayout& c : l.colunas) {
        const QRect rect(c.x - dx, y, c.largura, h);
        // Columns scrolled fully out of view are skipped, which also saves asking for their
        // display text and style.
        if (rect.right() < 0 || rect.left() > largura)
            continue;
        pintarCelula(p, l, r, c, rect, focadaGrid);
        if (v->OptionsView.GridLines == glBoth || v->OptionsView.GridLines == glVertical) {
            p.setPen(linhas);
            p.drawLine(rect.right(), rect.top(), rect.right(), y + hDados - 1);
        }
    }
    // Space right of the last column.
    if (l.largura - dx < largura)
        p.fillRect(QRect(l.largura - dx, y, largura - (l.largura - dx), hDados), pal.color(QPalette::Base));
    if (v->Preview.Visible && v->Preview.Column) {
        // The left indent takes from the width as well, held at zero when it is larger than the
        // columns' total.
        const QRect prev(l.esquerda - dx + v->Preview.LeftIndent, y + h, std::max(0, l.largura - l.esquerda - v->Preview.LeftIndent),
                         hDados - h);
        // Grey text under the row, as the row's own content: a selected row shows it in the
        // selected-text colour.
        const TGridStyle previa = TGridStyle(std::nullopt, pal.color(QPalette::Dark)).Mesclado(v->Styles.Preview);
        const TGridStyle s = estiloCelula(l, r, nullptr, focadaGrid, &previa);
        // Comes after the cells, so it also covers the part of the vertical grid lines that runs
        // down into the preview.
        p.fillRect(QRect(l.esquerda - dx, y + h, l.largura - l.esquerda, hDados - h), *s.Color());
        p.setFont(*s.Font());
        p.setPen(*s.TextColor());
        p.drawText(prev.adjusted(0, 1, -4, -1), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap),
                   dc->DisplayText(r.RecordIndex, v->Preview.Column));
    }
    // Placed at the bottom of hDados, so the line falls below the preview and not between it and
    // its row.
    if (v->OptionsView.GridLines == glBoth || v->OptionsView.GridLines == glHorizontal) {
        p.setPen(linhas);
        p.drawLine(l.esquerda - dx, y + hDados - 1, l.largura - dx, y + hDados - 1);
    }
    // The focused cell (or row) is outlined.
    if (dc->FocusedRowIndex() == r.Index && dc == m_site.FocusedDataController() && focadaGrid) {
        // The outline starts as the whole row and narrows to the focused cell with CellSelect. If
        // the focused column is not in the layout, the row's outline stays. The preview is left
        // outside it.
        QRect foco(l.esquerda - dx, y, l.largura - l.esquerda, h);
        if (v->OptionsSelection.CellSelect)
            for (const TGridSite::TColunaLayout& c : l.colunas)
                if (c.coluna == v->FocusedColumn())
                    foco = QRect(c.x - dx, y, c.largura, h);
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(foco.adjusted(0, 0, -1, -1));
    }
    // Selected column range (cells).
    if (v->SelectedColumnCount() > 0 && dc->IsRowSelected(r.Index)) {
        for (int i = 0; i < v->SelectedColumnCount(); ++i)
            for (const TGridSite::TColunaLayout& c : l.colunas)
                if (c.coluna == v->SelectedColumns(i)) {
                    // An alpha of 60 out of 255 tints the cells at about a quarter strength, so
                    // the text already drawn under it stays readable.
                    QColor cor = pal.color(QPalette::Highlight);
                    cor.setAlpha(60);
                    p.fillRect(QRect(c.x - dx, y, c.largura, h), cor);
                }
    }
    int total = hDados;
    // Details open only under rows of the main view's controller. As pintarDetalhe calls back into
    // this method with another controller, this test also ends the recursion after one level.
    if (l.mestre && dc == m_site.m_view->DataController()) {
        const int hd = m_site.alturaDetalhe(r.RecordIndex);
        if (hd > 0)
            pintarDetalhe(p, r.RecordIndex, QRect(0, y + hDados, largura, hd));
        total += hd;
    }
    return total;
}

// Draws the band headers, if asked for and the view has them, then the column headers below. With
// a row height of 20 the bands take 22 pixels and the columns 24, starting at y + 22. Details pass
// bandas as false.
void TGridPainter::pintarCabecalhos(QPainter& p, const TGridSite::TLayout& l, int y, int dx, bool bandas)
{
    TGridTableView* v = l.view;
    QStyle* st = m_site.style();
    const QPalette& pal = m_site.palette();
    const int hCab = m_site.RowHeight() + 4;
    auto* banded = qobject_cast<TGridBandedTableView*>(v);
    if (bandas && banded && banded->OptionsBands.BandHeaders) {
        const int hb = m_site.RowHeight() + 2;
        QStyleOptionHeader fundo;
        fundo.initFrom(&m_site);
        fundo.rect = QRect(0, y, std::max(m_site.width(), l.largura), hb);
        p.save();
        st->drawControl(QStyle::CE_HeaderEmptyArea, &fundo, &p, &m_site);
        p.restore();
        for (TGridBand* b : banded->VisibleBands()) {
            // A band reaches from the left of its first column to the right of its last: columns
            // at 20 (80 wide) and 100 (60 wide) give 20 to 160. This relies on a band's columns
            // being side by side in the layout. A value of -1 means that none was found, and the
            // band is skipped.
            int x0 = -1, x1 = -1;
            for (const TGridSite::TColunaLayout& c : l.colunas)
                if (auto* bc = qobject_cast<TGridBandedColumn*>(c.coluna); bc && bc->Band() == b) {
                    if (x0 < 0)
                        x0 = c.x;
                    x1 = c.x + c.largura;
                }
            if (x0 < 0)
                continue;
            QStyleOptionHeader o;
            o.initFrom(&m_site);
            o.rect = QRect(x0 - dx, y, x1 - x0, hb);
            o.text = b->Caption();
            o.textAlignment = Qt::AlignCenter;
            o.state |= QStyle::State_Raised;
            secaoCabecalho(p, st, o, &m_site);
        }
        y += hb;
    }
    if (!v->OptionsView.Header)
        return;
    QStyleOptionHeader fundo;
    fundo.initFrom(&m_site);
    fundo.rect = QRect(0, y, std::max(m_site.width(), l.largura + 10), hCab);
    p.save();
    st->drawControl(QStyle::CE_HeaderEmptyArea, &fundo, &p, &m_site);
    p.restore();
    // The indent over the group levels and expand buttons.
    if (l.esquerda > 0) {
        QStyleOptionHeader o;
        o.initFrom(&m_site);
        o.rect = QRect(-dx, y, l.esquerda, hCab);
        secaoCabecalho(p, st, o, &m_site);
        // The customization sign appears in the view's own header and not in those of details,
        // which have another controller.
        if (v->OptionsCustomize.ColumnsQuickCustomization && l.dc == v->DataController()) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(QRect(-dx, y, std::max(l.esquerda, 14), hCab), Qt::AlignCenter, u"☰"_s);
        }
    }
    const TGridFilter& filtro = l.dc->Filter();
    for (const TGridSite::TColunaLayout& c : l.colunas) {
        QStyleOptionHeader o;
        o.initFrom(&m_site);
        o.rect = QRect(c.x - dx, y, c.largura, hCab);
        o.text = c.coluna->Caption();
        o.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (c.coluna->SortOrder() == soAscending)
            o.sortIndicator = QStyleOptionHeader::SortUp;
        else if (c.coluna->SortOrder() == soDescending)
            o.sortIndicator = QStyleOptionHeader::SortDown;
        o.state |= QStyle::State_Raised;
        const bool filtrada = !filtro.ItemsOf(c.coluna).empty();
        const bool botaoFiltro = c.coluna->Filterable() && v->OptionsCustomize.ColumnFiltering;
        if (botaoFiltro)
            o.rect.setWidth(c.largura);
        secaoCabecalho(p, st, o, &m_site);
        // The filter button shows on the column under the mouse, and always while it filters.
        if (botaoFiltro && (filtrada || (c.coluna == m_site.m_colunaSobMouse && c.largura > 40))) {
            // Two pixels in from the column's right edge, and 14 further left when a sort arrow
            // takes that place: a column at 100 and 120 wide puts the button at 204, or at 190 if
            // sorted.
            const QRect botao(c.x - dx + c.largura - 16 - (o.sortIndicator != QStyleOptionHeader::None ? 14 : 0), y + 2, 14,
                              hCab - 4);
            p.setPen(filtrada ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
            QFont f = m_site.font();
            f.setPointSizeF(f.pointSizeF() * 0.8);
            p.setFont(f);
            p.drawText(botao, Qt::AlignCenter, filtrada ? u"▼"_s : u"▾"_s);
            // The smaller font must not remain in the painter for the sections that follow.
            p.setFont(m_site.font());
        }
    }
}

// Draws one chip per grouped column, in grouping order, or a hint when there is none.
void TGridPainter::pintarGroupBox(QPainter& p, const QRect& area)
{
    const QPalette& pal = m_site.palette();
    p.fillRect(area, pal.color(QPalette::Dark).lighter(150));
    const auto agrupadas = m_site.m_view->GroupedColumns();
    if (agrupadas.empty()) {
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(area.adjusted(8, 0, -8, 0), int(Qt::AlignVCenter | Qt::AlignLeft),
                   u"Arraste o cabeçalho de uma coluna até aqui para agrupar por ela"_s);
        return;
    }
    int x = area.left() + 8;
    const QFontMetrics fm(m_site.font());
    // Saved so that the antialiasing does not carry over to the headers, which pintarTopo draws
    // next with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < agrupadas.size(); ++i) {
        const QString t = agrupadas[i]->Caption();
        // The extra 26 pixels hold the margin of 8 on the left and the sort arrow on the right. A
        // caption 60 wide gives a chip 86 wide; starting at 8 it ends at 93, and the next one
        // starts at 103.
        const QRect chip(x, area.top() + 5, fm.horizontalAdvance(t) + 26, area.height() - 10);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(pal.color(QPalette::Button));
        // The half-pixel inset centres the one-pixel border on whole pixels, which keeps it sharp
        // under antialiasing.
        p.drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(chip.adjusted(8, 0, -16, 0), int(Qt::AlignVCenter | Qt::AlignLeft), t);
        p.drawText(QRect(chip.right() - 15, chip.top(), 12, chip.height()), Qt::AlignCenter,
                   agrupadas[i]->SortOrder() == soDescending ? u"▼"_s : u"▲"_s);
        // A line to the next level's chip, as a tree.
        if (i + 1 < agrupadas.size()) {
            p.setPen(pal.color(QPalette::Dark));
            p.drawLine(chip.right(), chip.center().y(), chip.right() + 10, chip.center().y());
        }
        x = chip.right() + 10;
    }
    p.restore();
}

// Stacks the group box and the headers from the top of m_topo. The headers get the same horizontal
// offset as the rows, so they stay over their columns; the group box does not scroll.
void TGridPainter::pintarTopo(QPainter& p)
{
    const QRect r = m_site.m_topo->rect();
    p.fillRect(r, m_site.palette().color(QPalette::Window));
    int y = 0;
    if (m_site.alturaGroupBox() > 0) {
        pintarGroupBox(p, QRect(0, 0, r.width(), m_site.alturaGroupBox()));
        y += m_site.alturaGroupBox();
    }
    pintarCabecalhos(p, m_site.layoutMestre(), y, m_site.deslocamentoX(), true);
}

// Draws each column's totals under it. Several totals on one column are stacked: with a row height
// of 20 the first is 3 pixels below the top and the second 23. A total whose column is not in the
// layout is not drawn.
void TGridPainter::pintarRodape(QPainter& p, const QRect& area)
{
    const QPalette& pal = m_site.palette();
    TGridStyle s(pal.color(QPalette::Window), pal.color(QPalette::WindowText), m_site.font());
    s = s.Mesclado(m_site.m_view->Styles.Footer);
    p.fillRect(area, *s.Color());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(area.topLeft(), area.topRight());
    const TGridSite::TLayout& l = m_site.layoutMestre();
    const TGridSummary& sum = m_site.m_view->DataController()->Summary();
    const int dx = m_site.deslocamentoX();
    const int h = m_site.RowHeight();
    p.setFont(*s.Font());
    for (const TGridSite::TColunaLayout& c : l.colunas) {
        int linha = 0;
        for (int i = 0; i < sum.FooterSummaryItemCount(); ++i) {
            if (sum.FooterSummaryItem(i)->Column() != c.coluna)
                continue;
            const QRect cel(c.x - dx + 1, area.top() + 3 + linha * h, c.largura - 2, h - 1);
            p.setPen(pal.color(QPalette::Mid));
            p.setBrush(pal.color(QPalette::Base).darker(102));
            p.drawRect(cel.adjusted(0, 0, -1, -1));
            // Each total starts from a fresh copy of the footer's style, so what one handler sets
            // does not spread to the next total.
            TGridStyle estilo = s;
            if (const TGridSummaryItem* item = sum.FooterSummaryItem(i); item->OnGetFooterStyle) {
                const TGridStyle* proprio = nullptr;
                item->OnGetFooterStyle(sum.FooterSummaryValue(i), proprio);
                if (proprio)
                    estilo = estilo.Mesclado(*proprio);
            }
            p.setPen(*estilo.TextColor());
            p.setFont(*estilo.Font());
            const QString t = sum.FooterSummaryText(i);
            const QFontMetrics fm(*estilo.Font());
            // A total never loses digits: too wide for its column, it runs into the footer on its left.
            QRect texto = cel.adjusted(3, 0, -4, 0);
            const int largura = fm.horizontalAdvance(t);
            // The right edge stays and the left one moves: with the edge at 195 and a total 120
            // wide, the text starts at 75, but not before the footer's own left edge.
            if (largura > texto.width())
                texto.setLeft(std::max(area.left(), texto.right() - largura));
            p.drawText(texto, int(Qt::AlignVCenter | Qt::AlignRight), t);
            ++linha;
        }
    }
}

// From left to right: the clear sign, the check box that shows whether the filter is active, and
// the filter's text. An empty filter shows just a message, without the other two.
void TGridPainter::pintarFiltroBox(QPainter& p, const QRect& area)
{
    const QPalette& pal = m_site.palette();
    TGridStyle s(pal.color(QPalette::Window), pal.color(QPalette::WindowText), m_site.font());
    s = s.Mesclado(m_site.m_view->Styles.FilterBox);
    p.fillRect(area, *s.Color());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(area.topLeft(), area.topRight());
    const TGridFilter& f = m_site.m_view->DataController()->Filter();
    if (f.IsEmpty()) {
        p.setPen(*s.TextColor());
        p.drawText(area.adjusted(8, 0, -8, 0), int(Qt::AlignVCenter | Qt::AlignLeft), u"Nenhum filtro"_s);
        return;
    }
    // The sizes follow the strip's height: at 26 the squares are 16 wide, the clear sign starts at
    // 6, the check box at 29 and the text at 52.
    const int lado = area.height() - 10;
    const QRect limpar(area.left() + 6, area.top() + 5, lado, lado);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(limpar, Qt::AlignCenter, u"✕"_s);
    const QRect caixa(limpar.right() + 8, limpar.top(), lado, lado);
    QStyleOptionButton o;
    o.initFrom(&m_site);
    o.rect = caixa;
    // Replaces the whole state set by initFrom, so the box shows on or off without the site's
    // focus or hover look.
    o.state = (f.Active() ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    m_site.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, &m_site);
    // A filter that is switched off keeps its text in view, greyed, so it can be told from having
    // no filter.
    p.setPen(f.Active() ? *s.TextColor() : pal.color(QPalette::Disabled, QPalette::WindowText));
    const QRect texto(caixa.right() + 8, area.top(), area.width() - caixa.right() - 16, area.height());
    p.drawText(texto, int(Qt::AlignVCenter | Qt::AlignLeft),
               QFontMetrics(m_site.font()).elidedText(f.FilterText(), Qt::ElideRight, texto.width()));
}

void TGridPainter::pintarBase(QPainter& p)
{
    const QRect r = m_site.m_base->rect();
    p.fillRect(r, m_site.palette().color(QPalette::Window));
    // A height of zero means no footer, and the filter box then starts at the top of the strip.
    const int hr = m_site.FooterHeight();
    if (hr > 0)
        pintarRodape(p, QRect(0, 0, r.width(), hr));
    if (m_site.FilterBoxVisible())
        pintarFiltroBox(p, QRect(0, hr, r.width(), m_site.alturaFiltroBox()));
}

// Draws the open detail of a master record into rect, with headers, rows or a message when it has
// none. It is keyed by record and not by row position; a record without an entry draws nothing.
void TGridPainter::pintarDetalhe(QPainter& p, int masterRecord, const QRect& rect)
{
    const auto it = m_site.m_detalhes.find(masterRecord);
    if (it == m_site.m_detalhes.end())
        return;
    TGridDataController* dc = it->second.dc.get();
    TGridTableView* v = dc->GridView();
    const TGridSite::TLayout& mestre = m_site.layoutMestre();
    const int x0 = mestre.esquerda + TGridSite::RecuoDetalhe - m_site.deslocamentoX();
    // The detail gets the width right of its indent less 8, and at least 200: a rect 800 wide with
    // x0 at 60 gives 732, one 250 wide gives 200.
    const TGridSite::TLayout l = m_site.calcularLayout(v, dc, std::max(200, rect.width() - x0 - 8), false);
    p.save();
    p.fillRect(rect, m_site.palette().color(QPalette::Window));
    // The clip is set before the translation because rect is in the site's coordinates. It keeps a
    // long detail from painting over the next master row.
    p.setClipRect(rect);
    // From here the detail draws from 0,0. The horizontal scroll is already inside x0, which is
    // why the headers and rows below get an offset of 0.
    p.translate(x0, rect.top() + 3);
    int y = 0;
    if (v->OptionsView.Header) {
        pintarCabecalhos(p, l, 0, 0, false);
        // Must equal the column header height used in pintarCabecalhos, or the rows would overlap
        // the header or leave a gap.
        y += m_site.RowHeight() + 4;
    }
    const bool focada = m_site.hasFocus();
    for (int i = 0; i < dc->RowCount(); ++i)
        y += pintarLinha(p, l, dc->Row(i), y, 0, focada);
    if (dc->RowCount() == 0) {
        p.setPen(m_site.palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(QRect(0, y, l.largura, m_site.RowHeight()), int(Qt::AlignVCenter | Qt::AlignLeft), u"  Sem registros"_s);
    }
    p.restore();
}

