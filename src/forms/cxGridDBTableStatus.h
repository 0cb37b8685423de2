#pragma once

#include "forms/cxCustomGridStatus.h"

// The state keeper of a table view. The view's data controller must have key field names:
// without them, setting the view raises "KeyFieldNames não configurado!".
class TcxGridDBTableStatus : public TcxCustomGridStatus
{
    Q_OBJECT

public:
    using TcxCustomGridStatus::TcxCustomGridStatus;

    TGridTableView* GridView() const { return FGridView; }
    void SetGridView(TGridTableView* view);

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
