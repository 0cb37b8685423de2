/*
 * Sends REST requests and decides what becomes of each answer. A TRestResource calls Executar,
 * which checks the address, gathers the headers, logs and sends the request, and logs the answer.
 * An error answer goes to the handler set or else to TratarErroPadrao, and the flags it leaves
 * choose between another round, returning the answer and raising. The last request, the last
 * response and the transport are shared by all resources of a client without a lock, so calls on
 * one client must not overlap.
 */
#include "shell/RestClientZinvo.h"

#include "data/Log.h"
#include "data/ValidationError.h"
#include "platform/DataSetTypes.h"
#include "shell/BaseAutenticacaoREST.h"
#include "shell/EnderecoServidor.h"
#include "shell/TrechoResposta.h"
#include "data/SecureString.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A handler that keeps asking for repetitions cannot loop forever.
constexpr int MaxRepeticoes = 3;

QString simNao(bool v) { return v ? u"True"_s : u"False"_s; }

// Files (a gzip stream, a picture) are logged by their size: their bytes say nothing in a log
// and a large one would copy megabytes into every target.
bool conteudoTextual(const QString& tipo)
{
    // Parameters may follow the type, as in "application/json; charset=utf-8", so parts are
    // matched and not the whole. An empty type counts as text.
    const QString t = tipo.trimmed().toLower();
    return t.isEmpty() || t.startsWith(u"text/"_s) || t.contains(u"json"_s) || t.contains(u"xml"_s) ||
           t.contains(u"x-www-form-urlencoded"_s);
}

QString conteudoParaLog(const QString& tipo, const QByteArray& corpo)
{
    return conteudoTextual(tipo) ? QString::fromUtf8(corpo) : u"<%1 bytes>"_s.arg(corpo.size());
}

QString tipoDaResposta(const THttpHeaders& headers)
{
    const qsizetype i = IndiceHeader(headers, "Content-Type");
    return i >= 0 ? QString::fromLatin1(headers.at(i).second) : QString();
}

} // namespace

std::shared_ptr<TRestClientZinvo> TRestClientZinvo::NovaInstancia()
{
    // The constructor is protected, out of reach of make_shared. The client must live in a
    // shared_ptr, since ResourceAutenticado calls shared_from_this.
    return std::shared_ptr<TRestClientZinvo>(new TRestClientZinvo());
}

TRestClientZinvo::~TRestClientZinvo()
{
    WipeString(FProxySenha);
}

void TRestClientZinvo::SetProxy(const QString& host, int port, const QString& noProxy, const QString& usuario,
                                const QString& senha)
{
    FProxyHost = host;
    FProxyPort = port;
    FNoProxy = noProxy;
    FProxyUsuario = usuario;
    FProxySenha = senha;
    // A transport already built holds the old proxy in its configuration; dropping it makes the
    // next request build one with the new values.
    FTransporte.reset();
}

TRestResource TRestClientZinvo::ResourceAutenticado(const QString& url)
{
    TRestResource r(shared_from_this(), url);
    if (FAutenticacao) {
        if (FAutenticacao->TokenInvalido())
            FAutenticacao->GerarToken();
        // The header gets the token as it is now, with no scheme in front. A resource kept for
        // longer gets a newer one only through SetHeader, as TratarErroPadrao does.
        r.SetHeader("Authorization", FAutenticacao->Token().Token.toUtf8());
    }
    return r;
}

bool TRestClientZinvo::IsError(int code) const
{
    // An ignored code is treated as success: Executar returns the answer without calling a
    // handler.
    return code >= 400 && !FResponseCodesIgnorados.contains(code);
}

THttpClient& TRestClientZinvo::Transporte(const QUrl& url)
{
    const bool https = url.scheme() == u"https"_s;
    const int port = url.port(https ? 443 : 80);
    if (!FTransporte || FTransporte->config().https != https || FTransporte->config().host != url.host() ||
        FTransporte->config().port != port) {
        THttpClientConfig c;
        c.https = https;
        c.host = url.host();
        c.port = port;
        c.connectTimeoutMs = ConnectTimeout;
        // A single limit covers both directions, so the longer one wins: 60000 for sending and
        // 300000 for receiving give 300000.
        c.transferTimeoutMs = std::max(SendTimeout, ReceiveTimeout);
        c.caFile = FCAFile;
        // The own machine is never reached through a proxy.
        if (!FProxyHost.isEmpty() && !TEnderecoServidor::IsLoopback(url.host())) {
            c.proxyHost = FProxyHost;
            c.proxyPort = FProxyPort;
            c.noProxy = FNoProxy;
            c.proxyUser = FProxyUsuario;
            c.proxyPassword = FProxySenha;
        }
        FTransporte = std::make_unique<THttpClient>(c);
    }
    return *FTransporte;
}

void TRestClientZinvo::LogRequest(const TRestResource& resource, const QByteArray& method, const QByteArray* body)
{
    // Starts from an empty record so that the content of an earlier request does not remain when
    // this one has no body or a confidential one.
    FLastRequest = TRequestData();
    FLastRequest.Method = QString::fromLatin1(method);
    FLastRequest.URL = resource.URL();
    FLastRequest.AcceptTypes = resource.Accept;
    FLastRequest.ContentTypes = resource.ContentType;
    FLastRequest.AcceptedLanguages = resource.AcceptedLanguages;
    FLastRequest.ConnectTimeout = ConnectTimeout;
    FLastRequest.SendTimeout = SendTimeout;
    FLastRequest.ReceiveTimeout = ReceiveTimeout;
    FLastRequest.ProxyCredentialsInformed = simNao(ProxyCredentialsInformed());
    FLastRequest.Async = simNao(false);
    if (body && !resource.ConteudoSigiloso)
        FLastRequest.Content = conteudoParaLog(resource.ContentType, *body);
    const TRequestData& d = FLastRequest;
    TLog::Debug(u"[RestClient] Request Method: %s\r\nURL: %s\r\nAcceptTypes: %s\r\nContentTypes: %s\r\n"
                u"AcceptedLanguages: %s\r\nConnect Timeout: %d\r\nSend Timeout: %d\r\nReceive Timeout: %d\r\n"
                u"Proxy Credentials Informed: %s\r\nAsync: %s\r\nContent: %s"_s,
                {d.Method, d.URL, d.AcceptTypes, d.ContentTypes, d.AcceptedLanguages, d.ConnectTimeout, d.SendTimeout,
                 d.ReceiveTimeout, d.ProxyCredentialsInformed, d.Async, d.Content});
}

void TRestClientZinvo::LogResponse(const TRestResource& resource, const TRestResponse& response)
{
    TLog::Debug(u"[RestClient]  LogResponse Code: %d \r\nContent: %s"_s,
                {response.StatusCode,
                 resource.ConteudoSigiloso ? QString()
                     : TTrechoResposta::Limitado(conteudoParaLog(tipoDaResposta(response.Headers), response.Content), 10000)});
}

TRestResponse TRestClientZinvo::Executar(TRestResource& resource, const QByteArray& method, const QByteArray* body,
                                         const THttpForm* form)
{
    // Each round reads address and headers from the resource again, so what a handler changed
    // there, such as a new token, goes out with the repetition.
    for (int tentativa = 0;; ++tentativa) {
        const QUrl url(resource.URL(), QUrl::StrictMode);
        // The messages name BaseURL, which leaves out the parameters added by AddQuery.
        if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
            throw EValidationError(u"Endereço inválido: %1"_s.arg(resource.BaseURL()));
        // Checked before logging and sending, so a refused address leaves LastRequest untouched
        // and no header goes out.
        if (url.scheme() == u"http"_s && !TEnderecoServidor::IsLoopback(url.host()))
            throw EValidationError(u"Conexão sem criptografia recusada: %1"_s.arg(resource.BaseURL()));

        THttpHeaders headers = resource.Headers();
        if (!resource.Accept.isEmpty())
            headers.append({"Accept", resource.Accept.toUtf8()});
        // A form gets no Content-Type here: a multipart type must name the boundary used in the
        // body, and that is not known at this point.
        if (body && !form && !resource.ContentType.isEmpty())
            headers.append({"Content-Type", resource.ContentType.toUtf8()});
        if (!resource.AcceptedLanguages.isEmpty())
            headers.append({"Accept-Language", resource.AcceptedLanguages.toUtf8()});

        LogRequest(resource, method, form ? nullptr : body);
        QByteArray caminho = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (caminho.isEmpty())
            caminho = "/";
        THttpResponse h;
        try {
            h = form ? Transporte(url).SendForm(method, caminho, *form, headers)
                     : Transporte(url).Send(method, caminho, body, headers);
        } catch (const EHttpAborted&) {
            // The user stopped waiting: nothing to report.
            throw EAbort(u"Operação cancelada."_s);
        } catch (const EHttpError& e) {
            // No answer at all (refused, reset, time-out, TLS, too large): the user is told what
            // happened instead of being shown an error report.
            TLog::Warning(u"[RestClient] %1 %2 sem resposta: %3"_s.arg(QString::fromLatin1(method), resource.BaseURL(),
                                                                         QString::fromUtf8(e.lastError())));
            throw EValidationError(u"Não foi possível conectar ao servidor.\r\n\r\n%1"_s.arg(e.message()));
        }
        TRestResponse response{h.status, h.body, h.headers};
        // Stored before the error check, so LastResponse also holds error answers and is up to
        // date when a handler runs.
        FLastResponse = response;
        LogResponse(resource, response);
        if (!IsError(response.StatusCode))
            return response;

        // Refers to the resource and the local response, so a handler must not keep it after
        // returning.
        TErroRequisicao erro{resource, response, tentativa};
        if (FOnError)
            FOnError(erro);
        else
            TratarErroPadrao(erro);
        // Counting starts at 0, so repetitions are granted after rounds 0, 1 and 2, four sendings
        // at most. After that Repetir has no effect and Ignorar decides between returning and
        // raising.
        if (erro.Repetir && tentativa < MaxRepeticoes)
            continue;
        if (erro.Ignorar)
            return response;
        throw ERestHttpError(u"%1 %2: HTTP %3"_s.arg(QString::fromLatin1(method), resource.BaseURL()).arg(response.StatusCode),
                             response.StatusCode, response.Content);
    }
}

void TRestClientZinvo::TratarErroPadrao(TErroRequisicao& erro)
{
    // Returning with both flags false makes Executar raise. The token is renewed only after the
    // first sending: if the new one is refused too, the error reaches the caller.
    if (!FAutenticacao || !TBaseAutenticacaoREST::FalhaAutenticacao(erro.Response.StatusCode) || erro.Tentativa > 0)
        return;
    FAutenticacao->GerarToken();
    erro.Resource.SetHeader("Authorization", FAutenticacao->Token().Token.toUtf8());
    erro.Repetir = true;
}
