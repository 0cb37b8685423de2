/*
 * Checks the keepers that remember a grid's selection, expanded groups, focus and top row by key
 * and put them back after the data is fetched again. The usual path is to arrange the view, call
 * Store, reopen the dataset, disturb the view and call Restore. Keys matter because record and row
 * indexes may change with each fetch. The fixture gives each test an open customer dataset and a
 * view bound to it, while a counting site and a logging keeper make painting and step order
 * visible.
 */
#include "GridServidor.h"

#include "forms/GridBandedTableView.h"
#include "forms/GridSite.h"
#include "forms/cxGridDBBandedTableStatus.h"
#include "forms/cxGridDBTableStatus.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A site that counts what a restore does to the painting.
class TSiteContado : public IGridSite
{
public:
    // Logs the calls in order, so a test can tell a single off and on pair from repeated
    // switching.
    void SetRedraw(bool on) override
    {
        chamadas << (on ? u"on"_s : u"off"_s);
        m_on = on;
    }
    bool Redraw() const override { return m_on; }
    // A fixed page of three rows lets the view scroll without a real widget.
    int VisibleRowCount() const override { return 3; }
    QWidget* SiteWidget() const override { return nullptr; }
    QStringList chamadas;

private:
    bool m_on = true;
};

// The keeper's steps as they run, and a restore step that raises when asked.
class TKeeperRegistrado : public TcxGridDBTableStatus
{
public:
    using TcxGridDBTableStatus::TcxGridDBTableStatus;
    // Each override logs its name before calling the base, so a step that raises still appears in
    // the list.
    void Clear() override { passos << u"Clear"_s; TcxGridDBTableStatus::Clear(); }
    void StoreSelection() override { passos << u"StoreSelection"_s; TcxGridDBTableStatus::StoreSelection(); }
    void StoreExpanded() override { passos << u"StoreExpanded"_s; TcxGridDBTableStatus::StoreExpanded(); }
    void StoreFocused() override { passos << u"StoreFocused"_s; TcxGridDBTableStatus::StoreFocused(); }
    void StoreTopRow() override { passos << u"StoreTopRow"_s; TcxGridDBTableStatus::StoreTopRow(); }
    void CollapseAll() override { passos << u"CollapseAll"_s; TcxGridDBTableStatus::CollapseAll(); }
    void RestoreSelection() override { passos << u"RestoreSelection"_s; TcxGridDBTableStatus::RestoreSelection(); }
    void RestoreFocused() override
    {
        passos << u"RestoreFocused"_s;
        // Raises before the base step runs, which leaves the focus as it was and ends the restore
        // halfway.
        if (falhar)
            throw EValidationError(u"falhou"_s);
        TcxGridDBTableStatus::RestoreFocused();
    }
    void RestoreTopRow() override { passos << u"RestoreTopRow"_s; TcxGridDBTableStatus::RestoreTopRow(); }
    QStringList passos;
    bool falhar = false;
};

class GridStatusKeeper : public TGridServidorTeste
{
protected:
    void SetUp() override
    {
        TGridServidorTeste::SetUp();
        // A skip in the base SetUp only returns from that function; without this check the dataset
        // would be opened with no server behind it.
        if (IsSkipped())
            return;
        clientes.abrir();
        colunas(view, clientes);
        dc = view.DataController();
    }
    TGridColumn* col(const QString& campo) { return view.GetColumnByFieldName(campo); }
    // Turns a key into the current record index. Look it up again after a ReOpen rather than
    // keeping the number.
    int registro(int id) { return dc->FindRecordIndexByKey(id); }
    int idFocado() { return dc->GetRecordId(dc->FocusedRecordIndex()).toInt(); }
    QList<int> idsSelecionados()
    {
        QList<int> r;
        for (int rec : dc->SelectedRecordIndexes())
            r << dc->GetRecordId(rec).toInt();
        return r;
    }

    // The dataset is declared before the view, so the view is destroyed first and never outlives
    // its data. The controller pointer comes from the view and is null until SetUp has run.
    TDataSetServidor clientes{u"dspConsultaCliente"_s, u"CLIENTE_ID"_s};
    TGridTableView view;
    TGridDataController* dc = nullptr;
};

TEST_F(GridStatusKeeper, TheTableKeeperNeedsKeyFieldNamesAndTheBandedOneDoesNot)
{
    TGridTableView semChaves;
    TcxGridDBTableStatus tabela;
    try {
        tabela.SetGridView(&semChaves);
        // Reached only if no exception came; FAIL also leaves the test at once.
        FAIL() << "sem exceção";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"KeyFieldNames não configurado!"_s);
    }
    TGridBandedTableView banded;
    TcxGridDBBandedTableStatus bandas;
    bandas.SetGridView(&banded);
    EXPECT_EQ(bandas.GridView(), &banded);
    // All four parts are on by default, so a caller has to switch off what it does not want
    // restored.
    EXPECT_TRUE(tabela.LoadSelection() && tabela.LoadExpanded() && tabela.LoadFocusedRecord() && tabela.LoadTopRecord());
    TcxGridDBTableStatus semView;
    // Storing without a view is a programming error and raises an assertion, not a validation
    // message.
    EXPECT_THROW(semView.Store(), EAssertionFailed);
}

TEST_F(GridStatusKeeper, StoreRunsItsStepsInOrder)
{
    TKeeperRegistrado k;
    k.SetGridView(&view);
    k.Store();
    EXPECT_EQ(k.passos, (QStringList{u"Clear"_s, u"StoreSelection"_s, u"StoreExpanded"_s, u"StoreFocused"_s, u"StoreTopRow"_s}));
    k.passos.clear();
    k.Restore();
    // Groups are collapsed before anything is looked up, and the top row comes last, because
    // opening groups moves the rows below them.
    EXPECT_EQ(k.passos, (QStringList{u"CollapseAll"_s, u"RestoreSelection"_s, u"RestoreFocused"_s, u"RestoreTopRow"_s}));
}

TEST_F(GridStatusKeeper, RestorePaintsOnceAtTheEndAlsoWhenAStepRaises)
{
    TSiteContado site;
    view.SetSite(&site);
    TKeeperRegistrado k;
    k.SetGridView(&view);
    k.Store();
    // Switched on only after Store, so the failure falls in the middle of Restore.
    k.falhar = true;
    EXPECT_THROW(k.Restore(), EValidationError);
    // Painting is switched on again even though the exception leaves Restore, or the grid would
    // stay frozen.
    EXPECT_EQ(site.chamadas, (QStringList{u"off"_s, u"on"_s}));
    EXPECT_FALSE(k.passos.contains(u"RestoreTopRow"_s));
    // The site is a local and the view belongs to the fixture, so it is detached before it goes
    // out of scope.
    view.SetSite(nullptr);
}

TEST_F(GridStatusKeeper, ARefreshThatRemovedTheFocusedRecordKeepsTheOtherSelections)
{
    dc->SetFocusedRecordIndex(registro(9));
    for (int id : {1, 2, 9})
        dc->ChangeRecordSelection(registro(id), true);
    TcxGridDBTableStatus k;
    k.SetGridView(&view);
    k.Store();
    ASSERT_EQ(k.SelectedRecords.Count(), 3);
    ASSERT_TRUE(k.AFocusedRow);
    EXPECT_EQ(k.AFocusedRow->KeyValues.toInt(), 9);
    // The record that is both focused and selected disappears from the next fetch, leaving 11 of
    // the 12 customers.
    clientes.AddCondition(u"#CLIENTE_ID# <> 9"_s);
    clientes.ReOpen();
    ASSERT_EQ(clientes.RecordCount(), 11);
    // The focus the grid chose by itself after the refresh. Restore cannot find key 9 and must
    // leave this choice alone.
    const int focoDaGrade = idFocado();
    k.Restore();
    EXPECT_EQ(idFocado(), focoDaGrade);
    EXPECT_EQ(idsSelecionados(), (QList<int>{1, 2}));
}

TEST_F(GridStatusKeeper, ARecordInACollapsedGroupIsFoundExpandingExactlyItsPath)
{
    col(u"ATIVO"_s)->SetGroupIndex(0);
    col(u"NASCIMENTO"_s)->SetGroupIndex(1);
    // Ana Paula (9): active, born 10/05/1990 like Ana Souza (1).
    const int linha = dc->GetRowIndexByRecordIndex(registro(9), true);
    dc->ChangeRowSelection(linha, true);
    TcxGridDBTableStatus k;
    k.SetGridView(&view);
    k.Store();
    ASSERT_EQ(k.SelectedRecords.Count(), 1);
    // Two grouping columns take levels 0 and 1, so a data row is at level 2.
    EXPECT_EQ(k.SelectedRecords.Items(0)->ALevel, 2);
    clientes.ReOpen();
    // With all groups closed the record has no visible row, so restoring the selection has to open
    // the way to it.
    dc->FullCollapse();
    // The groups as the refresh left them: finding the record opens its two groups only.
    k.SetLoadExpanded(false);
    k.Restore();
    EXPECT_EQ(idsSelecionados(), (QList<int>{9}));
    const QStringList linhas = valores(view, u"NOME"_s);
    // All rows but two are group rows: customers 9 and 1 share a birthday, so opening the path of
    // one shows both.
    EXPECT_EQ(linhas.filter(u"["_s).size(), linhas.size() - 2) << linhas.join(u" | "_s).toStdString();
    EXPECT_TRUE(linhas.contains(u"Ana Paula Souza"_s));
    EXPECT_TRUE(linhas.contains(u"Ana Souza"_s));
    // The inactive group ([Não]) stays collapsed, and the other birthdays of [Sim] too.
    int expandidos = 0;
    for (int i = 0; i < dc->RowCount(); ++i)
        expandidos += dc->Expanded(i);
    // The two are [Sim] and the birthday group inside it.
    EXPECT_EQ(expandidos, 2);
}

TEST_F(GridStatusKeeper, ExpandedGroupsAndTheTopRowComeBack)
{
    TSiteContado site;
    view.SetSite(&site);
    col(u"ATIVO"_s)->SetGroupIndex(0);
    dc->FullExpand();
    dc->Collapse(0, false); // [Não] collapsed, [Sim] open
    // Row 0 is [Não], row 1 is [Sim] and its customers start at row 2, so row 3 is the second
    // active customer.
    view.SetTopRowIndex(3);
    const int topo = dc->Row(view.TopRowIndex()).RecordIndex;
    // The key is kept, not the index, because the comparison comes after a new fetch.
    const QVariant chaveTopo = dc->GetRecordId(topo);
    TcxGridDBTableStatus k;
    k.SetGridView(&view);
    k.Store();
    // Of the two groups only one is recorded, which is enough: Restore collapses everything first
    // and then opens what was stored.
    EXPECT_EQ(k.GroupRecords.Count(), 1);
    // Keeps the controller from bringing the groups back on its own, so the result below is the
    // keeper's work.
    dc->SetSaveExpanding(false);
    clientes.ReOpen();
    dc->FullCollapse();
    view.SetTopRowIndex(0);
    k.Restore();
    EXPECT_FALSE(dc->Expanded(0));
    EXPECT_TRUE(dc->Expanded(1));
    EXPECT_EQ(dc->GetRecordId(dc->Row(view.TopRowIndex()).RecordIndex), chaveTopo);
    view.SetSite(nullptr);
}

TEST_F(GridStatusKeeper, AColumnRangeSelectionComesBackAsTheSameRange)
{
    view.OptionsSelection.MultiSelect = true;
    view.OptionsSelection.CellMultiSelect = true;
    dc->ChangeRecordSelection(registro(4), true);
    view.SelectColumns(col(u"NOME"_s), col(u"NASCIMENTO"_s));
    // The range includes both ends: from NOME to NASCIMENTO there are four columns.
    ASSERT_EQ(view.SelectedColumnCount(), 4);
    TcxGridDBTableStatus k;
    k.SetGridView(&view);
    k.Store();
    EXPECT_EQ(k.SelStartItem, col(u"NOME"_s)->Index());
    EXPECT_EQ(k.SelEndItem, col(u"NASCIMENTO"_s)->Index());
    clientes.ReOpen();
    // Drops the column range, so its return can only come from Restore.
    view.ClearCellSelection();
    k.Restore();
    ASSERT_EQ(view.SelectedColumnCount(), 4);
    EXPECT_EQ(view.SelectedColumns(0), col(u"NOME"_s));
    EXPECT_EQ(view.SelectedColumns(3), col(u"NASCIMENTO"_s));
    EXPECT_EQ(idsSelecionados(), (QList<int>{4}));
    // Without a column range nothing is selected as columns.
    view.ClearCellSelection();
    k.Store();
    // With no range both ends are -1, and the earlier range does not linger from the first Store.
    EXPECT_EQ(k.SelStartItem, -1);
    EXPECT_EQ(k.SelEndItem, -1);
}

} // namespace
