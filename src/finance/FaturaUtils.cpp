/*
 * Turns the invoice kind of an entry into its display text, testing the supplier kind first.
 */
#include "finance/FaturaUtils.h"

#include "finance/FinanceiroDataClient.h"

QString TFaturaUtils::ObterTextoTipoFatura(const TDmFinanceiro& Financeiro)
{
    if (Financeiro.IsFaturaFornecedor())
        return QStringLiteral("Fatura Fornecedor");
    if (Financeiro.IsFaturaCliente())
        return QStringLiteral("Fatura Cliente");
    return {};
}
