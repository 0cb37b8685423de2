#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDmFinanceiro;

// First stage of a boleto run: every entry gets a billing account and, in a foreign currency, the
// exchange rate of its boleto; the entries are then applied.
class TConfiguradorLancamentoBoleto
{
public:
    // The billing account for the entries of a company that have none; an empty answer stops
    // the run silently.
    std::function<QString(const QString& EmpresaID)> OnSelecionarConta;
    // The boleto's rate of the current entry confirmed by the user; false stops the run silently.
    std::function<bool(TDmFinanceiro& Financeiro)> OnBoletoCambio;

    void ConfigurarLancamento(TDmFinanceiro& Financeiro, const QStringList& KeyList);
};
