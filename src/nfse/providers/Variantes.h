#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/providers/NFEBHISS.h"
#include "nfse/providers/NFEGinfes.h"
#include "nfse/providers/NFETiplan.h"
#include "nfse/providers/NotaControl.h"

// One-city variants of other families: each changes only the hooks named here.

// Rio de Janeiro and Recife: the Tiplan RPS file for a company of that city and state.
class TNFERioDeJaneiro : public TNFEBaseExportacaoTiplan
{
protected:
    QString CidadePrestador() const override { return QStringLiteral("Rio de Janeiro"); }
    QString UFPrestador() const override { return QStringLiteral("RJ"); }
};

class TNFERecifeExportacao : public TNFEBaseExportacaoTiplan
{
protected:
    QString CidadePrestador() const override;
    QString UFPrestador() const override { return QStringLiteral("PE"); }
};

// Guarulhos: the net value only when the taker retains the ISS.
class TNFEGuarulhos : public TNFEBaseGinfes
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFEGuarulhosGeradorLote : public TNFEGinfesGeradorLote
{
public:
    using TNFEGinfesGeradorLote::TNFEGinfesGeradorLote;

protected:
    void GerarValorLiquidoNfse(TNFENotaFiscal& NF) override;
};

// Santos: the note's own taxes, ISS and net value, as computed on each invoice.
class TNFESantos : public TNFEBaseGinfes
{
public:
    bool ImpostosPreCalculados() const override { return true; }

protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFESantosGeradorLote : public TNFEGinfesGeradorLote
{
public:
    using TNFEGinfesGeradorLote::TNFEGinfesGeradorLote;

protected:
    void GerarValoresAdicionais(TNFENotaFiscal& NF) override;
    Currency ValorIss(const TNFENotaFiscal& NF) const override;
    Currency ValorLiquido(const TNFENotaFiscal& NF) const override;
};

// Hortolândia: no municipal tax code, so its setting is not required.
class TNFEHortolandia : public TNFEBaseGinfes
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFEHortolandiaGeradorLote : public TNFEGinfesGeradorLote
{
public:
    using TNFEGinfesGeradorLote::TNFEGinfesGeradorLote;

protected:
    QString CodigoTributacaoMunicipio() const override { return QString(); }
};

// Porto Alegre: BHISS keeping each returned NFS-e's XML for the invoice.
class TNFPortoAlegre : public TNFEBHISS
{
public:
    bool DeveGravarXML() const override { return true; }
};

// Cuiabá: NotaControl with the city's text for its RPS quota (E004), as Anápolis.
class TNFECuiaba : public TNFEBaseNotaControl
{
protected:
    TClasseExportacao ClasseExportacao() const override;
};

class TNFECuiabaExportacao : public TNFEAnapolisExportacao
{
};

// Natal: the ABRASF 1.00 upload file without "versao", with its own identifiers and no municipal
// tax code; CNAE, regime and the tax code are not required.
class TNFENatalExportacao : public TNFEBaseAbrasf
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
};

class TNFENatalGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QString(); }
    QString IdLote() const override { return QStringLiteral("lote"); }
    QString FormatoIdRps() const override { return QStringLiteral("rps_%d%s1"); }
    QString CodigoTributacaoMunicipio() const override { return QString(); }
};
