#pragma once

#include "data/CustomDataModule.h"

#include <QStringList>

class TField;

// The companies of one account (provider "dspContaPorEmpresa", parameter CONTA_ID): a row per
// company with DISPONIVEL "1" where the account may be used.
class TDmContaPorEmpresaClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmContaPorEmpresaClient(QObject* owner = nullptr);

    void OpenLookups() override;
    // Opens the companies of the account; a blank id does nothing.
    void AbrirEmpresas(const QString& ContaID);
    // The companies where the account is available, sorted, each once. The dataset must be open.
    QStringList FiltrarEmpresasPorConta();

    TQueryDataSet* cds = nullptr;
    TField *EMPRESA_ID, *CONTA_ID, *DISPONIVEL, *NOME;
};
