#pragma once

#include "platform/HttpClient.h"
#include "shell/RestResource.h"

#include <QList>
#include <QUrl>
#include <functional>
#include <memory>

class TBaseAutenticacaoREST;

// What a request looked like, for the log.
struct TRequestData
{
    QString Method;
    QString URL;
    QString AcceptTypes;
    QString ContentTypes;
    QString AcceptedLanguages;
    int ConnectTimeout = 0;
    int SendTimeout = 0;
    int ReceiveTimeout = 0;
    QString ProxyCredentialsInformed;
    QString Async;
    QString Content;
};

// The HTTP error of an answer nobody handled: status and body.
ZINVO_DECLARE_EXCEPTION(ERestHttpError, EHttpError)

// The REST client of the web API: every request and answer is logged at debug level (bodies of
// credentials and tokens never), error answers go to the error handler, which may ask for one
// more try or for the answer to be taken as it is. TLS is verified always; plain HTTP reaches
// loopback hosts only.
class TRestClientZinvo : public std::enable_shared_from_this<TRestClientZinvo>
{
public:
    // An error answer as the handler sees it.
    struct TErroRequisicao
    {
        TRestResource& Resource;
        const TRestResponse& Response;
        int Tentativa = 0;    // 0 for the first sending, 1 for the first repetition …
        bool Repetir = false; // send the request again
        bool Ignorar = false; // give the answer back without raising
    };
    using TOnError = std::function<void(TErroRequisicao&)>;

    // A client with the default handler: re-authentication once on 401/403 when it has a token
    // source.
    static std::shared_ptr<TRestClientZinvo> NovaInstancia();
    virtual ~TRestClientZinvo();

    // A resource for the address; with a token source, its "Authorization" is the token
    // (obtained first when none is held).
    TRestResource ResourceAutenticado(const QString& url);

    std::shared_ptr<TBaseAutenticacaoREST> Autenticacao() const { return FAutenticacao; }
    void SetAutenticacao(std::shared_ptr<TBaseAutenticacaoREST> v) { FAutenticacao = std::move(v); }
    QList<int>& ResponseCodesIgnorados() { return FResponseCodesIgnorados; }
    // Null: the default handler.
    void SetOnError(TOnError handler) { FOnError = std::move(handler); }
    bool TemOnError() const { return bool(FOnError); }

    int ConnectTimeout = 60000;
    int SendTimeout = 300000;
    int ReceiveTimeout = 300000;
    void SetProxy(const QString& host, int port, const QString& noProxy, const QString& usuario, const QString& senha);
    bool ProxyCredentialsInformed() const { return !FProxyUsuario.isEmpty(); }
    // Extra trust anchors (PEM) for HTTPS.
    void SetCAFile(const QString& caFile) { FCAFile = caFile; }

    const TRequestData& LastRequest() const { return FLastRequest; }
    const TRestResponse& LastResponse() const { return FLastResponse; }

    // An error answer: 400 and above, unless ignored for this client.
    bool IsError(int code) const;

    // Sends, logs, and passes an error answer to the handler. Used by TRestResource.
    // A form, when given, is the body (multipart, its parts not logged) instead of body.
    TRestResponse Executar(TRestResource& resource, const QByteArray& method, const QByteArray* body,
                           const THttpForm* form = nullptr);

    // The default handler.
    void TratarErroPadrao(TErroRequisicao& erro);

protected:
    TRestClientZinvo() = default;

private:
    THttpClient& Transporte(const QUrl& url);
    void LogRequest(const TRestResource& resource, const QByteArray& method, const QByteArray* body);
    void LogResponse(const TRestResource& resource, const TRestResponse& response);

    QList<int> FResponseCodesIgnorados;
    std::shared_ptr<TBaseAutenticacaoREST> FAutenticacao;
    TRequestData FLastRequest;
    TRestResponse FLastResponse;
    TOnError FOnError;
    QString FProxyHost, FNoProxy, FProxyUsuario, FProxySenha, FCAFile;
    int FProxyPort = 0;
    std::unique_ptr<THttpClient> FTransporte;
};
