#pragma once

#include "billing/ProcessarRetornoIntf.h"

#include <QString>

class TDmContaCobrancaClient;
class TDmProcessarRetorno;
struct TOcorrenciaCobranca;

// The return files of a boleto-engine billing account, read by the engine's account object.
class TProcessarRetornoCobreBem : public IProcessarRetorno
{
public:
    TProcessarRetornoCobreBem(TDmProcessarRetorno& ProcessarRetorno, TDmContaCobrancaClient& ContaCobranca);
    void Processar(const QStringList& Arquivos) override;

    // The agency's number of the boleto of an item, by the bank's rules (0 when none).
    static qint64 NumeroBoleto(const TOcorrenciaCobranca& Item, TDmContaCobrancaClient& ContaCobranca);

private:
    TDmProcessarRetorno& FProcessarRetorno;
    TDmContaCobrancaClient& FContaCobranca;
};
