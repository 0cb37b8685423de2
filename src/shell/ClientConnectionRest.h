#pragma once

#include "platform/HttpClient.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/RestServiceCaller.h"

#include <functional>

class TRestServiceCaller;

// The connection to the application server over HTTP(S): services under "/rest", the session
// token as a bearer header, and the error policy of every call:
//   not a transport error → raised again; an answer that is not the service's → EValidationError
//   "Não foi possível conectar ao servidor.\r\n\r\n<text>" (so does an answer past its size
//   limit); an answer that does not come in time → EValidationError "Tempo limite de execução
//   excedido.|..."; 407 → EProxyAuthError; 403 → log in
//   again once per call and repeat; ≥ 500 → the server's JSON error (a validation error or a
//   statement time-out → EValidationError); any other 500 → raised again; anything else (no
//   answer, 401, 404, 502, 503, a second 403) → the connection-error handler, or EValidationError
//   "Não foi possível conectar ao servidor." while none is installed.
class TClientConnectionRest : public TBaseClientConnection
{
public:
    using TTransportFactory = std::function<std::shared_ptr<IHttpTransport>(const THttpClientConfig&)>;

    explicit TClientConnectionRest(QObject* owner = nullptr);
    ~TClientConnectionRest() override;

    // From "ClientConnection.ini" and the system's proxy.
    void ConfigurarConexao() override;
    // From a given address (as the ini holds it) and transport settings; the proxy is left as
    // given in base.
    void ConfigurarConexao(const QString& endereco, THttpClientConfig base = {});
    void InvalidarSessao() override;
    void Desconectar();

    // The issuer the server writes into its tokens; read from "ClientConnection.ini" when empty.
    QString Emissor() const { return FEmissor; }
    void SetEmissor(const QString& v) { FEmissor = v; }
    // Tests put a scripted transport here; the default is THttpClient.
    void SetTransportFactory(TTransportFactory factory) { FTransportFactory = std::move(factory); }
    // The transport settings of the last configuration.
    const THttpClientConfig& ConfiguracaoTransporte() const { return FConfig; }
    // Sizes and times per kind of call, taken by the next configuration ("LimitePacoteMB" of the
    // ini sets the packet limit when configured from it).
    const TRestServiceCaller::TLimites& Limites() const { return FLimites; }
    void SetLimites(const TRestServiceCaller::TLimites& v) { FLimites = v; }
    bool TemToken() const;
    // "http(s)://host:port" of the last configuration; empty before one.
    QString EnderecoBase() const;
    // The session's "Authorization" value as it is when called ("Bearer <token>", renewed by a
    // re-login), for the notification poll; callable from any thread. Empty while logged out.
    std::function<QByteArray()> FonteAutorizacao() const;

protected:
    std::shared_ptr<IDataSnap> GetDataSnapService() override;
    std::shared_ptr<IClient> GetClientService() override;
    std::shared_ptr<ILogin> GetLoginService() override;
    void TratarErrorServidor(const Exception& E, const QString& Detalhes) override;
    void ProcessarToken(const QByteArray& Token) override;

private:
    TTransportFactory FTransportFactory;
    THttpClientConfig FConfig;
    TRestServiceCaller::TLimites FLimites;
    QString FEmissor;
    std::shared_ptr<TRestServiceCaller> FCaller;
    std::shared_ptr<ILogin> FLoginService;
    std::shared_ptr<IDataSnap> FDataSnapService;
    std::shared_ptr<IClient> FClientService;
};
