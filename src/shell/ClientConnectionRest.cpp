/*
 * Builds the HTTP transport, the caller around it and the services that share that caller, and
 * decides what a failed call becomes: a repeat or a typed exception. ConfigurarConexao must run
 * before the first call, since the services cannot be made without a caller. The session token
 * lives as a header on the caller, so a login or re-login changes it for the services at once, and
 * rebuilding the transport drops it. The policy returns only when a repeat makes sense, after a
 * new login or when the connection-error handler lets the call go on.
 */
#include "shell/ClientConnectionRest.h"

#include "data/Log.h"
#include "platform/SiLogger.h"
#include "shell/ClientRestService.h"
#include "shell/ConexaoConfig.h"
#include "shell/ConnectionExceptions.h"
#include "shell/DataSnapRestService.h"
#include "shell/EnderecoServidor.h"
#include "shell/JwtClaims.h"
#include "shell/LeitorErroServidor.h"
#include "shell/LoginRestService.h"
#include "shell/IdHTTPConfigurador.h"
#include "shell/RestServiceCaller.h"
#include "shell/TrechoResposta.h"
#include "data/Analytics.h"
#include "platform/DataSetTypes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QThread>

using namespace Qt::StringLiterals;

TClientConnectionRest::TClientConnectionRest(QObject* owner) : TBaseClientConnection(owner) {}

TClientConnectionRest::~TClientConnectionRest()
{
    Desconectar();
}

// Services go first because they were made with this caller. The header is cleared explicitly:
// someone else may still share the caller, and resetting FCaller alone would leave the token in
// it.
void TClientConnectionRest::Desconectar()
{
    FLoginService.reset();
    FDataSnapService.reset();
    FClientService.reset();
    if (FCaller)
        FCaller->ClearSessionHeader();
    FCaller.reset();
}

void TClientConnectionRest::ConfigurarConexao()
{
    THttpClientConfig config;
    TIdHTTPConfigurador::Configurar(config);
    TConexaoConfig ini;
    // An issuer that is already set wins over the ini, and one read here stays for later
    // configurations.
    if (FEmissor.isEmpty())
        FEmissor = ini.GetEmissor();
    // Set before the overload below, which hands FLimites to the new caller. The ini's value
    // replaces the packet limit given through SetLimites.
    FLimites.MaxPacote = ini.GetLimitePacote();
    ConfigurarConexao(QLocale().toLower(ini.GetEndereco()), config);
}

void TClientConnectionRest::ConfigurarConexao(const QString& endereco, THttpClientConfig base)
{
    Desconectar();
    // If reading the address or making the transport raises, the connection stays marked as not
    // connected and has no caller.
    SetConectado(false);
    const TEnderecoServidor e = TEnderecoServidor::Interpretar(endereco);
    if (e.PlainHttpOptIn)
        TLog::Warning(u"Conexão sem criptografia com %s:%d: usuário, senha e dados trafegam abertos na rede."_s,
                      {e.Host, e.Porta});
    // Only these three fields come from the address; proxy and other settings stay as the caller
    // gave them.
    base.https = e.HTTPS;
    base.host = e.Host;
    base.port = e.Porta;
    FConfig = base;
    std::shared_ptr<IHttpTransport> transport =
        FTransportFactory ? FTransportFactory(FConfig) : std::make_shared<THttpClient>(FConfig);
    FCaller = std::make_shared<TRestServiceCaller>(std::move(transport), FLimites);
    // Means that the transport is configured; no login has been made at this point.
    SetConectado(true);
}

QString TClientConnectionRest::EnderecoBase() const
{
    if (FConfig.host.isEmpty())
        return QString();
    return u"%1://%2:%3"_s.arg(FConfig.https ? u"https"_s : u"http"_s, FConfig.host).arg(FConfig.port);
}

std::function<QByteArray()> TClientConnectionRest::FonteAutorizacao() const
{
    // The caller of this configuration: a later one (a new login) starts a new poll anyway.
    std::weak_ptr<TRestServiceCaller> caller = FCaller;
    // The header is read on each call, so a token renewed on the same caller is picked up. The
    // weak pointer does not keep a dropped caller alive; once it is gone the result is empty.
    return [caller] {
        const auto c = caller.lock();
        return c ? c->SessionHeader(QByteArrayLiteral("Authorization")) : QByteArray();
    };
}

bool TClientConnectionRest::TemToken() const
{
    return FCaller && FCaller->HasSessionHeader();
}

namespace {

// A service is defined on first use and kept until the transport is rebuilt.
template<class TService, class I>
std::shared_ptr<I> servico(std::shared_ptr<I>& kept, const std::shared_ptr<TRestServiceCaller>& caller, const QString& erro)
{
    // The caller matters only when a service is first made. A kept service cannot belong to an
    // older caller, because Desconectar drops the services together with it.
    if (!kept) {
        if (!caller)
            throw Exception(erro);
        kept = std::make_shared<TService>(caller);
    }
    return kept;
}

} // namespace

std::shared_ptr<IDataSnap> TClientConnectionRest::GetDataSnapService()
{
    return servico<TDataSnapRestService>(FDataSnapService, FCaller, u"Erro ao inicializar ServerMethods"_s);
}

std::shared_ptr<IClient> TClientConnectionRest::GetClientService()
{
    return servico<TClientRestService>(FClientService, FCaller, u"Erro ao inicializar Atualização"_s);
}

std::shared_ptr<ILogin> TClientConnectionRest::GetLoginService()
{
    return servico<TLoginRestService>(FLoginService, FCaller, u"Erro ao inicializar Login"_s);
}

void TClientConnectionRest::ProcessarToken(const QByteArray& Token)
{
    // Read before anything is stored: if the token is rejected here, the session data and the
    // header stay as they were.
    const TJwtClaims claims = TJwtClaims::Ler(Token, FEmissor, QDateTime::currentSecsSinceEpoch());
    SetDadosSessao(claims.UsuarioID, claims.Schema, claims.AcessoTotal);
    // The services share this caller, so the call that Executar repeats after a re-login goes out
    // with the new token.
    if (FCaller)
        FCaller->SetSessionHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + Token);
}

void TClientConnectionRest::InvalidarSessao()
{
    // The old token goes first, so a refused re-login leaves none behind.
    if (FCaller)
        FCaller->ClearSessionHeader();
    TBaseClientConnection::InvalidarSessao();
}

// NoServidor is true when the server itself reported the time-out and false when no answer came in
// time. Only a save distinguishes the two.
QString TClientConnectionRest::MensagemTempoLimite(TTipoChamada Tipo, bool NoServidor)
{
    switch (Tipo) {
    case TTipoChamada::Consulta:
        return TLeitorErroServidor::MensagemTempoLimite();
    case TTipoChamada::Gravacao:
        // The server rolls a save it stopped back; one whose answer did not come may have gone through.
        return NoServidor ? TLeitorErroServidor::MensagemTempoLimiteGravacaoServidor()
                          : TLeitorErroServidor::MensagemTempoLimiteGravacao();
    case TTipoChamada::Login:
        return TLeitorErroServidor::MensagemTempoLimiteLogin();
    case TTipoChamada::Outra:
        break;
    }
    return TLeitorErroServidor::MensagemTempoLimiteChamada();
}

QString TClientConnectionRest::MensagemSemPermissao(TTipoChamada Tipo, const QString& Detalhes)
{
    switch (Tipo) {
    case TTipoChamada::Consulta:
        // Detalhes is the provider name that GetRecords and RowRequest pass on; the other calls
        // pass none, so their texts do not use it.
        return u"Você não tem permissão para consultar estes dados (%1)."_s.arg(Detalhes);
    case TTipoChamada::Gravacao:
        return u"Você não tem permissão para gravar estes dados."_s;
    case TTipoChamada::Login:
    case TTipoChamada::Outra:
        break;
    }
    return u"Você não tem permissão para executar esta operação."_s;
}

QString TClientConnectionRest::MensagemSessaoEncerrada()
{
    return u"Sua sessão no servidor foi encerrada.|Entre novamente no sistema para continuar. O que ainda não foi "
           u"gravado continua na tela."_s;
}

QString TClientConnectionRest::MensagemCancelada()
{
    return u"Gravação cancelada.|A gravação foi interrompida antes da resposta do servidor e pode ter sido aplicada "
           u"ou não. Gravar novamente é seguro: ela não será aplicada duas vezes."_s;
}

// Returning tells Executar to repeat the call, so each path either raises or has first done
// something that may let the next try succeed. The order matters: the special kinds of EHttpError
// are sorted out by type before the status is looked at.
void TClientConnectionRest::TratarErrorServidor(const Exception& E, const QString& Detalhes)
{
    TLog::Exception(u"Erro na chamada ao servidor"_s);
    const auto* http = dynamic_cast<const EHttpError*>(&E);
    // Errors that did not come from HTTP, such as the EPacketError of a contradicted record count,
    // leave here unchanged; a repeat would not help them.
    if (!http)
        E.raise();
    if (dynamic_cast<const EServiceException*>(&E) || dynamic_cast<const EHttpTooLarge*>(&E))
        throw EValidationError(u"Não foi possível conectar ao servidor.\r\n\r\n%1"_s.arg(E.message()));
    if (dynamic_cast<const EHttpAborted*>(&E)) {
        // The user gave up waiting: a save's outcome is unknown (the pending call goes again with
        // the next save); anything else simply did not happen.
        if (TipoChamada() == TTipoChamada::Gravacao)
            throw EValidationError(MensagemCancelada());
        throw EAbort(u"Operação cancelada."_s);
    }
    // No answer arrived, so the message is chosen with NoServidor false: a save may have gone
    // through.
    if (dynamic_cast<const EHttpTimeout*>(&E)) {
        GetAnalytics().TrackEvent(u"Timeout"_s, Detalhes);
        throw EValidationError(MensagemTempoLimite(TipoChamada(), false));
    }

    const int status = http->status();
    if (status == 407)
        throw EProxyAuthError(u"Usuário ou senha do servidor proxy inválidos ou não informados."_s);
    const TLeitorErroServidor::TLeitura leitura = TLeitorErroServidor::Ler(http->lastError());
    // The login's own 401 or 403 is turned into ELoginError by Login before the policy is asked.
    if ((status == 401 || status == 403) && TipoChamada() != TTipoChamada::Login)
        return TratarRecusa(leitura, Detalhes);

    // Only a bounded, readable line of the answer reaches the log and the user.
    TErroServidor erro{false, TTrechoResposta::De(http->lastError())};
    TSiLogger::main().logError(u"HTTP LastError %d: %s"_s, {status, erro.Mensagem});
    // Only from 500 up does the server's decoded error replace the excerpt. A 404 keeps its
    // excerpt with ErroValidacao false, passes the checks below and ends in TratarErroConexao.
    if (status >= 500) {
        // Here the server answered and named the time-out itself, so NoServidor is true.
        if (leitura.TempoLimite) {
            GetAnalytics().TrackEvent(u"Timeout"_s, Detalhes);
            throw EValidationError(MensagemTempoLimite(TipoChamada(), true));
        }
        erro = leitura.Erro;
    }
    if (erro.ErroValidacao)
        throw EValidationError(erro.Mensagem);
    // A 500 always raises, because the server was reached and failed; 502 or 503 go on to the
    // connection handler.
    if (status == 500) {
        if (leitura.Documentado)
            throw Exception(u"Erro no servidor (%1): %2"_s.arg(leitura.Classe, leitura.Erro.Mensagem));
        // Not the server's own error: its words are no message, only details.
        EValidationError inesperado(TLeitorErroServidor::MensagemErroInesperado(status));
        inesperado.setDetails(TTrechoResposta::De(http->lastError()));
        throw inesperado;
    }
    // The handler may return to have the call repeated. When the answer gave no text, the
    // exception's own message is passed.
    TratarErroConexao(status, erro.Mensagem.isEmpty() ? E.message() : erro.Mensagem);
}

void TClientConnectionRest::TratarRecusa(const TLeitorErroServidor::TLeitura& Leitura, const QString& Detalhes)
{
    // The server's own refusal of something else than the session, or a refusal that a fresh
    // login did not lift: a right is missing.
    const bool sessao = !Leitura.Documentado || Leitura.Classe == u"ESessionError"_s;
    // The second condition stops a loop. A query refused with an undocumented 403 logs in and is
    // repeated; if it gets 403 again, the mark is set and EAccessDenied names the provider.
    // VerificarAtualizacao sets the mark beforehand and so never logs in from here.
    if (!sessao || ReloginFeitoNaChamada()) {
        EAccessDenied e(MensagemSemPermissao(TipoChamada(), Detalhes));
        if (Leitura.Documentado)
            e.setDetails(Leitura.Erro.Mensagem);
        throw e;
    }
    if (!EmRelogin() && TemCredenciais()) {
        // Marked before the attempt, so it holds whether or not the login succeeds.
        MarcarReloginNaChamada();
        try {
            // Only ELoginError is caught below. If the server cannot be reached during the
            // re-login, that error goes to the caller and the user is not asked to log in.
            Relogar();
            return;
        } catch (const ELoginError&) {
            // The kept credentials no longer open a session (a changed password, a user let go).
        }
    }
    // Only the windows' thread may ask the user.
    const QCoreApplication* app = QCoreApplication::instance();
    // The thread is checked before the handler is called, so a call from a worker thread fails
    // with ESessaoEncerrada without showing anything. A true result means that the user logged in,
    // and the call is repeated.
    if (OnSessaoEncerrada && app && QThread::currentThread() == app->thread() && OnSessaoEncerrada())
        return;
    throw ESessaoEncerrada(MensagemSessaoEncerrada());
}
