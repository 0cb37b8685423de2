/*
 * Fills in the abstract steps of TcxCustomGridStatus with the shared table operations, so that the
 * base's Store and Restore drive a banded view unchanged.
 */
#pragma once

#include "forms/cxCustomGridStatus.h"

class TGridBandedTableView;

// The state keeper of a banded view (its key field names are not checked).
class TcxGridDBBandedTableStatus : public TcxCustomGridStatus
{
    Q_OBJECT

public:
    using TcxCustomGridStatus::TcxCustomGridStatus;

    // Hides the base's GridView, which is not virtual: through a base reference the same view
    // comes back as a TGridTableView.
    TGridBandedTableView* GridView() const;
    void SetGridView(TGridBandedTableView* view);

    void CollapseAll() override { collapseAllTabela(); }
    int FindRecord(const TRecordInfo& info) override { return findRecordTabela(info); }
    void StoreSelection() override { storeSelectionTabela(); }
    void RestoreSelection() override { restoreSelectionTabela(); }
    void StoreFocused() override { storeFocusedTabela(); }
    void RestoreFocused() override { restoreFocusedTabela(); }
    void StoreTopRow() override { storeTopRowTabela(); }
    void RestoreTopRow() override { restoreTopRowTabela(); }
    void StoreExpanded() override { storeExpandedTabela(); }
};
