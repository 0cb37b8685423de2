#pragma once

#include "forms/GridCompareHandler.h"

#include <QObject>
#include <QPointer>

class TGridTableView;

// The program's comparison of grid values, in a view's compare-handler slot while it lives:
// fields with Tag 25 as numbers with a check digit, texts locale-aware and ignoring letter case,
// everything else by value.
class TDataControllerCompareHelper : public QObject, public IGridCompareHandler
{
    Q_OBJECT

public:
    // The view must be given and its data controller must have no compare handler yet.
    explicit TDataControllerCompareHelper(TGridTableView* View);
    ~TDataControllerCompareHelper() override;

    TGridTableView* View() const { return FView; }

    int Compare(TGridDataController* Sender, int ARecordIndex1, int ARecordIndex2, int AItemIndex, const QVariant& V1,
                const QVariant& V2) override;
    TGridModoComparacao ModoComparacao(TGridDataController* Sender, int AItemIndex) override;

private:
    QPointer<TGridTableView> FView;
};
