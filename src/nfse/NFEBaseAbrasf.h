#pragma once

#include "nfse/NFEBase.h"

// The provider base of the ABRASF cities: their settings, the checks of the company's and the
// taker's city codes, and the ABRASF writer and signer. A family that delivers by web service
// replaces the file sender with its own.
class TNFEBaseAbrasf : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;

    virtual void ValidarCodigoMunicipioTomador(TNFENotaFiscal& NF);
    virtual void ValidarCodigoMunicipioPrestador(const TNFEPrestador& Prestador);
    virtual void ValidarNotaFiscalAbrasf(TNFENotaFiscal&) {}
};
