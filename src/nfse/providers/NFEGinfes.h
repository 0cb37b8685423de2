/*
 * Declares how a Ginfes city plugs into the ABRASF classes: the provider hands out its own batch
 * writer, sender, answer reader and signer through the four Classe methods. The writer derives
 * from the ABRASF one and overrides single steps, so steps not listed here run as inherited. The
 * city factories share one base factory, whose constructor runs before theirs.
 */
#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"

#include <functional>

// A forward declaration is enough, since the class appears below only as a reference inside a
// std::function signature; includers of this header don't pull in the service client.
class ServiceGinfesImpl;

// The Ginfes family: the ABRASF 1.00 batch under the Ginfes version-3 schemas, delivered and
// queried through one RPC service that takes a header document with every request.
class TNFEBaseGinfes : public TNFEBaseAbrasf
{
public:
    bool ReterISS() const override { return true; }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

class TNFEGinfesGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    // An empty string, so the base gets no layout version from this writer.
    QString VersaoLayout() const override { return QString(); }
    // Empty on purpose of the override: this step adds nothing to the document.
    void GerarDeclaracaoXML() override {}
    QString NamespaceLote() const override;
    QString IdLote() const override;
    void GerarCabecalhoLote() override;
    void AbrirInfRps(TNFENotaFiscal& NF) override;
    void GerarValorIss(TNFENotaFiscal& NF) override;
    void GerarValorLiquidoNfse(TNFENotaFiscal& NF) override;
    // Takes a const note, so working out the net value can't alter it, unlike the Gerar steps
    // above, which get the note writable.
    Currency ValorLiquido(const TNFENotaFiscal& NF) const override;
    QString CodigoServico() const override;
    QString CodigoTributacaoMunicipio() const override;
    QString DescricaoItem(const TNFENotaFiscalItem& Item) const override;
    QString CodigoMunicipioExterior() const override { return QStringLiteral("99999"); }
    // At this default, 120 notes take three batches: 50, 50 and 20.
    int LimitePadraoPorLote() const override { return 50; }
};

class TNFEGinfesExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;

    // Members, not locals: their text outlives one EnviarLote call and stays until it is
    // overwritten.
    QString FRetorno, FXMLLote;
};

class TNFERetornoGinfes : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    QString NamespaceConsultaLote() const override;
    QString NamespaceConsultaSituacao() const override;
    // The colon is part of the value; code that joins it to an element name must not add another.
    QString PrefixoPrestador() const override { return QStringLiteral("tipos:"); }

private:
    // One query through the service, inside the protected call.
    QString consultar(const std::function<QString(ServiceGinfesImpl&)>& Operacao);
};

// Only the batch is signed.
class TNFEGinfesAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("LoteRps")}; }
};

// The header documents the service takes as arg0.
class TNFEGinfesCabecalho
{
public:
    // Static helpers only, so no instance can be made.
    TNFEGinfesCabecalho() = delete;
    static QString Envio();
    static QString Consulta();
    // Every call's address: NFEWebServiceURL + "?wsdl".
    static QString Endereco(const QString& URL);
};

class TNFEBaseGinfesFactory : public TNFEBaseFactory
{
public:
    TNFEBaseGinfesFactory();
};

class TNFESaoCaetanoSulFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESaoCaetanoSulFactory();
};

class TNFESaoBernardoDoCampoFactory : public TNFEBaseGinfesFactory
{
public:
    TNFESaoBernardoDoCampoFactory();
};

class TNFECamposDosGoytacazesFactory : public TNFEBaseGinfesFactory
{
public:
    TNFECamposDosGoytacazesFactory();
};
