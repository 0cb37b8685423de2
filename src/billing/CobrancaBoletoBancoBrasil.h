#pragma once

#include "billing/BaseCobrancaBancos.h"

// The bank-service back-end as this version has it: Banco do Brasil slips computed here (bar code,
// typeable line, "nosso número"), the payer's fee charged on a first issue, the numbers and fees of
// the run applied at once. Accounts of other banks are refused before any slip is made.
class TCobrancaBoletoBancoBrasil : public TBaseCobrancaBancos
{
public:
    using TBaseCobrancaBancos::TBaseCobrancaBancos;

    bool GerarBoletos(const QStringList& KeyList) override;

private:
    void cobrarTaxa(TDmContaCobrancaClient& Conta);
    void adicionarBoleto(TDmContaCobrancaClient& Conta);
};
