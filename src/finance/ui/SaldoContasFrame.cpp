/*
 * Shows account balances in the summary grid and opens an account's statement on double click. The
 * constructor creates the data client, binds its dataset and registers it with the shared
 * TRefresher, which the destructor undoes. A click reads CONTA_ID from the record and passes it to
 * AbrirExtrato, which prefers OnAbrirExtrato over the statement module.
 */
#include "finance/ui/SaldoContasFrame.h"

#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "finance/SaldoContasDataClient.h"
#include "finance/ui/ExtratoContaModule.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/EditItemMoeda.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TSaldoContasFrame::TSaldoContasFrame(QWidget* parent) : TFrameBaseResumo(parent)
{
    setObjectName(u"SaldoContasFrame"_s);
    FSaldos = TCustomDM::Criar<TDMSaldoContasClient>(this);
    GridViewColumnValor()->SetFieldName(u"SALDO_CONTA"_s);
    // Amounts without the currency symbol: the currency has a column of its own.
    TFormatoNumero semSimbolo = TFormatoNumero::Moeda();
    semSimbolo.prefixo.clear();
    GridViewColumnValor()->SetProperties(new TEditItemMoeda(semSimbolo, GridViewColumnValor()));
    SetDataSet(FSaldos->cdsSaldoConta);
    // Each column is looked up by field name and skipped when the grid has none by that name.
    if (TGridColumn* descricao = GridView()->GetColumnByFieldName(u"DESCRICAO"_s))
        descricao->SetSortOrder(soAscending);
    if (TGridColumn* fechamento = GridView()->GetColumnByFieldName(u"FECHAMENTO_CAIXA"_s))
        fechamento->SetMinWidth(80);
    if (TGridColumn* moeda = GridView()->GetColumnByFieldName(u"MOEDA"_s))
        moeda->SetMinWidth(40);
    // Proportions of the auto-sized columns: the amount keeps room for "-1.234.567,89".
    if (TGridColumn* descricao = GridView()->GetColumnByFieldName(u"DESCRICAO"_s))
        descricao->SetWidth(170);
    GridViewColumnValor()->SetWidth(110);

    GridView()->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& handled) {
        // Only data rows have an account to open; for other rows handled stays as it came.
        if (!r.IsData())
            return;
        handled = true;
        AbrirExtrato(GridView()->DataController()->Value(r.RecordIndex, FSaldos->CONTA_ID).toString());
    };
    TRefresher::Instance().Adicionar(FSaldos);
}

// Pairs with Adicionar in the constructor, so the refresher does not keep a pointer to a client
// whose frame is gone.
TSaldoContasFrame::~TSaldoContasFrame() { TRefresher::Instance().Remover(FSaldos); }

void TSaldoContasFrame::AbrirDataSet() { FSaldos->AbrirDataSet(); }

void TSaldoContasFrame::AbrirExtrato(const QString& ContaID)
{
    // A row without an account id ends here, before the callback or the module is reached.
    if (ContaID.isEmpty())
        return;
    if (OnAbrirExtrato) {
        OnAbrirExtrato(ContaID);
        return;
    }
    if (TExtratoContaModule* modulo = TExtratoContaModule::Instancia())
        modulo->AbrirExtratoConta(ContaID);
}
