#pragma once

#include "billing/BaseCobrancaBancos.h"
#include "platform/Currency.h"

// The boletos of fintech billing accounts: registered outside this program, so the entries already
// hold the number, the typeable line and the PIX payload. This back-end only turns them into rows
// of the boleto dataset, with PJBank's bank data and the intermediary line; it writes nothing back.
class TCobrancaBoletoPJBank : public TBaseCobrancaBancos
{
public:
    static constexpr const char* PermissaoGerarBoletos = "{9760D073-E282-4F48-AD6F-C16850A2ED28}";
    static constexpr const char* BancoPJBank = "481";

    // The boleto dataset gets the bank logos.
    TCobrancaBoletoPJBank(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo, TDmContaCobrancaClient& ContaCobranca,
                          TDmBoleto& Boletos);

    // One row per entry; true when the dataset holds a row (a reprint too).
    bool GerarBoletos(const QStringList& KeyList) override;

    // The instructions of a boleto of that amount with the account's fine and monthly interest
    // (percentages): the intermediary line, then what is charged after the due date.
    static QString Instrucao(Currency Valor, Currency Multa, Currency Juros);

private:
    void adicionarBoleto(const QString& NomeBanco);
};
