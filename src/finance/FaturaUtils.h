#pragma once

#include <QString>

class TDmFinanceiro;

class TFaturaUtils
{
public:
    // "Fatura Fornecedor", "Fatura Cliente", or empty for an entry that is no invoice.
    static QString ObterTextoTipoFatura(const TDmFinanceiro& Financeiro);
};
