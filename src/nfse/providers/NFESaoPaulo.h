#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// São Paulo: a positional RPS file (records 1, 2 and 9) uploaded to the city's portal; each item
// of a note tells what was passed on to suppliers and the agency's commission.
class TNFESaoPauloExportacao : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFESaoPauloGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
};

class TNFESaoPauloFactory : public TNFEBaseFactory
{
public:
    TNFESaoPauloFactory();
};
