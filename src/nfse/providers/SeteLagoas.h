#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// Sete Lagoas (MG): the city's small XML layout (root importacao, one nota per RPS) the company
// uploads to the portal.
class TNFESeteLagoas : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    QString UFPrestador() const override { return QStringLiteral("MG"); }
};

class TNFESeteLagoasGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
    // "%.2f" with ".", padded on the left with "0" to 13 characters, never cut.
    QString FormatarValor(Currency Valor) const override;

private:
    QString FCodigoServico, FDescricaoServico; // read once per batch
};

class TNFESeteLagoasFactory : public TNFEBaseFactory
{
public:
    TNFESeteLagoasFactory();
};
