/*
 * Stores a column's band index and its position in that band, and notifies the view when either is
 * set.
 */
#include "forms/GridBandedColumn.h"

#include "forms/GridBandedTableView.h"

TGridBandedColumn::TGridBandedColumn(TGridBandedTableView* view) : TGridColumn(view), m_bandedView(view) {}

void TGridBandedColumn::SetBandIndex(int v)
{
    m_bandIndex = v;
    notificar(false);
}

void TGridBandedColumn::SetColIndex(int v)
{
    m_colIndex = v;
    notificar(false);
}

TGridBand* TGridBandedColumn::Band() const
{
    // An index outside the band list gives null instead of an out-of-range access.
    return m_bandIndex >= 0 && m_bandIndex < m_bandedView->BandCount() ? m_bandedView->Bands(m_bandIndex) : nullptr;
}
