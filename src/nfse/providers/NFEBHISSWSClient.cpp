/*
 * Client for the BHISS service. Getnfse binds a THTTPRIO to the address and gives it to an nfse
 * object, whose public operations all go through chamar. That template writes the request wrapper,
 * posts it and reads the answer into the response type asked for. The binding must be done before
 * the first operation, since chamar takes the namespace and the action from it.
 */
#include "nfse/providers/NFEBHISSWSClient.h"

#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

// Takes ownership of the caller. It must not be null, as chamar uses it untested; Getnfse makes
// sure of that.
nfse::nfse(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

// Defined here because the header just forward-declares THTTPRIO, and deleting it through
// unique_ptr needs the complete type.
nfse::~nfse() = default;

template <class Resposta>
std::unique_ptr<Resposta> nfse::chamar(const QString& Operacao, const input& Pedido)
{
    // The wrapper in the service namespace, its texts unqualified (literal parameters).
    const QString corpo = u"<ns1:%1 xmlns:ns1=\"%2\">%3%4</ns1:%1>"_s.arg(Pedido.Nome(), TNFEXml::Escapar(FHTTPRIO->Binding.Namespace),
                                                                         THTTPRIO::Parte(u"nfseCabecMsg"_s, Pedido.nfseCabecMsg),
                                                                         THTTPRIO::Parte(u"nfseDadosMsg"_s, Pedido.nfseDadosMsg));
    // The action uses the bare operation name and the body the wrapper's: "CancelarNfse" goes with
    // the element "CancelarNfseRequest".
    const QByteArray envelope = FHTTPRIO->Executar(FHTTPRIO->Envelope(corpo).toUtf8(), FHTTPRIO->Binding.Acao(Operacao));
    auto r = std::make_unique<Resposta>();
    r->Ler(envelope);
    return r;
}

// This and the operations below differ in the response type and the name passed. The name is plain
// text that the compiler cannot check against the types.
std::unique_ptr<CancelarNfseResponse> nfse::CancelarNfse(const CancelarNfseRequest& p)
{
    return chamar<CancelarNfseResponse>(u"CancelarNfse"_s, p);
}
std::unique_ptr<ConsultarLoteRpsResponse> nfse::ConsultarLoteRps(const ConsultarLoteRpsRequest& p)
{
    return chamar<ConsultarLoteRpsResponse>(u"ConsultarLoteRps"_s, p);
}
std::unique_ptr<ConsultarNfseResponse> nfse::ConsultarNfse(const ConsultarNfseRequest& p)
{
    return chamar<ConsultarNfseResponse>(u"ConsultarNfse"_s, p);
}
std::unique_ptr<ConsultarNfsePorFaixaResponse> nfse::ConsultarNfsePorFaixa(const ConsultarNfsePorFaixaRequest& p)
{
    return chamar<ConsultarNfsePorFaixaResponse>(u"ConsultarNfsePorFaixa"_s, p);
}
std::unique_ptr<ConsultarNfsePorRpsResponse> nfse::ConsultarNfsePorRps(const ConsultarNfsePorRpsRequest& p)
{
    return chamar<ConsultarNfsePorRpsResponse>(u"ConsultarNfsePorRps"_s, p);
}
std::unique_ptr<ConsultarSituacaoLoteRpsResponse> nfse::ConsultarSituacaoLoteRps(const ConsultarSituacaoLoteRpsRequest& p)
{
    return chamar<ConsultarSituacaoLoteRpsResponse>(u"ConsultarSituacaoLoteRps"_s, p);
}
std::unique_ptr<RecepcionarLoteRpsResponse> nfse::RecepcionarLoteRps(const RecepcionarLoteRpsRequest& p)
{
    return chamar<RecepcionarLoteRpsResponse>(u"RecepcionarLoteRps"_s, p);
}
std::unique_ptr<GerarNfseResponse> nfse::GerarNfse(const GerarNfseRequest& p) { return chamar<GerarNfseResponse>(u"GerarNfse"_s, p); }

std::unique_ptr<nfse> Getnfse(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    // Binding comes before the move, while HTTPRIO still points to the object.
    TRegistroSOAP::Vincular(*HTTPRIO, u"nfse"_s, UseWSDL, Addr);
    return std::make_unique<nfse>(std::move(HTTPRIO));
}

QString CabecalhoBHISS()
{
    // The document keeps its own XML declaration because it travels as the text of a part, not as
    // markup of the envelope.
    return u"<?xml version='1.0' encoding='UTF-8'?><cabecalho xmlns=\"%1\" versao=\"1.00\"><versaoDados>1.00</versaoDados></cabecalho>"_s
        .arg(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace1.00"_s));
}
