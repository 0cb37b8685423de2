#pragma once

#include "platform/Currency.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDmAutorizacaoDebito;
class TDmBaseVendaClient;
class TDmCartaoCredito;
class TDmFinanceiroItemPagamento;
class TDmVendaFinanceiroCliente;

// What the print asks the clerk before a debit authorisation.
struct TConfigAutorizacaoDebito
{
    bool SolicitarCodigoSeguranca = false;
    bool SolicitarValorParcelas = false;
    Currency ValorTotal;
    QString Informacoes;
};

// The answers, for that print only.
struct TDadosAutorizacaoDebito
{
    QString CodigoSeguranca;
    Currency ValorPrimeiraParcela;
    bool MascararNumeroCartao = false;
};

// Gathers the one card payment paid straight to the supplier that the sale's client rows hold
// (the caller filters them) into a TDmAutorizacaoDebito: payer, card, values, suppliers,
// representative and passengers. The card data is asked through the print's callbacks: the
// dialog's answers, and a card typed into an in-memory card record when the payment has no
// number. Nothing typed is stored, and the in-memory card is emptied once read.
class TAutorizacaoDebito
{
public:
    explicit TAutorizacaoDebito(TDmBaseVendaClient& Venda);
    virtual ~TAutorizacaoDebito();
    TAutorizacaoDebito(const TAutorizacaoDebito&) = delete;
    TAutorizacaoDebito& operator=(const TAutorizacaoDebito&) = delete;

    // Fills the data; the callbacks abort (silently) when the clerk cancels.
    void Configurar();
    // The same over the client row of that id alone: the rows' filter and position come back.
    void ConfigurarPagamento(const QString& PagamentoID);

    TDmAutorizacaoDebito& Dados() { return *FDados; }
    TDmCartaoCredito& CartaoCredito() { return *FCartaoCredito; }

    std::function<void(const TConfigAutorizacaoDebito& Config, TDadosAutorizacaoDebito& Dados)> FOnConfigurarImpressao;
    std::function<void(TDmCartaoCredito& Cartao)> FOnSolicitarDadosCartao;

    // Value and count printed with an optional first instalment; a count below 1 counts as 1.
    struct TValores
    {
        Currency Valor;
        int Parcelas = 1;
        Currency ValorPrimeiraParcela;
        Currency ValorParcela;
    };
    static TValores CalcularValores(Currency Valor, int Parcelas, Currency PrimeiraParcela);

protected:
    virtual void LerCartao();
    virtual void LerDadosProdutos();

    TDmBaseVendaClient& FVenda;
    TDmVendaFinanceiroCliente& FFinanceiroCliente;
    std::unique_ptr<TDmAutorizacaoDebito> FDados;
    std::unique_ptr<TDmCartaoCredito> FCartaoCredito;
    std::unique_ptr<TDmFinanceiroItemPagamento> FPagamento;
    QStringList FProdutos;
    QString FCodigoSeguranca;
    Currency FValorPrimeiraParcela;

private:
    void configurarImpressao();
    void preencherValores();
    void PreencherDadosPagante();
};
