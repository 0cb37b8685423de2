#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// Itaguaí: one header line, one line per note and a trailer of fixed-width pieces, uploaded by
// the user; the result is recorded by the manual return.
class TNFEItaguaiExportacao : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFEItaguaiGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
};

class TNFEItaguaiFactory : public TNFEBaseFactory
{
public:
    TNFEItaguaiFactory();
};
