/*
 * Client for the Ginfes SOAP service, with one method per operation. Each method passes its
 * operation name and texts to chamar, which wraps them as the parts arg0 and arg1 and sends them
 * through the owned HTTP caller. The plain operations take one text and those ending in V3 take
 * two. GetServiceGinfesImpl is where the caller gets bound to an address.
 */
#include "nfse/providers/GinfesWSClient.h"

#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

ServiceGinfesImpl::ServiceGinfesImpl(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

ServiceGinfesImpl::~ServiceGinfesImpl() = default;

// arg1 is a pointer so that "no second part" differs from an empty one: null leaves the part out,
// while an empty text still sends it. The pointer is read only during the call, so the V3 methods
// can pass the address of their own parameter.
QString ServiceGinfesImpl::chamar(const QString& Operacao, const QString& arg0, const QString* arg1)
{
    QString partes = THTTPRIO::Parte(u"arg0"_s, arg0);
    if (arg1)
        partes += THTTPRIO::Parte(u"arg1"_s, *arg1);
    return FHTTPRIO->Chamar(Operacao, partes);
}

QString ServiceGinfesImpl::CancelarNfse(const QString& arg0) { return chamar(u"CancelarNfse"_s, arg0, nullptr); }
QString ServiceGinfesImpl::CancelarNfseV3(const QString& arg0, const QString& arg1) { return chamar(u"CancelarNfseV3"_s, arg0, &arg1); }
QString ServiceGinfesImpl::ConsultarLoteRps(const QString& arg0) { return chamar(u"ConsultarLoteRps"_s, arg0, nullptr); }
QString ServiceGinfesImpl::ConsultarLoteRpsV3(const QString& arg0, const QString& arg1)
{
    return chamar(u"ConsultarLoteRpsV3"_s, arg0, &arg1);
}
QString ServiceGinfesImpl::ConsultarNfse(const QString& arg0) { return chamar(u"ConsultarNfse"_s, arg0, nullptr); }
QString ServiceGinfesImpl::ConsultarNfsePorRps(const QString& arg0) { return chamar(u"ConsultarNfsePorRps"_s, arg0, nullptr); }
QString ServiceGinfesImpl::ConsultarNfsePorRpsV3(const QString& arg0, const QString& arg1)
{
    return chamar(u"ConsultarNfsePorRpsV3"_s, arg0, &arg1);
}
QString ServiceGinfesImpl::ConsultarNfseV3(const QString& arg0, const QString& arg1) { return chamar(u"ConsultarNfseV3"_s, arg0, &arg1); }
QString ServiceGinfesImpl::ConsultarSituacaoLoteRps(const QString& arg0)
{
    return chamar(u"ConsultarSituacaoLoteRps"_s, arg0, nullptr);
}
QString ServiceGinfesImpl::ConsultarSituacaoLoteRpsV3(const QString& arg0, const QString& arg1)
{
    return chamar(u"ConsultarSituacaoLoteRpsV3"_s, arg0, &arg1);
}
QString ServiceGinfesImpl::RecepcionarLoteRps(const QString& arg0) { return chamar(u"RecepcionarLoteRps"_s, arg0, nullptr); }
QString ServiceGinfesImpl::RecepcionarLoteRpsV3(const QString& arg0, const QString& arg1)
{
    return chamar(u"RecepcionarLoteRpsV3"_s, arg0, &arg1);
}

// Takes over the caller given, or obtains one when it is null. It is bound while still held here,
// because the move leaves HTTPRIO empty.
std::unique_ptr<ServiceGinfesImpl> GetServiceGinfesImpl(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    TRegistroSOAP::Vincular(*HTTPRIO, u"ServiceGinfesImpl"_s, UseWSDL, Addr);
    return std::make_unique<ServiceGinfesImpl>(std::move(HTTPRIO));
}
