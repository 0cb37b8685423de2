/*
 * Owns the bands of a view and derives the visible column order from them. Columns refer to bands
 * by position, so removing a band also renumbers the columns of later bands.
 */
#include "forms/GridBandedTableView.h"

#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"

TGridBandedTableView::TGridBandedTableView(QObject* owner) : TGridTableView(owner) {}

TGridBandedTableView::~TGridBandedTableView()
{
    // Detaching the bands first keeps their destructors from calling back into a view that is
    // being destroyed. The view deletes them itself, from a copy of the list, before QObject would
    // delete them as children.
    for (TGridBand* b : m_bands)
        b->m_view = nullptr;
    const auto bandas = m_bands;
    m_bands.clear();
    for (TGridBand* b : bandas)
        delete b;
}

TGridColumn* TGridBandedTableView::novaColuna() { return new TGridBandedColumn(this); }

TGridBand* TGridBandedTableView::CreateBand()
{
    auto* b = new TGridBand(this);
    m_bands.push_back(b);
    Changed(gcStructure);
    return b;
}

void TGridBandedTableView::bandaDestruida(TGridBand* band)
{
    const auto it = std::find(m_bands.begin(), m_bands.end(), band);
    if (it == m_bands.end())
        return;
    // With bands 0, 1 and 2, removing band 1 turns a column's band index 2 into 1.
    const int indice = int(it - m_bands.begin());
    m_bands.erase(it);
    // Columns of later bands keep their band.
    for (int i = 0; i < ColumnCount(); ++i)
        if (auto* c = BandedColumns(i); c && c->BandIndex() > indice)
            c->SetBandIndex(c->BandIndex() - 1);
    Changed(gcStructure);
}

std::vector<TGridBand*> TGridBandedTableView::VisibleBands() const
{
    std::vector<TGridBand*> r;
    for (TGridBand* b : m_bands)
        if (b->Visible())
            r.push_back(b);
    return r;
}

TGridBandedColumn* TGridBandedTableView::CreateBandedColumn(int bandIndex)
{
    auto* c = static_cast<TGridBandedColumn*>(CreateColumn());
    // Starting at -1 puts the first column of a band at position 0; after positions 0 and 4 the
    // new one gets 5. The new column is skipped because it already sits in band 0 by default and
    // would count itself.
    int ultimo = -1;
    for (int i = 0; i < ColumnCount(); ++i)
        if (auto* o = BandedColumns(i); o && o != c && o->BandIndex() == bandIndex)
            ultimo = std::max(ultimo, o->ColIndex());
    c->SetBandIndex(bandIndex);
    c->SetColIndex(ultimo + 1);
    return c;
}

TGridBandedColumn* TGridBandedTableView::BandedColumns(int i) const { return qobject_cast<TGridBandedColumn*>(Columns(i)); }

std::vector<TGridColumn*> TGridBandedTableView::VisibleColumns() const
{
    std::vector<TGridColumn*> r;
    // Going through the bands leaves out a column whose band index matches no band.
    for (TGridBand* b : m_bands) {
        if (!b->Visible())
            continue;
        for (TGridBandedColumn* c : b->Columns())
            if (c->Visible() && (OptionsView.ShowGroupedColumns || c->GroupIndex() < 0))
                r.push_back(c);
    }
    return r;
}
