#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

class TDmConta;
class TDmFinanceiro;

// What settles the entries: the date, the account receiving the movement and the payment data.
// The rates are written only when above 0; an empty method or a cheque number of 0 mean none.
struct TDadosLiquidacao
{
    QDate Data;
    QString ContaID;
    double Cambio = 0;
    double CambioReferencia = 0;
    QString FormaPagamentoID;
    int NumeroCheque = 0;
    QString Banco;
    QString CPJCNPJ;
    QString Operadora;
    QString UltimosQuatroDigitos;
    QString Autorizacao;
    int Parcelas = 0;
    Currency TaxaCartao;
};

// Settles every entry of the module's dataset (the list's selection) with one movement each.
// Executar saves entry by entry: the ones before a failure stay settled. The sale-data mode
// settles each entry with its own payment data and saves all of them in one call, or none.
class TLiquidarLancamentos
{
public:
    explicit TLiquidarLancamentos(TDmFinanceiro& Financeiro);

    // The settle permission of every entry in its company; one currency for all.
    void Validar();
    void Executar(const TDadosLiquidacao& DadosLiquidacao);
    void ExecutarComFormasPagamentoVenda(const QString& ContaID, const QDate& DataLiquidacao);

    const TDadosLiquidacao& DadosLiquidacao() const { return FDadosLiquidacao; }
    // The current entry's cheque and card data and its card-fee total (its details fetched):
    // what settles it with the data of its sale.
    static void PreencherDadosPagamento(TDmFinanceiro& Financeiro, TDadosLiquidacao& Dados);

private:
    void liquidar();
    void gravar();
    void cancelar();
    [[noreturn]] void falhar(const QString& Motivo);

    TDmFinanceiro& FFinanceiro;
    TDmConta& FContaLookup;
    TDadosLiquidacao FDadosLiquidacao;
};
