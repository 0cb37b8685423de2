/*
 * Calls one operation of a SOAP 1.2 service and hands back the XML inside its answer. GetWSSoap
 * fills the binding of a THTTPRIO and gives it to a WSSoap, which builds the request from that
 * binding, sends it and passes the answer to ResultadoXML. The binding has to be filled before the
 * first call, since namespace and action are read from it. The default host is one process-wide
 * value, read when GetWSSoap composes the address, so a later DefinirHostPadrao leaves the default
 * address of an existing WSSoap as it was.
 */
#include "suppliers/SchultzWS.h"

#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "nfse/WebServiceUtils.h"
#include "suppliers/ValorPadraoServico.h"

using namespace Qt::StringLiterals;

namespace {

// Values of the service's description.
const char16_t kNamespaceSchultz[] = u"http://www.schultz.com.br/";
const char16_t kHostSchultz[] = u"www.schultz.com.br";
const char16_t kCaminhoSchultz[] = u"/webservice/ws.asmx";

// A local static is built at the first call, so the host is ready even if asked for during static
// initialisation.
TValorPadraoServico& hostSchultz()
{
    static TValorPadraoServico h(kHostSchultz);
    return h;
}

QString parteSchultz(const char16_t* Nome, const QString& Valor) { return THTTPRIO::Parte(QString::fromUtf16(Nome), Valor); }

// Nothing but white space.
bool textoEmBranco(xmlNodePtr No)
{
    // Null content counts as blank. Other spaces, such as the no-break space, count as text.
    for (const xmlChar* c = No->content; c && *c; ++c)
        if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            return false;
    return true;
}

} // namespace

namespace Schultz {

QString TEnderecoSchultz::Namespace() { return QString::fromUtf16(kNamespaceSchultz); }

QString TEnderecoSchultz::HostPadrao() { return hostSchultz().Valor(); }

void TEnderecoSchultz::DefinirHostPadrao(const QString& Host) { hostSchultz().Definir(Host); }

QString TEnderecoSchultz::EnderecoPadrao() { return u"http://"_s + HostPadrao() + QString::fromUtf16(kCaminhoSchultz); }

WSSoap::WSSoap(std::unique_ptr<THTTPRIO> HTTPRIO) : FHTTPRIO(std::move(HTTPRIO)) {}
// Defined here because the header only declares THTTPRIO, and unique_ptr needs the complete type
// to delete it.
WSSoap::~WSSoap() = default;

// The dates go out as the caller wrote them. The three-argument arg() replaces in one pass, so a
// "%1" inside a value is not taken for a place marker.
TXMLData WSSoap::ConsultaPedidosPeriodo(int idSite, const QString& idWS, const QString& DataInicio, const QString& DataFim)
{
    const QString operacao = u"ConsultaPedidosPeriodo"_s;
    // Arguments of the service's namespace: the wrapper declares it as the default one.
    const QString corpo = u"<%1 xmlns=\"%2\">%3</%1>"_s.arg(
        operacao, TNFEXml::Escapar(FHTTPRIO->Binding.Namespace),
        parteSchultz(u"idSite", QString::number(idSite)) + parteSchultz(u"idWS", idWS) + parteSchultz(u"DataInicio", DataInicio) +
            parteSchultz(u"DataFim", DataFim));
    const QByteArray resposta = FHTTPRIO->Executar(FHTTPRIO->Envelope(corpo).toUtf8(), FHTTPRIO->Binding.Acao(operacao));
    return ResultadoXML(resposta, "ConsultaPedidosPeriodoResult");
}

TXMLData WSSoap::ResultadoXML(const QByteArray& Resposta, const char* Resultado)
{
    const TNFERespostaXML doc(Resposta, u"Retorno do web service inválido: %1"_s);
    xmlNodePtr corpo = TNFERespostaXML::Localizar(doc.Raiz(), "Body");
    xmlNodePtr parte = corpo ? TNFERespostaXML::Localizar(corpo, Resultado) : nullptr;
    if (!parte)
        return std::nullopt;
    xmlNodePtr unico = nullptr;
    for (xmlNodePtr c = parte->children; c; c = c->next) {
        // A CDATA section is not skipped, even a blank one: the next test sees a node that is no
        // element and gives up.
        if ((c->type == XML_TEXT_NODE && textoEmBranco(c)) || c->type == XML_COMMENT_NODE || c->type == XML_PI_NODE)
            continue;
        if (unico || c->type != XML_ELEMENT_NODE)
            return std::nullopt;
        unico = c;
    }
    if (!unico)
        return std::nullopt;
    // A document of its own, with the namespaces it takes from the envelope.
    xmlDocPtr proprio = xmlNewDoc(BAD_CAST "1.0");
    // A copy, so doc keeps its tree whole and each document frees only its own nodes. The text has
    // to be taken before xmlFreeDoc.
    xmlDocSetRootElement(proprio, xmlDocCopyNode(unico, proprio, 1));
    const QString xml = TNFERespostaXML::XMLExterno(xmlDocGetRootElement(proprio));
    xmlFreeDoc(proprio);
    return xml.toUtf8();
}

} // namespace Schultz

std::unique_ptr<Schultz::WSSoap> GetWSSoap(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TSOAPBinding& b = rio->Binding;
    b.Namespace = Schultz::TEnderecoSchultz::Namespace();
    // The namespace already ends in a slash, so the pattern adds none.
    b.SOAPAction = b.Namespace + u"%s"_s;
    b.RPC = false;
    b.SOAP12 = true;
    b.Codificacao = u"utf-8"_s;
    b.EnderecoPadrao = Schultz::TEnderecoSchultz::EnderecoPadrao();
    // Comes after EnderecoPadrao is set, since an empty Addr stands for that default.
    rio->DefinirEndereco(UseWSDL, Addr, u"WS"_s, u"WSSoap12"_s);
    return std::make_unique<Schultz::WSSoap>(std::move(rio));
}
