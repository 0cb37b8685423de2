#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

// The Tiplan family: a positional RPS file (records 10, 20 and 90) the user uploads to the city's
// portal; a city only names its city and state, which the company's address must match.
class TNFEBaseExportacaoTiplan : public TNFEBase
{
protected:
    void ParametrosCarregados(TNFEParametroConfig& Parametros) override;
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    TClasseGeradorLote ClasseGeradorLote() const override;

    // The city the company must be in; empty accepts any.
    virtual QString CidadePrestador() const = 0;

    bool FUtilizarValorTotalServico = false;
};

class TNFETiplanGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;

private:
    bool utilizarValorTotalServico() const;
    bool parametroLigado(const QString& Nome) const;
    QString parametroTexto(const QString& Nome) const;

    // The settings every detail writes, read once per batch.
    bool FUtilizarValorTotalServico = false, FSimplesNacional = false, FIncentivoCultural = false;
    QString FRegime, FCodigoFederal, FCodigoServico;
};

class TNFEMacae : public TNFEBaseExportacaoTiplan
{
protected:
    QString CidadePrestador() const override;
    QString UFPrestador() const override { return QStringLiteral("RJ"); }
};

class TNFEAmericanaExportacao : public TNFEBaseExportacaoTiplan
{
protected:
    QString CidadePrestador() const override { return QStringLiteral("Americana"); }
    QString UFPrestador() const override { return QStringLiteral("SP"); }
};

class TNFEMacaeFactory : public TNFEBaseFactory
{
public:
    TNFEMacaeFactory();
};

class TNFEAmericanaFactory : public TNFEBaseFactory
{
public:
    TNFEAmericanaFactory();
};
