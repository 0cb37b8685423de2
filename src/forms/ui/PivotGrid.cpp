/*
 * Draws a pivot table over a client dataset and lets the user fold nodes, move fields between
 * areas and filter their values. A change of the dataset or the structure of a field marks the
 * grid dirty; the next reader that passes through garantirCalculo numbers the fields, recomputes
 * m_data and measures the columns, and a zero timer does it if nobody asks first. Painting and hit
 * testing share faixas and cabecalhosColunas, so a click meets what was drawn. Header cells are
 * laid out in content coordinates and shifted by row header width and scroll position when used.
 */
#include "forms/ui/PivotGrid.h"

#include "platform/ClientDataSet.h"
#include "platform/DataSetModel.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr int RecuoNivelPivot = 16;
constexpr int TamanhoBotao = 11;

QString nomeArea(TPivotGridFieldArea a)
{
    switch (a) {
    case faRow: return u"linhas"_s;
    case faColumn: return u"colunas"_s;
    case faData: return u"dados"_s;
    default: return u"filtros"_s;
    }
}

QString dicaArea(TPivotGridFieldArea a)
{
    switch (a) {
    case faRow: return u"Campos de linha"_s;
    case faColumn: return u"Campos de coluna"_s;
    case faData: return u"Campos de dados"_s;
    default: return u"Campos de filtro"_s;
    }
}

// The horizontal stroke is drawn in both states and the vertical one only while the node is
// folded, so folded shows a plus and open a minus. An outline drawn with a one-pixel pen covers
// one pixel more than the rectangle's width and height, hence the adjustment: an 11 pixel button
// stays within 11 pixels.
void pintarBotao(QPainter& p, const QRect& r, bool expandido, const QColor& cor)
{
    p.save();
    p.setPen(cor);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int meioY = r.top() + r.height() / 2, meioX = r.left() + r.width() / 2;
    p.drawLine(r.left() + 2, meioY, r.right() - 2, meioY);
    if (!expandido)
        p.drawLine(meioX, r.top() + 2, meioX, r.bottom() - 2);
    p.restore();
}

} // namespace

TPivotGrid::TPivotGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// A field destroyed once the grid's members are gone would still run the destroyed handler from
// CreateField and erase from m_campos. Cutting the connections here prevents that.
TPivotGrid::~TPivotGrid()
{
    m_model.reset();
    // The fields must not call back into a grid that is going.
    for (TPivotGridField* f : m_campos)
        f->disconnect(this);
}

void TPivotGrid::SetDataSet(TClientDataSet* dataSet)
{
    // Dropping the old model also ends its connections, so the former dataset can no longer mark
    // the grid.
    m_model.reset();
    m_dataSet = dataSet;
    if (dataSet) {
        m_model = std::make_unique<TDataSetModel>(dataSet);
        // The result is recomputed as a whole and not patched row by row, so the four signals
        // share one handler. A burst of them normally costs one calculation, because marcarSujo
        // keeps a single timer pending.
        auto sujo = [this] { marcarSujo(); };
        connect(m_model.get(), &QAbstractItemModel::modelReset, this, sujo);
        connect(m_model.get(), &QAbstractItemModel::rowsInserted, this, sujo);
        connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this, sujo);
        connect(m_model.get(), &QAbstractItemModel::dataChanged, this, sujo);
        // The grid does not own the dataset. The pointer is cleared before the grid is marked,
        // because garantirCalculo would otherwise call Active() on a destroyed object.
        connect(m_model.get(), &TDataSetModel::dataSetDestroyed, this, [this] {
            m_dataSet = nullptr;
            marcarSujo();
        });
    }
    marcarSujo();
}

TPivotGridField* TPivotGrid::CreateField(const QString& objectName, const QString& fieldName, const QString& caption,
                                         TPivotGridFieldArea area)
{
    TPivotGridField* f = CreateField();
    f->setObjectName(objectName);
    f->SetFieldName(fieldName);
    f->SetCaption(caption);
    f->SetArea(area);
    return f;
}

TPivotGridField* TPivotGrid::CreateField()
{
    auto* f = new TPivotGridField(this);
    m_campos.push_back(f);
    connect(f, &TPivotGridField::changed, this, [this](bool estrutura) {
        // Signals raised while numerarAreas hands out indexes come from the calculation itself and
        // would only schedule another one.
        if (m_numerando)
            return;
        if (estrutura)
            marcarSujo();
        else {
            // A change that is not structural keeps the computed figures; scroll ranges and
            // picture are refreshed.
            atualizarGeometria();
            viewport()->update();
        }
    });
    // By the time destroyed is emitted, f is no longer a whole TPivotGridField. The pointer is
    // only compared and removed here, not dereferenced.
    connect(f, &QObject::destroyed, this, [this, f] {
        std::erase(m_campos, f);
        marcarSujo();
    });
    marcarSujo();
    return f;
}

TPivotGridField* TPivotGrid::FieldByName(const QString& objectName) const
{
    for (TPivotGridField* f : m_campos)
        if (f->objectName() == objectName)
            return f;
    return nullptr;
}

std::vector<TPivotGridField*> TPivotGrid::FieldsOfArea(TPivotGridFieldArea area) const
{
    // The calculation numbers the fields first, so the AreaIndex values sorted below run 0, 1, 2
    // within the area.
    garantirCalculo();
    std::vector<TPivotGridField*> r;
    for (TPivotGridField* f : m_campos)
        if (f->Visible() && f->Area() == area)
            r.push_back(f);
    std::stable_sort(r.begin(), r.end(), [](TPivotGridField* a, TPivotGridField* b) { return a->AreaIndex() < b->AreaIndex(); });
    return r;
}

// One flag answers for the five that SetAreasVisiveis sets together; flags set one by one in
// OptionsView may differ from this answer.
bool TPivotGrid::AreasVisiveis() const { return OptionsView.ColumnFields; }

void TPivotGrid::SetAreasVisiveis(bool visiveis)
{
    OptionsView.ColumnFields = visiveis;
    OptionsView.FilterFields = visiveis;
    OptionsView.FilterSeparator = visiveis;
    OptionsView.DataFields = visiveis;
    OptionsView.RowFields = visiveis;
    // The strips take height and width from the cells, so the scroll ranges change. The figures do
    // not depend on these flags and are not recomputed.
    atualizarGeometria();
    viewport()->update();
}

void TPivotGrid::BeginUpdate() { ++m_atualizando; }

void TPivotGrid::EndUpdate()
{
    // Calls nest: after two BeginUpdate the first EndUpdate takes the counter from 2 to 1 and the
    // second reaches 0 and computes at once, without waiting for the timer. An EndUpdate without
    // its BeginUpdate does nothing.
    if (m_atualizando > 0 && --m_atualizando == 0)
        LayoutChanged();
}

void TPivotGrid::marcarSujo()
{
    m_sujo = true;
    // No timer is needed inside an update, since the last EndUpdate calls LayoutChanged anyway,
    // nor while one is already pending.
    if (m_atualizando > 0 || m_agendado)
        return;
    // Many changes in a row (a form arranging its fields) compute once.
    m_agendado = true;
    QTimer::singleShot(0, this, [this] {
        m_agendado = false;
        // Both conditions are tested again: a reader may have computed in the meantime, or an
        // update may have been opened, whose EndUpdate then does the work.
        if (m_sujo && m_atualizando == 0)
            LayoutChanged();
    });
}

void TPivotGrid::LayoutChanged()
{
    // garantirCalculo returns at once on a clean grid. Marking it here makes direct changes to
    // OptionsView take effect, which nothing else in these methods reports.
    m_sujo = true;
    garantirCalculo();
    atualizarGeometria();
    viewport()->update();
}

// Collects the fields by itself instead of calling FieldsOfArea: that method starts with
// garantirCalculo, which calls this one while m_sujo is still set, and the two would recurse
// without end.
void TPivotGrid::numerarAreas()
{
    m_numerando = true;
    for (TPivotGridFieldArea area : {faColumn, faRow, faFilter, faData}) {
        std::vector<TPivotGridField*> r;
        for (TPivotGridField* f : m_campos)
            if (f->Area() == area && f->Visible())
                r.push_back(f);
        // The cast to unsigned sends negative indexes to the end, as -1 becomes the largest value.
        // Three fields with indexes -1, 2 and 0 get 2, 1 and 0. Equal indexes keep the order of
        // creation because the sort is stable.
        std::stable_sort(r.begin(), r.end(),
                         [](TPivotGridField* a, TPivotGridField* b) { return unsigned(a->AreaIndex()) < unsigned(b->AreaIndex()); });
        for (size_t i = 0; i < r.size(); ++i)
            r[i]->SetAreaIndex(int(i));
    }
    m_numerando = false;
}

void TPivotGrid::garantirCalculo() const
{
    if (!m_sujo)
        return;
    // Const readers such as CellText may be the first to need the figures, so the calculation
    // starts from a const method and has to update numbering, widths and focus through the cast.
    auto* self = const_cast<TPivotGrid*>(this);
    self->numerarAreas();
    TPivotGridData::TOpcoes o;
    o.RowTotalsTree = OptionsView.RowTotalsTree;
    o.TotalsForSingleValues = OptionsView.TotalsForSingleValues;
    o.RowGrandTotals = OptionsView.RowGrandTotals;
    o.ColumnGrandTotals = OptionsView.ColumnGrandTotals;
    o.ColumnTotals = OptionsView.ColumnTotals;
    // A closed dataset is handled like a missing one.
    m_data.Calcular(m_dataSet && m_dataSet->Active() ? m_dataSet : nullptr, m_campos, o);
    // Cleared before the steps below, because medirColunas, DataColumnCount and listeners read
    // through Data(), which would come back here and compute again as long as the flag is set.
    m_sujo = false;
    self->medirColunas();
    // The new result may be shorter than the old one. The focus falls back to the last row, or to
    // -1 (no focus) when there is none: with 0 rows, a focus of 0 becomes 0 - 1.
    if (self->m_linhaFocada >= int(m_data.Linhas().size()))
        self->m_linhaFocada = int(m_data.Linhas().size()) - 1;
    if (self->m_colunaFocada >= DataColumnCount())
        self->m_colunaFocada = DataColumnCount() - 1;
    // Listeners come last, when figures, widths and focus fit together, and can read the grid
    // without starting another calculation.
    if (OnLayoutChanged)
        OnLayoutChanged(self);
    emit self->layoutChanged();
}

const TPivotGridData& TPivotGrid::Data() const
{
    garantirCalculo();
    return m_data;
}

TPivotGridData& TPivotGrid::Data()
{
    garantirCalculo();
    return m_data;
}

int TPivotGrid::DataColumnCount() const
{
    const TPivotGridData& d = Data();
    // Each column item is split into one column per data field and still takes one when there is
    // no data field. Three items with two data fields make 6 columns.
    return int(d.Colunas().size()) * std::max<int>(1, int(d.CamposDados().size()));
}

std::pair<int, int> TPivotGrid::ColunaDados(int coluna) const
{
    // Reverses the layout of DataColumnCount: with two data fields, column 5 is item 5 / 2 = 2 and
    // data field 5 % 2 = 1. The minimum of 1 avoids a division by zero without data fields.
    const int nd = std::max<int>(1, int(Data().CamposDados().size()));
    return {coluna / nd, coluna % nd};
}

// The row node, column node and data field of a cell; none for header rows and out of range.
std::optional<std::tuple<int, int, int>> TPivotGrid::nosCelula(int linha, int coluna) const
{
    const TPivotGridData& d = Data();
    if (linha < 0 || linha >= int(d.Linhas().size()) || coluna < 0 || coluna >= DataColumnCount())
        return std::nullopt;
    const auto [item, dado] = ColunaDados(coluna);
    const TPivotGridData::TItem& l = d.Linhas()[size_t(linha)];
    if (l.Cabecalho)
        return std::nullopt;
    return std::tuple{l.No, d.Colunas()[size_t(item)].No, dado};
}

QVariant TPivotGrid::CellValue(int linha, int coluna) const
{
    const auto nos = nosCelula(linha, coluna);
    // Callers need not check the range first: without nodes the answer is an invalid QVariant.
    return nos ? std::apply([this](int l, int c, int dado) { return Data().Valor(l, c, dado); }, *nos) : QVariant();
}

QString TPivotGrid::CellText(int linha, int coluna) const
{
    const auto nos = nosCelula(linha, coluna);
    return nos ? std::apply([this](int l, int c, int dado) { return Data().Texto(l, c, dado); }, *nos) : QString();
}

void TPivotGrid::FullExpand() { expandirTodos(true); }

void TPivotGrid::FullCollapse() { expandirTodos(false); }

void TPivotGrid::expandirTodos(bool expandido)
{
    // Going through Data() here settles a pending calculation before the nodes are folded; after
    // that m_data can be used directly.
    Data().ExpandirTodos(TPivotGridData::eLinhas, expandido);
    m_data.ExpandirTodos(TPivotGridData::eColunas, expandido);
    // Folding shortens the lists without a pass through garantirCalculo, so the focus is limited
    // here as well.
    m_linhaFocada = std::min(m_linhaFocada, int(m_data.Linhas().size()) - 1);
    m_colunaFocada = std::min(m_colunaFocada, DataColumnCount() - 1);
    atualizarGeometria();
    viewport()->update();
}

void TPivotGrid::SetFocusedCell(int linha, int coluna)
{
    const TPivotGridData& d = Data();
    // -1 means no focus on that axis. On an empty grid the upper limit is 0 - 1 = -1 too, so clamp
    // still gets a valid range.
    m_linhaFocada = std::clamp(linha, -1, int(d.Linhas().size()) - 1);
    m_colunaFocada = std::clamp(coluna, -1, DataColumnCount() - 1);
    // The focused cell comes into sight.
    if (m_linhaFocada >= 0) {
        // Counts whole rows: 205 pixels with rows of 24 give 8. To show row 12 below the present
        // page, the bar goes to 12 - 8 + 1 = 5, and rows 5 to 12 are in sight.
        const int visiveis = std::max(1, (viewport()->height() - topoLinhas()) / RowHeight());
        QScrollBar* v = verticalScrollBar();
        if (m_linhaFocada < v->value())
            v->setValue(m_linhaFocada);
        else if (m_linhaFocada >= v->value() + visiveis)
            v->setValue(m_linhaFocada - visiveis + 1);
    }
    if (m_colunaFocada >= 0) {
        const int area = viewport()->width() - RowHeaderWidth();
        QScrollBar* h = horizontalScrollBar();
        // x is counted from the first data column, in the pixels of the horizontal bar. In an area
        // of 250 with the bar at 0, a column at 300 that is 100 wide moves the bar to 300 + 100 -
        // 250 = 150, which brings its right edge to the border.
        const int x = xColuna(m_colunaFocada), w = DataColumnWidth(m_colunaFocada);
        if (x < h->value())
            h->setValue(x);
        else if (x + w > h->value() + area)
            h->setValue(x + w - area);
    }
    viewport()->update();
}

std::unique_ptr<TClientDataSet> TPivotGrid::CreateDrillDownDataSource(int linha, int coluna) const
{
    const TPivotGridData& d = Data();
    // Node 0, where the walks up the tree end, is kept for an index out of range: a row of -1 with
    // a valid column asks by the column alone. Header rows are accepted here, although they have
    // no cell values.
    int noLinha = 0, noColuna = 0;
    if (linha >= 0 && linha < int(d.Linhas().size()))
        noLinha = d.Linhas()[size_t(linha)].No;
    if (coluna >= 0 && coluna < DataColumnCount())
        noColuna = d.Colunas()[size_t(ColunaDados(coluna).first)].No;
    return d.CriarDrillDownDataSet(noLinha, noColuna);
}

// ---- geometry -----------------------------------------------------------------------------------------

int TPivotGrid::RowHeight() const { return fontMetrics().height() + 8; }

int TPivotGrid::alturaFaixa() const { return fontMetrics().height() + 14; }

int TPivotGrid::alturaFaixaFiltro() const
{
    if (!OptionsView.FilterFields)
        return 0;
    // The separator takes 5 pixels; paintEvent draws its line on the middle one, at alturaFaixa()
    // + 2.
    return alturaFaixa() + (OptionsView.FilterSeparator ? 5 : 0);
}

int TPivotGrid::niveisCabecalho() const
{
    const TPivotGridData& d = Data();
    const int nc = int(d.Campos(TPivotGridData::eColunas).size());
    // One level per column field, plus one for the data captions when there are several: two
    // column fields and three data fields give 3. One level remains without column fields, for the
    // single data caption or "Total Geral".
    return std::max(1, nc + (d.CamposDados().size() > 1 ? 1 : 0));
}

int TPivotGrid::HeaderHeight() const
{
    // The taller side decides. With strips of 30 and rows of 24, all areas shown and one header
    // level, the right side needs 30 + 24 = 54 and the left 30 + 30 = 60, so the header is 60
    // high.
    const int direita = (OptionsView.ColumnFields ? alturaFaixa() : 0) + niveisCabecalho() * RowHeight();
    const int esquerda = (OptionsView.DataFields ? alturaFaixa() : 0) + (OptionsView.RowFields ? alturaFaixa() : 0);
    return std::max(direita, esquerda);
}

int TPivotGrid::topoLinhas() const { return alturaFaixaFiltro() + HeaderHeight(); }

int TPivotGrid::RowHeaderWidth() const
{
    const TPivotGridData& d = Data();
    const auto& campos = d.Campos(TPivotGridData::eLinhas);
    int largura = 0;
    // Deeper levels start further in, so the indent counts as part of the width: a field 100 wide
    // on the third level needs 100 + 2 * 16 = 132.
    for (size_t i = 0; i < campos.size(); ++i)
        largura = std::max(largura, campos[i]->Width() + int(i) * RecuoNivelPivot);
    // The field headers above the rows need their room too.
    if (OptionsView.RowFields) {
        int chips = 8;
        for (TPivotGridField* f : campos)
            chips += fontMetrics().horizontalAdvance(f->Caption()) + 22;
        largura = std::max(largura, chips);
    }
    return std::max(largura + TamanhoBotao + 12, 140);
}

int TPivotGrid::DataColumnWidth(int coluna) const
{
    garantirCalculo();
    // The widths carry the version of m_data they were measured for. Folding works on m_data
    // without passing through the calculation, so a new version is noticed here, on the next
    // query.
    if (m_versaoLarguras != m_data.Versao())
        const_cast<TPivotGrid*>(this)->medirColunas();
    return coluna >= 0 && coluna < int(m_larguras.size()) ? m_larguras[size_t(coluna)] : 100;
}

void TPivotGrid::medirColunas()
{
    // Each data column as wide as its field asks and its widest figure (totals are bold); a
    // long list is measured on its first rows and its grand total.
    const TPivotGridData& d = m_data;
    const int n = int(d.Colunas().size()) * std::max<int>(1, int(d.CamposDados().size()));
    QFont negrito = font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    const int linhas = int(d.Linhas().size());
    m_versaoLarguras = d.Versao();
    m_larguras.assign(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        const auto [item, dado] = ColunaDados(c);
        Q_UNUSED(item);
        int largura = d.CamposDados().empty() ? 100 : d.CamposDados()[size_t(dado)]->Width();
        if (d.CamposDados().size() > 1)
            largura = std::max(largura, fm.horizontalAdvance(d.CamposDados()[size_t(dado)]->Caption()) + 14);
        for (int l = 0; l < linhas; ++l) {
            // With 5000 rows, l jumps from 1000 to 4999 and the loop ends after it: rows 0 to 999
            // and the last one are measured. With 1001 rows, row 1000 is the last one anyway and
            // no jump is needed.
            if (l == 1000 && linhas > 1001)
                l = linhas - 1;
            largura = std::max(largura, fm.horizontalAdvance(CellText(l, c)) + 14);
        }
        m_larguras[size_t(c)] = std::max(largura, 40);
    }
}

int TPivotGrid::xColuna(int coluna) const
{
    // Starts at 0 for the first data column and leaves out row header and scrolling. Passing
    // DataColumnCount() gives the whole content width, which larguraConteudo relies on.
    int x = 0;
    for (int c = 0; c < coluna; ++c)
        x += DataColumnWidth(c);
    return x;
}

int TPivotGrid::larguraConteudo() const { return xColuna(DataColumnCount()); }

void TPivotGrid::atualizarGeometria()
{
    const TPivotGridData& d = Data();
    // Remembers the version these ranges belong to, so that paintEvent can tell when they are out
    // of date.
    m_versaoGeometria = d.Versao();
    const int linhas = int(d.Linhas().size());
    const int visiveis = std::max(1, (viewport()->height() - topoLinhas()) / RowHeight());
    // The vertical bar counts rows and the horizontal one pixels. 100 rows with 8 in sight give
    // the range 0 to 92, so the last page is full.
    verticalScrollBar()->setRange(0, std::max(0, linhas - visiveis));
    verticalScrollBar()->setPageStep(visiveis);
    const int area = std::max(1, viewport()->width() - RowHeaderWidth());
    horizontalScrollBar()->setRange(0, std::max(0, larguraConteudo() - area));
    horizontalScrollBar()->setPageStep(area);
    horizontalScrollBar()->setSingleStep(20);
}

void TPivotGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    atualizarGeometria();
}

// Field strips and headers do not all move with the content, so the picture cannot be shifted as a
// block; paintEvent reads the bars and draws it again.
void TPivotGrid::scrollContentsBy(int, int) { viewport()->update(); }

std::vector<TPivotGrid::TFaixaCampos> TPivotGrid::faixas() const
{
    std::vector<TFaixaCampos> r;
    const int h = alturaFaixa();
    const int larguraLinhas = RowHeaderWidth();
    const int topoCabecalho = alturaFaixaFiltro();
    const int altura = HeaderHeight();
    // Lays the captions out from left to right, starting 4 pixels in and with 4 pixels between
    // them. A strip without fields is returned too: it remains a drop target and paintEvent writes
    // a hint in it.
    auto faixa = [&](TPivotGridFieldArea area, QRect rect) {
        TFaixaCampos f{area, rect, {}};
        int x = rect.left() + 4;
        for (TPivotGridField* campo : FieldsOfArea(area)) {
            const int w = fontMetrics().horizontalAdvance(campo->Caption()) + 18;
            f.chips.push_back({campo, QRect(x, rect.top() + 4, w, h - 8)});
            x += w + 4;
        }
        r.push_back(std::move(f));
    };
    if (OptionsView.FilterFields)
        faixa(faFilter, QRect(0, 0, viewport()->width(), h));
    if (OptionsView.DataFields)
        faixa(faData, QRect(0, topoCabecalho, larguraLinhas, h));
    if (OptionsView.RowFields)
        faixa(faRow, QRect(0, topoCabecalho + altura - h, larguraLinhas, h));
    // The column strip lies right above the header levels. When the left side is the taller one
    // the spare room stays on top: with a header of 60, one level of 24 and a strip of 30, it
    // starts 60 - 24 - 30 = 6 pixels down.
    if (OptionsView.ColumnFields)
        faixa(faColumn, QRect(larguraLinhas, topoCabecalho + altura - niveisCabecalho() * RowHeight() - h,
                              std::max(0, viewport()->width() - larguraLinhas), h));
    return r;
}

std::vector<TPivotGrid::TCelulaCabecalho> TPivotGrid::cabecalhosColunas() const
{
    // Walks the column items once from left to right. Each item adds its own cell, while the cell
    // of an ancestor is widened as long as neighbouring items share it. Rectangles start at 0, 0
    // at the first data column and the first level.
    const TPivotGridData& d = Data();
    std::vector<TCelulaCabecalho> r;
    const int nc = int(d.Campos(TPivotGridData::eColunas).size());
    const int nd = int(d.CamposDados().size());
    const int ndc = std::max(1, nd);
    const int rh = RowHeight();
    const int niveis = niveisCabecalho();
    const int alturaCampos = nc > 0 ? nc * rh : (nd > 1 ? 0 : rh);
    std::vector<int> ultimo(size_t(std::max(nc, 1)), -1); // last cell per level
    // The node shown by the cell remembered in ultimo at the same level. Both are needed: a cell
    // grows only when the next item has the same ancestor there.
    std::vector<int> ancestralUltimo(size_t(std::max(nc, 1)), -1);
    int x = 0;
    const auto& colunas = d.Colunas();
    for (int k = 0; k < int(colunas.size()); ++k) {
        const TPivotGridData::TItem& item = colunas[size_t(k)];
        int w = 0;
        for (int j = 0; j < ndc; ++j)
            w += DataColumnWidth(k * ndc + j);
        if (nc == 0) {
            // With several data fields nothing is added here, because the captions added at the
            // end of the loop fill the only level.
            if (nd <= 1)
                r.push_back({QRect(x, 0, w, rh), nd == 1 ? d.CamposDados()[0]->Caption() : u"Total Geral"_s, k, false, true, true});
        } else if (item.Tipo == TPivotGridData::itTotalGeral) {
            // The grand total covers the levels of all column fields and ends the open ancestor
            // cells, so none is widened across it.
            r.push_back({QRect(x, 0, w, alturaCampos), u"Total Geral"_s, k, false, true, true});
            std::fill(ultimo.begin(), ultimo.end(), -1);
        } else {
            // The ancestors of the item's node, from the first level down.
            std::vector<int> caminho(size_t(item.Nivel + 1));
            // The walk goes upwards but writes by level: for a node on level 2, entries 2, 1 and 0
            // are filled in that order, until node 0 ends it.
            for (int no = item.No; no > 0; no = d.No(TPivotGridData::eColunas, no).Pai)
                caminho[size_t(d.No(TPivotGridData::eColunas, no).Nivel)] = no;
            for (int l = 0; l <= item.Nivel; ++l) {
                const int no = caminho[size_t(l)];
                const bool propria = l == item.Nivel;
                if (propria) {
                    const bool total = item.Tipo == TPivotGridData::itTotal;
                    const bool temFilhos = !d.No(TPivotGridData::eColunas, no).Filhos.empty();
                    // The item's own cell also covers the levels below it: with three column
                    // fields, an item on level 1 is 3 - 1 = 2 rows high. Its button is drawn as
                    // folded here and as open in the ancestor cells below. Totals get no button.
                    r.push_back({QRect(x, l * rh, w, (nc - l) * rh),
                                 total ? u"Total "_s + d.TextoNo(TPivotGridData::eColunas, no) : d.TextoNo(TPivotGridData::eColunas, no),
                                 k, !total && temFilhos, false, total});
                    // This cell closes its level and the deeper ones, so the next item has to
                    // start new ancestor cells there.
                    ultimo[size_t(l)] = -1;
                    for (int m = l + 1; m < nc; ++m)
                        ultimo[size_t(m)] = -1;
                } else if (ultimo[size_t(l)] >= 0 && ancestralUltimo[size_t(l)] == no &&
                           r[size_t(ultimo[size_t(l)])].rect.right() + 1 == x) {
                    // QRect::right() is left + width - 1, hence the + 1 in the test and the - 1
                    // here. A cell at 0 with width 100, followed by an item at 100 with width 60,
                    // gets the right edge 159 and so the width 160.
                    r[size_t(ultimo[size_t(l)])].rect.setRight(x + w - 1);
                } else {
                    // k stays that of the first item below the ancestor, even when the cell grows
                    // later. mousePressEvent climbs from that item to find the ancestor's node.
                    r.push_back({QRect(x, l * rh, w, rh), d.TextoNo(TPivotGridData::eColunas, no), k, true, true, false});
                    ultimo[size_t(l)] = int(r.size()) - 1;
                    ancestralUltimo[size_t(l)] = no;
                }
            }
        }
        if (nd > 1)
            for (int j = 0; j < nd; ++j) {
                const int wc = DataColumnWidth(k * ndc + j);
                // The difference of the two xColuna values is the caption's offset inside its
                // item: with columns of 80 and 60, the second caption starts at x + 80.
                r.push_back({QRect(x + xColuna(k * ndc + j) - xColuna(k * ndc), (niveis - 1) * rh, wc, rh),
                             d.CamposDados()[size_t(j)]->Caption(), k, false, true, item.Tipo != TPivotGridData::itValor});
            }
        x += w;
    }
    return r;
}

std::vector<TPivotGrid::TCabecalhoColuna> TPivotGrid::ColumnHeaders() const
{
    std::vector<TCabecalhoColuna> r;
    const int rh = RowHeight();
    const int n = DataColumnCount();
    // Holds the start of each column and, at the end, the total width: widths of 80, 60 and 100
    // give 0, 80, 140, 240. For x = 139 upper_bound stops at 140, index 2, and the column is 2 - 1
    // = 1. The last pixel of a cell is looked up, not the one after it, which would belong to the
    // next column.
    std::vector<int> inicios(size_t(n) + 1, 0);
    for (int c = 0; c < n; ++c)
        inicios[size_t(c) + 1] = inicios[size_t(c)] + DataColumnWidth(c);
    auto coluna = [&](int x) {
        return int(std::upper_bound(inicios.begin(), inicios.end(), x) - inicios.begin()) - 1;
    };
    for (const TCelulaCabecalho& c : cabecalhosColunas())
        r.push_back({c.rect.top() / rh, (c.rect.top() + c.rect.height()) / rh - 1, coluna(c.rect.left()),
                     coluna(c.rect.left() + c.rect.width() - 1), c.texto, c.total});
    return r;
}

QString TPivotGrid::textoLinha(int linha) const
{
    const TPivotGridData& d = Data();
    // The row is not checked here: the caller must pass an index inside Linhas().
    return d.TextoItem(TPivotGridData::eLinhas, d.Linhas()[size_t(linha)]);
}

// ---- painting -----------------------------------------------------------------------------------------

void TPivotGrid::pintarChip(QPainter& p, const TChip& chip) const
{
    p.save();
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Button));
    p.drawRoundedRect(QRectF(chip.rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(palette().color(QPalette::ButtonText));
    QString texto = chip.campo->Caption();
    // The asterisk tells the user that a filter is active on this field.
    if (chip.campo->FilterActive())
        texto += u" *"_s;
    p.drawText(chip.rect.adjusted(8, 0, -4, 0), int(Qt::AlignVCenter | Qt::AlignLeft), texto);
    p.restore();
}

void TPivotGrid::paintEvent(QPaintEvent*)
{
    const TPivotGridData& d = Data();
    // Rows or widths may have changed since the scroll ranges were set. Without this, painting
    // could start from a bar position beyond the last row.
    if (m_versaoGeometria != d.Versao())
        atualizarGeometria();
    QPainter p(viewport());
    const QPalette& pal = palette();
    const QColor linhas = pal.color(QPalette::Mid).lighter(130);
    const QColor cabecalho = pal.color(QPalette::Button);
    const QColor total = QColor::fromRgb(0xF2, 0xF4, 0xF7);
    const int rh = RowHeight();
    const int lw = RowHeaderWidth();
    const int hx = horizontalScrollBar()->value();
    const int topo = topoLinhas();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));

    // Field-header areas.
    QFont negrito = font();
    negrito.setBold(true);
    for (const TFaixaCampos& f : faixas()) {
        p.fillRect(f.rect, pal.color(QPalette::Window));
        if (f.chips.empty()) {
            p.setPen(pal.color(QPalette::PlaceholderText));
            p.drawText(f.rect.adjusted(8, 0, -4, 0), int(Qt::AlignVCenter | Qt::AlignLeft),
                       u"Arraste aqui os "_s + dicaArea(f.area).toLower());
        }
        for (const TChip& c : f.chips)
            pintarChip(p, c);
    }
    // Where a dragged header would land.
    if (m_arrastando && m_campoArrastado) {
        if (const auto destino = destinoArrasto(m_posicaoArrasto)) {
            for (const TFaixaCampos& f : faixas()) {
                if (f.area != destino->first)
                    continue;
                // destinoArrasto counts positions without the dragged header, so it is skipped
                // here too. With headers A, B and C and A dragged to position 1, B is passed, the
                // loop stops at C and the mark is drawn just after B.
                int x = f.rect.left() + 2, i = 0;
                for (const TChip& c : f.chips) {
                    if (c.campo == m_campoArrastado)
                        continue;
                    if (i++ == destino->second)
                        break;
                    x = c.rect.right() + 3;
                }
                p.fillRect(QRect(x, f.rect.top() + 3, 2, f.rect.height() - 6), pal.color(QPalette::Highlight));
            }
        }
    }
    if (OptionsView.FilterFields && OptionsView.FilterSeparator) {
        p.setPen(linhas);
        p.drawLine(0, alturaFaixa() + 2, viewport()->width(), alturaFaixa() + 2);
    }

    // Column headers.
    const int yCab = topo - niveisCabecalho() * rh;
    p.save();
    // Headers scrolled to the left would otherwise be painted over the corner above the row
    // headers.
    p.setClipRect(QRect(lw, yCab, viewport()->width() - lw, niveisCabecalho() * rh));
    for (const TCelulaCabecalho& c : cabecalhosColunas()) {
        QRect r = c.rect.translated(lw - hx, yCab);
        p.fillRect(r, cabecalho);
        p.setPen(linhas);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::ButtonText));
        p.setFont(c.total ? negrito : font());
        QRect texto = r.adjusted(6, 0, -6, 0);
        if (c.botao) {
            // HitTest computes this same rectangle, so the two must change together. The smaller
            // of cell and row height keeps the button in the first row of a cell that spans
            // several levels.
            const QRect b(texto.left(), r.top() + (std::min(r.height(), rh) - TamanhoBotao) / 2, TamanhoBotao, TamanhoBotao);
            pintarBotao(p, b, c.expandido, pal.color(QPalette::ButtonText));
            texto.setLeft(b.right() + 5);
        }
        p.drawText(texto, int(Qt::AlignVCenter | Qt::AlignLeft), fontMetrics().elidedText(c.texto, Qt::ElideRight, texto.width()));
    }
    p.restore();
    p.setFont(font());
    // The corner above the row headers.
    if (!OptionsView.RowFields && !OptionsView.DataFields)
        p.fillRect(QRect(0, alturaFaixaFiltro(), lw, HeaderHeight()), pal.color(QPalette::Window));

    // Rows.
    const auto& itens = d.Linhas();
    const int primeira = verticalScrollBar()->value();
    const int colunas = DataColumnCount();
    for (int i = primeira; i < int(itens.size()); ++i) {
        const int y = topo + (i - primeira) * rh;
        // Painting starts at the first row in sight and ends below the viewport, so a long list
        // costs no more than the rows shown.
        if (y > viewport()->height())
            break;
        const TPivotGridData::TItem& item = itens[size_t(i)];
        // True for totals and for open groups, which are drawn in bold. A folded group looks like
        // a plain row, apart from its button.
        const bool grupo = item.Tipo != TPivotGridData::itValor ||
                           (!d.No(TPivotGridData::eLinhas, item.No).Filhos.empty() &&
                            d.No(TPivotGridData::eLinhas, item.No).Expandido);
        const bool totalLinha = item.Tipo != TPivotGridData::itValor;
        // Row header.
        const QRect cab(0, y, lw, rh);
        p.fillRect(cab, totalLinha ? cabecalho.darker(104) : cabecalho);
        p.setPen(linhas);
        p.drawLine(cab.bottomLeft(), cab.bottomRight());
        p.drawLine(cab.topRight(), cab.bottomRight());
        p.setPen(pal.color(QPalette::ButtonText));
        p.setFont(grupo ? negrito : font());
        // Level 2 gives 6 + 2 * 16 = 38. A negative level is raised to 0, as it would pull the
        // text left of the margin.
        const int recuo = 6 + std::max(0, item.Nivel) * RecuoNivelPivot;
        QRect texto = cab.adjusted(recuo, 0, -4, 0);
        const auto& no = d.No(TPivotGridData::eLinhas, item.No);
        if (item.Tipo == TPivotGridData::itValor && !no.Filhos.empty()) {
            const QRect b(texto.left(), y + (rh - TamanhoBotao) / 2, TamanhoBotao, TamanhoBotao);
            pintarBotao(p, b, no.Expandido, pal.color(QPalette::ButtonText));
            texto.setLeft(b.right() + 5);
        } else if (item.Tipo == TPivotGridData::itValor) {
            // A row without children leaves the room of the button free, so its text lines up with
            // that of its siblings to within a pixel.
            texto.setLeft(texto.left() + TamanhoBotao + 5);
        }
        p.drawText(texto, int(Qt::AlignVCenter | Qt::AlignLeft), fontMetrics().elidedText(textoLinha(i), Qt::ElideRight, texto.width()));
        // Cells.
        p.save();
        // The row header is already painted at this point; the clip keeps a column that is partly
        // scrolled out from covering it.
        p.setClipRect(QRect(lw, topo, viewport()->width() - lw, viewport()->height() - topo));
        int x = lw - hx;
        for (int c = 0; c < colunas; ++c) {
            const int w = DataColumnWidth(c);
            if (x > viewport()->width())
                break;
            // Columns hidden on the left still advance x but are not drawn, so CellText is asked
            // for columns in sight only.
            if (x + w >= lw) {
                const QRect r(x, y, w, rh);
                const auto [k, dado] = ColunaDados(c);
                Q_UNUSED(dado);
                const bool totalColuna = d.Colunas()[size_t(k)].Tipo != TPivotGridData::itValor;
                const bool focada = i == m_linhaFocada && c == m_colunaFocada;
                // The focus colour takes precedence over the shading of totals. When the grid
                // loses the keyboard the cell stays marked, in a paler tone.
                if (focada)
                    p.fillRect(r, pal.color(hasFocus() ? QPalette::Highlight : QPalette::Midlight));
                else if (totalLinha || totalColuna || grupo)
                    p.fillRect(r, total);
                p.setPen(linhas);
                p.drawLine(r.topRight(), r.bottomRight());
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.setPen(focada && hasFocus() ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
                p.setFont(totalLinha || totalColuna || grupo ? negrito : font());
                p.drawText(r.adjusted(4, 0, -6, 0), int(Qt::AlignVCenter | Qt::AlignRight), CellText(i, c));
            }
            x += w;
        }
        p.restore();
        p.setFont(font());
    }
}

// ---- input -----------------------------------------------------------------------------------------------

TPivotGrid::THitInfo TPivotGrid::HitTest(const QPoint& pos) const
{
    THitInfo h;
    const TPivotGridData& d = Data();
    for (const TFaixaCampos& f : faixas()) {
        if (!f.rect.contains(pos))
            continue;
        h.AreaCampos = f.area;
        h.Area = haAreaCampos;
        for (const TChip& c : f.chips)
            if (c.rect.contains(pos)) {
                h.Area = haCampo;
                h.Campo = c.campo;
            }
        // A strip ends the search even between two headers: Area then names the strip and Campo
        // stays unset.
        return h;
    }
    const int rh = RowHeight();
    const int lw = RowHeaderWidth();
    const int topo = topoLinhas();
    const int yCab = topo - niveisCabecalho() * rh;
    const int hx = horizontalScrollBar()->value();
    if (pos.y() >= yCab && pos.y() < topo && pos.x() >= lw) {
        for (const TCelulaCabecalho& c : cabecalhosColunas()) {
            const QRect r = c.rect.translated(lw - hx, yCab);
            if (!r.contains(pos))
                continue;
            h.Area = haCabecalhoColuna;
            h.Eixo = TPivotGridData::eColunas;
            // The first data column of the item: item 2 with three data fields gives column 6.
            h.Coluna = c.item * std::max<int>(1, int(d.CamposDados().size()));
            const QRect b(r.left() + 6, r.top() + (std::min(r.height(), rh) - TamanhoBotao) / 2, TamanhoBotao, TamanhoBotao);
            // The button reacts within a margin of 2 pixels around what is drawn.
            if (c.botao && b.adjusted(-2, -2, 2, 2).contains(pos))
                h.Area = haBotaoExpandir;
            return h;
        }
        return h;
    }
    // Has to come before the division below, which rounds towards zero: 10 pixels above the rows,
    // -10 / 24 gives 0 and would pass for the first row in sight.
    if (pos.y() < topo)
        return h;
    const int linha = verticalScrollBar()->value() + (pos.y() - topo) / rh;
    if (linha >= int(d.Linhas().size()))
        return h;
    h.Linha = linha;
    if (pos.x() < lw) {
        h.Area = haCabecalhoLinha;
        h.Eixo = TPivotGridData::eLinhas;
        const TPivotGridData::TItem& item = d.Linhas()[size_t(linha)];
        const int y = topo + (linha - verticalScrollBar()->value()) * rh;
        const QRect b(6 + std::max(0, item.Nivel) * RecuoNivelPivot, y + (rh - TamanhoBotao) / 2, TamanhoBotao, TamanhoBotao);
        if (item.Tipo == TPivotGridData::itValor && !d.No(TPivotGridData::eLinhas, item.No).Filhos.empty() &&
            b.adjusted(-2, -2, 2, 2).contains(pos))
            h.Area = haBotaoExpandir;
        return h;
    }
    int x = lw - hx;
    for (int c = 0; c < DataColumnCount(); ++c) {
        const int w = DataColumnWidth(c);
        if (pos.x() >= x && pos.x() < x + w) {
            h.Area = haCelula;
            h.Coluna = c;
            return h;
        }
        x += w;
    }
    // Right of the last column the row is known but Area keeps its initial value, so callers must
    // test Area before using Linha.
    return h;
}

void TPivotGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const THitInfo h = HitTest(event->position().toPoint());
    TPivotGridData& d = Data();
    if (h.Area == haBotaoExpandir) {
        if (h.Eixo == TPivotGridData::eLinhas) {
            // A copy, so that nothing here refers into Linhas() while Expandir changes the rows.
            const TPivotGridData::TItem item = d.Linhas()[size_t(h.Linha)];
            d.Expandir(TPivotGridData::eLinhas, item.No, !d.No(TPivotGridData::eLinhas, item.No).Expandido);
        } else {
            // A header button belongs to the node of its level: found from the item under it.
            for (const TCelulaCabecalho& c : cabecalhosColunas()) {
                const QRect r = c.rect.translated(RowHeaderWidth() - horizontalScrollBar()->value(),
                                                  topoLinhas() - niveisCabecalho() * RowHeight());
                if (!c.botao || !r.contains(event->position().toPoint()))
                    continue;
                int no = d.Colunas()[size_t(c.item)].No;
                const int nivel = c.rect.top() / RowHeight();
                // The item under a header cell is often deeper than the cell. From an item on
                // level 2 and a cell on level 0, the walk goes up twice and stops at the node the
                // cell shows.
                while (no > 0 && d.No(TPivotGridData::eColunas, no).Nivel > nivel)
                    no = d.No(TPivotGridData::eColunas, no).Pai;
                d.Expandir(TPivotGridData::eColunas, no, !d.No(TPivotGridData::eColunas, no).Expandido);
                // The cells being walked were built before the fold and no longer fit the columns,
                // so the loop must end here.
                break;
            }
        }
        m_linhaFocada = std::min(m_linhaFocada, int(d.Linhas().size()) - 1);
        m_colunaFocada = std::min(m_colunaFocada, DataColumnCount() - 1);
        atualizarGeometria();
        viewport()->update();
        return;
    }
    if (h.Area == haCampo) {
        // The press only notes the header and the point. mouseMoveEvent starts the drag once the
        // pointer has gone far enough, so a simple click moves no field.
        m_campoArrastado = h.Campo;
        m_inicioArrasto = event->position().toPoint();
        m_arrastando = false;
        return;
    }
    if (h.Area == haCelula)
        SetFocusedCell(h.Linha, h.Coluna);
    else if (h.Area == haCabecalhoLinha)
        SetFocusedCell(h.Linha, std::max(m_colunaFocada, 0));
}

bool TPivotGrid::MoverCampo(TPivotGridField* campo, TPivotGridFieldArea area, int posicao)
{
    if (!campo || !campo->AreaAllowed(area))
        return false;
    std::vector<TPivotGridField*> ordem = FieldsOfArea(area);
    // The field is taken out first, so posicao counts the other fields, as destinoArrasto does:
    // moving A in A, B, C to position 1 gives B, A, C. For a field from another area nothing is
    // removed.
    ordem.erase(std::remove(ordem.begin(), ordem.end(), campo), ordem.end());
    posicao = std::clamp(posicao, 0, int(ordem.size()));
    ordem.insert(ordem.begin() + posicao, campo);
    // Area, visibility and indexes belong together, so EndUpdate computes once with all of them in
    // place. The indexes of the whole area are written because numerarAreas sorts by them.
    BeginUpdate();
    campo->SetArea(area);
    campo->SetVisible(true);
    for (size_t i = 0; i < ordem.size(); ++i)
        ordem[i]->SetAreaIndex(int(i));
    EndUpdate();
    return true;
}

std::optional<std::pair<TPivotGridFieldArea, int>> TPivotGrid::destinoArrasto(const QPoint& pos) const
{
    for (const TFaixaCampos& f : faixas()) {
        if (!f.rect.contains(pos))
            continue;
        // A strip the field may not enter gives no target, which mouseMoveEvent shows with the
        // forbidden cursor.
        if (!m_campoArrastado || !m_campoArrastado->AreaAllowed(f.area))
            return std::nullopt;
        // Before the first header whose middle lies right of the point; the dragged one itself
        // does not count.
        int posicao = 0;
        for (const TChip& c : f.chips) {
            if (c.campo == m_campoArrastado)
                continue;
            if (pos.x() < c.rect.center().x())
                break;
            ++posicao;
        }
        // The position lies between 0 and the number of other headers, so MoverCampo can insert
        // there directly.
        return std::pair{f.area, posicao};
    }
    return std::nullopt;
}

void TPivotGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_campoArrastado || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    // Small movements during a click do not count as a drag. Once it has begun the distance is no
    // longer tested, so coming back near the start does not end it.
    if (!m_arrastando && (pos - m_inicioArrasto).manhattanLength() < QApplication::startDragDistance())
        return;
    m_arrastando = true;
    m_posicaoArrasto = pos;
    viewport()->setCursor(destinoArrasto(pos) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    viewport()->update();
}

void TPivotGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const bool arrastando = m_arrastando;
    QPointer<TPivotGridField> campo = m_campoArrastado;
    // The state is cleared before the returns below, so that each release ends the drag, whichever
    // button was let go.
    m_campoArrastado = nullptr;
    m_arrastando = false;
    viewport()->unsetCursor();
    if (!arrastando || !campo || event->button() != Qt::LeftButton)
        return;
    // destinoArrasto reads the dragged field from the member, so it is put back for this one call
    // and cleared again before MoverCampo recalculates and notifies listeners.
    m_campoArrastado = campo;
    const auto destino = destinoArrasto(event->position().toPoint());
    m_campoArrastado = nullptr;
    if (destino)
        MoverCampo(campo, destino->first, destino->second);
    viewport()->update();
}

void TPivotGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const THitInfo h = HitTest(event->position().toPoint());
    if (h.Area == haCelula) {
        // The focus moves first, so the handler finds the clicked cell as the focused one.
        SetFocusedCell(h.Linha, h.Coluna);
        if (OnDblClick)
            OnDblClick(this);
    }
}

void TPivotGrid::keyPressEvent(QKeyEvent* event)
{
    const TPivotGridData& d = Data();
    const int linhas = int(d.Linhas().size());
    const int pagina = std::max(1, (viewport()->height() - topoLinhas()) / RowHeight());
    // Without a focus the movement starts from cell 0, 0. On an empty grid Down and End yield -1,
    // which SetFocusedCell takes as no focus.
    int l = std::max(m_linhaFocada, 0), c = std::max(m_colunaFocada, 0);
    switch (event->key()) {
    case Qt::Key_Up: l = std::max(0, l - 1); break;
    case Qt::Key_Down: l = std::min(linhas - 1, l + 1); break;
    case Qt::Key_Left: c = std::max(0, c - 1); break;
    case Qt::Key_Right: c = std::min(DataColumnCount() - 1, c + 1); break;
    case Qt::Key_PageUp: l = std::max(0, l - pagina); break;
    case Qt::Key_PageDown: l = std::min(linhas - 1, l + pagina); break;
    case Qt::Key_Home: c = 0; if (event->modifiers() & Qt::ControlModifier) l = 0; break;
    case Qt::Key_End: c = DataColumnCount() - 1; if (event->modifiers() & Qt::ControlModifier) l = linhas - 1; break;
    case Qt::Key_Plus: case Qt::Key_Minus:
        if (m_linhaFocada >= 0) {
            // Plus opens and minus folds whatever the present state, while the button toggles it.
            // Total rows are left alone.
            const TPivotGridData::TItem item = d.Linhas()[size_t(m_linhaFocada)];
            if (item.Tipo == TPivotGridData::itValor)
                Data().Expandir(TPivotGridData::eLinhas, item.No, event->key() == Qt::Key_Plus);
            atualizarGeometria();
            viewport()->update();
        }
        return;
    case Qt::Key_Return: case Qt::Key_Enter:
        if (OnDblClick && m_linhaFocada >= 0)
            OnDblClick(this);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    SetFocusedCell(l, c);
}

QMenu* TPivotGrid::CriarMenuCampo(TPivotGridField* campo)
{
    // campo may be null, for a click on the free part of a strip; then only hidden fields are
    // offered and the menu can stay empty. The menu is a child of the grid, and the caller decides
    // when it is deleted.
    auto* menu = new QMenu(this);
    if (campo) {
        for (TPivotGridFieldArea area : {faRow, faColumn, faData, faFilter}) {
            if (area == campo->Area() || !campo->AreaAllowed(area))
                continue;
            // Only the area is set; numerarAreas then places the field by the index it already
            // had. The captures are copies, because the action runs after this loop has ended.
            menu->addAction(u"Mover para "_s + nomeArea(area), this, [this, campo, area] {
                BeginUpdate();
                campo->SetArea(area);
                EndUpdate();
            });
        }
        menu->addAction(u"Ocultar campo"_s, this, [this, campo] {
            BeginUpdate();
            campo->SetVisible(false);
            EndUpdate();
        });
        if (campo->Area() != faData) {
            QMenu* filtro = menu->addMenu(u"Filtrar valores"_s);
            filtro->addAction(u"(Todos)"_s, this, [this, campo] {
                BeginUpdate();
                campo->FilterClear();
                EndUpdate();
            });
            filtro->addSeparator();
            for (const auto& [valor, texto] : Data().ValoresCampo(campo)) {
                QAction* a = filtro->addAction(texto.isEmpty() ? u"(Vazio)"_s : texto);
                a->setCheckable(true);
                // Set before toggled is connected; otherwise building the menu would already
                // change the filter and recalculate once per checked value.
                a->setChecked(campo->FilterPasses(valor));
                // valor refers to an entry of the list walked here, which is gone when the action
                // is triggered, so the handler keeps its own copy.
                const QVariant v = valor;
                connect(a, &QAction::toggled, this, [this, campo, v](bool marcado) {
                    BeginUpdate();
                    campo->FilterExclude(v, !marcado);
                    EndUpdate();
                });
            }
        }
    }
    // Hidden fields can come back.
    QList<TPivotGridField*> ocultos;
    // A field with Hidden() set is left out, so the user cannot bring it back from this menu.
    for (TPivotGridField* f : m_campos)
        if (!f->Visible() && !f->Hidden())
            ocultos << f;
    if (!ocultos.isEmpty()) {
        menu->addSeparator();
        QMenu* mostrar = menu->addMenu(u"Mostrar campo"_s);
        for (TPivotGridField* f : ocultos)
            mostrar->addAction(f->Caption(), this, [this, f] {
                BeginUpdate();
                f->SetVisible(true);
                EndUpdate();
            });
    }
    return menu;
}

void TPivotGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const THitInfo h = HitTest(event->pos());
    if (h.Area != haCampo && h.Area != haAreaCampos)
        return;
    QMenu* menu = CriarMenuCampo(h.Campo);
    // popup returns at once, so the menu has to delete itself when it closes. An empty one is not
    // shown and would not be closed, hence the explicit delete below.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}
