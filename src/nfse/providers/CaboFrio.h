#pragma once

#include "nfse/NFEAbrasfRetornoXML.h"
#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEBaseRetornoAbrasf.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf201.h"

#include <memory>

class THTTPRIO;

// Cabo Frio: the ABRASF 2.01 batch carrying the company's web-service password and secret
// phrase, sent unsigned through an rpc/encoded service of one text per operation.
class TNFECaboFrio : public TNFEBaseAbrasf201
{
public:
    bool PermitirEnvioDeVariosLotes() const override { return false; }

    static constexpr int SenhaMinimo = 6, SenhaMaximo = 10;
    static constexpr int FraseMinimo = 6, FraseMaximo = 20;

protected:
    void CriarParametros(TNFEParametroConfig& Parametros) override;
    void ValidarConfiguracao(const TNFEParametroConfig& Parametros) override;
    void ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF) override;
    QString UFPrestador() const override { return QStringLiteral("RJ"); }
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
    TClasseAssinadorLote ClasseAssinadorLote() const override;
};

class TNFECaboFrioGeradorLote : public TNFEAbrasfGeradorLote201
{
public:
    TNFECaboFrioGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador);

protected:
    void GerarComplementoPrestador() override;
    void FecharInfDeclaracaoPrestacaoServico() override;
    QString IdLote() const override;
    QString DataEmissaoRps(const TNFENotaFiscal& NF) const override;
};

class TNFECaboFrioExportacao : public TNFEBaseAbrasfExportacao
{
public:
    // The root's ListaMensagemRetorno when it holds anything.
    static xmlNodePtr NoErro(const TNFERespostaXML& Resposta);
    // The list's message: its own code and text, else each MensagemRetorno on a line.
    static QString MensagemErro(xmlNodePtr Lista);

protected:
    QString EnviarLote(const QString& XML) override;
    xmlNodePtr ObterNoErro(const TNFERespostaXML& Resposta) override { return NoErro(Resposta); }
    void ProcessarErro(xmlNodePtr No) override { FErroRetorno = MensagemErro(No); }
};

// The city answers the result query at once: no status query is sent, nor is the query signed.
class TNFECaboFrioRetorno : public TNFEBaseRetornoAbrasf
{
public:
    using TNFEBaseRetornoAbrasf::TNFEBaseRetornoAbrasf;

protected:
    QString ConsultarLoteRps(const QString& XML) override;
    QString AssinarConsulta(const QString& XML) override { return XML; }
    std::unique_ptr<TNFEAbrasfRetornoXML> ClasseRetornoXML() const override;
    bool ConsultarSituacaoLote() override { return true; }
};

// The NFS-e as the 2.01 reader finds them, each RPS under DeclaracaoPrestacaoServico/Rps; without
// any, the batch's situation and then each message on the note of its RPS (or on every note).
class TNFECaboFrioRetornoXML : public TNFEAbrasfRetornoXML201
{
protected:
    xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta) override;
    xmlNodePtr ObterIdentificacaoRps(xmlNodePtr InfNfse) override;
    void ProcessarErros(const TNFERespostaXML& Resposta) override;
};

// The city's service (rpc/encoded): every operation takes the document as Value and answers
// the answer document.
class IuWebServiceIssDigital
{
public:
    explicit IuWebServiceIssDigital(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~IuWebServiceIssDigital();

    QString RecepcionarLoteRps(const QString& Value);
    QString RecepcionarLoteRpsSincrono(const QString& Value);
    QString GerarNfse(const QString& Value);
    QString CancelarNfse(const QString& Value);
    QString SubstituirNfse(const QString& Value);
    QString ConsultarLoteRps(const QString& Value);
    QString ConsultarNfsePorRps(const QString& Value);
    QString ConsultarNfseServicoPrestado(const QString& Value);
    QString ConsultarNfseServicoTomado(const QString& Value);
    QString ConsultarNfseFaixa(const QString& Value);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given); an empty address is the
// city's default ([CaboFrio] Host of NFSeEnderecos and the service's path).
std::unique_ptr<IuWebServiceIssDigital> GetIuWebServiceIssDigital(bool UseWSDL, const QString& Addr,
                                                                  std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

class TNFECaboFrioFactory : public TNFEBaseFactory
{
public:
    TNFECaboFrioFactory();
};
