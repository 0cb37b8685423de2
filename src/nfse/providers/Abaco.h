#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

// The Abaco cities: the ABRASF 1.00 batch with "id" attributes, each operation a servlet below
// NFEWebServiceURL with one document/literal operation Execute taking a header and a document.
class TNFEAbaco : public TNFEBaseAbrasfWebservice
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFEAbacoGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QString(); }
    QString AtributoId() const override { return QStringLiteral("id"); }
};

class TNFEAbacoExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString GetURL() const override;
    QString EnviarLote(const QString& XML) override;
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override;
};

// Sent unsigned: the ABRASF signer signs no cancellation.
class TNFEAbacoCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString GetURL() const override;
    QString EnviarCancelamento(const QString& XML) override;
};

class TNFEAbacoRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString GetURL() const override;
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;

    QString FMetodo; // the servlet of the current query
};

// The four ports of the service: "<Porta>.Execute" with Nfsecabecmsg and Nfsedadosmsg, the
// answer's Outputxml.
class TAbacoServico
{
public:
    TAbacoServico() = delete;
    struct TPorta
    {
        const char16_t* Operacao; // "RecepcionarLoteRPS"
        const char16_t* Acao;     // "ARECEPCIONARLOTERPS"
        const char16_t* Servlet;  // "/servlet/arecepcionarloterps"
    };
    static const TPorta Recepcionar, Cancelar, ConsultarSituacao, ConsultarLote;

    static QString Cabecalho();
    static QString Endereco(const QString& Base, const TPorta& Porta);
    // Execute on that port at Base, inside the protected call; the empty answer stops with its message.
    static QString Executar(std::unique_ptr<THTTPRIO> Rio, const QString& Base, const TPorta& Porta, const QString& Dados);
};

class TNFEAbacoFactory : public TNFEBaseFactory
{
public:
    TNFEAbacoFactory();
};

class TNFECanoasFactory : public TNFEAbacoFactory
{
public:
    TNFECanoasFactory();
};

class TNFERondonopolisFactory : public TNFEAbacoFactory
{
public:
    TNFERondonopolisFactory();
};
