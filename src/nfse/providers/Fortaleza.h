#pragma once

#include "nfse/NFEBaseAbrasfExportacao.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/NFEGinfes.h"

#include <memory>

class THTTPRIO;

// Fortaleza: the Ginfes version-3 batch, signer, settings and frame, through a service of the
// city's own whose operations take the header and the request as two texts.
class TNFEFortaleza : public TNFEBaseGinfes
{
protected:
    TClasseExportacao ClasseExportacao() const override;
    TClasseRetorno ClasseRetorno() const override;
};

class TNFEFortalezaExportacao : public TNFEBaseAbrasfExportacao
{
protected:
    QString EnviarLote(const QString& XML) override;

    QString FRetorno, FXMLLote;
};

// The Ginfes queries (tipos namespace and prefix) through the city's service.
class TNFEFortalezaRetorno : public TNFERetornoGinfes
{
public:
    using TNFERetornoGinfes::TNFERetornoGinfes;

protected:
    QString ConsultarLoteRps(const QString& XML) override;
    QString ConsultarSituacaoLoteRps(const QString& XML) override;
    std::unique_ptr<TNFEAbrasfSituacaoLoteXML> ClasseSituacaoLoteXML() const override;
};

// The status answer's messages: the first root child named ListaMensagemRetorno, wherever it sits.
class TNFEFortalezaSituacaoLote : public TNFEAbrasfSituacaoLoteXML
{
protected:
    xmlNodePtr ObterNoMensagemRetorno(const TNFERespostaXML& Resposta) override;
};

// The city's service (rpc/literal); every parameter and result is text.
class ServiceGinfes
{
public:
    explicit ServiceGinfes(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~ServiceGinfes();

    QString ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio);
    QString CancelarNfse(const QString& CancelarNfseEnvio);
    QString ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio);
    QString ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio);
    QString ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio);
    QString RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given); an empty address is the
// city's default ([Fortaleza] Host of NFSeEnderecos, port 8080 and the service's path).
std::unique_ptr<ServiceGinfes> GetServiceGinfes(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);

class TNFEFortalezaFactory : public TNFEBaseFactory
{
public:
    TNFEFortalezaFactory();
};
