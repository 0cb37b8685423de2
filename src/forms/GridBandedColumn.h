#pragma once

#include "forms/GridColumn.h"

class TGridBand;
class TGridBandedTableView;

// A column of a banded view: placed in a band (by the band's index) at a position within it.
class TGridBandedColumn : public TGridColumn
{
    Q_OBJECT

public:
    explicit TGridBandedColumn(TGridBandedTableView* view);

    int BandIndex() const { return m_bandIndex; }
    void SetBandIndex(int v);
    // Order within the band; the column list order breaks ties.
    int ColIndex() const { return m_colIndex; }
    void SetColIndex(int v);
    TGridBand* Band() const;

private:
    TGridBandedTableView* m_bandedView;
    int m_bandIndex = 0;
    int m_colIndex = 0;
};
