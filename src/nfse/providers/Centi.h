#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

class THTTPRIO;

// The Centi cities: one GerarNfseEnvio document per RPS, signed whole and sent with the user and
// password; the answer carries the NFS-e. A test switch calls the homologation operation.
class TNFECenti : public TNFEBaseAbrasfWebservice
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

class TNFECentiGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.00"); }
    int LimitePadraoPorLote() const override { return 1; }
    QString TagEnvioLote() const override { return QStringLiteral("GerarNfseEnvio"); }
    QString NamespaceLote() const override;
    // No LoteRps, NumeroLote, QuantidadeRps or ListaRps.
    void AbrirLoteRps() override {}
    void GerarCabecalhoLote() override {}
    void FecharLoteRps() override {}
    void GerarFimLote() override;
    QString AtributoVersao() const override { return QString(); }
    void AbrirInfRps(TNFENotaFiscal& NF) override;
    bool PossuiIdentificacaoTomador(const TNFETomador&) const override { return true; }
    void GerarServico(TNFENotaFiscal& NF) override;
};

class TNFECentiAssinadorLote : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    bool AssinarArquivo() const override { return true; }
};

class TNFECentiExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;
    void ProcessarErro(xmlNodePtr No) override;
};

// The RPS number is the NFS-e's own Numero.
class TNFECentiRetorno : public TNFEAbrasfRetornoXML201
{
protected:
    xmlNodePtr ObterIdentificacaoRps(xmlNodePtr InfNfse) override { return InfNfse; }
};

// Port IServiceNfse, document style; the refusals' text (CentiResposta.cpp, which the fuzz
// target builds alone).
class TCentiServico
{
public:
    TCentiServico() = delete;
    static QString Operacao(bool Homologacao) { return Homologacao ? QStringLiteral("GerarNfseHomologacao") : QStringLiteral("GerarNfse"); }
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, bool Homologacao, const QString& XML,
                          const QString& Usuario, const QString& Senha);
    // That message and every one after it, each after a blank.
    static QString Erro(xmlNodePtr MensagemRetorno);
};

class TNFECentiFactory : public TNFEBaseFactory
{
public:
    TNFECentiFactory();
};

class TNFEAguasLindasDeGoiasFactory : public TNFECentiFactory
{
public:
    TNFEAguasLindasDeGoiasFactory();
};
