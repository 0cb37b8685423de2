/*
 * Carries the SOAP calls to the city services. THTTPRIO builds the envelope its binding describes,
 * its node posts it over HTTP or HTTPS, and the answer is checked for a fault, then for the HTTP
 * status, before the result is extracted. If the server asks for a client certificate during the
 * handshake, the node's callback gets one from the repository, through a choice remembered for the
 * whole process. That choice, the repository and the authorities file share one lock, as transfers
 * may run on a worker thread. Requests and answers are logged with the stored credentials masked.
 */
#include "nfse/WebServiceUtils.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "forms/CredentialUtils.h"
#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "platform/DataSetTypes.h"
#include "platform/HttpClient.h"
#include "platform/LogMask.h"
#include "platform/SiLogger.h"
#include "shell/IdHTTPConfigurador.h"

#include <QDeadlineTimer>
#include <QUrl>

#include <openssl/bio.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Other code depends on this text's form: Envelope inserts attributes just before its final ">",
// and CodificarEnvelope looks for the encoding exactly as written here. The SOAP 1.2 opening takes
// its encoding from the binding instead.
const char16_t kEnvelopeAbertura[] = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                     u"<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                     u"xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">";
const char16_t kEnvelopeAbertura12[] = u"<?xml version=\"1.0\" encoding=\"%1\"?>"
                                       u"<soapenv:Envelope xmlns:soapenv=\"http://www.w3.org/2003/05/soap-envelope\" "
                                       u"xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">";

const char16_t kEstiloCodificado[] = u" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"";
const char16_t kTiposCodificados[] = u" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                     u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// The process's certificate choice: the main thread asks, but a transfer run under the wait
// dialog answers the server's request on a worker.
struct TEstadoWS
{
    // Guards every field below. It is not recursive, so it is held just long enough to copy or
    // assign a value and must be free before a chooser or Repositorio() is called.
    std::mutex m;
    TCertificadoInfo lembrado;
    std::shared_ptr<TRepositorioCertificados> repositorio;
    std::function<QString(const QList<TCertificadoInfo>&)> escolher;
    QString autoridades;
};

TEstadoWS& estadoWS()
{
    static TEstadoWS e;
    return e;
}

// The signatures ask the store's own hook; it goes to the chooser in use.
void ligarEscolha(TRepositorioCertificados& r)
{
    // The chooser is looked up at each question, so one set later still reaches a repository
    // connected earlier. Without a chooser the answer is empty, which CertificadoDaSessao treats
    // as a cancellation.
    r.OnEscolherCertificado = [](const QList<TCertificadoInfo>& lista) {
        std::function<QString(const QList<TCertificadoInfo>&)> escolher;
        {
            std::lock_guard lock(estadoWS().m);
            escolher = estadoWS().escolher;
        }
        return escolher ? escolher(lista) : QString();
    };
}

QString mensagemDe(const std::exception& e)
{
    // The program's own exceptions carry their message as a QString; the others offer only what(),
    // whose bytes are read in the local encoding.
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->message();
    return QString::fromLocal8Bit(e.what());
}

QString valorCredencial(const char16_t* chave)
{
    TParamManager& p = GetParamManager();
    const QString nome = QString::fromUtf16(chave);
    try {
        return p.HasParam(nome) ? p.GetParamValue(nome).toString() : QString();
    } catch (const Exception&) {
        return {}; // settings not loaded yet: nothing of theirs can be in the text
    }
}

// The system's proxy, read at most once a minute: reading it may start gsettings, which costs
// more than a loopback call.
void configurarProxy(THttpClientConfig& cfg)
{
    static std::mutex m;
    static THttpClientConfig lido;
    // Starts already expired, so the first call reads the settings. The lock is kept during that
    // read, and calls arriving meanwhile wait for the result instead of starting a read of their
    // own.
    static QDeadlineTimer validade(0);
    std::lock_guard lock(m);
    if (validade.hasExpired()) {
        lido = THttpClientConfig();
        TIdHTTPConfigurador::Configurar(lido);
        validade.setRemainingTime(60000);
    }
    // Only the proxy fields are copied, because cfg already holds the host, port and time-outs of
    // this call and assigning the whole configuration would erase them.
    cfg.proxyHost = lido.proxyHost;
    cfg.proxyPort = lido.proxyPort;
    cfg.noProxy = lido.noProxy;
    cfg.proxyUser = lido.proxyUser;
    cfg.proxyPassword = lido.proxyPassword;
}

// Owns what PKCS12_parse hands out and frees it on every way out, including the exception for a
// file that does not open. The three free calls accept null, so a partly filled object is fine.
struct TPKCS12Aberto
{
    EVP_PKEY* chave = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* cadeia = nullptr;
    ~TPKCS12Aberto()
    {
        EVP_PKEY_free(chave);
        X509_free(cert);
        sk_X509_pop_free(cadeia, X509_free);
    }
};

} // namespace

// The certificate callback of one TLS connection (OpenSSL calls it when the server sends its
// certificate request). Nothing may be raised into OpenSSL: an error is kept for the node.
struct TNoTls
{
    // Returning 1 lets the handshake go on, with or without a certificate; 0 ends it. In the
    // second case the exception waits in FErroCertificado, and Execute raises it once control is
    // back from OpenSSL.
    static int aoPedirCertificado(SSL* ssl, void* arg) noexcept
    {
        auto* no = static_cast<TCustomWebNode*>(arg);
        if (!no->OnCertificadoCliente)
            return 1;
        try {
            QStringList autoridades;
            const STACK_OF(X509_NAME)* nomes = SSL_get_client_CA_list(ssl);
            // The server may name no authorities, and nomes may then be null; the list stays
            // empty, which CertificadoCliente reads as no restriction.
            for (int i = 0; nomes && i < sk_X509_NAME_num(nomes); ++i)
                autoridades << TRepositorioCertificados::NomeDistinto(sk_X509_NAME_value(nomes, i));
            TCertificadoAssinatura c;
            if (!no->OnCertificadoCliente(autoridades, c))
                return 1; // none: the handshake goes on and the server decides
            BIO* bio = BIO_new_mem_buf(c.PKCS12.constData(), int(c.PKCS12.size()));
            PKCS12* p12 = d2i_PKCS12_bio(bio, nullptr);
            BIO_free(bio);
            TPKCS12Aberto a;
            const QByteArray senha = c.Senha.toUtf8();
            const bool ok = p12 && PKCS12_parse(p12, senha.constData(), &a.chave, &a.cert, &a.cadeia) == 1 && a.chave && a.cert;
            PKCS12_free(p12);
            if (!ok)
                throw EValidationError(u"Certificado digital inválido: o arquivo do certificado não pôde ser aberto."_s);
            // The connection takes its own references to the certificate, the key and each chain
            // entry, so the local object can release its own when the block ends.
            SSL_use_certificate(ssl, a.cert);
            SSL_use_PrivateKey(ssl, a.chave);
            for (int i = 0; a.cadeia && i < sk_X509_num(a.cadeia); ++i)
                SSL_add1_chain_cert(ssl, sk_X509_value(a.cadeia, i));
            return 1;
        } catch (...) {
            no->FErroCertificado = std::current_exception();
            return 0;
        }
    }
};

// Puts the operation where the first "%s" stands: "urn:%s" with "Consultar" gives "urn:Consultar".
// An action without the mark is the same for every operation.
QString TSOAPBinding::Acao(const QString& Operacao) const
{
    QString r = SOAPAction;
    const qsizetype p = r.indexOf(u"%s"_s);
    return p < 0 ? r : r.replace(p, 2, Operacao);
}

TCustomWebNode::TCustomWebNode() = default;
TCustomWebNode::~TCustomWebNode() = default;

TCustomWebNode::TResposta TCustomWebNode::Execute(const QByteArray& Requisicao)
{
    // The address comes from settings, so it is checked before anything is opened; only http and
    // https with a host get through.
    const QUrl url(URL, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (esquema != u"https"_s && esquema != u"http"_s))
        throw EValidationError(u"Endereço do web service inválido: \"%1\"."_s.arg(URL));
    THttpClientConfig cfg;
    cfg.https = esquema == u"https"_s;
    cfg.host = url.host();
    // A port written in the address wins; otherwise 443 or 80 follows from the scheme.
    cfg.port = url.port(cfg.https ? 443 : 80);
    cfg.connectTimeoutMs = ConnectTimeout;
    // The call, answer included, within the receive time-out: a city that never answers holds
    // the screen no longer than that.
    cfg.transferTimeoutMs = ReceiveTimeout;
    cfg.totalTimeoutMs = ReceiveTimeout;
    cfg.caFile = ArquivoAutoridades;
    if (TamanhoMaximoResposta > 0)
        cfg.maxBodyBytes = TamanhoMaximoResposta;
    configurarProxy(cfg);
    // The callback receives this node as a plain pointer, so the node has to outlive the request;
    // the client is local to this method, which keeps that true. Plain http is allowed but leaves
    // a warning in the log.
    if (cfg.https)
        cfg.configurarTls = [this](void* ctx) { SSL_CTX_set_cert_cb(static_cast<SSL_CTX*>(ctx), TNoTls::aoPedirCertificado, this); };
    else
        TSiLogger::main().logWarning(u"Web service chamado sem TLS: %s"_s, {URL});
    // The request line needs the path and query still percent-encoded: "/ws" with the query "op=1"
    // gives "/ws?op=1", and an address without a path asks for "/".
    QByteArray caminho = url.path(QUrl::FullyEncoded).toUtf8();
    if (caminho.isEmpty())
        caminho = "/";
    if (url.hasQuery())
        caminho += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    const QByteArray charset = Codificacao.isEmpty() ? QByteArray("utf-8") : Codificacao.toUtf8();
    // SOAP 1.2 carries the action in the media type; 1.1 in its own header.
    const THttpHeaders cabecalhos =
        SOAP12 ? THttpHeaders{{"Content-Type", "application/soap+xml; charset=" + charset + "; action=\"" + SOAPAction.toUtf8() + '"'}}
               : THttpHeaders{{"Content-Type", "text/xml; charset=" + charset}, {"SOAPAction", '"' + SOAPAction.toUtf8() + '"'}};
    // Cleared so that an error from an earlier call is not raised again. A kept error takes the
    // place of the client's own exception, which would report just a failed handshake, and it is
    // also checked when Post returns normally.
    FErroCertificado = nullptr;
    THttpClient http(cfg);
    THttpResponse r;
    try {
        r = http.Post(caminho, Requisicao, cabecalhos);
    } catch (...) {
        if (FErroCertificado)
            std::rethrow_exception(std::exchange(FErroCertificado, nullptr));
        throw;
    }
    if (FErroCertificado)
        std::rethrow_exception(std::exchange(FErroCertificado, nullptr));
    if (OnExecute)
        OnExecute(r.body);
    return {r.status, r.body};
}

THTTPRIO::THTTPRIO() : FNode(std::make_unique<TCustomWebNode>()) {}
THTTPRIO::~THTTPRIO() = default;

// Swaps the transport without losing what was set on the old one: the certificate handler, the
// authorities file and the time-outs move over where the new node has none. A time-out equal to
// the class default counts as not set. The old node is destroyed, so references obtained from
// HTTPWebNode() end here.
void THTTPRIO::setHTTPWebNode(std::unique_ptr<TCustomWebNode> Node)
{
    Q_ASSERT(Node);
    if (!Node->OnCertificadoCliente)
        Node->OnCertificadoCliente = FNode->OnCertificadoCliente;
    if (Node->ArquivoAutoridades.isEmpty())
        Node->ArquivoAutoridades = FNode->ArquivoAutoridades;
    // The program's time-out stays with the caller, whichever node carries the call.
    const TCustomWebNode padrao;
    if (Node->ReceiveTimeout == padrao.ReceiveTimeout)
        Node->ReceiveTimeout = FNode->ReceiveTimeout;
    if (Node->ConnectTimeout == padrao.ConnectTimeout)
        Node->ConnectTimeout = FNode->ConnectTimeout;
    FNode = std::move(Node);
}

QString THTTPRIO::Endereco() const { return URL.isEmpty() ? Binding.EnderecoPadrao : URL; }

// Escapes the value but not the name. A document passed as Valor therefore travels as text inside
// the element, while XML meant to be real child elements has to go in as ready content.
QString THTTPRIO::Parte(const QString& Nome, const QString& Valor)
{
    return u'<' + Nome + u'>' + TNFEXml::Escapar(Valor) + u"</"_s + Nome + u'>';
}

// Adds the schema type only for rpc/encoded bindings. Envelope declares the xsd and xsi prefixes
// under the same condition, so the two tests have to change together.
QString THTTPRIO::ParteTexto(const QString& Nome, const QString& Valor) const
{
    if (!(Binding.RPC && Binding.Codificado))
        return Parte(Nome, Valor);
    return u'<' + Nome + u" xsi:type=\"xsd:string\">"_s + TNFEXml::Escapar(Valor) + u"</"_s + Nome + u'>';
}

QString THTTPRIO::ChamarRPC(const QString& Operacao, const QList<QPair<QString, QString>>& Partes)
{
    QString conteudo;
    for (const auto& [nome, valor] : Partes)
        conteudo += ParteTexto(nome, valor);
    return Chamar(Operacao, conteudo);
}

QString THTTPRIO::CorpoDocumento(const QString& Operacao, const QString& NomeParte, const QString& Valor) const
{
    // The three values go into a single arg() call, which replaces all marks at once; with chained
    // calls, a "%1" inside the value would itself be replaced.
    return u"<%1 xmlns=\"%2\">%3</%1>"_s.arg(Operacao, TNFEXml::Escapar(Binding.Namespace), Parte(NomeParte, Valor));
}

QString THTTPRIO::ChamarDocumentoResult(const QString& Operacao, const QString& NomeParte, const QString& Valor)
{
    // This stays in the binding after the call, so later calls on the same object also look for
    // this element until it is set again.
    Binding.Resultado = Operacao + u"Result"_s;
    return Chamar(Operacao, CorpoDocumento(Operacao, NomeParte, Valor));
}

// Sets the address for the coming calls, falling back to the binding's default. With UseWSDL it
// also records the service and port and cuts a final "?wsdl", five characters in any letter case,
// since the call goes to the service and not to its description: "/ws?wsdl" becomes "/ws".
void THTTPRIO::DefinirEndereco(bool UseWSDL, const QString& Addr, const QString& Servico, const QString& Porta)
{
    QString endereco = Addr.isEmpty() ? Binding.EnderecoPadrao : Addr;
    if (UseWSDL) {
        Binding.Servico = Servico;
        Binding.Porta = Porta;
        if (endereco.endsWith(u"?wsdl"_s, Qt::CaseInsensitive))
            endereco.chop(5);
    }
    URL = endereco;
}

// Every call passes through here. The binding and address are copied to the node each time, so a
// change between calls takes effect on the next one. OnAfterExecute runs before any check, which
// puts refused answers in the log too.
QByteArray THTTPRIO::Executar(const QByteArray& Envelope, const QString& SOAPAction)
{
    if (OnBeforeExecute)
        OnBeforeExecute(Envelope);
    FNode->URL = Endereco();
    FNode->SOAPAction = SOAPAction;
    FNode->SOAP12 = Binding.SOAP12;
    FNode->Codificacao = Binding.Codificacao;
    const TCustomWebNode::TResposta r = FNode->Execute(Envelope);
    if (OnAfterExecute)
        OnAfterExecute(r.Corpo);
    // A cheap search first, so that an ordinary answer is not parsed twice; the parse then tells a
    // real fault from the word appearing in the data. Faults come before the status because
    // services usually send them with HTTP 500, and the fault's text says more than the number.
    // With FalhaComoResposta the caller gets the raw envelope and judges the fault itself.
    if (r.Corpo.contains("Fault")) {
        TRespostaSOAP s;
        try {
            s = LerRespostaSOAP(r.Corpo);
        } catch (const EValidationError&) {
            // Not an envelope: judged by its status below.
        }
        if (s.Falha && FalhaComoResposta)
            return r.Corpo;
        if (s.Falha)
            throw ESOAPFault(s.TextoFalha.isEmpty() ? s.CodigoFalha : s.TextoFalha);
    }
    if (r.Status >= 400) {
        const QString corpo = QString::fromUtf8(r.Corpo.left(2000)).trimmed();
        // The status is filled in before the body, so a "%1" or "%2" in the server's text stays as
        // it is. Only the first 2000 bytes are kept, as an error page can be long.
        throw EHttpError(corpo.isEmpty() ? u"O web service respondeu com o erro HTTP %1."_s.arg(r.Status)
                                         : u"O web service respondeu com o erro HTTP %1: %2"_s.arg(r.Status).arg(corpo),
                         r.Status, r.Corpo.left(2000));
    }
    return r.Corpo;
}

// In rpc style the content is wrapped in an element named after the operation, in the binding's
// namespace; in document style Conteudo is already the whole body. The marks are numbered by
// argument, which is why %4, the encoding style, stands before %3.
QString THTTPRIO::Chamar(const QString& Operacao, const QString& Conteudo)
{
    const QString estilo = Binding.Codificado ? QString::fromUtf16(kEstiloCodificado) : QString();
    const QString corpo = Binding.RPC ? u"<ns1:%1 xmlns:ns1=\"%2\"%4>%3</ns1:%1>"_s.arg(Operacao, TNFEXml::Escapar(Binding.Namespace), Conteudo, estilo)
                                      : Conteudo;
    const QByteArray resposta = Executar(Envelope(corpo).toUtf8(), Binding.Acao(Operacao));
    return ResultadoDe(resposta);
}

QString THTTPRIO::ChamarDocumento(const QString& Operacao, const QString& Parametro, const QString& Valor)
{
    const QByteArray resposta = Executar(Envelope(CorpoDocumento(Operacao, Parametro, Valor)).toUtf8(), Binding.Acao(Operacao));
    // An empty answer is the caller's to report, with the address it asked.
    if (resposta.trimmed().isEmpty())
        return {};
    return ResultadoDe(resposta);
}

QString THTTPRIO::CorpoEmbrulhado(const QString& Operacao, const QString& Filhos) const
{
    return u"<ns1:%1 xmlns:ns1=\"%2\">%3</ns1:%1>"_s.arg(Operacao, TNFEXml::Escapar(Binding.Namespace), Filhos);
}

QString THTTPRIO::Cabecalho(const QString& Nome, const QString& Valor) const
{
    return u"<ns1:%1 xmlns:ns1=\"%2\">%3</ns1:%1>"_s.arg(Nome, TNFEXml::Escapar(Binding.Namespace), TNFEXml::Escapar(Valor));
}

// Returns the "<operation>Response" element together with the parsed document that owns it, so the
// element is valid only while that document lives. A root other than Envelope, or a body without
// that element, ends in the validation error naming what was expected.
TRespostaDocumento THTTPRIO::ChamarEmbrulhado(const QString& Operacao, const QString& Filhos)
{
    const QByteArray resposta = Executar(Envelope(CorpoEmbrulhado(Operacao, Filhos)).toUtf8(), Binding.Acao(Operacao));
    TRespostaDocumento r;
    r.Documento = std::make_unique<TNFERespostaXML>(resposta, u"Retorno do web service inválido: %1"_s);
    xmlNodePtr raiz = r.Documento->Raiz();
    xmlNodePtr corpo = qstrcmp(reinterpret_cast<const char*>(raiz->name), "Envelope") == 0 ? TNFERespostaXML::Filho(raiz, "Body") : nullptr;
    const QByteArray nome = (Operacao + u"Response"_s).toUtf8();
    r.Elemento = TNFERespostaXML::Filho(corpo, nome.constData());
    if (!r.Elemento)
        throw EValidationError(u"Retorno do web service inválido: a resposta não contém %1."_s.arg(QString::fromUtf8(nome)));
    return r;
}

// With no result element configured, the reading is left to LerRespostaSOAP. Otherwise the element
// is looked up under Body, and its content decides the form: no child elements gives its text,
// several give the inner XML, and a single one is returned as a document.
QString THTTPRIO::ResultadoDe(const QByteArray& resposta) const
{
    if (Binding.Resultado.isEmpty())
        return LerRespostaSOAP(resposta).Corpo;
    const TNFERespostaXML doc(resposta);
    xmlNodePtr corpoResposta = TNFERespostaXML::Localizar(doc.Raiz(), "Body");
    xmlNodePtr parte = corpoResposta ? TNFERespostaXML::Localizar(corpoResposta, Binding.Resultado.toUtf8().constData()) : nullptr;
    if (!parte)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém %1."_s.arg(Binding.Resultado));
    xmlNodePtr filho = TNFERespostaXML::PrimeiroElemento(parte);
    if (!filho)
        return TNFERespostaXML::Texto(parte);
    if (TNFERespostaXML::ProximoElemento(filho))
        return TNFERespostaXML::XMLInterno(parte);
    // One element: a document of its own, with the namespaces it takes from the envelope.
    xmlDocPtr proprio = xmlNewDoc(BAD_CAST "1.0");
    // The copy belongs to the new document, so the answer's own tree is not touched, and the text
    // has to be taken before xmlFreeDoc releases both.
    xmlDocSetRootElement(proprio, xmlDocCopyNode(filho, proprio, 1));
    const QString r = TNFERespostaXML::XMLExterno(xmlDocGetRootElement(proprio));
    xmlFreeDoc(proprio);
    return r;
}

QString THTTPRIO::Envelope(const QString& Corpo) const
{
    QString abertura = Binding.SOAP12 ? QString::fromUtf16(kEnvelopeAbertura12).arg(Binding.Codificacao)
                                      : QString::fromUtf16(kEnvelopeAbertura);
    // The typed parts of an encoded call name the schema types.
    if (Binding.RPC && Binding.Codificado)
        abertura.insert(abertura.size() - 1, QString::fromUtf16(kTiposCodificados));
    return abertura + u"<soapenv:Header>"_s + Cabecalhos.join(QString()) +
           u"</soapenv:Header><soapenv:Body>"_s + Corpo + u"</soapenv:Body></soapenv:Envelope>"_s;
}

// Turns an envelope into bytes in the binding's encoding. Anything other than the two spellings of
// Latin-1 is sent as UTF-8.
QByteArray THTTPRIO::CodificarEnvelope(const QString& Envelope) const
{
    if (Binding.Codificacao.compare(u"ISO-8859-1"_s, Qt::CaseInsensitive) != 0 &&
        Binding.Codificacao.compare(u"latin1"_s, Qt::CaseInsensitive) != 0)
        return Envelope.toUtf8();
    QString texto = Envelope;
    if (texto.startsWith(u"<?xml"_s)) {
        const qsizetype fim = texto.indexOf(u"?>"_s);
        const qsizetype enc = texto.indexOf(u"encoding=\"utf-8\""_s);
        // 16 is the length of encoding="utf-8". The position test limits the change to the XML
        // declaration, so the same text further down in the document is left alone.
        if (enc > 0 && enc < fim)
            texto.replace(enc, 16, u"encoding=\"ISO-8859-1\""_s);
    }
    QByteArray r;
    r.reserve(texto.size());
    for (auto it = texto.cbegin(); it != texto.cend(); ++it) {
        char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != texto.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        // Latin-1 has one byte for each code below 256, so "ã" (227) is written as such; "€"
        // (8364) does not fit and becomes "&#8364;". Surrogate pairs were joined above so that
        // they give one reference and not two invalid ones.
        if (c < 0x100)
            r += char(c);
        else
            r += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return r;
}

namespace {
std::atomic<int> g_tempoResposta{0};

// A request as text for the log: a Latin-1 body read as UTF-8 would garble the credentials the
// log masks.
QString textoEnvelope(const QByteArray& Envelope)
{
    const qsizetype fim = Envelope.startsWith("<?xml") ? Envelope.indexOf("?>") : -1;
    if (fim > 0 && Envelope.left(fim).contains("encoding=\"ISO-8859-1\""))
        return QString::fromLatin1(Envelope);
    return QString::fromUtf8(Envelope);
}
}

void TWebServiceUtils::DefinirTempoResposta(int Milissegundos) { g_tempoResposta = Milissegundos; }

// Zero or a negative setting means the default of 300000 ms, five minutes.
int TWebServiceUtils::TempoResposta()
{
    const int t = g_tempoResposta;
    return t > 0 ? t : 300000;
}

// The usual way to get a caller: it comes with the program's time-out, authorities, certificate
// handler and log. The values are read at this moment, so a later change reaches only callers
// created afterwards.
std::unique_ptr<THTTPRIO> TWebServiceUtils::ObterHTTPRIO()
{
    auto rio = std::make_unique<THTTPRIO>();
    rio->HTTPWebNode().ReceiveTimeout = TempoResposta();
    rio->HTTPWebNode().ArquivoAutoridades = Autoridades();
    rio->HTTPWebNode().OnCertificadoCliente = &TWebServiceUtils::CertificadoCliente;
    rio->OnBeforeExecute = [](const QByteArray& r) { Registrar(u"Request"_s, textoEnvelope(r)); };
    rio->OnAfterExecute = [](const QByteArray& r) { Registrar(u"Response"_s, QString::fromUtf8(r)); };
    return rio;
}

QString TWebServiceUtils::EnvelopePadrao()
{
    return QString::fromUtf16(kEnvelopeAbertura) + u"<soapenv:Header/><soapenv:Body>%s</soapenv:Body></soapenv:Envelope>"_s;
}

QString TWebServiceUtils::EnviarSOAP(const QString& XML, const QString& URL, const QString& SOAPAction)
{
    return EnviarSOAP(XML, URL, SOAPAction, nullptr, QString());
}

QString TWebServiceUtils::EnviarSOAP(const QString& XML, const QString& URL, const QString& SOAPAction,
                                     std::unique_ptr<THTTPRIO> HTTPRIO, const QString& SOAPEnvelope)
{
    // Held here until the end, success or failure: a caller passed in is consumed.
    const std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : ObterHTTPRIO();
    QString requisicao = SOAPEnvelope.isEmpty() ? EnvelopePadrao() : SOAPEnvelope;
    // Only the first "%s" is replaced, and by position, so percent signs inside the XML are kept.
    // An envelope without the mark is sent as it stands.
    if (const qsizetype p = requisicao.indexOf(u"%s"_s); p >= 0)
        requisicao.replace(p, 2, XML);
    rio->URL = URL;
    // The request is logged here under its own title, so the caller's handler is removed to keep
    // it from being logged twice.
    rio->OnBeforeExecute = nullptr;
    rio->OnAfterExecute = [](const QByteArray& r) { Registrar(u"SOAP Response"_s, QString::fromUtf8(r)); };
    Registrar(u"SOAP Request"_s, requisicao);
    return QString::fromUtf8(rio->Executar(requisicao.toUtf8(), SOAPAction));
}

QString TWebServiceUtils::MascararCredenciais(const QString& Texto)
{
    QString r = Texto;
    for (const char16_t* chave : {u"NFESenha", u"NFEFraseSecreta"}) {
        const QString valor = valorCredencial(chave);
        if (valor.isEmpty())
            continue;
        r.replace(valor, TLogMask::Mask());
        // Once escaped in a document, twice in the text part of an rpc envelope that carries it.
        QString escapado = valor;
        // A password "a&b" appears as "a&amp;b" in a document and as "a&amp;amp;b" when that
        // document is itself escaped. The loop stops early when escaping changes nothing, as the
        // plain form has been masked already.
        for (int vez = 0; vez < 2; ++vez) {
            const QString mais = TNFEXml::Escapar(escapado);
            if (mais == escapado)
                break;
            escapado = mais;
            r.replace(escapado, TLogMask::Mask());
        }
    }
    return TLogMask::Apply(r);
}

void TWebServiceUtils::Registrar(const QString& Titulo, const QString& Texto)
{
    // Masking a batch of megabytes costs more than the call: only for a log that keeps it.
    if (!TSiLogger::instance().accepts(TSiLevel::Debug))
        return;
    TSiLogger::main().logText(Titulo, MascararCredenciais(Texto));
}

// Runs a call and turns technical errors into one validation message. EValidation and EAbort pass
// unchanged, as they already say what the user needs or that the user gave up. The custom handler
// may raise its own exception in place of the general one; if it returns, the general one follows.
void TWebServiceUtils::ProtegerChamadaWS(const std::function<void()>& Proc,
                                         const std::function<void(const std::exception&)>& TratamentoCustomizado)
{
    try {
        Proc();
    } catch (const EValidation&) {
        throw;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        TSiLogger::main().logException(e, u"Erro na chamada ao web service"_s);
        if (TratamentoCustomizado)
            TratamentoCustomizado(e);
        ErroChamadaWS(mensagemDe(e));
    }
}

void TWebServiceUtils::ErroChamadaWS(const QString& Mensagem)
{
    throw EValidationError(u"Erro na chamada ao web service: \r\n\r\n%1"_s.arg(Mensagem));
}

// Gives the position of the certificate to use, or -1 when none is offered. A single offer is
// taken without asking or remembering. With more, the remembered serial number decides, and the
// chooser is asked only when there is none; it sees every listed certificate, not just the offered
// ones.
int TWebServiceUtils::SelecionarCertificado(const QList<TCertificadoInfo>& Oferecidos)
{
    if (Oferecidos.isEmpty())
        return -1;
    if (Oferecidos.size() == 1)
        return 0;
    TEstadoWS& e = estadoWS();
    TCertificadoInfo lembrado = CertificadoLembrado();
    if (lembrado.Serie.isEmpty()) {
        const std::shared_ptr<TRepositorioCertificados> repositorio = Repositorio();
        const QList<TCertificadoInfo> todos = repositorio->Listar();
        std::function<QString(const QList<TCertificadoInfo>&)> escolher;
        {
            std::lock_guard lock(e.m);
            escolher = e.escolher;
        }
        // The chooser runs without the lock: it waits for the user.
        const QString arquivo = escolher ? escolher(todos) : QString();
        for (const TCertificadoInfo& c : todos)
            if (!arquivo.isEmpty() && c.Arquivo == arquivo)
                lembrado = c;
        // The answer is stored even when empty, so a cancelled choice leaves nothing remembered
        // and the next call asks again.
        std::lock_guard lock(e.m);
        e.lembrado = lembrado;
    }
    for (int i = 0; i < Oferecidos.size(); ++i)
        if (!lembrado.Serie.isEmpty() && Oferecidos[i].Serie == lembrado.Serie)
            return i;
    // The remembered certificate is not among those this server accepts. Forgetting it is what
    // makes the advice to repeat the process work; otherwise the same choice would fail each time.
    LimparCertificado();
    throw EValidationError(
        u"Certificado digital não encontrado.|Repita o processo e selecione o certificado digital da empresa logada."_s);
}

// Offers the listed certificates whose issuer is one the server named, or all of them if it named
// none. The comparison is with the direct issuer, as text. False means go on without a
// certificate, while errors are exceptions that the TLS callback keeps.
bool TWebServiceUtils::CertificadoCliente(const QStringList& Autoridades, TCertificadoAssinatura& Certificado)
{
    const std::shared_ptr<TRepositorioCertificados> repositorio = Repositorio();
    QList<TCertificadoInfo> oferecidos;
    for (const TCertificadoInfo& c : repositorio->Listar())
        if (Autoridades.isEmpty() || Autoridades.contains(c.Emissor))
            oferecidos << c;
    const int i = SelecionarCertificado(oferecidos);
    if (i < 0)
        return false;
    Certificado = repositorio->Carregar(oferecidos[i].Arquivo);
    return true;
}

void TWebServiceUtils::LimparCertificado()
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    e.lembrado = {};
}

TCertificadoInfo TWebServiceUtils::CertificadoLembrado()
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    return e.lembrado;
}

// The chooser is connected before the repository becomes visible to other threads. Passing null
// drops the current one, and the next Repositorio() call creates the default again.
void TWebServiceUtils::DefinirRepositorio(std::shared_ptr<TRepositorioCertificados> Repositorio)
{
    TEstadoWS& e = estadoWS();
    if (Repositorio)
        ligarEscolha(*Repositorio);
    std::lock_guard lock(e.m);
    e.repositorio = std::move(Repositorio);
}

std::shared_ptr<TRepositorioCertificados> TWebServiceUtils::Repositorio()
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    if (!e.repositorio) {
        e.repositorio = std::make_shared<TRepositorioCertificados>(TRepositorioCertificados::PastaPadrao(),
                                                                   TCredentialUtils::Store());
        // Called with the lock held, which works because this only stores the handler; the handler
        // takes the lock later, when a choice is asked for.
        ligarEscolha(*e.repositorio);
    }
    return e.repositorio;
}

void TWebServiceUtils::DefinirEscolhaCertificado(std::function<QString(const QList<TCertificadoInfo>&)> Escolher)
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    e.escolher = std::move(Escolher);
}

void TWebServiceUtils::DefinirAutoridades(const QString& ArquivoPEM)
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    e.autoridades = ArquivoPEM;
}

QString TWebServiceUtils::Autoridades()
{
    TEstadoWS& e = estadoWS();
    std::lock_guard lock(e.m);
    return e.autoridades;
}

QString TWebServiceUtils::NewXSDate(const QDateTime& Valor) { return Valor.date().toString(u"yyyy-MM-dd"_s); }

QString TWebServiceUtils::NewXSDateTime(const QDateTime& Valor) { return TNFEBaseGeradorLote::DataHoraComOffset(Valor); }
