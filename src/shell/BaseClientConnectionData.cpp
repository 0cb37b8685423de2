/*
 * Runs calls to the application server in a repeat loop: a step that fails goes to the error
 * policy of the concrete class, and a policy that returns instead of raising makes the step run
 * again. Login and the update check stand outside that loop and ask the policy themselves. Login
 * keeps the credentials, has the token decoded and registers the current user; the policy can come
 * back into it through Relogar while another call is still open, so the per-call fields are set
 * and restored by scope. The concrete class supplies the services and must be able to do so before
 * the first call.
 */
#include "shell/BaseClientConnectionData.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "shell/ApplyUpdatesClient.h"
#include "shell/ConnectionExceptions.h"
#include "shell/TrechoResposta.h"
#include "shell/UsuarioAtual.h"
#include "data/Log.h"
#include "platform/DataPacket.h"
#include "platform/EsperaTransferencia.h"

#include <QtEndian>
using namespace Qt::StringLiterals;

namespace {

// A value set for one call and given back after it (a re-login inside a call is a call too).
template<class T>
class TValorDaChamada
{
public:
    // The old value is copied in the initializer list, before the body overwrites it. Scopes nest:
    // a query sets Consulta, a re-login inside it sets Login, and leaving the login gives Consulta
    // back, so the policy words the repeated query's errors correctly.
    TValorDaChamada(T& valor, T inicial) : m_valor(valor), m_anterior(valor) { m_valor = inicial; }
    ~TValorDaChamada() { m_valor = m_anterior; }
    TValorDaChamada(const TValorDaChamada&) = delete;
    TValorDaChamada& operator=(const TValorDaChamada&) = delete;

private:
    T& m_valor;
    T m_anterior;
};
using TChamada = TValorDaChamada<bool>;

} // namespace

QString TBaseClientConnection::DescricaoEspera(TTipoChamada Tipo)
{
    switch (Tipo) {
    case TTipoChamada::Consulta:
        return u"Consultando os dados no servidor..."_s;
    case TTipoChamada::Gravacao:
        return u"Gravando os dados no servidor..."_s;
    case TTipoChamada::Login:
        return u"Entrando no servidor..."_s;
    case TTipoChamada::Outra:
        break;
    }
    // Outra leaves the switch for this general text. With no default label, a compiler can warn
    // about a new kind that has no case.
    return u"Aguardando resposta do servidor..."_s;
}

TBaseClientConnection::TBaseClientConnection(QObject* owner) : QObject(owner)
{
    TAppRegistry::Instance().AddComponent<IClientConnection>(this, true);
}

TBaseClientConnection::~TBaseClientConnection()
{
    // A later connection may have taken the registration over: leave its entry alone (Remove
    // would raise, and a destructor must not).
    TAppRegistry& registry = TAppRegistry::Instance();
    if (registry.TryGet<IClientConnection>().get() == static_cast<IClientConnection*>(this))
        registry.Remove(this);
    // Nor the current user read over this connection, which would outlive it.
    if (const auto usuario = FUsuarioAtual.lock(); usuario && registry.TryGet<IUsuarioAtual>() == usuario)
        registry.Remove<IUsuarioAtual>();
}

std::shared_ptr<TBaseClientConnection> TBaseClientConnection::Registrada()
{
    return std::dynamic_pointer_cast<TBaseClientConnection>(TAppRegistry::Instance().TryGet<IClientConnection>());
}

std::shared_ptr<TBaseClientConnection> TBaseClientConnection::RegistradaOuErro()
{
    auto conexao = Registrada();
    // A registered connection of another class ends here too, because the cast in Registrada gives
    // null for it.
    if (!conexao)
        throw Exception(u"Nenhuma conexão com o servidor está registrada."_s);
    return conexao;
}

// Exceptions that do not derive from Exception pass through without asking the policy. The loop
// has no limit of its own: a call that keeps failing ends only when the policy raises.
template<class F>
auto TBaseClientConnection::Executar(TTipoChamada Tipo, const QString& Detalhes, F&& passo) -> decltype(passo())
{
    // Cleared once for the whole loop and not for each pass: the repeated pass must still see that
    // a re-login was made, or a second refusal would start another one.
    TChamada chamada(FReloginNaChamada, false);
    TValorDaChamada<TTipoChamada> tipo(FTipoChamada, Tipo);
    const TEsperaTransferencia::TDescricao descricao(DescricaoEspera(Tipo));
    for (;;) {
        try {
            return passo();
        } catch (const Exception& e) {
            TratarErrorServidor(e, Detalhes);
        }
    }
}

void TBaseClientConnection::ValidarResposta(const TServiceCustomAnswer& Answer)
{
    // Other success codes such as 204 are errors here as well. The callers check inside their
    // step, so the policy sees a bad status like a transport failure and may have the call
    // repeated.
    if (Answer.Status == 200)
        return;
    throw EHttpError(u"O servidor respondeu HTTP %1: %2"_s.arg(Answer.Status).arg(TTrechoResposta::De(Answer.Content)),
                     int(Answer.Status), Answer.Content);
}

QString TBaseClientConnection::Get(const QString& URI)
{
    return Executar(TTipoChamada::Outra, {}, [&] { return GetDataSnapService()->Get(URI); });
}

QString TBaseClientConnection::Post(const QString& URI, const QString& Payload)
{
    return Executar(TTipoChamada::Outra, {}, [&] { return GetDataSnapService()->Post(URI, Payload); });
}

void TBaseClientConnection::ExecuteSQL(const QString& SQL)
{
    Executar(TTipoChamada::Outra, {}, [&] { GetDataSnapService()->ExecuteSQL(SQL); });
}

QDateTime TBaseClientConnection::ServerDateTime()
{
    return Executar(TTipoChamada::Outra, {}, [&] { return GetDataSnapService()->GetServerDateTime(); });
}

QString TBaseClientConnection::UltimaAtualizacaoTabela(const QString& Tabela)
{
    return Executar(TTipoChamada::Outra, {}, [&] { return GetDataSnapService()->UltimaAtualizacaoTabela(Tabela); });
}

void TBaseClientConnection::GetRecords(const QString& ProviderName, int Count, int& RecordCount, int Options,
                                       const QString& CommandText, const QVariantList& Params, const QString& Where,
                                       QByteArray& Data)
{
    Executar(TTipoChamada::Consulta, ProviderName, [&] {
        TServiceCustomAnswer a =
            GetDataSnapService()->GetRecords(ProviderName, Count, Options, CommandText, Params, Where);
        ValidarResposta(a);
        // The answer is a 4-byte little-endian record count followed by the packet: 02 00 00 00
        // means two records. Exactly 4 bytes is a valid answer with an empty packet.
        if (a.Content.size() < 4)
            throw EPacketError(u"Resposta incompleta do servidor para %1."_s.arg(ProviderName));
        const qint32 count = qFromLittleEndian<qint32>(a.Content.constData());
        // Checked before RecordCount and Data are assigned, so a refused answer leaves both as the
        // caller passed them.
        ConferirContagem(count, QByteArrayView(a.Content).sliced(4), ProviderName);
        RecordCount = count;
        // Dropping the front of an unshared array only moves its start: the packet is not copied.
        Data = std::move(a.Content);
        Data.remove(0, 4);
    });
}

void TBaseClientConnection::RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType,
                                       const QString& Where, QByteArray& Data)
{
    Executar(TTipoChamada::Consulta, ProviderName, [&] {
        const TServiceCustomAnswer a = GetDataSnapService()->RowRequest(ProviderName, Row, RequestType, Where);
        ValidarResposta(a);
        // This answer carries no count in front: the whole content is the packet.
        Data = a.Content;
    });
}

void TBaseClientConnection::ConferirContagem(qint32 RecordCount, QByteArrayView Packet, const QString& ProviderName)
{
    if (RecordCount < 0)
        throw EPacketError(u"Pacote de dados inválido: o servidor informou %1 registros para %2."_s.arg(RecordCount).arg(ProviderName));
    // With no packet there are no rows to compare, and the count is accepted as it came.
    if (Packet.isEmpty())
        return;
    // A packet whose header does not read is refused whole by whoever loads it.
    qint64 rows = -1;
    try {
        rows = TDataPacketReader(Packet).rowCount();
    } catch (const EPacketError&) {
        return;
    }
    // A count of 50 with a packet of 48 rows is refused, since callers compare the count with
    // their limit to tell whether the list was cut.
    if (rows != RecordCount)
        throw EPacketError(u"Pacote de dados inválido: o servidor informou %1 registros para %2 e o pacote traz %3."_s
                               .arg(RecordCount)
                               .arg(ProviderName)
                               .arg(rows));
}

int TBaseClientConnection::ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors)
{
    // A pass repeated after a lost answer, or the next apply, sends that call again first.
    FEstadoApply.NovaChamada();
    // FEstadoApply belongs to the connection, not to this call, so what a failed pass left in it
    // is there for the repeat and for the next ApplyCDS. NovaChamada stays outside the step to run
    // once per apply and not once per repeat.
    return Executar(TTipoChamada::Gravacao, {}, [&] {
        return TApplyUpdatesClient::Executar(*GetDataSnapService(), DataSets, MaxErrors, FEstadoApply);
    });
}

void TBaseClientConnection::Login(const QString& UserName, const QString& Password)
{
    // Kept before the server has accepted them, so a refused login also replaces the earlier pair.
    // Relogar uses whatever was stored last.
    FUserName = NewSecureString(UserName);
    FPassword = NewSecureString(Password);
    // A 403 of the login itself is no reason to log in again.
    TChamada chamada(FReloginNaChamada, true);
    TValorDaChamada<TTipoChamada> tipo(FTipoChamada, TTipoChamada::Login);
    const TEsperaTransferencia::TDescricao descricao(DescricaoEspera(TTipoChamada::Login));
    QByteArray answer;
    try {
        // Called directly and not through Executar: a failed login is reported to the caller,
        // never repeated here.
        answer = GetLoginService()->Login(FUserName->Data(), FPassword->Data());
    } catch (const Exception& e) {
        // The server answered and refused these credentials.
        if (const auto* http = dynamic_cast<const EHttpError*>(&e);
            http && !dynamic_cast<const EServiceException*>(&e) && (http->status() == 401 || http->status() == 403)) {
            // An EServiceException with the same status does not count as a refusal of the
            // credentials; it goes on to the policy below.
            TLog::Exception(u"Login recusado pelo servidor"_s);
            LoginRecusado();
        }
        TratarErrorServidor(e, {});
        // The policy let the call go on, but no answer came: the server was not reached.
        throw EValidationError(u"Não foi possível conectar ao servidor."_s);
    }
    ValidarLogin(answer);
    // The customer this run works for, once per session start (not on a re-login).
    if (!FRelogin)
        TLog::Info(u"Schema [%s]"_s, {FSchema});
}

void TBaseClientConnection::LoginRecusado()
{
    // Only a refusal after InvalidarSessao is notified. With an ordinary login the flag is false
    // and the caller just gets ELoginError.
    if (FSessaoInvalidada && FSessaoInvalidaHandler)
        FSessaoInvalidaHandler->Notificar();
    throw ELoginError(u"Usuário ou senha inválidos."_s);
}

bool TBaseClientConnection::VerificarSenha(const QString& Senha)
{
    return Executar(TTipoChamada::Outra, {}, [&] { return GetLoginService()->VerificarSenha(Senha); });
}

void TBaseClientConnection::AlterarSenha(const QString& SenhaAtual, const QString& NovaSenha)
{
    Executar(TTipoChamada::Outra, {}, [&] {
        GetLoginService()->AlterarSenha(SenhaAtual, NovaSenha);
        return true;
    });
}

void TBaseClientConnection::ValidarLogin(const QByteArray& Answer)
{
    if (Answer.trimmed().isEmpty())
        LoginRecusado();
    // Cleared once an answer has come, even if the token then proves unreadable and ProcessarToken
    // raises.
    FSessaoInvalidada = false;
    // Must come before the user is created: ProcessarToken is where the concrete class stores
    // FUsuarioID through SetDadosSessao.
    ProcessarToken(Answer.trimmed());
    const auto usuario = std::make_shared<TUsuarioAtual>(FUsuarioID, TUsuarioAtual::FontePadrao(*this));
    // Held weakly, so that the destructor can tell whether the registry still has this very user
    // without keeping it alive.
    FUsuarioAtual = usuario;
    TAppRegistry::Instance().Add<IUsuarioAtual>(usuario, true);
}

void TBaseClientConnection::Relogar()
{
    // Both credentials must have been stored by Login or the setters. InvalidarSessao does not
    // check this itself.
    Q_ASSERT(FUserName && FPassword);
    // While set, EmRelogin keeps the policy from starting a login inside this one. It has to be
    // cleared on both ways out, or later refusals would no longer lead to a re-login.
    FRelogin = true;
    try {
        Login(FUserName->Data(), FPassword->Data());
    } catch (...) {
        FRelogin = false;
        throw;
    }
    FRelogin = false;
}

void TBaseClientConnection::InvalidarSessao()
{
    // Set before the login, because LoginRecusado reads it to decide whether to notify the
    // handler.
    FSessaoInvalidada = true;
    Relogar();
}

void TBaseClientConnection::VerificarAtualizacao(const QString& VersaoAtual, TDadosAtualizacao& Dados)
{
    // Reset first, so a check that fails and is let go by the policy reads as no update.
    Dados = TDadosAtualizacao();
    TVersion v;
    try {
        v = GetClientService()->CheckUpdate(VersaoAtual);
    } catch (const Exception& e) {
        // Marked as if a re-login had been made, so a refused update check does not log in again.
        // If the policy returns, the check is given up and not repeated.
        TChamada chamada(FReloginNaChamada, true);
        TratarErrorServidor(e, {});
        return;
    }
    Dados.Atualizado = v.Updated;
    Dados.URLDownload = v.DownloadURL;
}

void TBaseClientConnection::TratarErroConexao(int Status, const QString& Erro)
{
    if (!FErroConexaoHandler)
        throw EValidationError(u"Não foi possível conectar ao servidor."_s);
    // Conectado reads false only while the handler runs. A handler that returns asks for another
    // try, and one that raises ends the call; the flag goes back to true either way.
    FConectado = false;
    try {
        FErroConexaoHandler->TratarErro(Status, Erro);
    } catch (...) {
        FConectado = true;
        throw;
    }
    FConectado = true;
}

void TBaseClientConnection::SetDadosSessao(const QString& usuarioId, const QString& schema, bool acessoTotal)
{
    FUsuarioID = usuarioId;
    FSchema = schema;
    FAcessoTotal = acessoTotal;
}

TErroServidor TBaseClientConnection::InterpretarErro(const QString& Texto, const QString& Detalhes)
{
    const TLeitorErroServidor::TLeitura r = TLeitorErroServidor::Ler(Texto.toUtf8());
    // A statement time-out is counted here, but the caller still receives the decoded error and
    // decides what to raise.
    if (r.TempoLimite)
        GetAnalytics().TrackEvent(u"Timeout"_s, Detalhes);
    return r.Erro;
}
