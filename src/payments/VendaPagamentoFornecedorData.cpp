/*
 * Adapts the base payment module to supplier items: it adds a movement column and an unsigned
 * balance to the balance rows, and keeps the sign of each paid value in step with the movement. An
 * ad-hoc invoice begins with AdicionarItensPagamentoAvulso, which turns the open supplier items of
 * the sale's lines into rows. AtualizarItensGerar then sets what the rows pay, and ItensFornecedor
 * hands back item ids with signed values. The option chosen last is shared state, read by
 * ValorAGerar and Descricao.
 */
#include "payments/VendaPagamentoFornecedorData.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

using namespace Qt::StringLiterals;

namespace {
const QString Pagar = u"Pagar"_s;
const QString Receber = u"Receber"_s;
} // namespace

TDmVendaPagamentoFornecedor::TDmVendaPagamentoFornecedor(QObject* owner, TDmBaseVendaClient* Venda)
    : TDmVendaPagamento(owner, Venda)
{
    cdsSaldoValorTotal->setDisplayLabel(u"Saldo + Receitas"_s);
    cdsSaldoValorTotal->setVisible(true);
    cdsSaldoSaldoAbs = cdsSaldo->CreateField(u"SaldoAbs"_s, TFieldType::ftCurrency, 0, TFieldKind::fkInternalCalc);
    cdsSaldoSaldoAbs->setDisplayLabel(u"Saldo"_s);
    cdsSaldoMovimento = cdsSaldo->CreateField(u"Movimento"_s, TFieldType::ftString, 7);
    cdsSaldoMovimento->setRequired(true);
    cdsSaldo->OnCalcFields = [this](TDataSet&) { cdsSaldoSaldoAbs->setAsCurrency(cdsSaldoSaldo->AsCurrency().abs()); };
    // The sign is corrected before the listener is told, so a listener reading the paid value
    // already finds it in line with the new movement.
    cdsSaldoMovimento->OnChange = [this](TField&) {
        AjustarSinalValorPago();
        if (OnMovimentoChange)
            OnMovimentoChange();
    };
}

void TDmVendaPagamentoFornecedor::AoPreencherSaldo()
{
    // A balance of -80.00 gives Pagar; zero or 80.00 gives Receber. It is set without events
    // because the row is still being filled: the change handler would notify the listener for a
    // row not yet posted.
    DefinirSemEventos(*cdsSaldoMovimento, cdsSaldoSaldo->AsCurrency() < Currency() ? Pagar : Receber);
}

void TDmVendaPagamentoFornecedor::AjustarSinalValorPago()
{
    const QString movimento = cdsSaldoMovimento->AsString();
    if (movimento.isEmpty())
        return;
    // Starting from the absolute value makes the call repeatable: 50.00 under Pagar becomes
    // -50.00, and a second call leaves -50.00.
    const Currency valor = cdsSaldoValorPago->AsCurrency().abs();
    DefinirSemEventos(*cdsSaldoValorPago, QVariant::fromValue(movimento == Pagar ? -valor : valor));
}

void TDmVendaPagamentoFornecedor::AtualizarValorPagoPorGerar()
{
    TDmVendaPagamento::AtualizarValorPagoPorGerar();
    AjustarSinalValorPago();
}

TDmFinanceiroItemClient* TDmVendaPagamentoFornecedor::Itens() { return FVenda->ItensFornecedor(); }

Currency TDmVendaPagamentoFornecedor::ValorAGerar()
{
    return FOpcaoGerarSelecionada == TOpcaoGerar::ogSaldoReceitas ? cdsSaldoValorTotal->AsCurrency()
                                                                   : cdsSaldoSaldo->AsCurrency();
}

QString TDmVendaPagamentoFornecedor::MoedaProdutoAtual() { return FVenda->MoedaPagamentoFornecedor(); }

void TDmVendaPagamentoFornecedor::AdicionarItensPagamentoAvulso()
{
    FFormaPagamento = TFormaPagamentoVenda::fpvFaturar;
    TQueryDataSet* pagamento = FVenda->DadosPagamento()->cds;
    pagamento->Close();
    pagamento->OpenEmpty();
    DefinirDataSetEditado(cds);
    AplicarRegrasCampos();
    AplicarPagantePadrao();
    TDmFinanceiroItemFornecedor& itens = *FVenda->ItensFornecedor();
    PreencherSaldos([&] {
        // Emptied before the check for open items, so rows of an earlier call do not survive when
        // there is nothing to load.
        cdsSaldo->EmptyDataSet();
        if (!itens.cds->Active())
            return;
        TDataSetHelper::ForEach(*FVenda->cdsVendasProdutos, [&] {
            // The line's own figure, before its items are walked.
            const Currency saldoMaisReceitas = FVenda->SaldoMaisReceitasFornecedorProduto().abs();
            // The items are copied out first and turned into rows after the walk, so nothing
            // AdicionarSaldo does can disturb the item cursor.
            std::vector<TItemSaldo> abertos;
            std::vector<bool> saldos;
            TDataSetHelper::ForEach(*itens.cds, [&] {
                if (!itens.EmAberto())
                    return;
                abertos.push_back({itens.FINANCEIRO_ITEM_ID->AsString(), itens.TIPO->AsString(),
                                   FVenda->VP_VENDAS_PRODUTOS_ID->AsString(), itens.VALOR->AsCurrency(),
                                   itens.MOEDA->AsString()});
                saldos.push_back(itens.IsSaldo());
            });
            // Only balance items carry the line's figure. With 120.00 for the line, its balance
            // item gets 120.00 and another open item gets 0.
            for (size_t i = 0; i < abertos.size(); ++i)
                AdicionarSaldo(abertos[i], saldos[i] ? saldoMaisReceitas : Currency());
        });
    });
}

void TDmVendaPagamentoFornecedor::AtualizarItensGerar(TOpcaoGerar Opcao)
{
    FOpcaoGerarSelecionada = Opcao;
    TDataSetHelper::ForEachSemFiltro(*cdsSaldo, [&] {
        cdsSaldo->Edit();
        switch (Opcao) {
        case TOpcaoGerar::ogSaldo: cdsSaldoValorPago->setAsCurrency(cdsSaldoSaldo->AsCurrency()); break;
        case TOpcaoGerar::ogSaldoReceitas: cdsSaldoValorPago->setAsCurrency(cdsSaldoValorTotal->AsCurrency()); break;
        // Zero is written past the change handler, unlike the two options above, which assign
        // through the field.
        case TOpcaoGerar::ogSinal: DefinirSemEventos(*cdsSaldoValorPago, QVariant::fromValue(Currency())); break;
        }
        cdsSaldo->Post();
    });
}

std::vector<TIDValor> TDmVendaPagamentoFornecedor::ItensFornecedor()
{
    std::vector<TIDValor> r;
    TDataSetHelper::ForEach(*cdsSaldo, [&] {
        r.push_back(TIDValor::Create(cdsSaldoItemID->AsString(), false, cdsSaldoValorPago->AsCurrency()));
    });
    return r;
}

QString TDmVendaPagamentoFornecedor::Descricao() const
{
    return FOpcaoGerarSelecionada == TOpcaoGerar::ogSinal ? u"Sinal"_s : u"Pagamento Avulso"_s;
}
