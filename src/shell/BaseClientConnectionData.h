#pragma once

#include "data/ClientConnectionIntf.h"
#include "shell/ClientServiceIntf.h"
#include "shell/DataSnapServiceIntf.h"
#include "shell/ErroConexaoHandlerIntf.h"
#include "shell/EstadoApply.h"
#include "shell/LeitorErroServidor.h"
#include "shell/LoginServiceIntf.h"
#include "data/SecureString.h"
#include "shell/SessaoInvalidaHandlerIntf.h"

#include <QDateTime>
#include <QObject>
#include <memory>

class IUsuarioAtual;

class Exception;

struct TDadosAtualizacao
{
    bool Atualizado = false;
    QString URLDownload;
};


// The connection to the application server: the repeat-until-handled loop of every call, login
// and re-login, session invalidation, the update check and the decoding of the data service's
// answers. The transport and the error policy belong to the concrete class. Registered in the
// service registry as IClientConnection while it lives; not owned by it.
class TBaseClientConnection : public QObject, public IClientConnection
{
public:
    explicit TBaseClientConnection(QObject* owner = nullptr);
    ~TBaseClientConnection() override;

    // The connection registered as IClientConnection; null when none is, or it is of another kind.
    static std::shared_ptr<TBaseClientConnection> Registrada();
    // The same; Exception when no connection is registered.
    static std::shared_ptr<TBaseClientConnection> RegistradaOuErro();

    // --- IClientConnection --------------------------------------------------------------------
    // A call whose answer was lost stays pending: the next apply sends it again first, exactly as
    // it went, so that nothing is applied twice.
    int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) override;
    // A record count equal to Count means the list was cut at the limit. A count that the
    // packet's own rows contradict is refused (EPacketError).
    void GetRecords(const QString& ProviderName, int Count, int& RecordCount, int Options,
                    const QString& CommandText, const QVariantList& Params, const QString& Where,
                    QByteArray& Data) override;
    void RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType, const QString& Where,
                    QByteArray& Data) override;
    QString Schema() const override { return FSchema; }

    // --- the other calls of the data service ----------------------------------------------------
    QString Get(const QString& URI);
    QString Post(const QString& URI, const QString& Payload);
    void ExecuteSQL(const QString& SQL);
    QDateTime ServerDateTime();
    QString UltimaAtualizacaoTabela(const QString& Tabela);

    // Raises ELoginError "Usuário ou senha inválidos." when refused (an empty answer, or the
    // server's 401 or 403 to the login itself), EValidationError
    // "Não foi possível conectar ao servidor." when the server could not be reached, and
    // EValidationError "Token inválido." for a token that cannot be read.
    void Login(const QString& UserName, const QString& Password);
    virtual void VerificarAtualizacao(const QString& VersaoAtual, TDadosAtualizacao& Dados);
    // Whether Senha is the logged-in user's password, asked of the server (a data-service call:
    // it repeats under the error policy like the others).
    bool VerificarSenha(const QString& Senha);
    // The logged-in user's password, changed on the server by the current one; the session and
    // its token go on.
    void AlterarSenha(const QString& SenhaAtual, const QString& NovaSenha);
    // The server invalidated the user's sessions: log in again with the kept credentials.
    virtual void InvalidarSessao();
    // (Re)creates the transport from the configuration.
    virtual void ConfigurarConexao() {}

    // Decodes the text of a server error (status 500 and above). Detalhes names the provider.
    static TErroServidor InterpretarErro(const QString& Texto, const QString& Detalhes);

    std::shared_ptr<ISecureString> Password() const { return FPassword; }
    void SetPassword(std::shared_ptr<ISecureString> v) { FPassword = std::move(v); }
    std::shared_ptr<ISecureString> UserName() const { return FUserName; }
    void SetUserName(std::shared_ptr<ISecureString> v) { FUserName = std::move(v); }
    QString UsuarioID() const { return FUsuarioID; }
    bool AcessoTotal() const { return FAcessoTotal; }
    bool Conectado() const { return FConectado; }
    bool SessaoInvalidada() const { return FSessaoInvalidada; }
    bool RefreshAtivo() const override { return FRefreshAtivo; }
    void SetRefreshAtivo(bool v) override { FRefreshAtivo = v; }
    std::shared_ptr<IErroConexaoHandler> ErroConexaoHandler() const { return FErroConexaoHandler; }
    void SetErroConexaoHandler(std::shared_ptr<IErroConexaoHandler> v) { FErroConexaoHandler = std::move(v); }
    std::shared_ptr<ISessaoInvalidaHandler> SessaoInvalidaHandler() const { return FSessaoInvalidaHandler; }
    void SetSessaoInvalidaHandler(std::shared_ptr<ISessaoInvalidaHandler> v) { FSessaoInvalidaHandler = std::move(v); }
    // What the applies left for the next one (the pending call, the answers not yet merged).
    TEstadoApply& EstadoApply() { return FEstadoApply; }

    // What the call in progress does: the words of a time-out or a refusal depend on it.
    enum class TTipoChamada { Consulta, Gravacao, Login, Outra };
    // What the wait dialog says while such a call waits.
    static QString DescricaoEspera(TTipoChamada Tipo);

protected:
    virtual std::shared_ptr<IDataSnap> GetDataSnapService() = 0;
    virtual std::shared_ptr<IClient> GetClientService() = 0;
    virtual std::shared_ptr<ILogin> GetLoginService() = 0;
    // The error policy: raises, or returns so that the calling loop repeats the call.
    virtual void TratarErrorServidor(const Exception& E, const QString& Detalhes) = 0;
    virtual void ProcessarToken(const QByteArray& Token) = 0;

    // Runs passo until it succeeds or the policy raises.
    template<class F>
    auto Executar(TTipoChamada Tipo, const QString& Detalhes, F&& passo) -> decltype(passo());
    TTipoChamada TipoChamada() const { return FTipoChamada; }

    void Relogar();
    // The connection is lost: ask the handler (try again = return) or raise while none is set.
    void TratarErroConexao(int Status, const QString& Erro);
    // True once this call has logged in again after a 403: a second 403 is a lost connection.
    bool ReloginFeitoNaChamada() const { return FReloginNaChamada; }
    void MarcarReloginNaChamada() { FReloginNaChamada = true; }
    bool EmRelogin() const { return FRelogin; }
    bool TemCredenciais() const { return FUserName && FPassword; }
    void SetConectado(bool v) { FConectado = v; }
    void SetDadosSessao(const QString& usuarioId, const QString& schema, bool acessoTotal);

private:
    static void ConferirContagem(qint32 RecordCount, QByteArrayView Packet, const QString& ProviderName);
    void ValidarLogin(const QByteArray& Answer);
    [[noreturn]] void LoginRecusado();
    static void ValidarResposta(const TServiceCustomAnswer& Answer);

    std::shared_ptr<ISecureString> FPassword;
    std::shared_ptr<ISecureString> FUserName;
    std::shared_ptr<IErroConexaoHandler> FErroConexaoHandler;
    bool FRefreshAtivo = true;
    bool FSessaoInvalidada = false;
    std::shared_ptr<ISessaoInvalidaHandler> FSessaoInvalidaHandler;
    bool FRelogin = false;
    bool FConectado = false;
    QString FUsuarioID;
    // The current user this connection registered at login, read over it.
    std::weak_ptr<IUsuarioAtual> FUsuarioAtual;
    QString FSchema;
    bool FAcessoTotal = false;
    bool FReloginNaChamada = false;
    TTipoChamada FTipoChamada = TTipoChamada::Outra;
    TEstadoApply FEstadoApply;
};
