/*
 * Takes the user from start-up to a logged-in session, and back into one when the server ends it.
 * Login reads the saved credentials or shows the login form, sets up the connection, checks for an
 * update, logs in, and finally stores or deletes the credentials and checks that the user has a
 * company. Refusals and connection errors are shown and lead back to the form; a cancelled form or
 * a started update ends it with false. The environment (version, command line, updater) can be
 * replaced through SetAmbiente and is shared under a mutex.
 */
#include "shell/ui/SessionInit.h"

#include "data/Ajuda.h"
#include "data/AppRegistry.h"
#include "data/Log.h"
#include "platform/DataSetTypes.h"
#include "data/ParamManager.h"
#include "forms/CredentialUtils.h"
#include "forms/ui/Mensagem.h"
#include "shell/BaseClientConnectionData.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConexaoConfig.h"
#include "shell/ConnectionExceptions.h"
#include "shell/ControleVersao.h"
#include "shell/LinhaComando.h"
#include "shell/ServicosCadastro.h"
#include "shell/VersaoUtils.h"
#include "shell/ui/ConfigItem.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ConfigurarServidor.h"
#include "shell/ui/DownloaderAtualizacaoView.h"
#include "shell/ui/LoginForm.h"
#include "shell/ui/LoginFormZinvo.h"

#include <QLineEdit>
#include <QPointer>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct TAmbienteAtual
{
    std::mutex mutex;
    TSessionInit::TAmbiente ambiente;
};

TAmbienteAtual& ambienteAtual()
{
    static TAmbienteAtual a;
    return a;
}

// Gives a copy with the empty entries filled by the defaults. The shared one stays as it was set,
// and callers run the functions after the lock is released, so an updater that shows a dialog does
// not hold the mutex.
TSessionInit::TAmbiente ambiente()
{
    std::lock_guard lock(ambienteAtual().mutex);
    TSessionInit::TAmbiente a = ambienteAtual().ambiente;
    if (!a.Versao)
        a.Versao = [] { return TVersaoUtils::VersaoAtual(); };
    if (!a.LinhaComando)
        a.LinhaComando = [] { return TLinhaComando::LinhaComando(); };
    if (!a.Atualizar)
        a.Atualizar = &TSessionInit::Update;
    return a;
}

QString textoParametro(const QString& nome)
{
    return GetParamManager().ValorOuPadrao(nome).toString();
}

const QString TextoVerifique = u"Verifique o seu endereço e sua conexão, e tente novamente."_s;
const QString ArtigoSemConexao = u"login-desktop-nao-possivel-conectar-servidor.html"_s;

} // namespace

void TSessionInit::RegistrarParametros(TParamManager& params)
{
    params.RegisterParam(ParamLembrarUsuario(), QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
    params.RegisterParam(ParamUltimoUsuario(), QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal);
    // The remembered password is the only one of these three registered with encryption on.
    params.RegisterParam(ParamLembrarSenha(), QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psLocal,
                         TParamEncryption::peEncryptionOn);
    TFormLogin::RegistrarParametros(params);
    TFormLoginZinvo::RegistrarParametros(params);
}

void TSessionInit::RegistrarClasses()
{
    TAppRegistry& registry = TAppRegistry::Instance();
    registry.AddClass<TFormLogin>();
    registry.AddClass<TFormLoginZinvo>();
}

void TSessionInit::SetAmbiente(TAmbiente a)
{
    std::lock_guard lock(ambienteAtual().mutex);
    ambienteAtual().ambiente = std::move(a);
}

// The caller owns the form. The registry decides the class; when it has none, or the object made
// is not a TFormLogin, the Zinvo form is used.
TFormLogin* TSessionInit::CriarFormLogin()
{
    if (const QMetaObject* classe = TAppRegistry::Instance().FindClass(TFormLogin::staticMetaObject)) {
        QObject* objeto = TFormBaseCore::Criar(*classe);
        if (auto* form = qobject_cast<TFormLogin*>(objeto))
            return form;
        delete objeto;
    }
    return TFormBaseCore::Criar<TFormLoginZinvo>();
}

void TSessionInit::Update(const QString& URLDownload)
{
    const std::unique_ptr<TFormAtualizacao> dialogo(TFormBaseCore::Criar<TFormAtualizacao>(URLDownload));
    dialogo->exec();
}

// Moves a login remembered in the old settings to the credential store. Nothing happens when the
// store already has one, so a newer login is not overwritten, or when the old user or password is
// empty.
void TSessionInit::MoverLoginAntigo()
{
    std::shared_ptr<ISecureString> usuario, senha;
    if (TCredentialUtils::ReadCrentials(usuario, senha))
        return;
    QString antigoUsuario = textoParametro(ParamLembrarUsuario());
    QString antigaSenha = textoParametro(ParamLembrarSenha());
    if (antigoUsuario.isEmpty() || antigaSenha.isEmpty())
        return;
    // The old settings are cleared only after this write succeeds; a failure leaves them for the
    // next start.
    if (!TCredentialUtils::WriteCredentials(*NewSecureString(std::move(antigoUsuario)),
                                            *NewSecureString(std::move(antigaSenha))))
        return;
    TParamManager& params = GetParamManager();
    params.SetParamValue(ParamLembrarUsuario(), QString());
    params.SetParamValue(ParamLembrarSenha(), QString());
    TLog::Info(u"Login lembrado pela configuração antiga movido para o armazenamento de credenciais."_s);
}

// True means the updater was run and the login must not go on. An up-to-date version, or an
// outdated one the command line says to ignore, gives false.
bool TSessionInit::AtualizacaoIniciada(TBaseClientConnection& Conexao)
{
    const TAmbiente a = ambiente();
    const QString versao = a.Versao();
    TDadosAtualizacao dados;
    Conexao.VerificarAtualizacao(versao, dados);
    if (dados.Atualizado)
        return false;
    if (TControleVersao::IgnorarAtualizacao(versao, a.LinhaComando())) {
        TLog::Info(u"Atualização ignorada (/noupdate) na versão interna %1."_s.arg(versao));
        return false;
    }
    TLog::Info(u"Versão %1 desatualizada; atualizando por %2."_s.arg(versao, dados.URLDownload));
    a.Atualizar(dados.URLDownload);
    return true;
}

// Asks for the password again until the login succeeds (true) or the form is cancelled (false). A
// refused login and a cancelled wait show the form again; other exceptions go to the caller.
bool TSessionInit::EntrarNovamente(TBaseClientConnection& Conexao)
{
    TMensagem::Alerta(TClientConnectionRest::MensagemSessaoEncerrada());
    std::shared_ptr<ISecureString> usuario = Conexao.UserName();
    for (;;) {
        std::unique_ptr<TFormLogin> form(CriarFormLogin());
        // Another user would take over what this one left unsaved.
        form->EditUsuario()->setReadOnly(true);
        std::shared_ptr<ISecureString> senha;
        if (!form->Executar(usuario, senha))
            return false;
        try {
            Conexao.Login(usuario->Data(), senha->Data());
            return true;
        } catch (const ELoginError& e) {
            TLog::Exception(std::current_exception(), e.message());
            TMensagem::Exibir(InfoLoginRecusado(e.message()));
        } catch (const EAbort&) {
            TLog::Info(u"Entrada cancelada pelo usuário"_s);
        }
    }
}

// Only a REST connection has this event; for another kind nothing is installed.
void TSessionInit::OferecerEntrarNovamente(TBaseClientConnection& Conexao)
{
    auto* rest = dynamic_cast<TClientConnectionRest*>(&Conexao);
    if (!rest)
        return;
    // The function is stored in the connection itself, so it holds a guarded pointer; once the
    // connection is gone it answers false.
    QPointer<TClientConnectionRest> c(rest);
    rest->OnSessaoEncerrada = [c] { return c && EntrarNovamente(*c); };
}

TInfoTela TSessionInit::InfoLoginRecusado(const QString& Mensagem)
{
    TInfoTela info;
    info.Mensagem = Mensagem;
    info.Icone = tdiError;
    return info;
}

TInfoTela TSessionInit::InfoSemConexao(const QString& Mensagem)
{
    TInfoTela info;
    info.Titulo = Mensagem;
    info.Mensagem = TextoVerifique;
    info.LinkDescricao = u"Saiba mais"_s;
    info.LinkURL = TAjuda::GerarURL(ArtigoSemConexao);
    info.Icone = tdiError;
    return info;
}

// The button to forget the password appears only for a remembered login, since otherwise there is
// no saved one to delete. It returns mrIgnore, which VerificarEmpresas tests.
TInfoTela TSessionInit::InfoSemEmpresas(const QString& Usuario, bool LoginLembrado)
{
    TInfoTela info;
    info.Titulo = u"Usuário %1 não possui acesso a nenhum módulo do sistema."_s.arg(Usuario);
    info.Mensagem = u"Solicite a um administrador do sistema que te adicione em um grupo de usuários."_s;
    info.Icone = tdiWarning;
    if (LoginLembrado) {
        info.Mensagem += u"\r\nUtilize o botão Esquecer Senha para acessar o sistema com outro usuário."_s;
        info.Opcoes.push_back(TOpcaoTela::Create(u"Esquecer Senha"_s, mrIgnore, false));
        info.Opcoes.push_back(TOpcaoTela::Create(u"OK"_s, mrOk, true));
    }
    return info;
}

// False ends the login even after the password was forgotten; the user gets the form at the next
// start, as no saved login is left.
bool TSessionInit::VerificarEmpresas(const QString& Usuario, bool LoginLembrado)
{
    if (TServicosCadastro::TotalEmpresas() != 0)
        return true;
    if (TMensagem::Exibir(InfoSemEmpresas(Usuario, LoginLembrado)) == mrIgnore) {
        const TCredentialUtils::TEsquecerSenha r = TCredentialUtils::EsquecerSenha();
        if (r.Sucesso)
            TMensagem::Informacao(r.Mensagem, QString());
        else
            TMensagem::Erro(r.Mensagem);
    }
    return false;
}

// True only when the server accepted the user and at least one company was found.
bool TSessionInit::Login()
{
    const std::shared_ptr<TBaseClientConnection> conexao = TBaseClientConnection::RegistradaOuErro();

    std::shared_ptr<ISecureString> usuario = NewSecureString(QString());
    std::shared_ptr<ISecureString> senha = NewSecureString(QString());
    // The server dialog opens only when no configuration exists; cancelling it ends the login.
    if (!TConexaoConfig::ConfiguracaoExiste() && !TFormConfigurarServidor::Executar())
        return false;
    // Each server keeps its own saved login.
    TCredentialUtils::SetTargetName(TConexaoConfig::EnderecoConfigurado());
    // Needs the target name set above, and comes before the read below, so a moved login is
    // already used in this run.
    MoverLoginAntigo();
    bool usarSalvas = TCredentialUtils::ReadCrentials(usuario, senha);
    // A saved login keeps the remember box ticked if the form has to be shown after all.
    bool lembrar = usarSalvas;
    bool logado = false;
    // With nothing saved, the form starts with the last user's name and an empty password.
    if (!usarSalvas)
        usuario = NewSecureString(textoParametro(ParamUltimoUsuario()));

    // Each pass is one attempt. A successful one sets logado and the next pass finishes the work,
    // outside the try block, so errors in storing credentials or checking companies are not taken
    // for login errors.
    for (;;) {
        if (logado) {
            if (usuario->Data() != textoParametro(ParamUltimoUsuario()))
                GetParamManager().SetParamValue(ParamUltimoUsuario(), usuario->Data());
            QString erro;
            // Unticking the box also removes a login saved earlier.
            if (!lembrar)
                TCredentialUtils::DeleteCredentials();
            else if (!TCredentialUtils::WriteCredentials(*usuario, *senha, &erro)) {
                // The user asked not to type the password again: say it could not be kept.
                lembrar = false;
                TMensagem::Alerta(u"Não foi possível guardar a senha neste computador."_s,
                                  u"O nome de usuário foi lembrado; a senha será pedida no próximo acesso.\r\n%1"_s.arg(erro));
            }
            // After a failed save lembrar is already false, so no button to forget the password is
            // offered.
            return VerificarEmpresas(usuario->Data(), lembrar);
        }
        if (!usarSalvas) {
            std::unique_ptr<TFormLogin> form(CriarFormLogin());
            form->SetLembrarSenha(lembrar);
            if (!form->Executar(usuario, senha))
                return false;
            lembrar = form->GetLembrarSenha();
        }
        // Saved credentials are tried once. Without this reset a changed password would be sent
        // again and again, with no form to correct it.
        usarSalvas = false;
        try {
            // Repeated on each attempt. The update check comes before the login, so an outdated
            // program does not log in unless the update is ignored.
            conexao->ConfigurarConexao();
            if (AtualizacaoIniciada(*conexao))
                return false;
            conexao->Login(usuario->Data(), senha->Data());
            logado = true;
        } catch (const ELoginError& e) {
            TLog::Exception(std::current_exception(), e.message());
            TMensagem::Exibir(InfoLoginRecusado(e.message()));
        } catch (const EProxyAuthError& e) {
            TLog::Exception(std::current_exception(), e.message());
            TMensagem::Exibir(InfoLoginRecusado(e.message()));
            // The proxy settings open right after the message, so the user can correct them before
            // the form returns.
            TFormConfigItem::Executar(ConfigFrameClassOf<TFrameConfigProxy>());
        } catch (const EValidationError& e) {
            TLog::Exception(std::current_exception(), e.message());
            TMensagem::Exibir(InfoSemConexao(e.message()));
        } catch (const EAbort&) {
            // The user stopped waiting for the server: back to the login form.
            TLog::Info(u"Entrada cancelada pelo usuário"_s);
        }
    }
}
