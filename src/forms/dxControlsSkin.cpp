/*
 * Replaces the handler in the view's single slot with one that calls the saved handler and then
 * the new one. The object is a child of the view and is destroyed with it at the latest.
 */
#include "forms/dxControlsSkin.h"

#include "forms/GridTableView.h"

TdxControlsSkin::TdxControlsSkin(TGridTableView* GridView, TChangedEvent ChangedEvent, QObject* receiver)
    : QObject(GridView), FGridView(GridView), FPrevLookAndFeelChanged(GridView->OnLookAndFeelChanged),
      FLookAndFeelChanged(std::move(ChangedEvent)), FReceiver(receiver), FTemReceiver(receiver != nullptr)
{
    GridView->OnLookAndFeelChanged = [this](TGridTableView* v) {
        if (FPrevLookAndFeelChanged)
            FPrevLookAndFeelChanged(v);
        // FTemReceiver tells a receiver that has died from one that was not given; FReceiver is
        // null in both cases.
        if (FLookAndFeelChanged && (!FTemReceiver || FReceiver))
            FLookAndFeelChanged(v);
    };
}

TdxControlsSkin::~TdxControlsSkin()
{
    // Null when the view itself is being destroyed, and there is then no slot to put back.
    if (FGridView)
        FGridView->OnLookAndFeelChanged = FPrevLookAndFeelChanged;
}
