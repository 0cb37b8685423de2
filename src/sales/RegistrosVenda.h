#pragma once

#include "platform/Currency.h"
#include "registers/CartaoCreditoConsts.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/VendaConsts.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

// The records the sale's payment, refund and cancellation operations take and give.

// A line's part of a payment.
struct TProdutoPagamento
{
    TProdutoPagamento() = default;
    TProdutoPagamento(const QString& AID, Currency AValor, Currency AValorTaxaCartaoAgencia)
        : ID(AID), Valor(AValor), ValorTaxaCartaoAgencia(AValorTaxaCartaoAgencia) {}

    QString ID;
    Currency Valor;
    Currency ValorTaxaCartaoAgencia;
};

class TCamposFinanceiroItem;

// A finance item a payment produced.
struct TItemPagamento
{
    TItemPagamento() = default;
    // The current row of a client or supplier item module.
    explicit TItemPagamento(const TCamposFinanceiroItem& Item);

    QString ID;
    QString ProdutoID;
    QString Tipo;
    Currency Valor;
    QVariant Emissao;
    QVariant Vencimento;
    QString PessoaID;
    QString PessoaNome;
    Currency ValorTaxaCartaoAgencia;
    QString FinanceiroID;
};

// One instalment of a client payment, with its means.
struct TParcelaVenda
{
    TFormaPagamentoVenda FormaPagamento = TFormaPagamentoVenda::fpvDinheiro;
    QString PaganteID;
    QString Pagante;
    QVariant ChequeNumero;
    QVariant ChequeBanco;
    QString ChequeCpfCnpj;
    QString ContaID;
    QDate Vencimento;
    TCartao Cartao;
    QString CartaoUltimosDigitos;
    QString CartaoAutorizacao;
    TTipoCartao CartaoTipo = TTipoCartao::tcCredito;
    std::vector<TProdutoPagamento> Produtos;
    std::vector<TItemPagamento> Itens;
    bool GerarBoleto = false;
};

struct TDadosPagamento
{
    QString PaganteID;
    QString Pagante;
    QString ContaID;
    QString CentroDeCusto;
    QString Descricao;
    QString Informacoes;
    QVariant Emissao;
    QVariant Vencimento;
};

struct TDadosReembolso
{
    QString ProdutoID;
    QString PessoaID;
    Currency Valor;
    QVariant Emissao;
    QString Descricao;
    QString CentroDeCusto;
    bool GerarFinanceiro = false;
};

struct TPassageiroCancelamento
{
    QString ID;
    QVariant Data;
};

// What a cancellation does besides the dates (the cancellation dialog builds it).
enum class TOpcaoCancelarProduto { ocCalcularComissao = 1, ocExcluirSaldoFornecedor = 2, ocExcluirSaldoCliente = 4 };
struct TOpcoesCancelarProduto
{
    int Bits = 0;
    TOpcoesCancelarProduto() = default;
    TOpcoesCancelarProduto(std::initializer_list<TOpcaoCancelarProduto> l)
    {
        for (auto o : l)
            Bits |= static_cast<int>(o);
    }
    bool Contem(TOpcaoCancelarProduto o) const { return (Bits & static_cast<int>(o)) != 0; }
};

struct TDadosCancelamento
{
    QVariant Data;
    QVariant Multa;
    QVariant SaldoExcluido;
    std::vector<TPassageiroCancelamento> Passageiros;
};

// A person as a list of them names it.
struct TInformacoesPessoa
{
    QString ID;
    int Codigo = 0;
    QString Nome;
};

struct TSaldoCliente
{
    bool Positivo = false;
    bool Negativo = false;
};
