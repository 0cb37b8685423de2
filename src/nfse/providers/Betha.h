#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetorno.h"
#include "nfse/NFEManager.h"

#include <QList>

#include <functional>

// The Betha cities: the ABRASF 1.00 batch without version under a prefixed root, sent in the
// standard SOAP envelope, its return asked later through two document-style queries.
class TNFEBetha : public TNFEBaseAbrasf
{
protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFEBethaGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QString(); }
    void GerarDeclaracaoXML() override {}
    QString NamespaceLote() const override;
    QString NamespaceCancelamento() const override { return NamespaceLote(); }
    QString TagEnvioLote() const override { return QStringLiteral("e:EnviarLoteRpsEnvio"); }
    QString TagCancelamento() const override { return QStringLiteral("e:CancelarNfseEnvio"); }
    QString IdLote() const override;
    void GerarValorIss(TNFENotaFiscal& NF) override;
};

// Every RPS signed as a document of its own and put back in the batch, then the whole batch; a
// cancellation signs its request.
class TNFEBethaAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;
    bool PrecisaAssinar() const override { return true; }

    // The batch with everything between its first "<ListaRps>" and first "</ListaRps>" replaced.
    static QString SubstituirListaRps(const QString& Lote, const QString& ListaRps);
    // The text without the XML declaration the signer writes in front of a document.
    static QString SemDeclaracao(const QString& XML);
    // The batch with every Rps of its ListaRps laid out alone, signed by Assinar and put back.
    static QString AssinarCadaRps(const QString& Lote, const std::function<QString(const QString&)>& Assinar);

protected:
    void AssinarLoteEmissao(TNFELote& Lote) override;
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

class TNFEBethaExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString GetURL() const override;
    QString EnviarLote(const QString& XML) override;
    // The envelope is read here, outside the call: an answer that does not parse changes no note.
    void ProcessarResposta(const QString& Resposta) override;
};

class TNFEBethaCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString GetURL() const override;
    QString EnviarCancelamento(const QString& XML) override;
    void ProcessarResposta(const QString& Resposta) override;
};

class TNFEBethaRetorno : public TNFEBaseRetorno
{
public:
    using TNFEBaseRetorno::TNFEBaseRetorno;
    void Processar(TListaNotasFiscais& NFs) override;

protected:
    QString ErroAceito() const override { return QStringLiteral("E92"); }
    // Each query's answer document (the Body's content).
    virtual QString ConsultarSituacaoLote(const QString& XML);
    virtual QString ConsultarRetornoLote(const QString& XML);

private:
    QString consultar(const QString& Caminho, const QString& XML, const char* Resposta);
    QString FURLBase;
};

// The typed documents of the Betha service (BethaTipos.cpp, which the fuzz target builds alone).
struct TBethaMensagem
{
    QString Codigo, Mensagem, Correcao;
    // "Codigo - Mensagem Correcao".
    QString Texto() const;
};

struct TBethaConsulta
{
    QString Cnpj, InscricaoMunicipal;
    qint64 Protocolo = 0;
    // The document of that root in the service's namespace.
    QString Documento(const QString& Raiz, const QString& Namespace) const;
};

struct TBethaSituacaoResposta
{
    QString Situacao;
    QList<TBethaMensagem> Mensagens;
    static TBethaSituacaoResposta Ler(const QString& XML);
};

struct TBethaNfse
{
    int NumeroRps = -1;
    QString Numero, CodigoVerificacao;
};

struct TBethaLoteResposta
{
    QList<TBethaMensagem> Mensagens;
    QList<TBethaNfse> ListaNfse;
    static TBethaLoteResposta Ler(const QString& XML);
};

class TBethaEnvelope
{
public:
    TBethaEnvelope() = delete;
    // The batch answer of an envelope: "Retorno desconhecido: %s" without Body or answer, "Erro
    // retornado pelo webservice da prefeitura: %s - %s" for a fault (validation errors).
    static QString RespostaEnvio(const QString& Envelope);
    // The cancellation answer: "CancelarNfseReposta" under the Body's first child.
    static QString RespostaCancelamento(const QString& Envelope);
    // The answer element of that name in the Body of a query's answer.
    static QString Corpo(const QString& Envelope, const char* Resposta);
};

class TNFEBethaFactory : public TNFEBaseFactory
{
public:
    TNFEBethaFactory();
};

class TNFEBentoGoncalvesFactory : public TNFEBethaFactory
{
public:
    TNFEBentoGoncalvesFactory();
};

class TNFEVarzeaGrandeFactory : public TNFEBethaFactory
{
public:
    TNFEVarzeaGrandeFactory();
};
