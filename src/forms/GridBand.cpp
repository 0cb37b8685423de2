/*
 * Keeps a band's caption and visibility, and works out its index, columns and width from the view
 * on each call. A band holds no column list of its own: the columns name their band by index.
 */
#include "forms/GridBand.h"

#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"

TGridBand::TGridBand(TGridBandedTableView* view) : QObject(view), m_view(view) {}

TGridBand::~TGridBand()
{
    // The view clears this pointer before deleting its bands, so only a band deleted on its own
    // reports back.
    if (m_view)
        m_view->bandaDestruida(this);
}

int TGridBand::Index() const
{
    const auto it = std::find(m_view->m_bands.begin(), m_view->m_bands.end(), this);
    return it == m_view->m_bands.end() ? -1 : int(it - m_view->m_bands.begin());
}

void TGridBand::SetCaption(const QString& v)
{
    m_caption = v;
    m_view->Changed(gcStructure);
}

void TGridBand::SetVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    m_view->Changed(gcStructure);
}

std::vector<TGridBandedColumn*> TGridBand::Columns() const
{
    std::vector<TGridBandedColumn*> r;
    const int indice = Index();
    for (int i = 0; i < m_view->ColumnCount(); ++i)
        if (auto* c = m_view->BandedColumns(i); c && c->BandIndex() == indice)
            r.push_back(c);
    // Stable, so columns with equal ColIndex stay in the view's column order.
    std::stable_sort(r.begin(), r.end(), [](TGridBandedColumn* a, TGridBandedColumn* b) { return a->ColIndex() < b->ColIndex(); });
    return r;
}

int TGridBand::Width() const
{
    int w = 0;
    // A grouped column adds its width only while ShowGroupedColumns is on.
    for (TGridBandedColumn* c : Columns())
        if (c->Visible() && (m_view->OptionsView.ShowGroupedColumns || c->GroupIndex() < 0))
            w += c->Width();
    return w;
}
