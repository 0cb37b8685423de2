#pragma once

#include <QString>

// Kinds of a finance entry, stored in TIPO as their codes.
enum TFinanceiroTipo {
    ftNormal, ftPagamentoVenda, ftAvulsoVenda, ftAvulsoFornecedor, ftFaturaCliente, ftFaturaFornecedor,
    ftFaturaCartaoCredito, ftComissao
};

// Where a category line of an entry came from, stored in ORIGEM as their codes.
enum TFinanceiroCategoriaOrigem { coManual, coVenda, coFatura, coFaturaReembolso, coTaxaBanco, coTaxaCartao };

// STATUS_PAGAMENTO of an entry.
enum TStatusPagamento { spNormal = 0, spParcialGerar = 1, spParcialGerado = 2, spParcelado = 3 };

// The movement a new entry gets ("D" payable, "C" receivable).
enum TTipoLancamento { tlPagar, tlReceber };

namespace FinanceiroConsts {

QString CodigoTipo(TFinanceiroTipo Tipo);
QString LegendaTipo(TFinanceiroTipo Tipo);
// A stored code read back the way the enumeration's names are built ("fatura_cliente" names
// ftFaturaCliente, letter case aside); empty or unknown: ftNormal.
TFinanceiroTipo TipoDeTexto(const QString& Codigo);

QString CodigoOrigem(TFinanceiroCategoriaOrigem Origem);
// As TipoDeTexto; empty or unknown: coManual.
TFinanceiroCategoriaOrigem OrigemDeTexto(const QString& Codigo);

// The two built-in card payment methods (credit, debit), compared as exact text.
inline constexpr const char* FormaPagamentoCartaoCredito = "348e3bd9-7e6a-47cf-a387-8e685996a56f";
inline constexpr const char* FormaPagamentoCartaoDebito = "e5c1751f-2c6f-4969-826d-ff0c0e1c9b7e";

} // namespace FinanceiroConsts
