/*
 * Drives the login of TSessionInit through its dialogs, mostly against a local test server, and
 * checks what the user is told, what the credential store holds and whether a session results.
 * Login() and exec() block in modal windows, so a test first queues its answers in a
 * TRoteiroModais, whose timer plays them in order while the call runs; messages are answered and
 * recorded by TMensagensCapturadas. The SessionInit fixture puts process-wide state (store,
 * configuration file, environment functions, parameters, cipher key) in place and takes it back
 * afterwards. The tests outside the fixture set up by hand only what they need.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"
#include "SessaoTestSupport.h"
#include "ShellTestSupport.h"
#include "../data/ParamTestEnvironment.h"
#include "../forms/MemoryCredentialStore.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/ValidationError.h"
#include "forms/CredentialUtils.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConexaoConfig.h"
#include "shell/ServicosCadastro.h"
#include "shell/ui/ConfigItem.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ConfigurarServidor.h"
#include "shell/DownloaderAtualizacao.h"
#include "shell/DownloaderBase.h"
#include "shell/ui/DownloaderAtualizacaoView.h"
#include "shell/ui/LoginForm.h"
#include "shell/ui/LoginFormZinvo.h"
#include "shell/ui/SessionInit.h"
#include "shell/ConnectionExceptions.h"
#include "support/PortaSemResposta.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reported as the program's own version by the fixture, so an ordinary login finds nothing to
// update; UpdateCheckBeforeTheLogin uses it as the up-to-date case.
const QString VersaoServidor = u"25.2.3.1"_s;
const QString ChaveTeste = u"{6D1F0A3E-5B2C-4E8F-9A7D-1C3B5E7F9A2B}"_s;

// Can be called once per test: each group of parameters is probed by one of its members and
// registered only if that one is missing.
void registrarParametros()
{
    // Set on every call, outside the checks below, because the clean-up of the previous test
    // empties the key.
    SetParamCipherKey(ChaveTeste);
    TParamManager& params = GetParamManager();
    if (!params.HasParam(TSessionInit::ParamLembrarUsuario()))
        TSessionInit::RegistrarParametros(params);
    if (!params.HasParam(u"ProxyUsuario"_s))
        TFrameConfigProxy::RegistrarParametros(params);
}

// Typed by the clerk in the login dialog.
struct TDigitado
{
    // Copied into the dialog's edits as they are; lembrar becomes the state of the "Não solicitar
    // senha" box.
    QString usuario, senha;
    bool lembrar = false;
};

// Members are built in declaration order before SetUp() and destroyed in reverse after TearDown(),
// so the parameter environment outlives the connection, the script and the message catcher.
class SessionInit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp() at once: nothing below is configured and the test body
        // is not entered.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        registrarParametros();
        TSessionInit::RegistrarClasses();
        // The store is shared with the fixture, so a test can plant entries, inject failures and
        // read back what the login wrote.
        TCredentialUtils::SetStore(store);
        TServicosCadastro::SetTotalEmpresas({});
        // The first function gives the program's version and the second its command line, as the
        // cases of UpdateCheckBeforeTheLogin show; the third is left empty.
        TSessionInit::SetAmbiente({[] { return VersaoServidor; }, [] { return u"zinvo"_s; }, {}});
        configurar(LocalTestServer::instance().address());
    }
    void TearDown() override
    {
        // What SetUp() and the tests replaced is static state that would leak into the next test,
        // so each piece is put back to empty here.
        TCredentialUtils::SetStore(nullptr);
        TCredentialUtils::SetTargetName(QString());
        TConexaoConfig::SetArquivoPadrao(QString());
        TServicosCadastro::SetTotalEmpresas({});
        TSessionInit::SetAmbiente({});
        // The login parameters are emptied while the cipher key is still set; the key itself goes
        // last.
        GetParamManager().SetParamValue(TSessionInit::ParamLembrarUsuario(), QString());
        GetParamManager().SetParamValue(TSessionInit::ParamLembrarSenha(), QString());
        GetParamManager().SetParamValue(TSessionInit::ParamUltimoUsuario(), QString());
        SetParamCipherKey(QString());
    }

    // "ClientConnection.ini" pointing at a server.
    void configurar(const QString& endereco)
    {
        // The name is fixed and the file is truncated, so a test may call this again after SetUp()
        // to point the login at another server.
        ini = pasta.filePath(u"ClientConnection.ini"_s);
        QFile f(ini);
        // A failed ASSERT leaves only this helper, not the calling test; the test is still marked
        // as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(u"[Config]\r\nURL=%1\r\nIssuer=zinvo-local\r\n"_s.arg(endereco).toUtf8());
        f.close();
        // Done after close(), when the whole text is on disk for whoever reads the file.
        TConexaoConfig::SetArquivoPadrao(ini);
        // The store files a login under the server's address in lower case;
        // LongPasswordLogsInAndIsRememberedWhole checks that TargetName() gives this same key.
        alvo = endereco.toLower();
    }
    // Writes straight into the store's map, as if an earlier login had been remembered. It uses
    // alvo, so configurar() must have run for the intended server first.
    void salvar(const QString& usuario, const QByteArray& senha)
    {
        store->entries.insert(alvo, {usuario, QString::fromUtf8(senha)});
    }

    // The login dialog of one pass: checks what it shows, types and confirms (or cancels).
    void dialogo(std::optional<TDigitado> digitar, std::function<void(TFormLogin*)> conferir = {})
    {
        // Only queues the step; it runs later, inside Login(). Both arguments are captured by
        // value, but what conferir itself captures by reference must live until Login() returns.
        roteiro.Esperar<TFormLogin>([digitar, conferir](TFormLogin* f) {
            // Runs before anything is typed, so it sees what the dialog offered by itself.
            if (conferir)
                conferir(f);
            // No data means the clerk gives up: the dialog is rejected, which ends the login.
            if (!digitar) {
                f->reject();
                return;
            }
            f->EditUsuario()->setText(digitar->usuario);
            f->EditSenha()->setText(digitar->senha);
            // Set in both directions: a box the dialog shows already ticked is cleared when
            // lembrar is false.
            f->CbLembrarSenha()->setChecked(digitar->lembrar);
            f->ButtonEntrar()->click();
        });
    }

    TParamTestEnvironment ambienteParametros;
    QTemporaryDir pasta;
    QString ini, alvo;
    std::shared_ptr<TMemoryCredentialStore> store = std::make_shared<TMemoryCredentialStore>();
    // Login() takes no connection as argument. The tests read the result from the connection
    // created last, which is this one unless the test creates its own.
    TClientConnectionRest conn;
    // Its timer runs from construction, but it can only fire while an event loop runs, such as
    // that of a modal dialog.
    TRoteiroModais roteiro;
    TMensagensCapturadas mensagens;
};

// The valid login of the test server; lembrar keeps its default false, so typing it asks for
// nothing to be saved.
const TDigitado Demo{u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword)};

// Both passes are queued before Login() is called. The first is refused by the server; the second
// only records what the dialog shows and cancels, which is why Login() returns false.
TEST_F(SessionInit, WrongPasswordIsToldAndTheDialogComesBackWithTheUserName)
{
    dialogo(TDigitado{u"demo"_s, u"senha-errada"_s});
    QString usuarioNaVolta, senhaNaVolta;
    dialogo(std::nullopt, [&](TFormLogin* f) {
        usuarioNaVolta = f->EditUsuario()->text();
        senhaNaVolta = f->EditSenha()->text();
    });
    EXPECT_FALSE(TSessionInit::Login());
    // Terminado() proves that both expected dialogs came up, and the zero count that no further
    // window did. Either check alone would miss one of the two errors.
    EXPECT_TRUE(roteiro.Terminado());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(mensagens.Textos(), QStringList{u"Usuário ou senha inválidos."_s});
    // ASSERT rather than EXPECT: the next line indexes the list and must not be reached when it is
    // empty.
    ASSERT_EQ(mensagens.Mensagens.size(), 1);
    EXPECT_EQ(mensagens.Mensagens[0].Icone, tdiError);
    EXPECT_EQ(usuarioNaVolta, u"demo"_s);
    EXPECT_EQ(senhaNaVolta, u"senha-errada"_s);
    EXPECT_TRUE(conn.UsuarioID().isEmpty());
}

// The server ended the session in the middle of the work and the kept password is refused: the
// clerk is told, logs in again as the same user, and the call goes on; giving up refuses the call.
TEST_F(SessionInit, EndedSessionLogsInAgainAsTheSameUser)
{
    // Logs in on the connection directly, without a dialog, so that the only login dialogs in this
    // test are those of the renewed login.
    conn.ConfigurarConexao();
    conn.Login(Demo.usuario, Demo.senha);
    TSessionInit::OferecerEntrarNovamente(conn);
    const auto encerrarSessao = [&] {
        // A changed password: the silent re-login fails, and the session is gone.
        conn.SetPassword(NewSecureString(u"senha-antiga"_s));
        // The exception is part of the preparation: it shows that the silent login was tried with
        // the replaced password and refused.
        EXPECT_THROW(conn.InvalidarSessao(), ELoginError);
    };
    encerrarSessao();
    bool usuarioFixo = false;
    QString usuarioMostrado;
    // The step checks that the user name is filled in and read-only: the clerk may renew the
    // session only as the user who owned it.
    dialogo(TDigitado{Demo.usuario, Demo.senha}, [&](TFormLogin* f) {
        usuarioMostrado = f->EditUsuario()->text();
        usuarioFixo = f->EditUsuario()->isReadOnly();
    });
    // This call finds no session, so the dialog opens inside it. A non-empty answer shows that the
    // request was carried out after the new login.
    EXPECT_FALSE(conn.Get(u"EnderecoZinvoWeb"_s).isEmpty());
    EXPECT_TRUE(roteiro.Terminado());
    EXPECT_EQ(usuarioMostrado, Demo.usuario);
    EXPECT_TRUE(usuarioFixo);
    ASSERT_EQ(mensagens.Mensagens.size(), 1);
    EXPECT_EQ(mensagens.Mensagens[0].Icone, tdiWarning);

    // The renewed login worked with the right password, so it has to be spoiled again before the
    // second round. This time the dialog is cancelled and the pending call fails with
    // ESessaoEncerrada.
    encerrarSessao();
    dialogo(std::nullopt);
    EXPECT_THROW(conn.Get(u"EnderecoZinvoWeb"_s), ESessaoEncerrada);
    EXPECT_TRUE(roteiro.Terminado());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
}

// The saved login is tried first, without a window. Only after its refusal does the dialog open,
// so a single step is queued, and it finds user, password and the ticked box taken from the store.
TEST_F(SessionInit, SavedLoginTheServerRefusesFillsTheDialog)
{
    salvar(u"demo"_s, "senha-antiga");
    bool lembrado = false;
    QString usuario, senha;
    dialogo(std::nullopt, [&](TFormLogin* f) {
        usuario = f->EditUsuario()->text();
        senha = f->EditSenha()->text();
        lembrado = f->CbLembrarSenha()->isChecked();
        EXPECT_TRUE(f->windowTitle().contains(u" - "_s)) << f->windowTitle().toStdString();
    });
    EXPECT_FALSE(TSessionInit::Login());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(mensagens.Textos(), QStringList{u"Usuário ou senha inválidos."_s});
    EXPECT_EQ(usuario, u"demo"_s);
    EXPECT_EQ(senha, u"senha-antiga"_s);
    EXPECT_TRUE(lembrado);
    // Cancelled: what was saved stays.
    EXPECT_TRUE(store->entries.contains(alvo));
}

// The whole typed password is sent: a long one logs in, and is what the store keeps.
TEST_F(SessionInit, LongPasswordLogsInAndIsRememberedWhole)
{
    const QByteArray longa = QByteArrayLiteral("uma-senha-de-25-letras!!x");
    // Guards the premise of the test: if the literal were edited, the length announced in its own
    // text would no longer hold.
    ASSERT_EQ(longa.size(), 25);
    // The returned id is compared with the one of the session, which proves that this user logged
    // in and not the demo one.
    const QString uid = LocalTestServer::instance().server().createUser(u"senha-longa"_s, longa, u"demo"_s, false);
    dialogo(TDigitado{u"senha-longa"_s, QString::fromLatin1(longa), true});
    EXPECT_TRUE(TSessionInit::Login());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_TRUE(mensagens.Mensagens.isEmpty()) << mensagens.Textos().join(u"; "_s).toStdString();
    EXPECT_EQ(conn.UsuarioID(), uid);
    EXPECT_EQ(conn.Schema(), u"demo"_s);
    EXPECT_EQ(TCredentialUtils::TargetName(), alvo);
    // Compares the whole pair: a password cut anywhere on its way to the store would differ here,
    // even though the login had worked.
    EXPECT_EQ(store->entries.value(alvo), (QPair<QString, QString>{u"senha-longa"_s, QString::fromLatin1(longa)}));
}

// Without a desktop keyring "Não solicitar senha" cannot be honoured: the user is told, the
// user name is remembered anyway and offered by the next login dialog, with the password to type.
TEST_F(SessionInit, StoreThatCannotKeepThePasswordIsToldAndTheUserNameIsRemembered)
{
    // While failWrite holds a text the store refuses to write and gives that text as the reason;
    // it must reach the user in the message below.
    store->failWrite = u"O chaveiro da sessão não está disponível."_s;
    dialogo(TDigitado{Demo.usuario, Demo.senha, true});
    // Failing to save is not failing to log in: the session is made and the result stays true.
    EXPECT_TRUE(TSessionInit::Login());
    EXPECT_TRUE(store->entries.isEmpty());
    ASSERT_EQ(mensagens.Mensagens.size(), 1) << mensagens.Textos().join(u"; "_s).toStdString();
    EXPECT_EQ(mensagens.Mensagens[0].Titulo, u"Não foi possível guardar a senha neste computador."_s);
    EXPECT_TRUE(mensagens.Mensagens[0].Texto.contains(u"O chaveiro da sessão não está disponível."_s))
        << mensagens.Mensagens[0].Texto.toStdString();

    // The store works again, but it holds no entry from the first pass, so the second Login() has
    // to show the dialog.
    store->failWrite.reset();
    QString oferecido;
    bool senhaComFoco = false;
    dialogo(Demo, [&](TFormLogin* f) {
        oferecido = f->EditUsuario()->text();
        // With the user name already filled in, the cursor must wait in the password. Read before
        // the step types anything, since it is the dialog's own choice that counts.
        senhaComFoco = f->focusWidget() == f->EditSenha();
    });
    EXPECT_TRUE(TSessionInit::Login());
    EXPECT_EQ(oferecido, u"demo"_s);
    EXPECT_TRUE(senhaComFoco);
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
}

// No step is queued for the first Login(): a dialog would be counted as unexpected and closed, and
// the login would fail.
TEST_F(SessionInit, SavedLoginLogsInWithoutTheDialogAndIsForgottenWhenNotKept)
{
    salvar(u"demo"_s, LocalTestServer::demoPassword);
    EXPECT_TRUE(TSessionInit::Login());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(conn.UsuarioID(), LocalTestServer::instance().demoUserId());
    EXPECT_TRUE(store->entries.contains(alvo));

    // Typed again without "Não solicitar senha": the saved login goes.
    TClientConnectionRest outra;
    // With nothing saved the dialog is shown again. Demo leaves the box unticked, so the store
    // must still be empty after the login.
    store->entries.clear();
    dialogo(Demo);
    EXPECT_TRUE(TSessionInit::Login());
    EXPECT_TRUE(store->entries.isEmpty());
}

TEST_F(SessionInit, NoServerConfiguredAndCancelledEndsWithoutTheLoginDialog)
{
    // Replaces the file written by SetUp() with a path in a folder that does not exist; the ASSERT
    // below confirms that this counts as no configuration.
    TConexaoConfig::SetArquivoPadrao(pasta.filePath(u"nao-existe/ClientConnection.ini"_s));
    ASSERT_FALSE(TConexaoConfig::ConfiguracaoExiste());
    QString titulo;
    roteiro.Esperar<TFormConfigurarServidor>([&](TFormConfigurarServidor* f) {
        titulo = f->windowTitle();
        f->ButtonCancelar()->click();
    });
    EXPECT_FALSE(TSessionInit::Login());
    EXPECT_EQ(titulo, u"Configurar Servidor"_s);
    EXPECT_TRUE(roteiro.Terminado());
    // A login dialog would have been an unexpected window.
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    // Without a server there is no login to look up, so the store must not even be asked.
    EXPECT_EQ(store->calls, 0);
}

// A proxy that refuses its credentials: told, then its settings, then the dialog again.
TEST_F(SessionInit, ProxyRefusalOpensTheProxySettings)
{
    auto transporte = std::make_shared<TFakeTransport>();
    // The update check has to answer "up to date", or the flow would not get as far as the login
    // request that is refused with 407.
    transporte->script("/rest/Client/CheckUpdate", {{200, R"({"result":[{"Updated":true,"DownloadURL":""}]})"}});
    transporte->script("/rest/Login/Login", {{407, "Proxy Authentication Required"}});
    // The same object is handed out for each client the connection creates, so its scripts and its
    // count cover the whole test.
    conn.SetTransportFactory([transporte](const THttpClientConfig&) { return transporte; });
    dialogo(Demo);
    QString titulo;
    roteiro.Esperar<TFormConfigItem>([&](TFormConfigItem* f) {
        // The settings window is a generic one around a frame; the cast checks that the frame
        // inside is the proxy's.
        EXPECT_NE(qobject_cast<TFrameConfigProxy*>(f->Frame()), nullptr);
        f->reject();
    });
    dialogo(std::nullopt);
    EXPECT_FALSE(TSessionInit::Login());
    EXPECT_TRUE(roteiro.Terminado());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(mensagens.Textos(), QStringList{u"Usuário ou senha do servidor proxy inválidos ou não informados."_s});
    // Three windows but one request: after the proxy settings are dismissed the dialog comes back,
    // and the login is not repeated by itself.
    EXPECT_EQ(transporte->count("/rest/Login/Login"), 1);
}

// A server that cannot be reached is told with the advice and the help link, and the dialog comes back.
TEST_F(SessionInit, UnreachableServerShowsTheAdviceAndTheHelpLink)
{
    // A real server is started only to obtain a valid address and is then stopped, so that nothing
    // answers there any more.
    auto servidor = LocalTestServer::instance().sibling([](TServerSettings&) {});
    const QString endereco = servidor->address();
    servidor->stop();
    configurar(endereco);
    dialogo(Demo);
    dialogo(std::nullopt);
    EXPECT_FALSE(TSessionInit::Login());
    EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    ASSERT_EQ(mensagens.Mensagens.size(), 1);
    const auto& m = mensagens.Mensagens[0];
    // The texts pass through Html() because the dialog holds them escaped and with "<br>" for line
    // breaks.
    EXPECT_EQ(m.Titulo, TMensagensCapturadas::Html(u"Não foi possível conectar ao servidor."_s));
    EXPECT_EQ(m.Texto, TMensagensCapturadas::Html(u"Verifique o seu endereço e sua conexão, e tente novamente."_s));
    EXPECT_TRUE(m.Rodape.contains(u"login-desktop-nao-possivel-conectar-servidor.html"_s)) << m.Rodape.toStdString();
    EXPECT_TRUE(m.Rodape.contains(u">Saiba mais<"_s)) << m.Rodape.toStdString();
}

// No company to work in: the remembered user may forget the saved login; the others are only told.
TEST_F(SessionInit, UserWithoutCompaniesIsRefused)
{
    // Makes the count of companies zero whatever the server holds; TearDown() removes the function
    // again.
    TServicosCadastro::SetTotalEmpresas([] { return 0; });
    const QString titulo = TMensagensCapturadas::Html(u"Usuário demo não possui acesso a nenhum módulo do sistema."_s);
    const QString solicite = u"Solicite a um administrador do sistema que te adicione em um grupo de usuários."_s;
    struct Caso
    {
        // salvo chooses between a login from the store and a typed one; esquecer presses "Esquecer
        // Senha"; falhaAoApagar makes the store refuse the deletion; ficaSalvo tells whether the
        // entry must still be there at the end.
        const char* nome;
        bool salvo;
        bool esquecer;
        bool falhaAoApagar;
        QStringList botoes;
        QString texto;
        QString depois; // the message after "Esquecer Senha"
        bool ficaSalvo;
    } casos[] = {
        {"lembrado, Esquecer Senha", true, true, false, {u"Esquecer Senha"_s, u"OK"_s},
         solicite + u"\r\nUtilize o botão Esquecer Senha para acessar o sistema com outro usuário."_s,
         u"Senha esquecida com sucesso."_s, false},
        {"lembrado, OK", true, false, false, {u"Esquecer Senha"_s, u"OK"_s},
         solicite + u"\r\nUtilize o botão Esquecer Senha para acessar o sistema com outro usuário."_s, {}, true},
        {"lembrado, o armazenamento falha", true, true, true, {u"Esquecer Senha"_s, u"OK"_s},
         solicite + u"\r\nUtilize o botão Esquecer Senha para acessar o sistema com outro usuário."_s,
         u"Não foi possível esquecer a senha."_s, true},
        {"digitado", false, false, false, {u"OK"_s}, solicite, {}, false},
    };
    // Example: "lembrado, o armazenamento falha" starts with a saved entry and failDelete set.
    // "Esquecer Senha" is pressed, the second message is an error, and the entry is still in the
    // store.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        store->entries.clear();
        store->failDelete.reset();
        // The catcher lives as long as the fixture; without this the indexes 0 and 1 below would
        // point at messages of an earlier case.
        mensagens.Mensagens.clear();
        if (c.salvo)
            salvar(u"demo"_s, LocalTestServer::demoPassword);
        else
            dialogo(Demo);
        if (c.falhaAoApagar)
            store->failDelete = u"O chaveiro está bloqueado."_s;
        mensagens.Responder = [&c](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
            // The same function answers both messages. Where a message has no "Esquecer Senha"
            // button, as the follow-up may not, the default button is pressed.
            return c.esquecer && d.Botao(u"Esquecer Senha"_s) ? TMensagensCapturadas::Clicar(d, u"Esquecer Senha"_s)
                                                              : TMensagensCapturadas::Clicar(d, d.BotaoPadrao());
        };
        // False in each case, even after the password was forgotten: this login ends there and
        // does not go on to another dialog, which would count as unexpected.
        EXPECT_FALSE(TSessionInit::Login());
        EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
        ASSERT_GE(mensagens.Mensagens.size(), 1);
        const auto& recusa = mensagens.Mensagens[0];
        EXPECT_EQ(recusa.Titulo, titulo);
        EXPECT_EQ(recusa.Texto, TMensagensCapturadas::Html(c.texto));
        EXPECT_EQ(recusa.Botoes, c.botoes);
        EXPECT_EQ(recusa.Icone, tdiWarning);
        if (c.depois.isEmpty()) {
            EXPECT_EQ(mensagens.Mensagens.size(), 1);
        } else {
            ASSERT_EQ(mensagens.Mensagens.size(), 2);
            const auto& depois = mensagens.Mensagens[1];
            // Title and text are joined because the follow-up may carry its sentence in either
            // one; startsWith leaves room for a reason after it.
            const QString texto = depois.Titulo + depois.Texto;
            EXPECT_TRUE(texto.startsWith(TMensagensCapturadas::Html(c.depois))) << texto.toStdString();
            EXPECT_EQ(depois.Icone, c.falhaAoApagar ? tdiError : tdiInformation);
        }
        EXPECT_EQ(store->entries.contains(alvo), c.ficaSalvo);
    }
}

// Before each attempt the version is checked; an outdated one runs the update dialog and ends.
TEST_F(SessionInit, UpdateCheckBeforeTheLogin)
{
    QTemporaryDir atualizacoes;
    auto servidor = LocalTestServer::instance().sibling([&](TServerSettings& s) {
        s.downloadUrl = u"/updates/zinvo_25.2.3.1_amd64.deb"_s; // not there: the download fails
        s.updatesDir = atualizacoes.path();
    });
    configurar(servidor->address());
    struct Caso { const char* nome; QString versao, linha; bool atualiza; } casos[] = {
        {"versão interna com /noupdate", u"1.0.0.5"_s, u"zinvo /empresa 2 /noupdate"_s, false},
        {"versão interna sem /noupdate", u"1.0.0.5"_s, u"zinvo /empresa 2"_s, true},
        {"versão de produção com /noupdate", u"25.2.2.9"_s, u"zinvo /noupdate"_s, true},
        {"versão atual", VersaoServidor, u"zinvo"_s, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh connection per case starts without a user, so an empty UsuarioID() afterwards
        // really means that this case made no login.
        TClientConnectionRest conexao;
        mensagens.Mensagens.clear();
        // The functions refer to the current case, which lives only in this test; they are
        // replaced on each turn and dropped by TearDown().
        TSessionInit::SetAmbiente({[&c] { return c.versao; }, [&c] { return c.linha; }, {}});
        // Needed for outdated versions too: the check comes after the dialog is confirmed and
        // before the login request.
        dialogo(Demo);
        QString legenda, aguarde;
        if (c.atualiza)
            roteiro.Esperar<TFormAtualizacao>([&](TFormAtualizacao* f) {
                legenda = f->windowTitle();
                aguarde = f->LabelAguarde()->text();
            });
        EXPECT_EQ(TSessionInit::Login(), !c.atualiza);
        EXPECT_TRUE(roteiro.Terminado());
        EXPECT_EQ(roteiro.Inesperadas, 0) << roteiro.ClassesInesperadas.join(u", "_s).toStdString();
        if (c.atualiza) {
            EXPECT_EQ(legenda, u"Atualização"_s);
            EXPECT_EQ(aguarde, u"Por favor, aguarde enquanto seu aplicativo é atualizado."_s);
            // The failed download is told; no login was made.
            ASSERT_EQ(mensagens.Mensagens.size(), 1);
            EXPECT_TRUE(mensagens.Mensagens[0].Texto.startsWith(u"Erro ao baixar o instalador: "_s))
                << mensagens.Mensagens[0].Texto.toStdString();
            EXPECT_TRUE(conexao.UsuarioID().isEmpty());
        } else {
            EXPECT_TRUE(mensagens.Mensagens.isEmpty()) << mensagens.Textos().join(u"; "_s).toStdString();
            EXPECT_EQ(conexao.UsuarioID(), LocalTestServer::instance().demoUserId());
        }
    }
}

// "Cancelar" during the download asks first; "Não" keeps it going, "Sim" abandons it.
TEST(FormAtualizacao, CancelAsksBeforeAbandoningTheDownload)
{
    // The check of isRunning() below needs a download that is still pending when "Cancelar" is
    // clicked, so the address uses a port from PortaSemResposta().
    const QString url = u"http://127.0.0.1:%1/updates/zinvo.deb"_s.arg(PortaSemResposta());
    TFormAtualizacao dialogo(url, [](TAtualizacao& a) {
        THttpClientConfig semProxy;
        // The address is plain HTTP, so the client must not use TLS.
        semProxy.https = false;
        a.SetConfiguracaoHttp(semProxy);
    });
    EXPECT_EQ(dialogo.windowTitle(), u"Atualização"_s);
    TMensagensCapturadas mensagens;
    int respostas = 0;
    mensagens.Responder = [&](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        // Counts the questions: the first is answered "Não", a later one "Sim".
        return TMensagensCapturadas::Clicar(d, ++respostas == 1 ? u"Não"_s : u"Sim"_s);
    };
    TRoteiroModais roteiro;
    bool continuou = false;
    // The question is answered inside click(), so the next line already sees the effect of "Não":
    // window open, download running. Esc must then ask the same question, and its "Sim" closes the
    // dialog.
    roteiro.Esperar<TFormAtualizacao>([&](TFormAtualizacao* f) {
        f->ButtonCancelar()->click();
        continuou = f->isVisible() && f->Downloader()->isRunning();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f, &esc);
    });
    EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
    EXPECT_TRUE(continuou);
    EXPECT_TRUE(dialogo.DownloadAborted());
    EXPECT_EQ(mensagens.Textos(), (QStringList{u"Tem certeza que deseja cancelar o download?"_s,
                                               u"Tem certeza que deseja cancelar o download?"_s}));
    // Abandoning only asks the downloader to stop. Waits up to 10 seconds for it to end before its
    // final state is read.
    EXPECT_TRUE(dialogo.Downloader()->wait(10000));
    EXPECT_TRUE(dialogo.Downloader()->Abortado());
    EXPECT_EQ(roteiro.Inesperadas, 0);
}

// Covers a login kept in the old parameters. It goes to the store only if user and password are
// both filled, no login is saved there yet and the store accepts it; otherwise the parameters stay
// as they were, so nothing is lost.
TEST(SessionInitLoginAntigo, MovedOnlyWhenBothAreSetAndTheStoreTakesThem)
{
    const TParamTestEnvironment ambiente;
    registrarParametros();
    auto store = std::make_shared<TMemoryCredentialStore>();
    TCredentialUtils::SetStore(store);
    TCredentialUtils::SetTargetName(u"agencia.zinvo.com.br"_s);
    TParamManager& params = GetParamManager();
    struct Caso
    {
        const char* nome;
        QString usuario, senha;
        bool jaSalvo, falhaAoGravar;
        bool movido;
    } casos[] = {
        {"usuário e senha", u"ana"_s, u"s3nha"_s, false, false, true},
        {"senha vazia", u"ana"_s, QString(), false, false, false},
        {"usuário vazio", QString(), u"s3nha"_s, false, false, false},
        {"já há login salvo", u"ana"_s, u"s3nha"_s, true, false, false},
        {"o armazenamento recusa", u"ana"_s, u"s3nha"_s, false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Store contents and failure are reset first; a refusal left from one case would change
        // the result of the next.
        store->entries.clear();
        store->failWrite.reset();
        if (c.jaSalvo)
            store->entries.insert(u"agencia.zinvo.com.br"_s, {u"bia"_s, u"outra"_s});
        if (c.falhaAoGravar)
            store->failWrite = u"O chaveiro está bloqueado."_s;
        params.SetParamValue(TSessionInit::ParamLembrarUsuario(), c.usuario);
        params.SetParamValue(TSessionInit::ParamLembrarSenha(), c.senha);
        TSessionInit::MoverLoginAntigo();
        if (c.movido) {
            // Moved, not copied: the pair is in the store and both parameters are empty.
            EXPECT_EQ(store->entries.value(u"agencia.zinvo.com.br"_s), (QPair<QString, QString>{c.usuario, c.senha}));
            EXPECT_TRUE(params.GetParamValue(TSessionInit::ParamLembrarUsuario()).toString().isEmpty());
            EXPECT_TRUE(params.GetParamValue(TSessionInit::ParamLembrarSenha()).toString().isEmpty());
        } else {
            EXPECT_EQ(params.GetParamValue(TSessionInit::ParamLembrarUsuario()).toString(), c.usuario);
            EXPECT_EQ(params.GetParamValue(TSessionInit::ParamLembrarSenha()).toString(), c.senha);
            // Only an entry planted by the case may be there. With "bia" already saved, "ana"
            // stays in the parameters.
            EXPECT_EQ(store->entries.contains(u"agencia.zinvo.com.br"_s), c.jaSalvo);
        }
    }
    // There is no fixture here, so the test itself empties the parameters and then gives back the
    // store, the target name and the key.
    params.SetParamValue(TSessionInit::ParamLembrarUsuario(), QString());
    params.SetParamValue(TSessionInit::ParamLembrarSenha(), QString());
    TCredentialUtils::SetStore(nullptr);
    TCredentialUtils::SetTargetName(QString());
    SetParamCipherKey(QString());
}

TEST(SessionInitClasses, TheLatestRegisteredLoginDialogIsCreated)
{
    TSessionInit::RegistrarClasses();
    // The caller owns the created dialog. It is asked for as TFormLogin, and the registry must
    // answer with the derived TFormLoginZinvo.
    std::unique_ptr<TFormLogin> form(TSessionInit::CriarFormLogin());
    EXPECT_NE(qobject_cast<TFormLoginZinvo*>(form.get()), nullptr);
    EXPECT_EQ(TAppRegistry::Instance().FindClass(TFormLogin::staticMetaObject), &TFormLoginZinvo::staticMetaObject);
}

// Keyboard first: Enter logs in from the password, Esc cancels, Tab walks the screen in order.
TEST(LoginForm, EnterConfirmsEscCancelsAndTabFollowsTheScreen)
{
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        TRoteiroModais roteiro;
        // Only the password is typed: the user name comes from the value given to Executar(). The
        // key goes to the password edit, where the clerk's cursor would be.
        roteiro.Esperar<TFormLogin>([tecla](TFormLogin* f) {
            f->EditSenha()->setText(u"uma senha bem longa, com mais de vinte letras"_s);
            QKeyEvent pressionada(QEvent::KeyPress, tecla, Qt::NoModifier);
            QApplication::sendEvent(f->EditSenha(), &pressionada);
        });
        TFormLoginZinvo form;
        // Executar() uses both as input and output. After Esc the password must still be the empty
        // one passed in, and the user name is "ana" in both cases.
        std::shared_ptr<ISecureString> usuario = NewSecureString(u"ana"_s), senha = NewSecureString(QString());
        const bool confirmado = form.Executar(usuario, senha);
        EXPECT_EQ(confirmado, tecla == Qt::Key_Return);
        EXPECT_EQ(usuario->Data(), u"ana"_s);
        EXPECT_EQ(senha->Data(), confirmado ? u"uma senha bem longa, com mais de vinte letras"_s : QString());
        EXPECT_TRUE(form.EditSenha()->text().isEmpty()) << "the typed password does not stay in the edit";
        EXPECT_EQ(roteiro.Inesperadas, 0);
    }
    // This form is not shown; focus order and default button can be read without it.
    TFormLoginZinvo form;
    const QList<QWidget*> esperado{form.EditUsuario(), form.EditSenha(), form.CbLembrarSenha(), form.ButtonEntrar(),
                                   form.ButtonConfiguracoes()};
    QList<QWidget*> ordem;
    QWidget* w = form.EditUsuario();
    // Follows the focus chain and skips widgets that Tab does not stop at, such as labels. The
    // test against EditUsuario() ends the inner loop after a full turn; with too few stops that
    // edit would appear twice and the comparison would fail instead of hanging.
    for (int i = 0; i < esperado.size(); ++i) {
        ordem << w;
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) && w != form.EditUsuario());
    }
    EXPECT_EQ(ordem, esperado);
    // Enter in the password edit reaches this button only because it is the default one.
    EXPECT_TRUE(form.ButtonEntrar()->isDefault());
}

TEST(LoginFormZinvo, ForgottenPasswordPageOfTheConfiguredCustomer)
{
    // The customer is the first label of the host, without scheme or port: "agencia.zinvo.com.br"
    // gives "agencia", and "localhost", having no dot, is used whole. The base address ends in a
    // slash here, and the result must not have two.
    struct Caso { QString servidor, esperado; } casos[] = {
        {u"agencia.zinvo.com.br"_s, u"https://app.zinvo.com.br/agencia/passwords/new"_s},
        {u"https://agencia.zinvo.com.br:8443"_s, u"https://app.zinvo.com.br/agencia/passwords/new"_s},
        {u"localhost"_s, u"https://app.zinvo.com.br/localhost/passwords/new"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TFormLoginZinvo::URLEsqueciSenha(c.servidor, u"https://app.zinvo.com.br/"_s), c.esperado);
    // No customer can be taken from these: empty, nothing before the first dot, only blanks. Each
    // must throw; reaching ADD_FAILURE means that an address was built without a customer.
    for (const QString& vazio : {QString(), u".zinvo.com.br"_s, u"  "_s}) {
        try {
            TFormLoginZinvo::URLEsqueciSenha(vazio, u"https://app.zinvo.com.br"_s);
            ADD_FAILURE() << vazio.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(),
                      u"Não é possível realizar sua solicitação.\r\n\r\nPor favor, entre em contato com o suporte."_s);
        }
    }
}

} // namespace

#endif
