#pragma once

#include "forms/GridTableView.h"

class TGridBand;
class TGridBandedColumn;

// A table view whose columns sit in bands: a row of band captions over the column headers,
// each band a group of columns side by side.
class TGridBandedTableView : public TGridTableView
{
    Q_OBJECT

public:
    struct TOptionsBands
    {
        bool BandHeaders = true;
        bool BandMoving = false;
    };

    explicit TGridBandedTableView(QObject* owner = nullptr);
    ~TGridBandedTableView() override;

    bool IsBanded() const override { return true; }

    int BandCount() const { return int(m_bands.size()); }
    TGridBand* Bands(int i) const { return m_bands[size_t(i)]; }
    TGridBand* CreateBand();
    std::vector<TGridBand*> VisibleBands() const;
    TGridBandedColumn* CreateBandedColumn(int bandIndex);
    TGridBandedColumn* BandedColumns(int i) const;

    // Visible columns band after band, each band's in its own order.
    std::vector<TGridColumn*> VisibleColumns() const override;

    TOptionsBands OptionsBands;

protected:
    TGridColumn* novaColuna() override;

private:
    friend class TGridBand;
    void bandaDestruida(TGridBand* band);
    std::vector<TGridBand*> m_bands;
};
