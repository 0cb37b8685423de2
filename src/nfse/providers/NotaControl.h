/*
 * Declares the classes that specialise the ABRASF flow for ISSNet and its cities. The provider is
 * the entry point: its Classe methods tell the inherited flow which writer, signer, sender, query
 * and cancellation class to use. These are separate types, joined through those references and the
 * common schema address from NamespaceEsquema. A new city derives from the provider and overrides
 * what differs, with a factory of its own, as Anápolis does.
 */
#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/NotaControlResposta.h"

// The ISSNet family: the ABRASF 1.00 batch under ISSNet's own schemas ("tc:" complex types),
// federal values written as zero, the whole batch signed, delivered, queried and cancelled
// through its document-style service.
class TNFEBaseNotaControl : public TNFEBaseAbrasf
{
public:
    // [ISSNet] Esquemas + the schema's file name.
    static QString NamespaceEsquema(const char16_t* Arquivo);

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarDadosPrestador(const TNFEPrestador& Prestador) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

// Its pairs of opening and closing methods share the writer's PrefixoTag: what one sets the other
// must clear, or later tags would carry the prefix.
class TNFEBaseNotaControlGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QString(); }
    QString NamespaceLote() const override;
    QString NamespaceCancelamento() const override;
    // The p1 prefix is written into the name, so NamespaceCancelamento has to declare it.
    QString TagCancelamento() const override { return QStringLiteral("p1:CancelarNfseEnvio"); }
    void AbrirLoteRps() override;
    void FecharLoteRps() override;
    void GerarIdentificacaoPrestador() override;
    void GerarIdentificacaoPrestadorCancelamento() override;
    QString AtributoId() const override { return QStringLiteral("id"); }
    bool DeveCalcularISS() const override { return true; }
    Currency ValorIss(const TNFENotaFiscal& NF) const override;
    QString TextoAliquota() const override;
    void GerarValoresAdicionais(TNFENotaFiscal& NF) override;
    void GerarComplementoValores() override;
    QString CodigoServico() const override;
    // This and the next two names replace the inherited tags for the same data; the values still
    // come from the code that writes them.
    QString TagCodigoMunicipioTomador() const override { return QStringLiteral("Cidade"); }
    QString TagUF() const override { return QStringLiteral("Estado"); }
    QString TagCodigoMunicipioServico() const override { return QStringLiteral("MunicipioPrestacaoServico"); }
    QString CodigoMunicipioPrestador() const override;
    void IniciarCancelamento() override;
    void AbrirInfPedidoCancelamento() override;
    void FecharInfPedidoCancelamento() override;
};

// Sends the batch and turns a refusal into the error text; a city with its own wording derives
// from here and overrides ProcessarErro.
class TNFENotaControlExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
    void ProcessarErro(xmlNodePtr No) override;

    // The last answer and the last XML sent; each EnviarLote overwrites both, so they hold one
    // delivery at a time.
    QString FRetornoWebService, FXMLLote;
};

class TNFENotaControlRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    QString NamespaceConsultaLote() const override;
    QString NamespaceConsultaSituacao() const override;
    // Matches the tc that both query namespaces declare.
    QString PrefixoPrestador() const override { return QStringLiteral("tc:"); }
    void GerarDocumentoPrestador() override;
    // The queries go unsigned.
    QString AssinarConsulta(const QString& XML) override { return XML; }
    // Both readers receive the complex types namespace, without which they could not find the
    // fields of an error message.
    std::unique_ptr<TNFEAbrasfRetornoXML> ClasseRetornoXML() const override;
    std::unique_ptr<TNFEAbrasfSituacaoLoteXML> ClasseSituacaoLoteXML() const override;
};

class TNFENotaControlCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override;
    void ProcessarErro(xmlNodePtr No) override;

    // The cancellation's own copies of the XML sent and of the answer, apart from those of the
    // batch delivery.
    QString FXMLLote, FXMLRetorno;
};

// The whole batch; a cancellation on its tc:InfPedidoCancelamento.
class TNFENotaControlAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    bool AssinarArquivo() const override { return true; }
    // Replaces the batch's text in place with its signed form: the lines are joined for signing
    // and split again afterwards.
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

class TNFEBaseNotaControlFactory : public TNFEBaseFactory
{
public:
    TNFEBaseNotaControlFactory();
};

// Anápolis: the family with the city's own text for its RPS quota.
class TNFEAnapolis : public TNFEBaseNotaControl
{
protected:
    // The city's one change to the family: it names the exporter that rewrites the E004 message.
    TClasseExportacao ClasseExportacao() const override;
};

class TNFEAnapolisExportacao : public TNFENotaControlExportacao
{
protected:
    void ProcessarErro(xmlNodePtr No) override;
};

// Derives from the family's factory to keep its settings frame and then puts the city's class,
// identifier and name on top.
class TNFEAnapolisFactory : public TNFEBaseNotaControlFactory
{
public:
    TNFEAnapolisFactory();
};
