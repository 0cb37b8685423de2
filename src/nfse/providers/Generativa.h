#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

#include <QDate>

// Taboão da Serra and Taubaté (SP): a "|"-separated RPS file (records 10, 20 and 90) the company
// imports into the city's portal.
class TNFEBaseExportacaoGenerativa : public TNFEBase
{
public:
    // The adhesion date as stored (a date, or its text); null when there is none.
    static QDate DataAdesao(const QVariant& Valor);

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscal(TNFENotaFiscal& NF) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFEGenerativaGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // "%16.2f" with "," and no grouping, trimmed: 1234.5 gives "1234,50".
    static QString Valor(Currency Valor);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;
    QString FormatarValor(Currency Valor) const override { return TNFEGenerativaGeradorLote::Valor(Valor); }
    QString FormatarAliquota(Currency Valor) const override { return TNFEGenerativaGeradorLote::Valor(Valor); }

private:
    QString FCodigoServico, FAliquota; // read once per batch
};

class TNFETaboaoDaSerraFactory : public TNFEBaseFactory
{
public:
    TNFETaboaoDaSerraFactory();
};

class TNFETaubateFactory : public TNFEBaseFactory
{
public:
    TNFETaubateFactory();
};
