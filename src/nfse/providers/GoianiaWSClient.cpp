/*
 * Calls the two Goiânia operations by name over one transport, which the client owns for its whole
 * life.
 */
#include "nfse/providers/GoianiaWSClient.h"

#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

NFSeSoap::NFSeSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

NFSeSoap::~NFSeSoap() = default;

QString NFSeSoap::chamar(const QString& Operacao, const QString& ArquivoXML)
{
    return FHTTPRIO->ChamarDocumentoResult(Operacao, u"ArquivoXML"_s, ArquivoXML);
}

QString NFSeSoap::GerarNfse(const QString& ArquivoXML) { return chamar(u"GerarNfse"_s, ArquivoXML); }
QString NFSeSoap::ConsultarNfseRps(const QString& ArquivoXML) { return chamar(u"ConsultarNfseRps"_s, ArquivoXML); }

std::unique_ptr<NFSeSoap> GetNFSeSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    // Binding has to precede the move below, which leaves HTTPRIO empty; a transport given by the
    // caller is taken over, not shared.
    TRegistroSOAP::Vincular(*HTTPRIO, u"NFSeSoap"_s, UseWSDL, Addr);
    return std::make_unique<NFSeSoap>(std::move(HTTPRIO));
}
