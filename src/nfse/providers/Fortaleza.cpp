/*
 * Sends batches to Fortaleza's own SOAP service and queries them there. TNFEFortaleza names the
 * exporter and the reader classes; for each call these build a ServiceGinfes through
 * GetServiceGinfes, which binds the HTTP caller to the address before handing it over. The calls
 * run inside ProtegerChamadaWS, and their answers come back as plain text. ServiceGinfes itself
 * only forwards its texts, in parameter order, under the operation's name.
 */
#include "nfse/providers/Fortaleza.h"

#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

using namespace Qt::StringLiterals;

namespace {

// Used both to bind the caller and to make each call, so the two stay under the same name.
const QString kInterfaceFortaleza = u"ServiceGinfes"_s;

} // namespace

TClasseExportacao TNFEFortaleza::ClasseExportacao() const { return TClasseExportacao::De<TNFEFortalezaExportacao>(); }
TClasseRetorno TNFEFortaleza::ClasseRetorno() const { return TClasseRetorno::De<TNFEFortalezaRetorno>(); }

// --- the service ---

ServiceGinfes::ServiceGinfes(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}

// Defined here because the header only forward-declares THTTPRIO, and unique_ptr needs the
// complete type to delete it.
ServiceGinfes::~ServiceGinfes() = default;

QString ServiceGinfes::ConsultarSituacaoLoteRpsV3(const QString& Cabecalho, const QString& ConsultarSituacaoLoteRpsEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"ConsultarSituacaoLoteRpsV3"_s, {Cabecalho, ConsultarSituacaoLoteRpsEnvio});
}

// The one operation here that takes no header text, only the request.
QString ServiceGinfes::CancelarNfse(const QString& CancelarNfseEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"CancelarNfse"_s, {CancelarNfseEnvio});
}

QString ServiceGinfes::ConsultarLoteRpsV3(const QString& Cabecalho, const QString& ConsultarLoteRpsEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"ConsultarLoteRpsV3"_s, {Cabecalho, ConsultarLoteRpsEnvio});
}

QString ServiceGinfes::ConsultarNfsePorRpsV3(const QString& Cabecalho, const QString& ConsultarNfseRpsEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"ConsultarNfsePorRpsV3"_s, {Cabecalho, ConsultarNfseRpsEnvio});
}

QString ServiceGinfes::ConsultarNfseV3(const QString& Cabecalho, const QString& ConsultarNfseEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"ConsultarNfseV3"_s, {Cabecalho, ConsultarNfseEnvio});
}

QString ServiceGinfes::RecepcionarLoteRpsV3(const QString& Cabecalho, const QString& EnviarLoteRpsEnvio)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, kInterfaceFortaleza, u"RecepcionarLoteRpsV3"_s, {Cabecalho, EnviarLoteRpsEnvio});
}

// Takes ownership of the caller. Binding has to come before the move, since HTTPRIO is null
// afterwards.
std::unique_ptr<ServiceGinfes> GetServiceGinfes(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    TRegistroSOAP::Vincular(*HTTPRIO, kInterfaceFortaleza, UseWSDL, Addr);
    return std::make_unique<ServiceGinfes>(std::move(HTTPRIO));
}

// --- delivery and answers ---

QString TNFEFortalezaExportacao::EnviarLote(const QString& XML)
{
    // Kept in a member, which the lambda reads through this; the answer is kept the same way in
    // FRetorno.
    FXMLLote = XML;
    TWebServiceUtils::ProtegerChamadaWS([this] {
        // The service is a temporary: it and its HTTP caller are destroyed as soon as the
        // operation returns.
        FRetorno = GetServiceGinfes(false, URL(), CriarHTTPRIO())->RecepcionarLoteRpsV3(TNFEGinfesCabecalho::Envio(), FXMLLote);
    });
    // Outside the guarded call, so an exception leaving it skips this log entry.
    TWebServiceUtils::Registrar(u"Retorno webservice:"_s, FRetorno);
    return FRetorno;
}

// The lambda returns nothing, so the answer comes out through the captured variable. Queries go
// with the Consulta header, while EnviarLote uses the Envio one.
QString TNFEFortalezaRetorno::ConsultarLoteRps(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        resposta = GetServiceGinfes(false, URL(), TWebServiceUtils::ObterHTTPRIO())->ConsultarLoteRpsV3(TNFEGinfesCabecalho::Consulta(), XML);
    });
    return resposta;
}

QString TNFEFortalezaRetorno::ConsultarSituacaoLoteRps(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        resposta = GetServiceGinfes(false, URL(), TWebServiceUtils::ObterHTTPRIO())
                       ->ConsultarSituacaoLoteRpsV3(TNFEGinfesCabecalho::Consulta(), XML);
    });
    return resposta;
}

// Supplies the reader that looks for the messages under the root's ListaMensagemRetorno.
std::unique_ptr<TNFEAbrasfSituacaoLoteXML> TNFEFortalezaRetorno::ClasseSituacaoLoteXML() const
{
    return std::make_unique<TNFEFortalezaSituacaoLote>();
}

// --- the city ---

TNFEFortalezaFactory::TNFEFortalezaFactory()
{
    FNFEClass = Classe<TNFEFortaleza>();
    // The frame is named by text, so the compiler does not catch a misspelling.
    FFrameConfigClass = u"TFrameNFEGinfesConfig"_s;
    FID = u"{EF776E8B-300F-45F2-8AD5-23D3F3773F48}"_s;
    FNomeCidade = u"Fortaleza, CE"_s;
}
