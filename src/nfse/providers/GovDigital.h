#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

class TNFERespostaXML;

// The GovDigital cities: an ABRASF 2.01 synchronous batch through the header/data message pair
// of port nfse, issued in the same answer; a single NFS-e can be cancelled.
class TNFEGovDigital : public TNFEBaseAbrasfWebservice
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFEGovDigitalGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.01"); }
    QString TagEnvioLote() const override { return QStringLiteral("EnviarLoteRpsSincronoEnvio"); }
    // The identifier on the declaration, the inner Rps bare.
    void AbrirRps(TNFENotaFiscal& NF) override;
    void AbrirInfRps(TNFENotaFiscal& NF) override;
    QString DataEmissaoRps(const TNFENotaFiscal& NF) const override;
};

// Every service declaration, then the whole document; a cancellation its request.
class TNFEGobDigitalAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    bool AssinarArquivo() const override { return true; }
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("InfDeclaracaoPrestacaoServico")}; }
    void AssinarLoteCancelamento(TNFELote& Lote) override;
};

class TNFEGovDigitalExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;
};

class TNFEGovDigitalCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override;
};

// The service and the reading of its refusals (GovDigitalResposta.cpp, which the fuzz target
// builds alone).
class TGovDigitalServico
{
public:
    TGovDigitalServico() = delete;
    // One line: the standalone declaration, then a tab before versaoDados.
    static QString Cabecalho();
    static QString Namespace();
    // The first message of the root's ListaMensagemRetorno, else of its ListaMensagemRetornoLote.
    static xmlNodePtr NoErro(const TNFERespostaXML& Resposta);
};

// The family's provider and frame; each city adds its id and name.
class TNFEGovDigitalFactory : public TNFEBaseFactory
{
protected:
    TNFEGovDigitalFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEGuaxupeFactory : public TNFEGovDigitalFactory
{
public:
    TNFEGuaxupeFactory();
};

class TNFEItajubaFactory : public TNFEGovDigitalFactory
{
public:
    TNFEItajubaFactory();
};

class TNFEPocosDeCaldasFactory : public TNFEGovDigitalFactory
{
public:
    TNFEPocosDeCaldasFactory();
};

class TNFEParacatuFactory : public TNFEGovDigitalFactory
{
public:
    TNFEParacatuFactory();
};

class TNFEDivinopolisFactory : public TNFEGovDigitalFactory
{
public:
    TNFEDivinopolisFactory();
};

class TNFEPrataFactory : public TNFEGovDigitalFactory
{
public:
    TNFEPrataFactory();
};

class TNFESaoJoseDaLapaFactory : public TNFEGovDigitalFactory
{
public:
    TNFESaoJoseDaLapaFactory();
};

class TNFEPedroLeopoldoFactory : public TNFEGovDigitalFactory
{
public:
    TNFEPedroLeopoldoFactory();
};

class TNFETeixeiraDeFreitasFactory : public TNFEGovDigitalFactory
{
public:
    TNFETeixeiraDeFreitasFactory();
};

class TNFETeofiloOtoniFactory : public TNFEGovDigitalFactory
{
public:
    TNFETeofiloOtoniFactory();
};

class TNFEBeloOrienteFactory : public TNFEGovDigitalFactory
{
public:
    TNFEBeloOrienteFactory();
};

class TNFEAraguariFactory : public TNFEGovDigitalFactory
{
public:
    TNFEAraguariFactory();
};

class TNFEBragancaPaulistaFactory : public TNFEGovDigitalFactory
{
public:
    TNFEBragancaPaulistaFactory();
};

class TNFEUnaiFactory : public TNFEGovDigitalFactory
{
public:
    TNFEUnaiFactory();
};

class TNFELavrasFactory : public TNFEGovDigitalFactory
{
public:
    TNFELavrasFactory();
};

class TNFEVargemGrandePaulistaFactory : public TNFEGovDigitalFactory
{
public:
    TNFEVargemGrandePaulistaFactory();
};
