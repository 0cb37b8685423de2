#pragma once

#include "forms/GridStyle.h"
#include "forms/GridTypes.h"
#include "forms/ui/GridSite.h"

#include <QString>

class QPainter;
class QRect;
class TGridColumn;
class TGridDataController;
class TGridTableView;

// The painting of a grid site: group-by box, band and column headers, rows with their group
// rows, cells, details, footer and filter box, in the site's colours and layout.
class TGridPainter
{
public:
    explicit TGridPainter(TGridSite& site);

    void pintarLinhas(QPainter& p);
    void pintarTopo(QPainter& p);
    void pintarBase(QPainter& p);
    // "Cliente: Ana (3)"; alinhadas leaves out the summaries drawn under their columns.
    QString GroupRowText(TGridTableView* view, TGridDataController* dc, int rowIndex, bool alinhadas) const;

private:
    using TLayout = TGridSite::TLayout;
    using TColunaLayout = TGridSite::TColunaLayout;
    // conteudo: a style over the row's content styles, under the selection's (the preview's).
    TGridStyle estiloCelula(const TLayout& l, const TGridRowInfo& r, TGridColumn* c, bool focadaGrid,
                            const TGridStyle* conteudo = nullptr) const;
    void pintarCabecalhos(QPainter& p, const TLayout& l, int y, int xDeslocado, bool bandas);
    int pintarLinha(QPainter& p, const TLayout& l, const TGridRowInfo& r, int y, int dx, bool focadaGrid);
    void pintarLinhaGrupo(QPainter& p, const TLayout& l, const TGridRowInfo& r, const QRect& rect, int dx);
    void pintarCelula(QPainter& p, const TLayout& l, const TGridRowInfo& r, const TColunaLayout& c, const QRect& rect,
                      bool focadaGrid);
    void pintarDetalhe(QPainter& p, int masterRecord, const QRect& rect);
    void pintarBotaoExpandir(QPainter& p, const QRect& rect, bool expandido) const;
    void pintarRodape(QPainter& p, const QRect& area);
    void pintarFiltroBox(QPainter& p, const QRect& area);
    void pintarGroupBox(QPainter& p, const QRect& area);

    TGridSite& m_site;
};
