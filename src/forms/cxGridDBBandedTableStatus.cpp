/*
 * Gives the base's view pointer its banded type, or null when the view is gone or of another type.
 */
#include "forms/cxGridDBBandedTableStatus.h"

#include "forms/GridBandedTableView.h"

TGridBandedTableView* TcxGridDBBandedTableStatus::GridView() const
{
    return qobject_cast<TGridBandedTableView*>(FGridView.data());
}

void TcxGridDBBandedTableStatus::SetGridView(TGridBandedTableView* view) { setGridView(view); }
