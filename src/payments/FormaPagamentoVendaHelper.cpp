/*
 * Classifies a client payment row by the first rule that matches. The row overload only reads the
 * four values and passes them to the other, which tests the payment form, then the type and sign,
 * so the order of the tests is part of the result.
 */
#include "payments/FormaPagamentoVendaHelper.h"

#include "platform/Field.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

using namespace Qt::StringLiterals;

TFormaPagamentoVenda TFormaPagamentoVendaHelper::FormaPagamentoVenda(const TDmVendaFinanceiroCliente& FinanceiroCliente)
{
    const TDmVendaFinanceiroCliente& f = FinanceiroCliente;
    return FormaPagamentoVenda(f.forma_pagamento_id->AsString(), f.cliente_fornecedor->AsString(),
                               f.tipo->AsString(), f.valor->AsCurrency());
}

TFormaPagamentoVenda TFormaPagamentoVendaHelper::FormaPagamentoVenda(const QString& FormaPagamentoID,
                                                                     const QString& ClienteFornecedor,
                                                                     const QString& Tipo, Currency Valor)
{
    using F = TFormaPagamentoVenda;
    namespace ID = FormaPagamentoVendaID;
    const auto e = [&](const char* id) { return FormaPagamentoID == QLatin1String(id); };
    if (e(ID::OutrosFornecedor))
        return F::fpvOutrosFornecedor;
    if (e(ID::CartaoCredito))
        return F::fpvCartaoFornecedor;
    if (e(ID::Cheque))
        return F::fpvChequeDiretoFornecedor;
    // Credit needs the side as well: "F" is the supplier's, "C" the agency's. With any other side
    // the row falls through to the type rules below.
    if (e(ID::Credito) && ClienteFornecedor == u"F"_s)
        return F::fpvCreditoFornecedor;
    if (e(ID::Credito) && ClienteFornecedor == u"C"_s)
        return F::fpvCreditoAgencia;
    if (Tipo == u"REI"_s)
        return F::fpvRetidoIntermediario;
    if (Tipo == u"RMB"_s)
        return F::fpvReembolso;
    // A "FAT" row of -50.00 is a refund to invoice; at zero or above it reaches the default, as
    // does an unknown type.
    if (Tipo == u"FAT"_s && Valor < Currency())
        return F::fpvDevolucaoFaturar;
    return F::fpvFaturar;
}
