#pragma once

#include "data/QueryDataSet.h"

// The server's parameter table through provider "dspParam": NOME, EMPRESA_ID, USUARIO_ID, VALOR
// (up to 1000 characters) and DADOS (blob).
class TDmParamClient
{
public:
    TDmParamClient();
    TDmParamClient(const TDmParamClient&) = delete;
    TDmParamClient& operator=(const TDmParamClient&) = delete;

    TQueryDataSet& cdsParam() { return m_cdsParam; }

private:
    TQueryDataSet m_cdsParam;
};
