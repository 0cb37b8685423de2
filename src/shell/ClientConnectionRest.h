#pragma once

#include "platform/HttpClient.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/LeitorErroServidor.h"
#include "shell/RestServiceCaller.h"

#include <functional>

class TRestServiceCaller;

// The connection to the application server over HTTP(S): services under "/rest", the session
// token as a bearer header, and the error policy of every call:
//   not a transport error → raised again; an answer that is not the service's → EValidationError
//   "Não foi possível conectar ao servidor.\r\n\r\n<text>" (so does an answer past its size
//   limit); a transfer the user cancelled → EAbort, or for a save EValidationError that its
//   outcome is unknown; an answer that does not come in time → EValidationError "Tempo limite de
//   execução excedido.|..." in the words of the kind of call; 407 → EProxyAuthError; 401/403 →
//   the server's refusal of a right → EAccessDenied naming the operation, else log in again once
//   per call and repeat, and when that is refused (or none is possible) ESessaoEncerrada; ≥ 500 →
//   the server's JSON error (a validation error or a statement time-out → EValidationError); any
//   other 500 → Exception with the server's message, or for an answer not of the documented shape
//   EValidationError with the status (the answer's start in its details); anything else (no
//   answer, 404, 502, 503) → the connection-error handler, or EValidationError "Não foi possível
//   conectar ao servidor." while none is installed.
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
    // Asked on the main thread when the server ended the session and the kept credentials no
    // longer open one: true once the user logged in again (the call is then repeated). Unset or
    // false: the call fails with ESessaoEncerrada, and the screens keep what was not saved.
    std::function<bool()> OnSessaoEncerrada;

    static QString MensagemTempoLimite(TTipoChamada Tipo, bool NoServidor);
    static QString MensagemSemPermissao(TTipoChamada Tipo, const QString& Detalhes);
    static QString MensagemSessaoEncerrada();
    static QString MensagemCancelada();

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
    // A 401 or 403 to a call that is not the login.
    void TratarRecusa(const TLeitorErroServidor::TLeitura& Leitura, const QString& Detalhes);

    TTransportFactory FTransportFactory;
    THttpClientConfig FConfig;
    TRestServiceCaller::TLimites FLimites;
    QString FEmissor;
    std::shared_ptr<TRestServiceCaller> FCaller;
    std::shared_ptr<ILogin> FLoginService;
    std::shared_ptr<IDataSnap> FDataSnapService;
    std::shared_ptr<IClient> FClientService;
};
