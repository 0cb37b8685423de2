#pragma once

#include "platform/Currency.h"

#include <QString>
#include <memory>

class TAutorizacaoDebito;
class TDmBaseAutorizacaoDebitoReport;
class TDmBaseVendaClient;
class TDmCartaoCredito;
class TFormCartaoCreditoMan;
class TRelatorio;
struct TConfigAutorizacaoDebito;
struct TDadosAutorizacaoDebito;

// Prints a sale's card payment as the agency's debit authorisation: asks the instalment dialog
// and, for a payment without a card number, the card form over an in-memory card, then runs the
// document. Cancelling either ends the print silently (EAbort).
class TBaseAutorizacaoDebitoImpressao
{
public:
    explicit TBaseAutorizacaoDebitoImpressao(TDmBaseVendaClient& Venda);
    virtual ~TBaseAutorizacaoDebitoImpressao();
    TBaseAutorizacaoDebitoImpressao(const TBaseAutorizacaoDebitoImpressao&) = delete;
    TBaseAutorizacaoDebitoImpressao& operator=(const TBaseAutorizacaoDebitoImpressao&) = delete;

    // The prepared document of the client payment row of that id (null when nothing came out),
    // for the sale's print bundle; it lives as long as this object.
    TRelatorio* Preparar(const QString& PagamentoID);
    // Previews the one card payment the client rows hold.
    void Visualizar();
    // Creates, previews, frees.
    static void Imprimir(TDmBaseVendaClient& Venda);

    TDmBaseAutorizacaoDebitoReport& Relatorio();
    TAutorizacaoDebito& AutorizacaoDebito();

    // The card form of one print: the caption of the payment and the note that nothing typed
    // is stored.
    static void PrepararFormCartao(TFormCartaoCreditoMan& Form, const QString& Informacoes, Currency Valor);

protected:
    // The CVC form never asks the instalments.
    virtual bool PermitirValorParcelas() const { return true; }
    virtual TDmBaseAutorizacaoDebitoReport* CriarRelatorio() const;
    virtual std::unique_ptr<TAutorizacaoDebito> CriarAutorizacaoDebito() const;

    template<class T>
    static void imprimir(TDmBaseVendaClient& Venda)
    {
        T impressao(Venda);
        impressao.Visualizar();
    }

    TDmBaseVendaClient& FVenda;

private:
    void configurarPassos();
    void configurarImpressao(const TConfigAutorizacaoDebito& Config, TDadosAutorizacaoDebito& Dados);
    void solicitarDadosCartao(TDmCartaoCredito& Cartao);

    // The document reads the data: it goes first.
    std::unique_ptr<TAutorizacaoDebito> FAutorizacaoDebito;
    std::unique_ptr<TDmBaseAutorizacaoDebitoReport> FRelatorio;
};
