#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

class TNFERespostaXML;

// The IssWeb cities: an ABRASF 2.01 synchronous batch in an envelope of our own that also carries
// the user and password, issued in the same answer; a single NFS-e can be cancelled.
class TNFEIssWeb : public TNFEBaseAbrasfWebservice
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFEIssWebGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.01"); }
    int LimitePadraoPorLote() const override { return 20; }
    bool DeveCalcularISS() const override { return true; }
    void GerarDeclaracaoXML() override {}
    QString TagEnvioLote() const override { return QStringLiteral("EnviarLoteRpsSincronoEnvio"); }
    QString IdLote() const override;
    QString FormatoIdRps() const override { return QStringLiteral("rps%d%s"); }
    void AbrirRps(TNFENotaFiscal& NF) override;
    void AbrirInfRps(TNFENotaFiscal& NF) override;
    void GerarCodigoPaisTomador(TNFENotaFiscal& NF) override;
    QString TextoAliquota() const override;
    QString DataEmissaoRps(const TNFENotaFiscal& NF) const override;
};

// Each Rps signed as a document of its own and put back, then the batch by LoteRps; a
// cancellation its request.
class TNFEIssWebAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;
    bool PrecisaAssinar() const override { return true; }

protected:
    bool AssinarArquivo() const override { return true; }
    void AssinarLoteEmissao(TNFELote& Lote) override;
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

class TNFEIssWebExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString GetURL() const override;
    QString EnviarLote(const QString& XML) override;
    // The envelope is read here, outside the call: an answer that does not parse changes no note.
    void ProcessarResposta(const QString& Resposta) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;

    xmlNodePtr FMensagemRetorno = nullptr;
    xmlNodePtr FMensagemRetornoLote = nullptr;
};

class TNFEIssWebCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString GetURL() const override;
    QString EnviarCancelamento(const QString& XML) override;
    void ProcessarResposta(const QString& Resposta) override;
};

// The NFS-e of the answer, each with the batch's protocol.
class TNFEIssWebRetorno : public TNFEAbrasfRetornoXML201
{
public:
    QString FProtocolo;

protected:
    void ProcessarNfse(xmlNodePtr CompNfse, xmlNodePtr InfNfse) override;
};

// The service's envelope and answers (IssWebResposta.cpp, which the fuzz target builds alone).
class TIssWebServico
{
public:
    TIssWebServico() = delete;
    // One line around the operation: the document, then user and password escaped.
    static QString Envelope(const QString& Operacao, const QString& Documento, const QString& Usuario, const QString& Senha);
    // The XML of that answer element inside the Body's first child; "Retorno da prefeitura
    // inválido: %s" when there is none.
    static QString Resposta(const QString& Envelope, const char* Elemento);
    // The first message of the root's ListaMensagemRetorno and of its ListaMensagemRetornoLote.
    static void Mensagens(const TNFERespostaXML& Resposta, xmlNodePtr& Retorno, xmlNodePtr& RetornoLote);
    // The first one's text and, when both exist, a line break and the second one's.
    static QString Erro(xmlNodePtr Retorno, xmlNodePtr RetornoLote);
    static QString Namespace();
};

class TNFEIssWebFactory : public TNFEBaseFactory
{
protected:
    TNFEIssWebFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEFernandopolisFactory : public TNFEIssWebFactory
{
public:
    TNFEFernandopolisFactory();
};

class TNFEJoseBonifacioFactory : public TNFEIssWebFactory
{
public:
    TNFEJoseBonifacioFactory();
};
