#pragma once

#include "nfse/NFEBase.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFEManager.h"

#include <QDate>

// SIGISSWeb cities: a positional RPS file of four record kinds, built field by field with the line
// builder, uploaded by the user to the city's portal.
class TNFESIGISSWeb : public TNFEBase
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    // One month per export: the file header carries a single month.
    void ValidarListaNotas(TListaNotasFiscais& NFs) override;
};

class TNFESIGISSWebGeradorLote : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;

    // ValorISS = ValorTotal × the company's rate ÷ 100, to the cent.
    void CalcularISS(TNFENotaFiscal& NF) const;
    // "#.00" with ",": "1234,50", ",00" for zero; no grouping.
    QString Formatar(Currency Valor) const;
    // The items' descriptions joined with "|".
    QString ObterDescricaoServico(const TNFENotaFiscal& NF) const;
    // "X" in the test environment, else "0".
    QString ObterTipoRegistro() const;

    // The generation date the file header carries: today unless a test fixes it.
    static void DefinirDataGeracao(const QDate& Data);

protected:
    void GerarInicioLote() override;
    bool GerarRPS(TNFENotaFiscal& NF) override;
    void GerarFimLote() override;

private:
    // Read once per batch.
    QString FCodigoServico, FRegime, FZero;
};

class TNFESantaBarbaraFactory : public TNFEBaseFactory
{
public:
    TNFESantaBarbaraFactory();
};
