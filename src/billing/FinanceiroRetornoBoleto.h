#pragma once

#include <QString>

class TQueryDataSet;
class TDmContaCobrancaClient;
class TDmFinanceiro;

// Finds the receivables of a return's rows: by the boleto number the agency gave, else by the
// bank's number reduced to its digits, among the billing accounts of the same bank account.
class TRetornoBoleto
{
public:
    TRetornoBoleto() = delete;

    // Opens in Financeiro the candidates of every row of Retorno, with their categories and
    // movements; empty when no row has a number. ContaCobranca stays on ContaCobrancaID.
    static void AbrirLancamentos(TQueryDataSet& Retorno, TDmFinanceiro& Financeiro,
                                 TDmContaCobrancaClient& ContaCobranca, const QString& ContaCobrancaID);
    static bool LocalizarLancamento(TDmFinanceiro& Financeiro, qint64 BoletoNumero, const QString& NossoNumero);

    static QString SomenteDigitos(const QString& Texto);
};
