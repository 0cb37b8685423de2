#pragma once

#include <QString>

// Debit-card description: "brand final 1234", each part only when given.
class TFormatadorNumeroCartaoDebito
{
public:
    static QString FormatarDescricaoCartao(const QString& Operadora, const QString& CartaoFinal);
};

// What one payment row of a sale shows as its means of payment: invoice, card, boleto or cheque,
// then refund description, cost centre and document; details or the finance text otherwise.
struct TFormatadorInformacoesFormaPagamentoVenda
{
    QString FormaPagamentoID;   // empty when the item has no payment record
    QString ClienteFornecedor;  // "C" or "F"
    int FaturaNumero = 0;
    QString ChequeNumero;
    QString Banco;
    QString Detalhes;
    QString Documento;
    int BoletoNumero = 0;
    QString TipoItem;
    QString CentroCusto;
    QString FinalCartao;
    int Parcelas = 0;
    QString DescricaoItem;
    QString Operadora;
    QString CartaoPassagem;
    QString FinanceiroDescricao;

    QString Formatar() const;

private:
    QString detalhesOuFinanceiro() const;
};
