#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasf.h"
#include "nfse/NFEBaseAbrasfExportacao.h"

class TNFEAbrasfRetornoXML201;

class TListaNotasFiscais;

// The ABRASF 2.02 base of the cities that answer a batch at once with its NFS-e
// ("EnviarLoteRpsSincronoEnvio"): no return to process later. Each city adds the call.
class TNFEAbrasf202 : public TNFEBaseAbrasf
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    // A TNFEAbrasfExportacao202 with the city's call.
    TClasseExportacao ClasseExportacao() const override = 0;
};

class TNFEAbrasfGeradorLote202 : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.02"); }
    QString TagEnvioLote() const override { return QStringLiteral("EnviarLoteRpsSincronoEnvio"); }
    QString NamespaceLote() const override;
    QString NamespaceCancelamento() const override;
    // The same for every batch of the company: the city tells batches apart by their number.
    QString IdLote() const override;
    QString FormatoIdRps() const override { return QStringLiteral("Rps%d%s1"); }
    void AbrirRps(TNFENotaFiscal& NF) override;
    void AbrirInfRps(TNFENotaFiscal& NF) override;
    void GerarCompetencia(TNFENotaFiscal& NF) override;
    QString TextoAliquota() const override;
    QString DataEmissaoRps(const TNFENotaFiscal& NF) const override;
};

// Every service declaration, then the batch; a cancellation signs its request.
class TNFEAbrasfAssinadorLote202 : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override
    {
        return {QStringLiteral("InfDeclaracaoPrestacaoServico"), QStringLiteral("LoteRps")};
    }
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

// The synchronous answer: "ListaMensagemRetorno" under the root is a refusal (its messages one
// per line on every note), anything else the issued NFS-e of the batch.
class TNFEAbrasfExportacao202 : public TNFEBaseAbrasfExportacao
{
protected:
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override;
    void ProcessarErro(xmlNodePtr No) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;
};

// The reading of that answer (Abrasf202Resposta.cpp, which the fuzz target builds alone).
class TNFEAbrasfResposta202
{
public:
    TNFEAbrasfResposta202() = delete;

    static xmlNodePtr NoErro(const TNFERespostaXML& Resposta);
    // The messages of the list, one per line; the advice text when the list says nothing.
    static QString MensagemErro(xmlNodePtr Lista);
    // The NFS-e of the answer into the notes. A note left with neither its NFS-e number nor an
    // error would be issued without one: it gets the advice text instead.
    static void LerNFSe(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs, bool DeveGravarXML);
    // The same through a city's own reader.
    static void LerNFSe(const TNFERespostaXML& Resposta, TListaNotasFiscais& NFs, TNFEAbrasfRetornoXML201& Leitor);
};
