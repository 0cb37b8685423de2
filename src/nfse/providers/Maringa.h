#pragma once

#include "nfse/NFEABrasfGeradorLote.h"
#include "nfse/NFEAssinadorLote.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

// Maringá: an ABRASF 2.01 synchronous batch signed on LoteRps, one text to the RPC operation
// EnviarLoteRpsSincrono of port NfseServicesPort, issued in the same answer. No cancellation.
class TNFEMaringa : public TNFEBaseAbrasfWebservice
{
public:
    QString ObterSituacaoAposExportacao() const override { return QStringLiteral("EM"); }

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
    void ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) override;
};

class TNFEMaringaGeradorLote : public TNFEABrasfGeradorLote
{
public:
    using TNFEABrasfGeradorLote::TNFEABrasfGeradorLote;

protected:
    QString VersaoLayout() const override { return QStringLiteral("2.01"); }
    QString TagEnvioLote() const override { return QStringLiteral("EnviarLoteRpsSincronoEnvio"); }
    // The schema location keeps the blank the city's schema check expects after the file name.
    QString NamespaceLote() const override;
    QString DataEmissaoRps(const TNFENotaFiscal& NF) const override;
};

class TNFEAssinadorLoteMaringa : public TNFEBaseAssinadorLote
{
public:
    using TNFEBaseAssinadorLote::TNFEBaseAssinadorLote;

protected:
    QStringList TagsAssinarPorID() const override { return {QStringLiteral("LoteRps")}; }
};

class TNFEMaringaExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;
    void LerProtocolo(const TNFERespostaXML& Resposta) override;
};

// The RPC service: namespace the service's URI ([Maringa] Servico), SOAPAction URI#operation,
// the text in part xml; the result is the answer wrapper's one part.
class TMaringaServico
{
public:
    TMaringaServico() = delete;
    static QString Chamar(std::unique_ptr<THTTPRIO> Rio, const QString& URL, const QString& Operacao, const QString& XML);
};

class TNFEMaringaFactory : public TNFEBaseFactory
{
public:
    TNFEMaringaFactory();
};
