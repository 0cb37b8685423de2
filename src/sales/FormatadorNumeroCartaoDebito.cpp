/*
 * Builds the one-line text that describes how an item was paid. Formatar first picks a text for
 * the means of payment, then appends the refund description, cost centre and document that apply,
 * and falls back on the details or the finance text if nothing came out.
 */
#include "sales/FormatadorNumeroCartaoDebito.h"

#include "finance/FormaPagamentoDataClient.h"
#include "finance/FormatadorNumeroCartaoCredito.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(const QString& Operadora, const QString& CartaoFinal)
{
    QStringList partes;
    if (!Operadora.isEmpty())
        partes << Operadora;
    if (!CartaoFinal.isEmpty())
        partes << u"final %1"_s.arg(CartaoFinal);
    return partes.join(QLatin1Char(' '));
}

QString TFormatadorInformacoesFormaPagamentoVenda::detalhesOuFinanceiro() const
{
    return Detalhes.isEmpty() ? FinanceiroDescricao : Detalhes;
}

QString TFormatadorInformacoesFormaPagamentoVenda::Formatar() const
{
    // A supplier item without a form of payment skips all the parts below, even an invoice number
    // or a document.
    if (ClienteFornecedor == u"F"_s && FormaPagamentoID.isEmpty())
        return detalhesOuFinanceiro();

    QString resultado;
    // The invoice text is only a starting value, which a card, boleto or cheque replaces. With
    // invoice 12 and a boleto numbered 0, the boleto branch is not taken and "Fatura Nº 12" stays.
    if (FaturaNumero > 0)
        resultado = u"Fatura Nº %1"_s.arg(FaturaNumero);
    if (FormaPagamentoID == QLatin1String(TDmFormaPagamento::CartaoCredito))
        resultado = TFormatadorNumeroCartaoCredito::FormatarDescricaoCartao(Operadora, FinalCartao, CartaoPassagem,
                                                                           Parcelas);
    else if (FormaPagamentoID == QLatin1String(TDmFormaPagamento::CartaoDebito))
        resultado = TFormatadorNumeroCartaoDebito::FormatarDescricaoCartao(Operadora, FinalCartao);
    else if (FormaPagamentoID == QLatin1String(TDmFormaPagamento::Boleto) && BoletoNumero >= 1)
        resultado = u"Boleto Nº %1"_s.arg(BoletoNumero);
    else if (FormaPagamentoID == QLatin1String(TDmFormaPagamento::Cheque) && !ChequeNumero.isEmpty())
        resultado = u"Cheque Nº %1 Banco %2"_s.arg(ChequeNumero, Banco);

    QStringList partes;
    if (!resultado.isEmpty())
        partes << resultado;
    // A refund ("RMB") on invoice 12 with description "Taxa", cost centre "10" and document "55"
    // gives "Fatura Nº 12 Taxa Centro de Custo 10 Documento 55".
    if (TipoItem == u"RMB"_s && !DescricaoItem.isEmpty())
        partes << DescricaoItem;
    if ((TipoItem == u"FAT"_s || TipoItem == u"RMB"_s) && !CentroCusto.isEmpty())
        partes << u"Centro de Custo %1"_s.arg(CentroCusto);
    if (!Documento.isEmpty())
        partes << u"Documento %1"_s.arg(Documento);
    resultado = partes.join(QLatin1Char(' '));
    return resultado.isEmpty() ? detalhesOuFinanceiro() : resultado;
}
