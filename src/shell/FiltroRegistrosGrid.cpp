/*
 * Keeps one hiding condition in a view's filter by listening to the filter's changed signal.
 * Mostrar and Ocultar rebuild the filter through atualizar, while changes made elsewhere reach
 * filtroAlterado, which decides what an emptied filter means. FAtualizando tells the two apart,
 * and a property on the filter marks it as taken while this object lives.
 */
#include "shell/FiltroRegistrosGrid.h"

#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridTableView.h"
#include "forms/GridTypes.h"

using namespace Qt::StringLiterals;

TFiltroRegistrosGrid::TFiltroRegistrosGrid(QObject* AOwner, TGridTableView* View, TGridColumn* Coluna,
                                           const QVariant& Valor, TGridFilterOperator Filtro)
    : QObject(AOwner), FGridView(View), FColuna(Coluna), FValorOculto(Valor), FFiltro(Filtro)
{
    GridVerificar(View && Coluna, u"TFiltroRegistrosGrid: a visão e a coluna são obrigatórias."_s);
    TGridFilter& filtro = View->DataController()->Filter();
    GridVerificar(!filtro.property(PropriedadeTratador).isValid(),
                  u"TFiltroRegistrosGrid: o filtro da visão já tem um tratador de alterações."_s);
    filtro.setProperty(PropriedadeTratador, true);
    FConexao = connect(&filtro, &TGridFilter::changed, this, [this] { filtroAlterado(); });
}

TFiltroRegistrosGrid::~TFiltroRegistrosGrid()
{
    // The view must still exist here: its filter is reached once more to remove the mark, so that
    // another handler can take it.
    disconnect(FConexao);
    FGridView->DataController()->Filter().setProperty(PropriedadeTratador, QVariant());
}

void TFiltroRegistrosGrid::atualizar(bool ocultar)
{
    TGridFilter& filtro = FGridView->DataController()->Filter();
    // Changes made below can come back through filtroAlterado, where an emptied filter would start
    // another rebuild. The flag is lowered on an exception too, or later user changes would be
    // ignored.
    FAtualizando = true;
    filtro.BeginUpdate();
    try {
        filtro.Clear();
        if (ocultar) {
            filtro.AddItem(FColuna, FFiltro, FValorOculto, u"Não"_s);
            FGridView->OptionsView.FilterBoxVisible = fvNever;
        }
        filtro.SetActive(true);
        filtro.EndUpdate();
    } catch (...) {
        FAtualizando = false;
        throw;
    }
    FAtualizando = false;
}

void TFiltroRegistrosGrid::Mostrar() { atualizar(false); }

void TFiltroRegistrosGrid::Ocultar() { atualizar(true); }

void TFiltroRegistrosGrid::filtroAlterado()
{
    if (FAtualizando)
        return;
    TGridFilter& filtro = FGridView->DataController()->Filter();
    if (!filtro.IsEmpty()) {
        FGridView->OptionsView.FilterBoxVisible = fvNonEmpty;
        return;
    }
    if (OnStatusDoFiltro && OnStatusDoFiltro())
        Mostrar();
    else
        Ocultar();
}
