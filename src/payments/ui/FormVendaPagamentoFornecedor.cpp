/*
 * Lets the user choose which supplier or representative a sale payment goes to, and keeps the
 * balances and the payment's person in step with that choice. The constructor only places an empty
 * combo; its items come from the payment, so they are loaded at the first show that finds one set.
 * After that, a change in the combo runs fornecedorAlterado, which does nothing while
 * FIsPagamentoAgencia is set.
 */
#include "payments/ui/FormVendaPagamentoFornecedor.h"

#include "data/QueryDataSet.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

#include <QComboBox>
#include <QFormLayout>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace {

bool editando(const TDataSet& ds)
{
    return ds.State() == TDataSetState::dsInsert || ds.State() == TDataSetState::dsEdit;
}

} // namespace

TFormVendaPagamentoFornecedor::TFormVendaPagamentoFornecedor(QWidget* parent) : TFormVendaPagamento(parent)
{
    setObjectName(u"FormVendaPagamentoFornecedor"_s);
    setWindowTitle(u"Pagamento Fornecedor"_s);
    FComboFornecedor = new QComboBox(dxLayoutControlDetalhes());
    FComboFornecedor->setObjectName(u"ComboFornecedor"_s);
    FComboFornecedor->setMinimumWidth(Escalar(260));
    // Whom the payment goes to comes first.
    LayoutDetalhes()->insertRow(0, u"&Fornecedor/Representante:"_s, FComboFornecedor);
    // The balance, income and direction columns join the grid.
    resize(Escalar(860), height());
}

void TFormVendaPagamentoFornecedor::showEvent(QShowEvent* event)
{
    TFormVendaPagamento::showEvent(event);
    // FCombo doubles as the "already loaded" mark: without it a second show would add the
    // suppliers and connect the signal again.
    if (event->spontaneous() || !FPagamento || FCombo)
        return;
    FCombo = new TConfiguradorComboBoxItemCustom<TFornecedorRepresentante>(FComboFornecedor);
    TQueryDataSet* dados = FPagamento->Venda()->DadosPagamento()->cds;
    TField* pessoa = FPagamento->Venda()->DadosPagamento()->PESSOA_ID;
    int selecionar = -1;
    for (const TFornecedorRepresentante& f : FPagamento->Fornecedores()) {
        const int indice = FCombo->AddItem(f.Nome, f);
        // The first match wins, so a repeated ID keeps its lowest index.
        if (selecionar < 0 && !FFornecedorIDSelecionar.isEmpty() && f.ID == FFornecedorIDSelecionar)
            selecionar = indice;
        // The first supplier is whom the payment goes to until one is chosen.
        if (dados->Active() && editando(*dados) && pessoa->AsString().isEmpty())
            pessoa->setAsString(f.ID);
    }
    // With no match the first supplier is chosen; an empty list keeps -1, which is no selection.
    if (selecionar < 0 && FComboFornecedor->count() > 0)
        selecionar = 0;
    FComboFornecedor->setCurrentIndex(selecionar);
    // The first item is selected as it is added: the choice is applied once, here.
    ExecutarTratandoExcecao(this, [this] { fornecedorAlterado(); });
    connect(FComboFornecedor, &QComboBox::currentIndexChanged, this,
            [this] { ExecutarTratandoExcecao(this, [this] { fornecedorAlterado(); }); });
    // With a single supplier there is nothing to choose, so the focus goes to the combo and on to
    // the field after it.
    if (FComboFornecedor->count() == 1) {
        FComboFornecedor->setFocus();
        focusNextChild();
    }
}

void TFormVendaPagamentoFornecedor::fornecedorAlterado()
{
    if (FIsPagamentoAgencia || !FCombo || !FCombo->Selecionado())
        return;
    const TFornecedorRepresentante f = FCombo->ItemAtual();
    FPagamento->FiltrarSaldoFornecedor(f.ID, f.Moeda, QString());
    // The person is written to the dataset this form edits: the payment's own, or else the sale's
    // payment data.
    TQueryDataSet* alvo = FPagamento->DataSet() == FPagamento->cds ? FPagamento->cds
                                                                     : FPagamento->Venda()->DadosPagamento()->cds;
    if (!alvo->Active())
        return;
    TField& pessoa = alvo->FieldByName(u"pessoa_id"_s);
    // Leaving before Edit keeps a browsed record out of edit mode when it already holds this ID.
    if (pessoa.AsString() == f.ID)
        return;
    if (alvo->State() == TDataSetState::dsBrowse)
        alvo->Edit();
    pessoa.setAsString(f.ID);
}
