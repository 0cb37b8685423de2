/*
 * Remembers a grid's state as pairs of record key and group level instead of row indexes, so it
 * can be found again after the rows were rebuilt. Store runs the virtual steps that fill the
 * lists; Restore turns the stored pairs back into current rows through FindRecord and passes over
 * those that answer -1. The work itself is in the functions ending in Tabela, to which the keepers
 * for table and banded views forward their overrides. Columns are the exception: they are
 * remembered by index.
 */
#include "forms/cxCustomGridStatus.h"

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSite.h"
#include "forms/GridTableView.h"
#include "forms/GridTypes.h"

using namespace Qt::StringLiterals;

TcxCustomGridStatus::TcxCustomGridStatus(QObject* AOwner) : QObject(AOwner) {}

TcxCustomGridStatus::~TcxCustomGridStatus() = default;

void TcxCustomGridStatus::Clear()
{
    GroupRecords.Clear();
    SelectedRecords.Clear();
    AFocusedRow.reset();
    TopRow.reset();
}

void TcxCustomGridStatus::Store()
{
    // FGridView is a QPointer and turns null when the view is destroyed. The steps below use it
    // without a check of their own.
    GridVerificar(FGridView != nullptr, u"TcxCustomGridStatus.Store: GridView não informado"_s);
    // The steps below add to the lists, so records of an earlier Store would otherwise stay in
    // them.
    Clear();
    StoreSelection();
    StoreExpanded();
    StoreFocused();
    StoreTopRow();
}

void TcxCustomGridStatus::Restore()
{
    GridVerificar(FGridView != nullptr, u"TcxCustomGridStatus.Restore: GridView não informado"_s);
    IGridSite* site = FGridView->Site();
    // A caller that had already switched redraw off finds it still off afterwards: ligar is then
    // false and the destructor below does nothing.
    const bool redesenhava = site && site->Redraw();
    if (site)
        site->SetRedraw(false);
    // One repaint at the end, also when a step raised.
    struct TReativar
    {
        IGridSite* site;
        bool ligar;
        ~TReativar()
        {
            if (site && ligar)
                site->SetRedraw(true);
        }
    } reativar{site, redesenhava};
    // The groups come first because collapsing and expanding changes the row indexes that the
    // later steps work with.
    if (FLoadExpanded) {
        CollapseAll();
        for (int i = 0; i < GroupRecords.Count(); ++i) {
            // FindRecord opens the groups above the stored one and returns its row; the Expand
            // below opens the group itself.
            const int linha = FindRecord(*GroupRecords.Items(i));
            if (linha >= 0)
                FGridView->DataController()->Expand(linha, false);
        }
    }
    if (FLoadSelection)
        RestoreSelection();
    if (FLoadFocusedRecord)
        RestoreFocused();
    if (FLoadTopRecord)
        RestoreTopRow();
}

// ---- the table keepers' operations -----------------------------------------------------------

std::unique_ptr<TRecordInfo> TcxCustomGridStatus::infoDaLinha(int rowIndex) const
{
    // An index without a valid row gives null, which the callers take as nothing to store.
    const TGridRowInfo r = FGridView->DataController()->Row(rowIndex);
    if (!r.Valid())
        return nullptr;
    return std::make_unique<TRecordInfo>(FGridView->DataController()->GetRecordId(r.RecordIndex), r.Level);
}

void TcxCustomGridStatus::collapseAllTabela() { FGridView->DataController()->FullCollapse(); }

// Finds the row by walking from the outermost group inwards. With two grouping levels, a stored
// level of 0 returns the outer group's row at once; level 1 opens the outer group and returns the
// inner one's row unopened; level 2 opens both, leaves the loop and returns the record's own row.
int TcxCustomGridStatus::findRecordTabela(const TRecordInfo& info)
{
    TGridDataController* dc = FGridView->DataController();
    const int registro = dc->FindRecordIndexByKey(info.KeyValues);
    // The key is no longer in the data, for example because the refresh dropped the record.
    if (registro < 0)
        return -1;
    const int posicao = dc->RecordPosition(registro);
    // The record exists but has no position in the present arrangement of the grid.
    if (posicao < 0)
        return -1;
    // Down the groups that hold the record: one of the stored level answers, the ones above it
    // are expanded on the way (and no other).
    const int niveis = dc->GroupingItemCount();
    for (int nivel = 0; nivel < niveis; ++nivel) {
        const int linha = dc->GetRowIndexByGroup(dc->GroupAtPosition(posicao, nivel));
        if (linha < 0)
            return -1;
        if (nivel >= info.ALevel)
            return linha;
        // The group has to be open before the next turn asks for the row of the group inside it.
        if (!dc->Expanded(linha))
            dc->Expand(linha, false);
    }
    return dc->RowOfPosition(posicao);
}

void TcxCustomGridStatus::storeSelectionTabela()
{
    for (int linha : FGridView->DataController()->SelectedRowIndexes())
        if (auto info = infoDaLinha(linha))
            SelectedRecords.Add(info->KeyValues, info->ALevel);
    // Only the two ends of the column selection are kept: with columns 2, 3 and 4 selected,
    // SelStartItem is 2 and SelEndItem 4. Without selected columns both are -1 and the restore
    // leaves the columns alone.
    const int colunas = FGridView->SelectedColumnCount();
    SelStartItem = colunas > 0 ? FGridView->SelectedColumns(0)->Index() : -1;
    SelEndItem = colunas > 0 ? FGridView->SelectedColumns(colunas - 1)->Index() : -1;
}

void TcxCustomGridStatus::restoreSelectionTabela()
{
    TGridDataController* dc = FGridView->DataController();
    // The loop below only adds rows, so whatever the refresh left selected has to go first.
    dc->ClearSelection();
    for (int i = 0; i < SelectedRecords.Count(); ++i) {
        // The row index is used at once, since finding the next record may open a group and move
        // the rows.
        const int linha = FindRecord(*SelectedRecords.Items(i));
        if (linha >= 0)
            dc->ChangeRowSelection(linha, true);
    }
    // Columns may have been removed since the Store: an end at 4 is out of range when 4 columns
    // remain, and no column is then selected.
    if (SelStartItem >= 0 && SelEndItem >= 0 && SelStartItem < FGridView->ColumnCount() &&
        SelEndItem < FGridView->ColumnCount())
        FGridView->SelectColumns(FGridView->Columns(SelStartItem), FGridView->Columns(SelEndItem));
}

void TcxCustomGridStatus::storeFocusedTabela() { AFocusedRow = infoDaLinha(FGridView->DataController()->FocusedRowIndex()); }

void TcxCustomGridStatus::restoreFocusedTabela()
{
    // Null means that no valid row had the focus at the Store; the present focus stays as it is.
    if (!AFocusedRow)
        return;
    const int linha = FindRecord(*AFocusedRow);
    if (linha >= 0)
        FGridView->DataController()->SetFocusedRowIndex(linha);
}

void TcxCustomGridStatus::storeTopRowTabela()
{
    const int topo = FGridView->TopRowIndex();
    // An empty grid ends here as well: a top index of 0 is not below a RowCount of 0.
    if (topo < 0 || topo >= FGridView->DataController()->RowCount())
        TopRow.reset();
    else
        TopRow = infoDaLinha(topo);
}

void TcxCustomGridStatus::restoreTopRowTabela()
{
    if (!TopRow)
        return;
    const int linha = FindRecord(*TopRow);
    if (linha >= 0)
        FGridView->SetTopRowIndex(linha);
}

void TcxCustomGridStatus::storeExpandedTabela()
{
    TGridDataController* dc = FGridView->DataController();
    // Goes through the rows from top to bottom, so an outer group is stored ahead of the groups
    // inside it and Restore opens them in that order.
    for (int i = 0; i < dc->RowCount(); ++i)
        if (dc->Expanded(i))
            if (auto info = infoDaLinha(i))
                GroupRecords.Add(info->KeyValues, info->ALevel);
}
