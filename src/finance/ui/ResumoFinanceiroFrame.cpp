/*
 * Shows the finance totals in the summary grid and turns a double click on a row into opening that
 * group's list. The constructor creates the data client, binds its dataset to the grid and
 * registers the client with the shared TRefresher; the destructor takes it out again. A click
 * passes the row's CODIGO to AbrirGrupo, which hands it to OnAbrirGrupo when set and otherwise to
 * the finance module.
 */
#include "finance/ui/ResumoFinanceiroFrame.h"

#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "finance/ResumoFinanceiroDataClient.h"
#include "finance/ui/FinanceiroModule.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/EditItemMoeda.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TResumoFinanceiroFrame::TResumoFinanceiroFrame(QWidget* parent) : TFrameBaseResumo(parent)
{
    setObjectName(u"ResumoFinanceiroFrame"_s);
    FResumo = TCustomDM::Criar<TDmResumoFinanceiroClient>(this);
    GridViewColumnValor()->SetFieldName(u"VALOR"_s);
    // Amounts without the currency symbol: the currency has a column of its own.
    TFormatoNumero semSimbolo = TFormatoNumero::Moeda();
    semSimbolo.prefixo.clear();
    GridViewColumnValor()->SetProperties(new TEditItemMoeda(semSimbolo, GridViewColumnValor()));
    SetDataSet(FResumo->cdsResumoFinanceiro);
    // The code is hidden from the user and from column customization, yet the double click still
    // reads it from the record.
    if (TGridColumn* codigo = GridView()->GetColumnByFieldName(u"CODIGO"_s)) {
        codigo->SetVisible(false);
        codigo->SetVisibleForCustomization(false);
    }
    if (TGridColumn* moeda = GridView()->GetColumnByFieldName(u"MOEDA"_s))
        moeda->SetMinWidth(40);
    // Proportions of the auto-sized columns: the amount keeps room for "-1.234.567,89".
    if (TGridColumn* descricao = GridView()->GetColumnByFieldName(u"DESCRICAO"_s))
        descricao->SetWidth(210);
    GridViewColumnValor()->SetWidth(110);

    GridView()->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& handled) {
        // Rows without data leave handled untouched; RecordIndex is used only for data rows.
        if (!r.IsData())
            return;
        handled = true;
        AbrirGrupo(GridView()->DataController()->Value(r.RecordIndex, FResumo->CODIGO).toInt());
    };
    TRefresher::Instance().Adicionar(FResumo);
}

// This body runs before the base destructors, so the refresher lets go of the client first.
TResumoFinanceiroFrame::~TResumoFinanceiroFrame() { TRefresher::Instance().Remover(FResumo); }

void TResumoFinanceiroFrame::AbrirDataSet() { FResumo->AbrirResumoFinanceiro(); }

void TResumoFinanceiroFrame::AbrirGrupo(int Codigo)
{
    // A set callback replaces the module entirely; without either, or with an unknown code,
    // nothing opens.
    if (OnAbrirGrupo) {
        OnAbrirGrupo(Codigo);
        return;
    }
    TFinanceiroModule* modulo = TFinanceiroModule::Instancia();
    if (!modulo)
        return;
    switch (Codigo) {
    case TDmResumoFinanceiroClient::rfPagarEmAtraso: modulo->ContasAPagarEmAtraso(); break;
    case TDmResumoFinanceiroClient::rfPagarDoDia: modulo->ContasAPagarDoDia(); break;
    case TDmResumoFinanceiroClient::rfReceberEmAtraso: modulo->ContasAReceberEmAtraso(); break;
    case TDmResumoFinanceiroClient::rfReceberDoDia: modulo->ContasAReceberDoDia(); break;
    default: break;
    }
}
