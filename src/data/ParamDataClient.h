#pragma once

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"

// The server's parameter table through provider "dspParam": NOME, EMPRESA_ID, USUARIO_ID, VALOR
// (up to 1000 characters) and DADOS (blob). A refused save reaches the caller as the user's
// message of the data module's reconcile handling.
class TDmParamClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmParamClient(QObject* owner = nullptr);

    TQueryDataSet& cdsParam() { return *m_cdsParam; }

private:
    TQueryDataSet* m_cdsParam;
};
