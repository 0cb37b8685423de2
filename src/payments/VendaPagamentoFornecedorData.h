#pragma once

#include "finance/IDValor.h"
#include "payments/VendaPagamentoData.h"

#include <functional>
#include <vector>

// What an ad-hoc supplier invoice takes of each open item: its balance, its balance plus the
// line's revenues, or nothing (a down payment typed by hand).
enum class TOpcaoGerar { ogSaldo, ogSaldoReceitas, ogSinal };

// The supplier side of a sale payment: the balance rows come from the sale's supplier items,
// each paid ("Pagar", negative) or received ("Receber", positive) as its movement says.
class TDmVendaPagamentoFornecedor : public TDmVendaPagamento
{
    Q_OBJECT

public:
    TDmVendaPagamentoFornecedor(QObject* owner, TDmBaseVendaClient* Venda);

    void AoPreencherSaldo() override;
    void AjustarSinalValorPago() override;
    void AtualizarValorPagoPorGerar() override;
    TDmFinanceiroItemClient* Itens() override;
    Currency ValorAGerar() override;
    QString MoedaProdutoAtual() override;

    // The open supplier items of every line, for an ad-hoc supplier invoice.
    void AdicionarItensPagamentoAvulso();
    // Every row's paid value from the option (the filter aside).
    void AtualizarItensGerar(TOpcaoGerar Opcao);
    std::vector<TIDValor> ItensFornecedor();
    // "Pagamento Avulso", or "Sinal" for a down payment.
    QString Descricao() const;

    TOpcaoGerar OpcaoGerarSelecionada() const { return FOpcaoGerarSelecionada; }
    std::function<void()> OnMovimentoChange;

    TField *cdsSaldoSaldoAbs = nullptr, *cdsSaldoMovimento = nullptr;

private:
    TOpcaoGerar FOpcaoGerarSelecionada = TOpcaoGerar::ogSaldo;
};
