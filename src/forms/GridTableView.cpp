/*
 * Keeps the columns, focused column, scroll position and incremental search of a grid view, and
 * funnels its changes into one changed signal. What the data controller and the summaries report
 * passes through Changed too, which emits at once or, between BeginUpdate and EndUpdate, gathers
 * the flags for a single emission. Sort orders and group indexes are stored in the columns, and
 * the controller is told of new ones through LayoutChanged. Rows and row focus belong to the
 * controller; the site supplies how many rows fit.
 */
#include "forms/GridTableView.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridSite.h"
#include "forms/GridSummary.h"

using namespace Qt::StringLiterals;

TGridTableView::TGridTableView(QObject* owner)
    : QObject(owner), m_dataController(std::make_unique<TGridDataController>(this))
{
    connect(m_dataController.get(), &TGridDataController::changed, this, [this](unsigned what) {
        // A new layout may move or regroup the rows, so a search in progress ends.
        if (what & gcLayout)
            CancelIncSearching();
        Changed(what);
    });
    connect(&m_dataController->Summary(), &TGridSummary::changed, this, [this] { Changed(gcData); });
}

TGridTableView::~TGridTableView()
{
    // Columns die with the view; they must not call back into a half-destroyed one.
    for (TGridColumn* c : m_columns)
        c->m_view = nullptr;
    // The list is emptied before the deletes, so nothing that runs during them can find a deleted
    // column in it.
    const auto colunas = m_columns;
    m_columns.clear();
    for (TGridColumn* c : colunas)
        delete c;
    // Destroyed here, not with the members: being declared first, it would otherwise go last,
    // after the fields its signals reach through Changed.
    m_dataController.reset();
}

void TGridTableView::SetSite(IGridSite* site) { m_site = site; }

QWidget* TGridTableView::SiteWidget() const { return m_site ? m_site->SiteWidget() : nullptr; }

// Virtual, so a derived view can have CreateColumn make its own kind of column.
TGridColumn* TGridTableView::novaColuna() { return new TGridColumn(this); }

void TGridTableView::adicionarColuna(TGridColumn* column)
{
    m_columns.push_back(column);
    Changed(gcStructure);
}

TGridColumn* TGridTableView::CreateColumn()
{
    TGridColumn* c = novaColuna();
    adicionarColuna(c);
    return c;
}

TGridColumn* TGridTableView::GetColumnByFieldName(const QString& fieldName) const
{
    // Case is ignored here, unlike in FindItemByName; when several columns show the same field,
    // the first is returned.
    for (TGridColumn* c : m_columns)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TGridColumn* TGridTableView::FindItemByName(const QString& name) const
{
    for (TGridColumn* c : m_columns)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

std::vector<TGridColumn*> TGridTableView::VisibleColumns() const
{
    std::vector<TGridColumn*> r;
    for (TGridColumn* c : m_columns)
        if (c->Visible() && (OptionsView.ShowGroupedColumns || c->GroupIndex() < 0))
            r.push_back(c);
    return r;
}

std::vector<TGridColumn*> TGridTableView::SortedColumns() const
{
    std::vector<TGridColumn*> r;
    for (TGridColumn* c : m_columns)
        if (c->SortOrder() != soNone)
            r.push_back(c);
    // Stable, so columns with equal indexes keep their order in the view.
    std::stable_sort(r.begin(), r.end(), [](TGridColumn* a, TGridColumn* b) { return a->SortIndex() < b->SortIndex(); });
    return r;
}

std::vector<TGridColumn*> TGridTableView::GroupedColumns() const
{
    std::vector<TGridColumn*> r;
    for (TGridColumn* c : m_columns)
        if (c->GroupIndex() >= 0)
            r.push_back(c);
    std::stable_sort(r.begin(), r.end(), [](TGridColumn* a, TGridColumn* b) { return a->GroupIndex() < b->GroupIndex(); });
    return r;
}

// Sorts by the present index, lets fixo win a tie, and writes back 0, 1, 2 and so on. With A at 0,
// B at 1 and C just set to 0 as fixo, the result is C 0, A 1, B 2.
void TGridTableView::renumerarOrdenacao(TGridColumn* fixo)
{
    std::vector<TGridColumn*> r = SortedColumns();
    std::stable_sort(r.begin(), r.end(), [fixo](TGridColumn* a, TGridColumn* b) {
        if (a->m_sortIndex != b->m_sortIndex)
            return a->m_sortIndex < b->m_sortIndex;
        return a == fixo && b != fixo;
    });
    for (size_t i = 0; i < r.size(); ++i)
        r[i]->m_sortIndex = int(i);
}

// Works like renumerarOrdenacao and also closes gaps: when group 0 of three goes, 1 and 2 become 0
// and 1.
void TGridTableView::renumerarGrupos(TGridColumn* fixo)
{
    std::vector<TGridColumn*> r = GroupedColumns();
    std::stable_sort(r.begin(), r.end(), [fixo](TGridColumn* a, TGridColumn* b) {
        if (a->m_groupIndex != b->m_groupIndex)
            return a->m_groupIndex < b->m_groupIndex;
        return a == fixo && b != fixo;
    });
    for (size_t i = 0; i < r.size(); ++i)
        r[i]->m_groupIndex = int(i);
}

void TGridTableView::ClearSorting(bool keepGroupedItems)
{
    BeginUpdate();
    for (TGridColumn* c : m_columns)
        if (!keepGroupedItems || c->GroupIndex() < 0) {
            c->m_sortOrder = soNone;
            c->m_sortIndex = -1;
        }
    // The grouped columns that kept their order close up: sort indexes 1 and 3 become 0 and 1.
    renumerarOrdenacao();
    m_dataController->LayoutChanged();
    EndUpdate();
}

void TGridTableView::ClearGrouping()
{
    BeginUpdate();
    // Sort orders are left alone, so a column that was grouped and sorted stays sorted.
    for (TGridColumn* c : m_columns)
        c->m_groupIndex = -1;
    m_dataController->LayoutChanged();
    Changed(gcStructure);
    EndUpdate();
}

void TGridTableView::moverColuna(TGridColumn* column, int index)
{
    const int atual = column->Index();
    if (atual < 0)
        return;
    // The index is the final position, counted with the column already taken out: moving A to 2 in
    // A B C D gives B C A D.
    index = std::clamp(index, 0, ColumnCount() - 1);
    if (index == atual)
        return;
    m_columns.erase(m_columns.begin() + atual);
    m_columns.insert(m_columns.begin() + index, column);
    Changed(gcStructure);
}

void TGridTableView::colunaDestruida(TGridColumn* column)
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), column);
    if (it == m_columns.end())
        return;
    const bool layout = column->GroupIndex() >= 0 || column->SortOrder() != soNone;
    // Must precede the renumbering, which would otherwise still count this column.
    m_columns.erase(it);
    m_dataController->Summary().ColunaRemovida(column);
    m_dataController->Filter().RemoveItems(column);
    // These two are plain pointers and need clearing by hand; the focused column and the selected
    // range are QPointers, which clear themselves.
    if (OptionsBehavior.IncSearchItem == column)
        OptionsBehavior.IncSearchItem = nullptr;
    if (Preview.Column == column)
        Preview.Column = nullptr;
    if (layout) {
        renumerarGrupos();
        renumerarOrdenacao();
        m_dataController->LayoutChanged();
    }
    Changed(gcStructure);
}

void TGridTableView::colunaAlterada(TGridColumn*, bool layout)
{
    if (layout)
        m_dataController->LayoutChanged();
    Changed(gcStructure);
}

// ---- controller -----------------------------------------------------------------------------------

void TGridTableView::SetFocusedColumn(TGridColumn* column)
{
    if (m_focusedColumn == column)
        return;
    m_focusedColumn = column;
    // The typed text was matched against the column being left.
    CancelIncSearching();
    Changed(gcFocus);
}

// At least 1, even without a site, so the scrolling arithmetic always has a row to work with.
int TGridTableView::VisibleRowCount() const { return m_site ? std::max(1, m_site->VisibleRowCount()) : 1; }

void TGridTableView::SetTopRowIndex(int row)
{
    // The last top row that still fills the page: 100 rows with 20 visible give 80. When all rows
    // fit, it is 0.
    const int maximo = std::max(0, m_dataController->RowCount() - VisibleRowCount());
    row = std::clamp(row, 0, maximo);
    if (row == m_topRowIndex)
        return;
    m_topRowIndex = row;
    Changed(gcFocus);
}

void TGridTableView::MakeFocusedRowVisible()
{
    const int linha = m_dataController->FocusedRowIndex();
    if (linha < 0)
        return;
    const int visiveis = VisibleRowCount();
    // With top row 10 and 20 visible, rows 10 to 29 show: row 5 makes the top 5, and row 35 makes
    // it 35 - 20 + 1 = 16.
    if (linha < m_topRowIndex)
        SetTopRowIndex(linha);
    else if (linha >= m_topRowIndex + visiveis)
        SetTopRowIndex(linha - visiveis + 1);
}

int TGridTableView::SelectedColumnCount() const
{
    if (!m_selDe || !m_selAte)
        return 0;
    const auto visiveis = VisibleColumns();
    const auto a = std::find(visiveis.begin(), visiveis.end(), m_selDe.data());
    const auto b = std::find(visiveis.begin(), visiveis.end(), m_selAte.data());
    // Hiding the column at either end empties the selection, although both ends are remembered.
    if (a == visiveis.end() || b == visiveis.end())
        return 0;
    return int(std::abs(b - a)) + 1;
}

TGridColumn* TGridTableView::SelectedColumns(int index) const
{
    const int n = SelectedColumnCount();
    if (index < 0 || index >= n)
        return nullptr;
    const auto visiveis = VisibleColumns();
    const int a = int(std::find(visiveis.begin(), visiveis.end(), m_selDe.data()) - visiveis.begin());
    const int b = int(std::find(visiveis.begin(), visiveis.end(), m_selAte.data()) - visiveis.begin());
    // Counted from the leftmost end, whichever way the range was drawn. Both ends are known to be
    // visible, as the count above was not zero.
    return visiveis[size_t(std::min(a, b) + index)];
}

void TGridTableView::SelectColumns(TGridColumn* from, TGridColumn* to)
{
    m_selDe = from;
    m_selAte = to;
    Changed(gcSelection);
}

void TGridTableView::ClearCellSelection()
{
    if (!m_selDe && !m_selAte)
        return;
    m_selDe = nullptr;
    m_selAte = nullptr;
    Changed(gcSelection);
}

// ---- incremental search ---------------------------------------------------------------------------

bool TGridTableView::IncSearch(const QString& text, bool next, bool backwards)
{
    TGridColumn* coluna = OptionsBehavior.IncSearchItem ? OptionsBehavior.IncSearchItem : m_focusedColumn.data();
    if (!coluna) {
        const auto visiveis = VisibleColumns();
        if (visiveis.empty())
            return false;
        coluna = visiveis.front();
    }
    // Asking for the next match repeats the kept text and ignores the new one.
    const QString procurado = next ? m_incSearchText : m_incSearchText + text;
    if (procurado.isEmpty())
        return false;
    TGridDataController* dc = m_dataController.get();
    const int n = dc->RowCount();
    const int inicio = std::max(0, dc->FocusedRowIndex());
    // From the focused row (the next one when asked for the next match), around the end.
    for (int k = 0; k < n; ++k) {
        // A longer text may still match the focused row, so typing starts there. The next match
        // starts one row on and tries the focused row last, so a lone match is found again.
        const int passo = next ? k + 1 : k;
        // The remainder of a negative number is negative, hence the added n: from row 2 of 10,
        // five steps back give -3 and then 7.
        const int linha = backwards ? ((inicio - passo) % n + n) % n : (inicio + passo) % n;
        const TGridRowInfo r = dc->Row(linha);
        if (!r.IsData())
            continue;
        if (dc->DisplayText(r.RecordIndex, coluna).startsWith(procurado, Qt::CaseInsensitive)) {
            m_incSearchText = procurado;
            dc->BeginUpdate();
            dc->SetFocusedRowIndex(linha);
            if (OptionsSelection.MultiSelect || dc->SelectedRowCount() > 0) {
                dc->ClearSelection();
                dc->ChangeRowSelection(linha, true);
            }
            dc->EndUpdate();
            if (m_focusedColumn != coluna)
                m_focusedColumn = coluna;
            MakeFocusedRowVisible();
            Changed(gcFocus);
            return true;
        }
    }
    return false;
}

void TGridTableView::CancelIncSearching()
{
    if (m_incSearchText.isEmpty())
        return;
    m_incSearchText.clear();
    Changed(gcFocus);
}

// ---- updates --------------------------------------------------------------------------------------

void TGridTableView::LookAndFeelChanged()
{
    if (OnLookAndFeelChanged)
        OnLookAndFeelChanged(this);
    Changed(gcStructure);
}

void TGridTableView::BeginUpdate()
{
    ++m_updateLock;
    m_dataController->BeginUpdate();
}

void TGridTableView::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored.
    if (m_updateLock == 0)
        return;
    // Released while the view is still locked, so whatever the controller now reports joins
    // m_pendente and goes out in the single signal below.
    m_dataController->EndUpdate();
    if (--m_updateLock > 0)
        return;
    // Emptied before emitting, so a slot that opens a new batch does not inherit these flags.
    const unsigned p = std::exchange(m_pendente, 0u);
    if (p)
        emit changed(p);
}

void TGridTableView::Changed(unsigned what)
{
    if (m_updateLock > 0) {
        // Flags are combined, so repeated changes of one kind are reported once.
        m_pendente |= what;
        return;
    }
    emit changed(what);
}
