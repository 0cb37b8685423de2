/*
 * Declares a provider that delivers its notes as a file: the writer fills the batch in two steps,
 * header then notes, and the exporter takes it from there.
 */
#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// Osasco: a ";"-separated RPS file uploaded to the city's portal.
class TNFEOsasco : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
};

class TNFEOsascoGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
};

// Sets just the file extension; the rest of the file export is inherited.
class TNFEExportacaoArquivoCSV : public TNFEBaseExportacaoArquivo
{
protected:
    QString Extensao() const override { return QStringLiteral(".csv"); }
};

class TNFEOsascoFactory : public TNFEBaseFactory
{
public:
    TNFEOsascoFactory();
};
