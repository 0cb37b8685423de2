#pragma once

#include "forms/RecordInfos.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TGridTableView;

// Keeps what a refresh makes a grid lose (the focused row, the selected rows and columns, the
// expanded groups and the top row) by record key, and puts it back: Store before the operation,
// Restore after it. Restore paints nothing until it is done, then the grid once.
class TcxCustomGridStatus : public QObject
{
    Q_OBJECT

public:
    explicit TcxCustomGridStatus(QObject* AOwner = nullptr);
    ~TcxCustomGridStatus() override;

    TGridTableView* GridView() const { return FGridView; }

    bool LoadSelection() const { return FLoadSelection; }
    void SetLoadSelection(bool v) { FLoadSelection = v; }
    bool LoadExpanded() const { return FLoadExpanded; }
    void SetLoadExpanded(bool v) { FLoadExpanded = v; }
    bool LoadFocusedRecord() const { return FLoadFocusedRecord; }
    void SetLoadFocusedRecord(bool v) { FLoadFocusedRecord = v; }
    bool LoadTopRecord() const { return FLoadTopRecord; }
    void SetLoadTopRecord(bool v) { FLoadTopRecord = v; }

    virtual void Clear();
    virtual void CollapseAll() = 0;
    // The row of a stored record, expanding exactly the groups on its path; -1 when gone.
    virtual int FindRecord(const TRecordInfo& info) = 0;
    virtual void StoreSelection() = 0;
    virtual void RestoreSelection() = 0;
    virtual void StoreFocused() = 0;
    virtual void RestoreFocused() = 0;
    virtual void StoreTopRow() = 0;
    virtual void RestoreTopRow() = 0;
    virtual void StoreExpanded() = 0;
    virtual void Store();
    virtual void Restore();

    TRecordInfos GroupRecords;
    TRecordInfos SelectedRecords;
    int SelStartItem = -1;
    int SelEndItem = -1;
    std::unique_ptr<TRecordInfo> AFocusedRow;
    std::unique_ptr<TRecordInfo> TopRow;

protected:
    void setGridView(TGridTableView* view) { FGridView = view; }
    // The operations of the keepers of table and banded views, which work alike.
    void collapseAllTabela();
    int findRecordTabela(const TRecordInfo& info);
    void storeSelectionTabela();
    void restoreSelectionTabela();
    void storeFocusedTabela();
    void restoreFocusedTabela();
    void storeTopRowTabela();
    void restoreTopRowTabela();
    void storeExpandedTabela();
    std::unique_ptr<TRecordInfo> infoDaLinha(int rowIndex) const;

    QPointer<TGridTableView> FGridView;
    bool FLoadSelection = true;
    bool FLoadExpanded = true;
    bool FLoadFocusedRecord = true;
    bool FLoadTopRecord = true;
};
