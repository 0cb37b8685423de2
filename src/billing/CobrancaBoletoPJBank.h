#pragma once

#include "platform/Currency.h"

#include <QString>
#include <QStringList>

class TDmBoleto;
class TDmContaCobrancaClient;
class TDmFinanceiro;
class TDmPessoaClient;

// The boletos of fintech billing accounts: registered outside this program, so the entries already
// hold the number, the typeable line and the PIX payload. This back-end only turns them into rows
// of the boleto dataset, with PJBank's bank data and the intermediary line; it writes nothing back.
class TCobrancaBoletoPJBank
{
public:
    static constexpr const char* PermissaoGerarBoletos = "{9760D073-E282-4F48-AD6F-C16850A2ED28}";
    static constexpr const char* BancoPJBank = "481";

    // The payers and beneficiaries opened by the caller (either may be null: no such persons).
    TCobrancaBoletoPJBank(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& Contas, TDmBoleto& Boletos,
                          TDmPessoaClient* Sacado, TDmPessoaClient* Cedente);

    // One row per entry; true when the dataset holds a row (a reprint too).
    bool GerarBoletos(const QStringList& KeyList);

    // The instructions of a boleto of that amount with the account's fine and monthly interest
    // (percentages): the intermediary line, then what is charged after the due date.
    static QString Instrucao(Currency Valor, Currency Multa, Currency Juros);

private:
    void adicionarBoleto(const QString& NomeBanco);

    TDmFinanceiro& FFinanceiro;
    TDmContaCobrancaClient& FContas;
    TDmBoleto& FBoleto;
    TDmPessoaClient* FSacado;
    TDmPessoaClient* FCedente;
};
