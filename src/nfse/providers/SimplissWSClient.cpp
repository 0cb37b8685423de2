/*
 * Calls the Simpliss service over SOAP: a typed request is written as XML, sent through a
 * THTTPRIO, and the result element of the reply is read into a typed answer. GetINfseService
 * prepares the transport's binding and address and then hands its ownership to the service object.
 * The operations with a request share one path, chamar, while Versao sends an empty operation and
 * returns plain text. The namespaces are built from the configured host and used for both the
 * binding and the writer.
 */
#include "nfse/providers/SimplissWSClient.h"

#include "data/ValidationError.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "platform/LogMask.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The password travels in P2; the log gets the request without it, whatever the settings hold.
QByteArray semSenhaP2(const QByteArray& Requisicao)
{
    // Works on a copy, so the bytes that are sent keep the real password.
    QByteArray r = Requisicao;
    // Matches the literal tag, so the writer must emit P2 without a prefix or attributes. The next
    // search starts 4 bytes on, just past the tag already handled.
    for (qsizetype de = r.indexOf("<P2>"); de >= 0; de = r.indexOf("<P2>", de + 4)) {
        const qsizetype ate = r.indexOf("</P2>", de);
        if (ate < 0)
            break;
        // In "<P2>abc</P2>" de is 0 and ate is 7, so 3 bytes from position 4 are replaced and both
        // tags stay. An empty P2 gets the mask as well.
        r.replace(de + 4, ate - de - 4, TLogMask::Mask().toUtf8());
    }
    return r;
}

class TNfseServiceSimpliss final : public INfseService
{
public:
    TNfseServiceSimpliss(std::unique_ptr<THTTPRIO> Rio, TNamespacesSimpliss Ns) : rio(std::move(Rio)), ns(std::move(Ns))
    {
        // Wraps the log handler already set on the transport, so it must be assigned before this
        // object is built. The old handler is captured by value because the member holding it is
        // overwritten here.
        if (auto anterior = rio->OnBeforeExecute)
            rio->OnBeforeExecute = [anterior](const QByteArray& r) { anterior(semSenhaP2(r)); };
    }

    // The operation takes neither a request nor credentials, so the body is just the empty
    // operation element.
    QString Versao() override
    {
        TEscritorSimpliss e(ns);
        e.Abrir("Versao", ns.Servico);
        const TNFERespostaXML doc(executar("Versao", e.Texto()));
        return TNFERespostaXML::Texto(resultado(doc, "Versao"));
    }
    std::unique_ptr<EnviarLoteRpsResposta> RecepcionarLoteRps(const EnviarLoteRpsEnvio& Envio, const ddDuasStrings& pParam) override
    {
        return chamar<EnviarLoteRpsResposta>("RecepcionarLoteRps", "EnviarLoteRpsEnvio", Envio, pParam);
    }
    std::unique_ptr<ConsultarSituacaoLoteRpsResposta> ConsultarSituacaoLoteRps(const ConsultarSituacaoLoteRpsEnvio& Envio,
                                                                               const ddDuasStrings& pParam) override
    {
        return chamar<ConsultarSituacaoLoteRpsResposta>("ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsEnvio", Envio,
                                                        pParam);
    }
    std::unique_ptr<ConsultarNfseRpsResposta> ConsultarNfsePorRps(const ConsultarNfseRpsEnvio& Envio,
                                                                  const ddDuasStrings& pParam) override
    {
        return chamar<ConsultarNfseRpsResposta>("ConsultarNfsePorRps", "ConsultarNfseRpsEnvio", Envio, pParam);
    }
    std::unique_ptr<ConsultarNfseResposta> ConsultarNfse(const ConsultarNfseEnvio& Envio, const ddDuasStrings& pParam) override
    {
        return chamar<ConsultarNfseResposta>("ConsultarNfse", "ConsultarNfseEnvio", Envio, pParam);
    }
    std::unique_ptr<ConsultarLoteRpsResposta> ConsultarLoteRps(const ConsultarLoteRpsEnvio& Envio,
                                                               const ddDuasStrings& pParam) override
    {
        return chamar<ConsultarLoteRpsResposta>("ConsultarLoteRps", "ConsultarLoteRpsEnvio", Envio, pParam);
    }
    std::unique_ptr<CancelarNfseResposta> CancelarNfse(const CancelarNfseEnvio& Envio, const ddDuasStrings& pParam) override
    {
        return chamar<CancelarNfseResposta>("CancelarNfse", "CancelarNfseEnvio", Envio, pParam);
    }
    // The operation is named GerarNfse but its request element is GerarNovaNfseEnvio, which is why
    // chamar takes the two names separately.
    std::unique_ptr<GerarNovaNfseResposta> GerarNfse(const GerarNovaNfseEnvio& Envio, const ddDuasStrings& pParam) override
    {
        return chamar<GerarNovaNfseResposta>("GerarNfse", "GerarNovaNfseEnvio", Envio, pParam);
    }

private:
    // Operacao names the outer element, the SOAP action and the result element; Elemento names
    // only the request inside. TResposta must be default-constructible, as the reader fills an
    // existing object.
    template <class TResposta>
    std::unique_ptr<TResposta> chamar(const char* Operacao, const char* Elemento, const TRemotavel& Envio,
                                      const ddDuasStrings& pParam)
    {
        TEscritorSimpliss e(ns);
        e.Abrir(Operacao, ns.Servico);
        e.Escrever(Elemento, Envio);
        // The credentials follow the request inside the same operation element.
        e.Escrever("pParam", pParam);
        // Must stay a named local: resultado returns a node inside this document, and Ler still
        // uses it two lines below.
        const TNFERespostaXML doc(executar(Operacao, e.Texto()));
        auto r = std::make_unique<TResposta>();
        TSimplissXml::Ler(resultado(doc, Operacao), *r);
        return r;
    }

    QByteArray executar(const char* Operacao, const QByteArray& Corpo)
    {
        const QString operacao = QString::fromLatin1(Operacao);
        return rio->Executar(rio->Envelope(QString::fromUtf8(Corpo)).toUtf8(), rio->Binding.Acao(operacao));
    }

    // The result element is the operation's name plus "Result", for example "ConsultarNfseResult".
    // The node belongs to Doc and must not outlive it.
    static xmlNodePtr resultado(const TNFERespostaXML& Doc, const char* Operacao)
    {
        const QByteArray nome = QByteArray(Operacao) + "Result";
        return Doc.ElementoDoCorpo(nome.constData());
    }

    std::unique_ptr<THTTPRIO> rio;
    TNamespacesSimpliss ns;
};

// A WSDL location names the endpoint by its query ("…/NfseService.svc?wsdl").
QString enderecoDoWSDL(const QString& Endereco)
{
    QUrl url(Endereco);
    const QString q = url.query().toLower();
    // Compares in lower case, so "?WSDL" matches too. Other queries are left in place, as they may
    // be part of the real endpoint.
    if (q == u"wsdl"_s || q == u"singlewsdl"_s || q.startsWith(u"wsdl="_s) || q.startsWith(u"xsd="_s))
        url.setQuery(QString());
    return url.toString();
}

} // namespace

TNamespacesSimpliss TSimplissWSClient::Namespaces()
{
    QString host = NFSeEnderecos::Obter(u"Simpliss"_s, u"Host"_s);
    // Ensures one slash at the join, so the setting works with or without it: "h" and "h/" both
    // give "h/Sistema.Ws.Nfse".
    if (!host.endsWith(u'/'))
        host += u'/';
    TNamespacesSimpliss ns;
    ns.Servico = (host + u"Sistema.Ws.Nfse"_s).toUtf8();
    ns.Dados = (host + u"Nfse/arquivos/nfse_3.xsd"_s).toUtf8();
    ns.Parametros = (host + u"Sistema.Ws.Nfse.Cn"_s).toUtf8();
    return ns;
}

// Takes ownership of HTTPRIO when given; with null it obtains a transport from TWebServiceUtils. A
// blank Addr selects the configured address.
std::unique_ptr<INfseService> GetINfseService(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TNamespacesSimpliss ns = TSimplissWSClient::Namespaces();
    TSOAPBinding& b = rio->Binding;
    b.Namespace = QString::fromUtf8(ns.Servico);
    // The %s is the place for the operation name, which executar passes to Acao for each call.
    b.SOAPAction = b.Namespace + u"/INfseService/%s"_s;
    b.RPC = false;
    // The transport may come from the caller with its binding already filled in, so the result
    // name is cleared along with setting the other fields.
    b.Resultado.clear();
    b.Servico = u"NfseService"_s;
    b.Porta = u"BasicHttpBinding_INfseService"_s;
    const QString endereco = Addr.trimmed().isEmpty() ? NFSeEnderecos::Obter(u"Simpliss"_s, u"Endereco"_s) : Addr.trimmed();
    b.EnderecoPadrao = endereco;
    // EnderecoPadrao keeps the address as given, while the URL used for calls loses a WSDL query
    // when UseWSDL is set.
    rio->URL = UseWSDL ? enderecoDoWSDL(endereco) : endereco;
    // Comes last because the binding is set through rio, which is empty after the move.
    return std::make_unique<TNfseServiceSimpliss>(std::move(rio), std::move(ns));
}
