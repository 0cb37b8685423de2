#pragma once

#include "nfse/NFEXml.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TListaNotasFiscais;
class TNFELote;
class TNFELotes;
class TNFENotaFiscal;
class TNFEParametroConfig;
class TNFEPrestador;

// The template every provider writes its batches with: the notes cut into batches, each numbered
// from the counter NFENumeroUltimoLote and written through the slots below.
class TNFEBaseGeradorLote
{
public:
    TNFEBaseGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);
    virtual ~TNFEBaseGeradorLote();
    TNFEBaseGeradorLote(const TNFEBaseGeradorLote&) = delete;
    TNFEBaseGeradorLote& operator=(const TNFEBaseGeradorLote&) = delete;

    void Gerar(TListaNotasFiscais& NFs, TNFELotes& Lotes);
    void GerarCancelamento(TListaNotasFiscais& NFs, TNFELotes& Lotes);
    // NFELimitePorLote, or the provider's default when it is not a positive number.
    int LimitePorLote() const;
    // The writer, marked as used: the batch is laid out again at the end.
    TNFEXml& XML();

    // The local time with its UTC offset in whole hours ("2027-03-15T10:20:30-03:00").
    static QString DataHoraComOffset(const QDateTime& Local);
    // Total × rate ÷ 100 to the cent, one rounding (half away from zero) of the exact product:
    // the ISS of a note, and the other rates some cities want computed the same way.
    static Currency ISSDaNota(Currency Total, Currency Aliquota);

protected:
    virtual void AposGerarLote() {}
    virtual void LoteCriado() {}
    virtual void GerarInicioLote() {}
    // Descendants call it first: it tells whether the taker withholds the ISS.
    virtual bool GerarRPS(TNFENotaFiscal& NF);
    virtual void GerarCancelamentoNF(TNFENotaFiscal& NF);
    virtual void GerarFimLote() {}
    virtual void IniciarCancelamento() {}
    virtual int LimitePadraoPorLote() const { return 50; }
    virtual QString DataHoraAtual() const;
    // "1234.50": two decimals, "." and no grouping.
    virtual QString FormatarValor(Currency Valor) const;
    // "2.0000": four decimals.
    virtual QString FormatarAliquota(Currency Valor) const;
    virtual bool DeveCalcularISS() const;

    TListaNotasFiscais* FNFs = nullptr;
    QDateTime FDataInicio, FDataFim;
    TNFEParametroConfig& FParametros;
    TNFEPrestador& FPrestador;
    TNFELotes* FLotes = nullptr;
    TNFELote* FLoteAtual = nullptr;
    QStringList* FLote = nullptr;
    std::unique_ptr<TNFEXml> FXML;
    bool FXMLUtilizado = false;
    bool FISSRetidoNaFonte = false;

private:
    void encerrarLote();
};
