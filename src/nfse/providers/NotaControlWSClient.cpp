/*
 * Client for the ISSNet service, where each operation takes one XML text and returns one.
 * GetServicosSoap binds the transport to the address and hands it to ServicosSoap, whose methods
 * pass their operation name to chamar.
 */
#include "nfse/providers/NotaControlWSClient.h"

#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

// Takes ownership of the transport, which lives as long as this client.
ServicosSoap::ServicosSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

ServicosSoap::~ServicosSoap() = default;

QString ServicosSoap::chamar(const QString& Operacao, const QString& xml) { return FHTTPRIO->ChamarDocumentoResult(Operacao, u"xml"_s, xml); }

QString ServicosSoap::RecepcionarLoteRps(const QString& xml) { return chamar(u"RecepcionarLoteRps"_s, xml); }
// ConsultaSituacaoLoteRPS and ConsultarSituacaoLoteRPS are separate operations, sent under their
// exact names; the two NFSePorRPS methods differ likewise.
QString ServicosSoap::ConsultaSituacaoLoteRPS(const QString& xml) { return chamar(u"ConsultaSituacaoLoteRPS"_s, xml); }
QString ServicosSoap::ConsultarSituacaoLoteRPS(const QString& xml) { return chamar(u"ConsultarSituacaoLoteRPS"_s, xml); }
QString ServicosSoap::ConsultaNFSePorRPS(const QString& xml) { return chamar(u"ConsultaNFSePorRPS"_s, xml); }
QString ServicosSoap::ConsultarNFSePorRPS(const QString& xml) { return chamar(u"ConsultarNFSePorRPS"_s, xml); }
QString ServicosSoap::ConsultarLoteRps(const QString& xml) { return chamar(u"ConsultarLoteRps"_s, xml); }
QString ServicosSoap::ConsultarNfse(const QString& xml) { return chamar(u"ConsultarNfse"_s, xml); }
QString ServicosSoap::ConsultarUrlVisualizacaoNfse(const QString& xml) { return chamar(u"ConsultarUrlVisualizacaoNfse"_s, xml); }
QString ServicosSoap::ConsultarUrlVisualizacaoNfseSerie(const QString& xml)
{
    return chamar(u"ConsultarUrlVisualizacaoNfseSerie"_s, xml);
}
QString ServicosSoap::CancelarNfse(const QString& xml) { return chamar(u"CancelarNfse"_s, xml); }

std::unique_ptr<ServicosSoap> GetServicosSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // The caller may pass null to get the standard transport.
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    // Binding comes before the move, since HTTPRIO is null afterwards and could not be
    // dereferenced.
    TRegistroSOAP::Vincular(*HTTPRIO, u"ServicosSoap"_s, UseWSDL, Addr);
    return std::make_unique<ServicosSoap>(std::move(HTTPRIO));
}
