/*
 * Variant of the shared closing screen whose lines grid follows the selected view and then the
 * user's stored layout. Columns are arranged at construction and again after each view change; the
 * layout is restored after show and stored on destruction, both only while StoreGrid() is true.
 */
#include "imports/ui/FormFechamentoExtratoCVCMaster.h"

#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/cxGridUtils.h"

using namespace Qt::StringLiterals;

TFormFechamentoExtratoCVCMaster::TFormFechamentoExtratoCVCMaster(QWidget* parent) : TFormBaseFechamentoExtratoCVC(parent, true)
{
    setObjectName(u"FormFechamentoExtratoCVCMaster"_s);
    setWindowTitle(u"Master - Fechamento Extrato CVC"_s);
    arranjarDetalhes();
}

TFormFechamentoExtratoCVCMaster::~TFormFechamentoExtratoCVCMaster()
{
    // The base and its widgets still exist while this body runs, so the grid can still be read.
    if (StoreGrid())
        StoreToIniFile(GridViewDetalhes);
}

void TFormFechamentoExtratoCVCMaster::arranjarDetalhes()
{
    ConfigurarColunasPelaVisao(GridViewDetalhes);
    // Whether a line may be closed, and its conference mark, are not the view's to hide.
    GridViewDetalhesColumnValido->SetVisible(true);
    // Set in ascending order, so Valido takes position 0 and Conferido lands right after it.
    GridViewDetalhesColumnValido->SetIndex(0);
    GridViewDetalhesColumnConferido->SetVisible(true);
    GridViewDetalhesColumnConferido->SetIndex(1);
}

void TFormFechamentoExtratoCVCMaster::AplicarVisao(int Indice)
{
    // The base must switch the view first, since the columns are then arranged from it.
    TFormBaseFechamentoExtratoCVC::AplicarVisao(Indice);
    arranjarDetalhes();
}

void TFormFechamentoExtratoCVCMaster::DoAfterShow()
{
    TFormBaseFechamentoExtratoCVC::DoAfterShow();
    if (StoreGrid())
        RestoreFromIniFile(GridViewDetalhes);
}
