#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

#include <functional>

class TDmConta;
class TField;

// The balances of the accounts the user may see (provider "dspSaldoContas"), for the dashboard:
// the accounts of the companies in which the user may use the account statement. Without any
// such account the dataset is opened empty, without asking the server. Changes of accounts
// (notices of "dspConta") fetch the balances again.
class TDMSaldoContasClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDExtratoConta = "{8FF6FEF3-D2C9-4251-A20C-1DFADF23B6F2}";

    Q_INVOKABLE explicit TDMSaldoContasClient(QObject* owner = nullptr);
    ~TDMSaldoContasClient() override;

    void AbrirDataSet();
    // The same: the accounts lookup already holds only the accounts the user is allowed.
    void AbrirDataSetContasPermitidas();
    bool RefreshPersonalizado(const QString& ProviderName) override;

    // The companies of the statement module; by default the user's rights.
    std::function<QStringList()> EmpresasDoModulo;
    const QStringList& EmpresasUsadas() const { return FEmpresas; }
    TDmConta* ContaLookup();

    TQueryDataSet* cdsSaldoConta = nullptr;
    TField *CONTA_ID, *DESCRICAO, *FECHAMENTO_CAIXA, *MOEDA, *SALDO_CONTA;

private:
    TDmConta* FContaLookup = nullptr;
    QStringList FEmpresas;
};
