/*
 * Shows the current record of a dataset as rows of caption and value, grouped in a tree of
 * categories, with one live editor over the focused cell. The tree is flattened into m_linhas, and
 * posicoes turns the rows in sight into rectangles that painting, mouse hits, hints and the editor
 * share. Changes of data, size or scroll position end in atualizar, which sets the scroll ranges
 * and keeps the editor in place. Values go back through gravarEditor, to the field or to the cell
 * itself. Moving the focus saves and closes the old editor before another opens.
 */
#include "forms/ui/VerticalGrid.h"

#include "data/VariantCompare.h"
#include "forms/EditItem.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int IndentLinha = 14;     // per level of a nested row
constexpr int LarguraMinimaBanda = 220;
constexpr int IntervaloBandas = 4;  // between bands
} // namespace

TVerticalGrid::TVerticalGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(u"VerticalGrid"_s);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::StyledPanel);
    viewport()->setMouseTracking(true);
    // Scroll values are pixels, since posicoes subtracts them straight from the rectangles.
    verticalScrollBar()->setSingleStep(8);
    horizontalScrollBar()->setSingleStep(20);
}

TVerticalGrid::~TVerticalGrid()
{
    // The editor and the model go first, so that nothing reads the rows while they are deleted.
    // The roots are deleted from a copy with m_raizes already empty, because linhaDestruida erases
    // from m_raizes and would disturb a loop over it.
    fecharEditor(false);
    m_model.reset();
    const auto raizes = m_raizes;
    m_raizes.clear();
    for (TVerticalGridRow* r : raizes)
        delete r;
}

// ---- data ---------------------------------------------------------------------------------------------

void TVerticalGrid::SetDataSet(TClientDataSet* dataSet)
{
    // Closed without saving, and before m_dataSet changes: the value in the editor belongs to a
    // record of the old dataset. Dropping the model also ends its connections to this grid.
    fecharEditor(false);
    m_model.reset();
    m_dataSet = dataSet;
    if (m_dataSet) {
        m_model = std::make_unique<TDataSetModel>(m_dataSet);
        // The current record shows; what moves or changes it repaints.
        connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] { atualizar(); });
        connect(m_model.get(), &QAbstractItemModel::dataChanged, this, [this] {
            // A change that comes from gravarEditor is passed over here, so the grid is not laid
            // out again in the middle of a write.
            if (!m_gravando)
                atualizar();
        });
        connect(m_model.get(), &TDataSetModel::currentRowChanged, this, [this] { atualizar(); });
        connect(m_model.get(), &TDataSetModel::dataSetDestroyed, this, [this] {
            // Cleared before atualizar, which may read values: with a null dataset CellField gives
            // null, and nothing reaches the destroyed one.
            m_dataSet = nullptr;
            atualizar();
        });
    }
    atualizar();
}

TField* TVerticalGrid::CellField(const TVerticalGridRow* row, int cell) const
{
    // Null for a closed dataset, a cell out of range, an unbound cell or an unknown field name.
    // CellValue then falls back to the value kept in the cell.
    if (!m_dataSet || !m_dataSet->Active() || !row || cell < 0 || cell >= row->CellCount())
        return nullptr;
    const QString& nome = row->Cells(cell).FieldName;
    return nome.isEmpty() ? nullptr : m_dataSet->FindField(nome);
}

QVariant TVerticalGrid::CellValue(const TVerticalGridRow* row, int cell) const
{
    if (!row || cell < 0 || cell >= row->CellCount())
        return {};
    // An empty dataset being browsed has no record, so the cell is blank. While a first record is
    // being inserted the state is no longer dsBrowse, and the field's value is shown.
    if (TField* f = CellField(row, cell))
        return m_dataSet->IsEmpty() && m_dataSet->State() == TDataSetState::dsBrowse ? QVariant() : f->Value();
    return row->Cells(cell).Value;
}

TEditItem* TVerticalGrid::itemDaCelula(const TVerticalGridRow* row, int cell) const
{
    if (!row || cell < 0 || cell >= row->CellCount())
        return nullptr;
    // The cell's own item wins over the repository's default for the field. Callers must allow for
    // a null result, as CellText does by formatting the plain value.
    if (TEditItem* item = row->Cells(cell).Properties)
        return item;
    return TDmRepositorioDx::Instance().ItemPadrao(CellField(row, cell));
}

QString TVerticalGrid::CellText(const TVerticalGridRow* row, int cell) const
{
    TEditItem* item = itemDaCelula(row, cell);
    const QVariant v = CellValue(row, cell);
    return item ? item->DisplayText(v) : TEditItem::TextoPadrao(v);
}

// ---- rows -----------------------------------------------------------------------------------------------

void TVerticalGrid::linhaCriada(TVerticalGridRow* row)
{
    // Nested rows are left out of m_raizes; reconstruirOrdem reaches them through their parents.
    if (!row->ParentRow())
        m_raizes.push_back(row);
    reconstruirOrdem();
}

void TVerticalGrid::linhaDestruida(TVerticalGridRow* row)
{
    // An editor over the dying row closes without saving, before the row leaves the lists, so that
    // m_linhaEditor does not point to a deleted row.
    if (m_linhaEditor == row)
        fecharEditor(false);
    std::erase(m_raizes, row);
    reconstruirOrdem();
    atualizar();
}

void TVerticalGrid::reconstruirOrdem()
{
    // Rebuilt from scratch, depth first, with a parent before its children: a root A with children
    // B and C, followed by a root D, gives A, B, C, D. This is the order on the screen and of the
    // keyboard.
    m_linhas.clear();
    std::function<void(TVerticalGridRow*)> visitar = [&](TVerticalGridRow* r) {
        m_linhas.push_back(r);
        for (TVerticalGridRow* f : r->m_children)
            visitar(f);
    };
    for (TVerticalGridRow* r : m_raizes)
        visitar(r);
}

TVerticalGridRow* TVerticalGrid::AddCategory(const QString& caption, TVerticalGridRow* parent)
{
    auto* r = new TVerticalGridRow(this, vrCategoria, parent);
    r->SetCaption(caption);
    reconstruirOrdem();
    return r;
}

TVerticalGridRow* TVerticalGrid::AddEditorRow(const QString& caption, const QString& fieldName, TEditItem* properties,
                                              TVerticalGridRow* parent)
{
    auto* r = new TVerticalGridRow(this, vrEditor, parent);
    r->AddCell(caption, fieldName, properties);
    // The caption is kept twice: the cell's is the one painted in the header, while the row's own
    // copy serves Caption().
    r->m_caption = caption;
    reconstruirOrdem();
    return r;
}

TVerticalGridRow* TVerticalGrid::AddMultiEditorRow(TVerticalGridRow* parent)
{
    // No cell is added here; the caller adds them to the row returned.
    auto* r = new TVerticalGridRow(this, vrMultiEditor, parent);
    reconstruirOrdem();
    return r;
}

bool TVerticalGrid::RowShown(const TVerticalGridRow* row) const
{
    if (!row || !row->Visible())
        return false;
    // One collapsed or invisible ancestor is enough to hide a row, even if the parents between
    // them are expanded.
    for (const TVerticalGridRow* p = row->ParentRow(); p; p = p->ParentRow())
        if (!p->Visible() || !p->Expanded())
            return false;
    return true;
}

std::vector<TVerticalGridRow*> TVerticalGrid::VisibleRows() const
{
    std::vector<TVerticalGridRow*> r;
    for (TVerticalGridRow* l : m_linhas)
        if (RowShown(l))
            r.push_back(l);
    return r;
}

// ---- layout -------------------------------------------------------------------------------------------

int TVerticalGrid::DefaultRowHeight() const { return OptionsView.RowHeight > 0 ? OptionsView.RowHeight : fontMetrics().height() + 6; }

// A row's own height can only raise the default, never go below it.
int TVerticalGrid::RowHeightOf(const TVerticalGridRow* row) const { return std::max(row->Height(), DefaultRowHeight()); }

int TVerticalGrid::BandCount() const
{
    if (OptionsView.LayoutStyle != lsBandsView)
        return 1;
    const auto linhas = VisibleRows();
    if (linhas.empty())
        return 1;
    // A fixed count is capped by the number of rows in sight: 5 bands asked for with 3 rows give
    // 3.
    if (OptionsView.BandsCount > 0)
        return std::min(OptionsView.BandsCount, int(linhas.size()));
    // As many as the rows need to fit the height.
    int bandas = 1, y = 0;
    const int altura = std::max(DefaultRowHeight(), viewport()->height());
    for (TVerticalGridRow* l : linhas) {
        const int h = RowHeightOf(l);
        // The test y > 0 lets a row taller than the view have a band to itself without an empty
        // band before it. With a height of 100 and five rows of 40, two fit in a band, which makes
        // 3 bands.
        if (y > 0 && y + h > altura) {
            ++bandas;
            y = 0;
        }
        y += h;
    }
    return bandas;
}

bool TVerticalGrid::HorzScrollBarVisible() const { return horizontalScrollBar()->isVisible(); }

int TVerticalGrid::HorzScrollBarHeight() const { return horizontalScrollBar()->sizeHint().height(); }

std::vector<TVerticalGrid::TPosicao> TVerticalGrid::posicoes() const
{
    // Worked out anew at each call, in viewport coordinates with the scroll offset already taken
    // off. Rows that are hidden or under a collapsed parent have no entry.
    std::vector<TPosicao> r;
    const auto linhas = VisibleRows();
    const int bandas = BandCount();
    const int larguraTotal = viewport()->width();
    // Bands are not squeezed below the minimum: three bands in 500 pixels would get (500 - 8) / 3
    // = 164 each, so they take 220 and the view scrolls sideways.
    const int larguraBanda = bandas > 1 ? std::max(LarguraMinimaBanda, (larguraTotal - (bandas - 1) * IntervaloBandas) / bandas)
                                        : larguraTotal;
    const int dx = horizontalScrollBar()->value();
    // Several bands scroll sideways only, so the vertical offset counts just for a single band.
    const int dy = bandas > 1 ? 0 : verticalScrollBar()->value();
    // Rows per band: split evenly with a fixed count, else by the height.
    const int porBanda = OptionsView.BandsCount > 0 ? (int(linhas.size()) + bandas - 1) / bandas : 0;
    const int altura = std::max(DefaultRowHeight(), viewport()->height());
    int banda = 0, y = 0, naBanda = 0;
    for (TVerticalGridRow* l : linhas) {
        const int h = RowHeightOf(l);
        // The break by height must follow the same rule as BandCount, or the rows would fill
        // another number of bands than the one the width was worked out for.
        const bool quebra = bandas > 1 && naBanda > 0 &&
                            (porBanda > 0 ? naBanda >= porBanda : y + h > altura);
        if (quebra) {
            ++banda;
            y = 0;
            naBanda = 0;
        }
        r.push_back({l, QRect(banda * (larguraBanda + IntervaloBandas) - dx, y - dy, larguraBanda, h)});
        y += h;
        ++naBanda;
    }
    return r;
}

// A row that is not shown gives a null rectangle, which callers test for.
QRect TVerticalGrid::RowRect(const TVerticalGridRow* row) const
{
    for (const TPosicao& p : posicoes())
        if (p.row == row)
            return p.rect;
    return {};
}

QRect TVerticalGrid::areaValores(const QRect& linha) const
{
    // The header takes at most half the row, so the values keep some room: a header width of 150
    // in a row of 220 is cut to 110.
    const int cabecalho = OptionsView.ShowHeaders ? std::min(OptionsView.RowHeaderWidth, linha.width() / 2) : 0;
    return QRect(linha.left() + cabecalho, linha.top(), linha.width() - cabecalho, linha.height());
}

// False for an index outside the row, which is what stops the loops that step over hidden cells.
// If no cell has a width, none is hidden and they share the room equally.
bool TVerticalGrid::CellHidden(const TVerticalGridRow* row, int cell)
{
    // A cell of no width takes no room beside cells that have some.
    if (cell < 0 || cell >= row->CellCount() || row->Cells(cell).Width > 0)
        return false;
    for (int i = 0; i < row->CellCount(); ++i)
        if (row->Cells(i).Width > 0)
            return true;
    return false;
}

std::vector<QRect> TVerticalGrid::retangulosCelulas(const TVerticalGridRow* row, const QRect& area) const
{
    std::vector<QRect> r;
    const int n = std::max(1, row->CellCount());
    // Widths are weights, not pixels: 3 and 1 share 200 pixels as 150 and 50. A row without cells
    // still gets one rectangle. The total cannot be zero, because a cell is hidden only beside one
    // that has a width.
    const auto peso = [row](int i) { return i < row->CellCount() ? (CellHidden(row, i) ? 0 : std::max(1, row->Cells(i).Width)) : 1; };
    int total = 0, ultima = 0;
    for (int i = 0; i < n; ++i)
        if (peso(i) > 0) {
            total += peso(i);
            ultima = i;
        }
    int x = area.left();
    for (int i = 0; i < n; ++i) {
        // The last cell in sight takes what the integer division leaves over: three equal cells in
        // 100 pixels get 33, 33 and 34. The + 1 is there because QRect's right() is the last pixel
        // inside.
        const int w = peso(i) == 0 ? 0 : i == ultima ? area.right() + 1 - x : area.width() * peso(i) / total;
        r.emplace_back(x, area.top(), w, area.height());
        x += w;
    }
    return r;
}

void TVerticalGrid::atualizar()
{
    // Scroll ranges after the rows and the bands.
    const auto pos = posicoes();
    int fimY = 0, fimX = 0;
    for (const TPosicao& p : pos) {
        // The rectangles are already scrolled, so the offset is added back to get the full size.
        // Content of 500 pixels scrolled by 100 ends at 400 on the screen; in a view of 300 the
        // range becomes 0 to 200.
        fimY = std::max(fimY, p.rect.bottom() + 1 + (BandCount() > 1 ? 0 : verticalScrollBar()->value()));
        fimX = std::max(fimX, p.rect.right() + 1 + horizontalScrollBar()->value());
    }
    {
        // A new range can move the value of a bar, which would call scrollContentsBy and so this
        // method again.
        const QSignalBlocker a(verticalScrollBar()), b(horizontalScrollBar());
        verticalScrollBar()->setRange(0, std::max(0, fimY - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, std::max(0, fimX - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }
    // A focused row that has been hidden, for instance by collapsing its category, loses the
    // focus, and its editor is saved and closed.
    if (m_focada && !RowShown(m_focada))
        SetFocusedRow(nullptr);
    if (m_editor && m_linhaEditor) {
        // Read again rather than taken from pos, since setting the ranges may have changed the
        // scroll offset.
        const QRect linha = RowRect(m_linhaEditor);
        if (linha.isNull()) {
            fecharEditor(true);
        } else {
            const auto celulas = retangulosCelulas(m_linhaEditor, areaValores(linha));
            m_editor->setGeometry(celulas[size_t(std::min(m_celulaEditor, int(celulas.size()) - 1))].adjusted(1, 1, -1, -1));
            // An editor with the focus may hold text being typed, so it is not reloaded. Otherwise
            // it takes the current value with its signals blocked, or the reload would be written
            // back as an edit by the user.
            if (!m_editor->hasFocus()) {
                TEditItem* item = itemDaCelula(m_linhaEditor, m_celulaEditor);
                const bool bloqueado = m_editor->blockSignals(true);
                item->SetEditorValue(m_editor, CellValue(m_linhaEditor, m_celulaEditor));
                m_editor->blockSignals(bloqueado);
            }
        }
    }
    viewport()->update();
}

void TVerticalGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    atualizar();
}

// The base class moves nothing by itself: a new layout moves the editor along with the rows and
// repaints the view.
void TVerticalGrid::scrollContentsBy(int, int) { atualizar(); }

// ---- painting -----------------------------------------------------------------------------------------

void TVerticalGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    for (const TPosicao& pos : posicoes())
        if (pos.rect.intersects(viewport()->rect()))
            pintarLinha(p, pos);
}

void TVerticalGrid::pintarLinha(QPainter& p, const TPosicao& pos)
{
    const QPalette& pal = palette();
    TVerticalGridRow* row = pos.row;
    const QRect r = pos.rect;
    const QColor linhas = pal.color(QPalette::Midlight).darker(108);
    const bool focada = row == m_focada;
    // The indent shifts the captions; the values of nested rows stay aligned with the others.
    const int recuo = row->Level() * IndentLinha;
    if (row->IsCategory()) {
        // Categories span the row: an expand button and the caption in bold.
        p.fillRect(r, pal.color(QPalette::Window).darker(104));
        const QRect botao(r.left() + recuo + 4, r.center().y() - 4, 9, 9);
        if (row->HasChildren()) {
            p.setPen(pal.color(QPalette::Mid));
            p.setBrush(pal.color(QPalette::Base));
            p.drawRect(botao);
            p.setPen(pal.color(QPalette::Text));
            p.drawLine(botao.left() + 2, botao.center().y(), botao.right() - 2, botao.center().y());
            // The vertical stroke turns the minus into a plus while the category is collapsed.
            if (!row->Expanded())
                p.drawLine(botao.center().x(), botao.top() + 2, botao.center().x(), botao.bottom() - 2);
        }
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(focada && hasFocus() ? pal.color(QPalette::Highlight) : pal.color(QPalette::WindowText));
        p.drawText(r.adjusted(recuo + 18, 0, -4, 0), int(Qt::AlignVCenter | Qt::AlignLeft), row->Caption());
        p.setFont(font());
        p.setPen(linhas);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (focada && hasFocus()) {
            p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        return;
    }
    const QRect valores = areaValores(r);
    const auto celulas = retangulosCelulas(row, valores);
    if (OptionsView.ShowHeaders) {
        const QRect cabecalho(r.left(), r.top(), valores.left() - r.left(), r.height());
        TVerticalGridRowHeaderInfo info;
        info.Row = row;
        info.HeaderRect = cabecalho;
        info.HeaderColor = focada ? pal.color(QPalette::Window).darker(112) : pal.color(QPalette::Window);
        info.TextColor = pal.color(QPalette::WindowText);
        info.Font = font();
        // The header splits like the values: one caption over each cell.
        const auto partes = retangulosCelulas(row, cabecalho.adjusted(recuo, 0, 0, 0));
        info.CaptionRects = partes;
        bool feito = false;
        // A handler that sets feito has drawn the header itself. Otherwise the drawing below goes
        // on with the colours in info.
        if (OnDrawRowHeader)
            OnDrawRowHeader(this, p, info, feito);
        if (!feito) {
            p.fillRect(cabecalho, info.HeaderColor);
            p.setPen(info.TextColor);
            // Each caption over its part when they fit; else all of them in one text.
            bool cabem = true;
            // The 7 is the margin of 4 on the left and 3 on the right used when drawing: a part 60
            // pixels wide takes a caption of up to 53. One caption too wide is enough to join them
            // all.
            for (int i = 0; i < row->CellCount() && i < int(partes.size()); ++i)
                cabem &= CellHidden(row, i) || fontMetrics().horizontalAdvance(row->Cells(i).Caption) + 7 <= partes[size_t(i)].width();
            if (!cabem) {
                QStringList captions;
                for (int i = 0; i < row->CellCount(); ++i)
                    if (!row->Cells(i).Caption.isEmpty() && !CellHidden(row, i))
                        captions << row->Cells(i).Caption;
                const QRect area = cabecalho.adjusted(recuo + 4, 0, -3, 0);
                p.drawText(area, int(Qt::AlignVCenter | Qt::AlignLeft),
                           fontMetrics().elidedText(captions.join(u" / "_s), Qt::ElideRight, area.width()));
            }
            // Does not run when the captions were joined above. The counter antes puts a line
            // before each drawn caption but the first, so hidden cells leave no double lines.
            for (int i = 0, antes = 0; cabem && i < row->CellCount() && i < int(partes.size()); ++i) {
                if (CellHidden(row, i))
                    continue;
                p.drawText(partes[size_t(i)].adjusted(4, 0, -3, 0), int(Qt::AlignVCenter | Qt::AlignLeft),
                           row->Cells(i).Caption);
                if (antes++ > 0) {
                    p.setPen(linhas);
                    p.drawLine(partes[size_t(i)].left(), r.top(), partes[size_t(i)].left(), r.bottom());
                    p.setPen(info.TextColor);
                }
            }
        }
        p.setPen(linhas);
        p.drawLine(cabecalho.right(), r.top(), cabecalho.right(), r.bottom());
    }
    bool antes = false; // a cell drawn to the left: a line between them
    for (int i = 0; i < row->CellCount(); ++i) {
        if (CellHidden(row, i))
            continue;
        const bool separar = std::exchange(antes, true);
        const QRect c = celulas[size_t(i)];
        const bool celulaFocada = focada && i == m_celulaFocada;
        p.fillRect(c, celulaFocada && hasFocus() && !m_editor ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // The cell under the editor gets just its background, as the editor covers it with its own
        // text.
        if (m_editor && m_linhaEditor == row && m_celulaEditor == i)
            continue;
        TEditItem* item = itemDaCelula(row, i);
        p.setPen(celulaFocada && hasFocus() && !m_editor ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        if (item && item->PaintsValue()) {
            item->PaintValue(p, c, CellValue(row, i), isEnabled());
        } else {
            const Qt::Alignment a = item ? item->Alignment() : Qt::Alignment(Qt::AlignLeft);
            // The item decides the horizontal alignment, while the vertical one is fixed to the
            // centre. Margins of 4 on both sides leave the width less 8 for the text, and
            // viewportEvent uses the same figure.
            p.drawText(c.adjusted(4, 0, -4, 0), int((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                       fontMetrics().elidedText(CellText(row, i), Qt::ElideRight, c.width() - 8));
        }
        if (separar) {
            p.setPen(linhas);
            p.drawLine(c.left(), r.top(), c.left(), r.bottom());
        }
    }
    if (OptionsView.GridLines == glHorizontal || OptionsView.GridLines == glBoth) {
        p.setPen(linhas);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    if (OptionsView.GridLines == glVertical || OptionsView.GridLines == glBoth) {
        p.setPen(linhas);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    }
}

// ---- focus and editing ----------------------------------------------------------------------------------

bool TVerticalGrid::celulaEditavel(const TVerticalGridRow* row, int cell) const
{
    if (!row || row->IsCategory() || cell < 0 || cell >= row->CellCount() || row->Cells(cell).ReadOnly)
        return false;
    TEditItem* item = itemDaCelula(row, cell);
    if (!item || item->ReadOnly())
        return false;
    if (TField* f = CellField(row, cell))
        return !f->ReadOnly() && !m_dataSet->ReadOnly();
    // Without a field, a cell is editable only if it names none, as its value then lives in the
    // cell. One that names a field not found, or whose dataset is closed, has nowhere to write.
    return row->Cells(cell).FieldName.isEmpty();
}

void TVerticalGrid::SetFocusedRow(TVerticalGridRow* row)
{
    if (row == m_focada)
        return;
    // Saved and closed while the old row still has the focus, as a new editor cannot open while
    // one exists.
    fecharEditor(true);
    m_focada = row;
    m_celulaFocada = 0;
    // Starts at the first cell in sight. A hidden first cell has one with a width after it, so the
    // loop ends inside the row.
    while (row && CellHidden(row, m_celulaFocada))
        ++m_celulaFocada;
    // fecharEditor has handed the focus back to the grid if the old editor had it, so hasFocus()
    // holds when moving from one edited row to another.
    if (row && hasFocus())
        abrirEditor();
    if (row) {
        // In sight.
        const QRect r = RowRect(row);
        // Scrolls just far enough to show the row; the scroll leads to atualizar, which moves the
        // editor opened above. Several bands do not scroll vertically.
        if (BandCount() == 1 && !r.isNull()) {
            QScrollBar* v = verticalScrollBar();
            if (r.top() < 0)
                v->setValue(v->value() + r.top());
            else if (r.bottom() > viewport()->height())
                v->setValue(v->value() + r.bottom() - viewport()->height() + 1);
        }
    }
    viewport()->update();
}

void TVerticalGrid::SetFocusedCellIndex(int cell)
{
    if (!m_focada)
        return;
    cell = std::clamp(cell, 0, std::max(0, m_focada->CellCount() - 1));
    if (CellHidden(m_focada, cell)) {
        // Looks to the right first and then to the left. With widths 50, 60 and 0, asking for cell
        // 2 runs past the end and comes back to cell 1.
        int i = cell;
        while (CellHidden(m_focada, i))
            ++i;
        if (i >= m_focada->CellCount())
            for (i = cell; CellHidden(m_focada, i);)
                --i;
        cell = i;
    }
    if (cell == m_celulaFocada)
        return;
    fecharEditor(true);
    m_celulaFocada = cell;
    if (hasFocus())
        abrirEditor();
    viewport()->update();
}

bool TVerticalGrid::FocusNextCell(bool forward)
{
    if (!m_focada)
        return false;
    if (m_focada->IsMultiEditor()) {
        int proxima = m_celulaFocada + (forward ? 1 : -1);
        // Ends at the edge of the row at the latest, as CellHidden is false for -1 and for
        // CellCount(). Such an index means going on to another row.
        while (CellHidden(m_focada, proxima))
            proxima += forward ? 1 : -1;
        if (proxima >= 0 && proxima < m_focada->CellCount()) {
            SetFocusedCellIndex(proxima);
            return true;
        }
    }
    // The next focusable row in row order.
    const auto linhas = VisibleRows();
    // False when the focused row is not shown or no focusable row is left in that direction.
    // ProcessarTecla relies on this to let Tab leave the grid.
    auto it = std::find(linhas.begin(), linhas.end(), m_focada.data());
    if (it == linhas.end())
        return false;
    while (true) {
        if (forward) {
            if (++it == linhas.end())
                return false;
        } else {
            if (it == linhas.begin())
                return false;
            --it;
        }
        if ((*it)->Focusing()) {
            TVerticalGridRow* destino = *it;
            SetFocusedRow(destino);
            // Going back enters a row of several cells at its last one in sight, so the way back
            // mirrors the way forward.
            if (!forward && destino->IsMultiEditor()) {
                int ultima = destino->CellCount() - 1;
                while (CellHidden(destino, ultima))
                    --ultima;
                SetFocusedCellIndex(ultima);
            }
            return true;
        }
    }
}

void TVerticalGrid::abrirEditor()
{
    if (m_editor || !m_focada || !celulaEditavel(m_focada, m_celulaFocada))
        return;
    const QRect linha = RowRect(m_focada);
    if (linha.isNull())
        return;
    TEditItem* item = itemDaCelula(m_focada, m_celulaFocada);
    const auto celulas = retangulosCelulas(m_focada, areaValores(linha));
    QWidget* e = item->CreateEditor(viewport());
    m_editor = e;
    m_linhaEditor = m_focada;
    m_celulaEditor = m_celulaFocada;
    // Loaded before ConnectEditorChanged, so that filling the editor does not count as a change to
    // write.
    item->SetEditorValue(e, CellValue(m_focada, m_celulaFocada));
    // Each change reaches the field at once (and posts where the item says so).
    item->ConnectEditorChanged(e, [this] { gravarEditor(); });
    e->installEventFilter(this);
    // In a composite editor the keys arrive at an inner widget, so the children are watched too.
    for (QWidget* filho : e->findChildren<QWidget*>())
        filho->installEventFilter(this);
    e->setGeometry(celulas[size_t(m_celulaFocada)].adjusted(1, 1, -1, -1));
    e->show();
    e->setFocus(Qt::OtherFocusReason);
}

bool TVerticalGrid::gravarEditor()
{
    // m_gravando stops a second write from starting inside the first, when the dataset's signals
    // or an error message lead back here. With nothing to write the result is true.
    if (!m_editor || !m_linhaEditor || m_gravando)
        return true;
    TEditItem* item = itemDaCelula(m_linhaEditor, m_celulaEditor);
    TField* f = CellField(m_linhaEditor, m_celulaEditor);
    m_gravando = true;
    const bool ok = ExecutarTratandoExcecao(m_editor, [&] {
        const QVariant valor = item->ValueForField(item->EditorValue(m_editor), f);
        if (!f) {
            m_linhaEditor->Cells(m_celulaEditor).Value = valor;
            return;
        }
        // An equal value stops here, so merely passing through cells does not put the record in
        // edit mode.
        if (ValoresIguais(valor, f->Value()))
            return;
        if (m_dataSet->State() == TDataSetState::dsBrowse)
            m_dataSet->Edit();
        f->setValue(valor);
        // A record being inserted is posted by its form's OK: posted here, its whole-record checks
        // would run while the user is still filling it in (a line's passenger before it is added).
        if (item->ImmediatePost() && m_dataSet->State() != TDataSetState::dsInsert)
            m_dataSet->Post();
    });
    // Reached after a failure too, because ExecutarTratandoExcecao catches the exception and
    // returns false.
    m_gravando = false;
    return ok;
}

void TVerticalGrid::fecharEditor(bool gravar)
{
    if (!m_editor)
        return;
    if (gravar)
        gravarEditor();
    // The members are cleared before the focus moves and the editor hides, so that events raised
    // on the way find no editor open.
    QWidget* e = m_editor;
    m_editor = nullptr;
    m_linhaEditor = nullptr;
    m_celulaEditor = -1;
    // The focus comes back to the grid before the editor hides (else it would go elsewhere).
    if (e->hasFocus() || e->isAncestorOf(QApplication::focusWidget())) {
        m_focoInterno = true;
        setFocus(Qt::OtherFocusReason);
        // Cleared here as well as in focusInEvent, in case setFocus brought no focus event.
        m_focoInterno = false;
    }
    e->hide();
    // Deleted later, since this may be running inside a key event of the editor itself.
    e->deleteLater();
}

// ---- input --------------------------------------------------------------------------------------------

void TVerticalGrid::ProcessarTecla(int key, Qt::KeyboardModifiers mods, bool& consumida)
{
    consumida = true;
    int tecla = key;
    // The handler can replace the key, or set it to 0 to swallow it: the key then counts as
    // consumed and the grid does nothing more.
    if (OnKeyDown)
        OnKeyDown(this, tecla, mods);
    if (tecla == 0)
        return;
    const bool shift = mods & Qt::ShiftModifier;
    switch (tecla) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab moves inside the grid first. Past the last cell, or the first one going back, the
        // editor is saved and closed and the focus goes on along the form's chain.
        if (OptionsBehavior.GoToNextCellOnTab && FocusNextCell(!(shift || tecla == Qt::Key_Backtab)))
            return;
        fecharEditor(true);
        focusNextPrevChild(!(shift || tecla == Qt::Key_Backtab));
        return;
    case Qt::Key_Down:
        FocusNextCell(true);
        return;
    case Qt::Key_Up:
        FocusNextCell(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OptionsBehavior.GoToNextCellOnEnter) {
            // Enter counts as consumed even in the last cell, where the value is written but the
            // focus has nowhere to go.
            gravarEditor();
            FocusNextCell(true);
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Right:
        if (m_focada && m_focada->IsCategory()) {
            m_focada->SetExpanded(true);
            return;
        }
        break;
    case Qt::Key_Minus:
    case Qt::Key_Left:
        if (m_focada && m_focada->IsCategory()) {
            m_focada->SetExpanded(false);
            return;
        }
        break;
    default: break;
    }
    // Arrived at by keys the grid has no use for, including plus, minus, left and right on a row
    // that is no category.
    consumida = false;
}

bool TVerticalGrid::event(QEvent* event)
{
    // Tab is the grid's (and its helper's) before the focus chain's.
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            bool consumida = false;
            ProcessarTecla(ke->key(), ke->modifiers(), consumida);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TVerticalGrid::keyPressEvent(QKeyEvent* event)
{
    bool consumida = false;
    ProcessarTecla(event->key(), event->modifiers(), consumida);
    if (!consumida)
        event->ignore();
}

bool TVerticalGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && (watched == m_editor || m_editor->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
        event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const int k = ke->key();
        // Up and Down stay with editors that use them: scroll areas such as multi-line texts,
        // combo boxes and spin boxes. Keys outside this test reach the editor untouched.
        const bool navega = k == Qt::Key_Tab || k == Qt::Key_Backtab ||
                            ((k == Qt::Key_Up || k == Qt::Key_Down) && qobject_cast<QAbstractScrollArea*>(m_editor.data()) == nullptr &&
                             !m_editor->inherits("QComboBox") && !m_editor->inherits("QAbstractSpinBox")) ||
                            ((k == Qt::Key_Return || k == Qt::Key_Enter) && OptionsBehavior.GoToNextCellOnEnter);
        if (navega) {
            bool consumida = false;
            gravarEditor();
            ProcessarTecla(k, ke->modifiers(), consumida);
            // False lets the editor have the key after all. If the grid moved on, the editor is
            // hidden but not yet deleted, so returning through it works.
            return consumida;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TVerticalGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus coming back from the grid's own editor is no entering.
    if (std::exchange(m_focoInterno, false)) {
        viewport()->update();
        return;
    }
    // Called before the editor opens, so a handler may choose the row first. If that already
    // opened an editor, the test below leaves it alone.
    if (OnEnter)
        OnEnter(this);
    if (m_focada && !m_editor)
        abrirEditor();
    viewport()->update();
}

void TVerticalGrid::mousePressEvent(QMouseEvent* event)
{
    // The focus comes first, as SetFocusedRow and SetFocusedCellIndex open an editor only while
    // the grid has it.
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    for (const TPosicao& p : posicoes()) {
        if (!p.rect.contains(pos))
            continue;
        if (p.row->IsCategory()) {
            // The zone reaches up to where pintarLinha starts the caption: at level 1, 14 + 18 =
            // 32 pixels from the left edge.
            if (pos.x() < p.rect.left() + p.row->Level() * IndentLinha + 18)
                p.row->SetExpanded(!p.row->Expanded());
            SetFocusedRow(p.row);
            return;
        }
        if (!p.row->Focusing())
            return;
        const auto celulas = retangulosCelulas(p.row, areaValores(p.rect));
        // A click on the header falls to cell 0, or to the nearest one in sight if
        // SetFocusedCellIndex finds it hidden.
        int celula = 0;
        for (size_t i = 0; i < celulas.size(); ++i)
            if (celulas[i].contains(pos))
                celula = int(i);
        SetFocusedRow(p.row);
        SetFocusedCellIndex(celula);
        // A check box flips at the click.
        TEditItem* item = itemDaCelula(p.row, celula);
        // The position is tested again so that a click on the header focuses the cell without
        // flipping it. An invalid value from ValueOnClick means no change; a valid one goes
        // through the editor and gravarEditor, like typed input.
        if (item && celulaEditavel(p.row, celula) && celulas[size_t(celula)].contains(pos)) {
            const QVariant novo = item->ValueOnClick(CellValue(p.row, celula));
            if (novo.isValid() && m_editor) {
                item->SetEditorValue(m_editor, novo);
                gravarEditor();
            }
        }
        return;
    }
}

bool TVerticalGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && OptionsBehavior.CellHints) {
        auto* he = static_cast<QHelpEvent*>(event);
        for (const TPosicao& p : posicoes()) {
            if (!p.rect.contains(he->pos()) || p.row->IsCategory())
                continue;
            const auto celulas = retangulosCelulas(p.row, areaValores(p.rect));
            // The limit by CellCount() matters for a row without cells, which still gets one
            // rectangle.
            for (size_t i = 0; i < celulas.size() && int(i) < p.row->CellCount(); ++i)
                if (celulas[i].contains(he->pos())) {
                    const QString t = CellText(p.row, int(i));
                    // The same limit as in pintarLinha, so a hint appears for text that does not
                    // fit the cell. Elsewhere a hint left showing is hidden.
                    if (fontMetrics().horizontalAdvance(t) > celulas[i].width() - 8) {
                        QToolTip::showText(he->globalPos(), t, viewport());
                        return true;
                    }
                }
        }
        QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
