#pragma once

#include "nfse/providers/SimplissTipos.h"
#include "nfse/providers/SimplissXml.h"

#include <QString>

#include <memory>

class THTTPRIO;

// The Simpliss service ("NfseService"), document/literal SOAP 1.1. Every operation but Versao
// takes its request and the credential pair (P1 the CPF/CNPJ, P2 the password, masked in the
// log). Transport errors and faults are raised as they come, for ProtegerChamadaWS.
class INfseService
{
public:
    virtual ~INfseService() = default;

    virtual QString Versao() = 0;
    virtual std::unique_ptr<EnviarLoteRpsResposta> RecepcionarLoteRps(const EnviarLoteRpsEnvio& Envio,
                                                                      const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<ConsultarSituacaoLoteRpsResposta>
    ConsultarSituacaoLoteRps(const ConsultarSituacaoLoteRpsEnvio& Envio, const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<ConsultarNfseRpsResposta> ConsultarNfsePorRps(const ConsultarNfseRpsEnvio& Envio,
                                                                          const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<ConsultarNfseResposta> ConsultarNfse(const ConsultarNfseEnvio& Envio,
                                                                 const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<ConsultarLoteRpsResposta> ConsultarLoteRps(const ConsultarLoteRpsEnvio& Envio,
                                                                       const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<CancelarNfseResposta> CancelarNfse(const CancelarNfseEnvio& Envio,
                                                               const ddDuasStrings& pParam) = 0;
    virtual std::unique_ptr<GerarNovaNfseResposta> GerarNfse(const GerarNovaNfseEnvio& Envio,
                                                             const ddDuasStrings& pParam) = 0;
};

class TSimplissWSClient
{
public:
    TSimplissWSClient() = delete;

    // The namespaces, their host from NFSeEnderecos ([Simpliss] Host).
    static TNamespacesSimpliss Namespaces();
};

// The service bound to the caller given (a new one from TWebServiceUtils::ObterHTTPRIO when
// none). With UseWSDL the address is the WSDL's location and the endpoint is the same address
// without its query; an empty address is the Simpliss default of NFSeEnderecos ([Simpliss]
// Endereco). The caller is consumed, also when binding fails.
std::unique_ptr<INfseService> GetINfseService(bool UseWSDL = false, const QString& Addr = QString(),
                                              std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
