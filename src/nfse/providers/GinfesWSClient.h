#pragma once

#include <QString>

#include <memory>

class THTTPRIO;

// The Ginfes city service (RPC, literal): every operation takes text and answers the answer
// document as text; the "V3" ones take the header document (arg0) and the request (arg1).
class ServiceGinfesImpl
{
public:
    explicit ServiceGinfesImpl(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~ServiceGinfesImpl();

    QString CancelarNfse(const QString& arg0);
    QString CancelarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarLoteRps(const QString& arg0);
    QString ConsultarLoteRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfse(const QString& arg0);
    QString ConsultarNfsePorRps(const QString& arg0);
    QString ConsultarNfsePorRpsV3(const QString& arg0, const QString& arg1);
    QString ConsultarNfseV3(const QString& arg0, const QString& arg1);
    QString ConsultarSituacaoLoteRps(const QString& arg0);
    QString ConsultarSituacaoLoteRpsV3(const QString& arg0, const QString& arg1);
    QString RecepcionarLoteRps(const QString& arg0);
    QString RecepcionarLoteRpsV3(const QString& arg0, const QString& arg1);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    QString chamar(const QString& Operacao, const QString& arg0, const QString* arg1);

    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

// The service bound to the caller (a new one when none is given). With UseWSDL the address is
// the WSDL's and the service and port names are set; an empty address is the service's default.
std::unique_ptr<ServiceGinfesImpl> GetServiceGinfesImpl(bool UseWSDL, const QString& Addr,
                                                        std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
