/*
 * Runs the program's whole start-up against a local server, from the login dialog to the close of
 * the main window, and checks what the user would have met on the way. SetUp points the session at
 * that server and installs the services and module classes the start-up draws on; a test then
 * queues its login answers with dialogo, calls executar, and reads the TVistoInicio that was
 * filled while the window was open. The answers must be queued first, because executar returns
 * after the run has ended. Parameters, module managers and services are shared by the whole
 * process, so TearDown clears or restores them. The last test needs no server and works on a
 * parameter manager of its own.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"
#include "SessaoTestSupport.h"
#include "ShellTestSupport.h"
#include "../data/ParamTestEnvironment.h"
#include "../forms/MemoryCredentialStore.h"

#include "data/DataSetParams.h"
#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "forms/CredentialUtils.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/RegistrarForms.h"
#include "forms/ui/TemaDX.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConexaoConfig.h"
#include "shell/DataModulePermissionManager.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/Notificacoes.h"
#include "shell/ServicosCadastro.h"
#include "shell/VisualModule.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ConfigProxy.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/Inicializacao.h"
#include "shell/ui/LoginForm.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ModuloCatalogo.h"
#include "shell/ui/RegistrarShell.h"
#include "shell/ui/SessionInit.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name is also written out in the search_path of criarUsuario's SQL; changing one without the
// other puts the groups and the user in different schemas.
const QString InicioSchema = u"inicio"_s;
const QByteArray InicioSenha = "senha-inicio-1";
const QString InicioEmpA = u"3b2a1c40-5d6e-4f70-8a91-b2c3d4e5f601"_s;
const QString InicioEmpB = u"4c3b2d51-6e7f-4081-9ba2-c3d4e5f60712"_s;
const QString InicioChave = u"{2A4C6E80-1B3D-4F5A-8C7E-9D0F1A2B3C4D}"_s;
// Kept with its braces, 38 characters in all. The rights table takes the bare lower-case id, so
// criarUsuario cuts and lowers it on the way in.
const QString InicioPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;

// Makes names that don't collide in a database shared by the tests. The run part is taken from the
// clock once per process and the counter is shared by all prefixes: a first call with "ini" gives
// ini_<run>_1, a following one with "g" gives g_<run>_2.
QString inicioMarca(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return prefixo + u'_' + run + u'_' + QString::number(++n);
}

// The manager refuses a name registered twice, and other tests in the same process may have
// registered it. A parameter already there keeps its present value, so the default given here
// can't be relied on afterwards.
void inicioRegistrarSeFalta(const QString& nome, const QVariant& padrao)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, padrao, TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
}

// The tasks register as its library will register it: by the catalogue's class name.
class TTarefasInicio : public TVisualModule
{
public:
    TTarefasInicio()
    {
        // The module's id is the permission the start-up uses for the tasks, which ties this
        // module to the user's tasks right.
        SetID(TInicializacao::PermissaoTarefas());
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"Tarefas"_s);
        SetImageIndex(4);
        SetFormClass([](QWidget* owner) -> QWidget* {
            auto* f = new TFormBase(owner);
            // Same text as the menu caption; the full-access test expects it as the label of the
            // one open tab.
            f->setWindowTitle(u"Tarefas"_s);
            return f;
        });
    }
};

// What a run showed in its main window before it was closed.
struct TVistoInicio
{
    // Stays false when the start-up ends before a main window is made, which is how a refused
    // login is told from an accepted one.
    bool Janela = false;
    QStringList Classes;
    QStringList Abas;
    // Keyed by the category's title with its ampersand, as in "&Marketing"; the captions keep the
    // order of the menu. A category that wasn't shown reads as an empty list through value().
    QHash<QString, QStringList> Menus;
    bool Notificando = false;
    // Turns null by itself once the thread object is destroyed, so after the run it tells whether
    // the thread is gone and not merely stopped.
    QPointer<TNotificacoesThread> Thread;
    // Measures the whole Executar call, login included; -1 until that call has returned.
    qint64 MsParaFechar = -1;
};

class Inicializacao : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A static local, so the customer is created once per process even when the suite is
        // repeated. The && leaves the server untouched when there is no database, and the comma
        // turns the creation into a true value.
        static const bool criado = PgTestCluster::instance().available() &&
                                   (LocalTestServer::instance().server().createCustomer(InicioSchema), true);
        Q_UNUSED(criado);
    }

    void SetUp() override
    {
        // The skip leaves SetUp here, but TearDown still runs; it checks IsSkipped for that
        // reason.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        SetParamCipherKey(InicioChave);
        TParamManager& p = GetParamManager();
        // One name is probed for the group it belongs to, since registering the group again would
        // be refused.
        if (!p.HasParam(TSessionInit::ParamLembrarUsuario()))
            TSessionInit::RegistrarParametros(p);
        if (!p.HasParam(u"ProxyUsuario"_s))
            TFrameConfigProxy::RegistrarParametros(p);
        for (const auto& [nome, padrao] : std::initializer_list<std::pair<QString, QVariant>>{
                 {TTemaDX::NomeParametro(), TTemaDX::Claro()},
                 {u"UserCompany"_s, QString()},
                 {TFormMain::ParamNaoPerguntarParaFechar(), true},
                 {TFormMain::ParamResumoGeralExpandido(), false},
                 {TFormMain::ParamHabilitarDashboard(), false},
                 {TFormMain::ParamEnderecoLink(), u"https://link.zinvo.invalid/ir"_s},
                 {TAnalyticsConfig::ParamUsoInterno(), false},
                 {TAnalyticsConfig::ParamEndereco(), QString()},
                 {TAnalyticsConfig::ParamChave(), QString()},
                 {TAnalyticsConfig::ParamChaveInterna(), QString()},
                 {TInicializacao::ParamEnderecoNotificacoes(), QString()},
                 {TInicializacao::ParamAutorizacaoNotificacoes(), QString()}})
            inicioRegistrarSeFalta(nome, padrao);
        // Written outright because the loop leaves earlier registrations alone. Without true here,
        // the close() made by executar would stop at a question.
        p.SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
        p.SetParamValue(u"UserCompany"_s, QString());
        m_empresaAntes = p.CompanyID();
        m_usuarioAntes = p.UserID();

        TSessionInit::RegistrarClasses();
        TCredentialUtils::SetStore(m_store);
        TSessionInit::SetAmbiente({[] { return u"25.2.3.1"_s; }, [] { return u"zinvo"_s; }, {}});
        m_ini = m_pasta.filePath(u"ClientConnection.ini"_s);
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(u"[Config]\r\nURL=%1\r\nIssuer=zinvo-local\r\n"_s.arg(LocalTestServer::instance().address()).toUtf8());
        // Closing flushes the text to disk before the path is handed over as the default
        // connection file.
        f.close();
        TConexaoConfig::SetArquivoPadrao(m_ini);

        // The registers' services as their library will install them.
        TServicosCadastro::SetTotalEmpresas([] { return 2; });
        // Two ids, to agree with the total of 2 given above; the full-access test builds its
        // expected module list with that same 2.
        TServicosCadastro::SetListaMenu([] { return QStringList{InicioEmpA, InicioEmpB}; });
        // Takes the first company offered, here InicioEmpA, which is also the one criarUsuario
        // grants rights in. An empty list leaves the current company as it was.
        TServicosCadastro::SetDefinirEmpresaAtual([](const QStringList& empresas) {
            if (!empresas.isEmpty())
                GetParamManager().SetCompanyID(empresas.first());
        });
        TServicosCadastro::SetNomeEmpresa([](const QString& id) { return id == InicioEmpA ? u"Agência Central"_s : u"Filial"_s; });
        TServicosCadastro::SetNomeUsuario([] { return u"Ana Souza"_s; });

        // What the program registers before login.
        ModulePermissionManager().Clear();
        // Modules and permission sets left by another test would otherwise be counted in
        // visto.Classes and in the menus.
        DataModulePermissionManager().Clear();
        ModuleManager().Clear();
        TCatalogoModulos::RegistrarConjuntosIniciais(ModulePermissionManager());
        // Registers a class under a name, not yet a module: after a refused login the manager
        // still counts 0 modules.
        ModuleManager().RegisterModuleClass<TTarefasInicio>(u"TTarefaModule"_s);
    }

    void TearDown() override
    {
        // A skipped test saved no company or user, so going on would overwrite the real ones with
        // empty values.
        if (IsSkipped())
            return;
        // Drops the JanelaCriada hook first of all: it holds a reference to a TVistoInicio local
        // to the test body, which no longer exists by now.
        TInicializacao::SetAmbiente({});
        ModuleManager().Clear();
        ModulePermissionManager().Clear();
        DataModulePermissionManager().Clear();
        TServicosCadastro::Limpar();
        LiberarDmAutorizacao();
        TCredentialUtils::SetStore(nullptr);
        TCredentialUtils::SetTargetName(QString());
        TConexaoConfig::SetArquivoPadrao(QString());
        TSessionInit::SetAmbiente({});
        // The parameter manager outlives the fixture; emptied so that a remembered login doesn't
        // reach the next test.
        GetParamManager().SetParamValue(TSessionInit::ParamLembrarUsuario(), QString());
        GetParamManager().SetParamValue(TSessionInit::ParamLembrarSenha(), QString());
        GetParamManager().SetCompanyID(m_empresaAntes);
        GetParamManager().SetUserID(m_usuarioAntes);
        SetParamCipherKey(QString());
    }

    // Creates a user with the password InicioSenha and returns its login. Rights, if given, go
    // into one new group without full access, valid in InicioEmpA; with no rights the user gets no
    // group and acessoTotal alone decides.
    QString criarUsuario(bool acessoTotal, const QStringList& direitos = {})
    {
        const QString login = inicioMarca(u"ini"_s);
        const QString uid = LocalTestServer::instance().server().createUser(login, InicioSenha, InicioSchema, acessoTotal);
        if (!direitos.isEmpty()) {
            const QByteArray g = inicioMarca(u"g"_s).toUtf8();
            QByteArray sql = "SET search_path TO inicio; INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" +
                             g + "', '" + g + "', '0'); ";
            // mid(1, 36) drops the braces: of the 38 characters, position 0 and the last one go,
            // leaving the 36 of the id, which SQL then lowers.
            for (const QString& d : direitos)
                sql += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES (lower('" + d.mid(1, 36).toUtf8() + "'), '" + g + "'); ";
            sql += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + uid.toUtf8() + "', '" +
                   g + "', '" + InicioEmpA.toUtf8() + "')";
            auto db = PgTestCluster::instance().connect();
            PgTestCluster::exec(db.get(), sql);
        }
        return login;
    }

    // The login dialog of one pass: typed and confirmed, or cancelled.
    void dialogo(const QString& usuario, const QString& senha, bool cancelar = false)
    {
        // Queues an answer for a later dialog; calls are answered in the order they were made. The
        // lambda copies its arguments because it runs inside executar, after this method has
        // returned.
        m_roteiro.Esperar<TFormLogin>([=](TFormLogin* f) {
            if (cancelar) {
                f->reject();
                return;
            }
            f->EditUsuario()->setText(usuario);
            f->EditSenha()->setText(senha);
            // Goes through the dialog's own button, so its checks and the server's answer take
            // part in the test.
            f->ButtonEntrar()->click();
        });
    }

    // Runs the program's start-up; the main window, once shown, is looked at and closed while the
    // notification client's long poll waits.
    int executar(TVistoInicio& visto)
    {
        TInicializacao::TAmbiente a;
        // Shortens the client's waits, a 50 ms pause after a failure and no minimum interval, so
        // that the run isn't held up by them.
        a.AjustarNotificacoes = [](TConfigNotificacoes& c) {
            c.PausaAposFalhaMs = 50;
            c.IntervaloMinimoMs = 0;
        };
        // Called with the window while the run is under way. Modules and menus are read here
        // because after Executar returns there is no window left to ask.
        a.JanelaCriada = [&visto](TFormMain& janela) {
            visto.Janela = true;
            for (int i = 0; i < ModuleManager().ModuleCount(); ++i) {
                TModule* m = ModuleManager().GetModules(i);
                const auto* c = dynamic_cast<const TModuloCatalogo*>(m);
                // Catalogue modules share one C++ class, so the name comes from their entry; the
                // tasks module is given the name it was registered under. This makes the list
                // comparable with the catalogue's own class names.
                visto.Classes << (c                                   ? c->Entrada().ClassName
                                  : dynamic_cast<TTarefasInicio*>(m) ? u"TTarefaModule"_s
                                                                     : m->ClassName());
            }
            for (const QAction* categoria : janela.BarManager()->MainMenu()->actions())
                if (categoria->menu())
                    for (const QAction* item : categoria->menu()->actions())
                        if (item->property("ZinvoModulo").isValid())
                            visto.Menus[categoria->menu()->title()] << item->text();
            for (int i = 0; i < janela.PageControl()->count(); ++i)
                visto.Abas << janela.PageControl()->tabText(i);
            visto.Thread = TNotificacoes::ThreadAtual();
            // The window is also the timer's context object: should it be destroyed within the 400
            // ms, the timer doesn't fire on a dead pointer.
            TFormMain* alvo = &janela;
            // The first long poll is on its way before the window closes.
            QTimer::singleShot(400, alvo, [alvo, &visto] {
                // Has to be read before close(), since closing is what brings the thread to its
                // end.
                visto.Notificando = visto.Thread && visto.Thread->isRunning();
                alvo->close();
            });
        };
        TInicializacao::SetAmbiente(a);
        QElapsedTimer relogio;
        relogio.start();
        const int r = TInicializacao::Executar();
        visto.MsParaFechar = relogio.elapsed();
        return r;
    }

    QTemporaryDir m_pasta;
    QString m_ini;
    TParamTestEnvironment m_ambienteParametros;
    std::shared_ptr<TMemoryCredentialStore> m_store = std::make_shared<TMemoryCredentialStore>();
    TClientConnectionRest m_conn;
    TRoteiroModais m_roteiro;
    TMensagensCapturadas m_mensagens;
    QVariant m_empresaAntes, m_usuarioAntes;
};

// One run goes through two login dialogs: the wrong password gives a message and a second dialog,
// and cancelling that one ends the run with 0 and no main window.
TEST_F(Inicializacao, LoginRecusadoOuCanceladoTerminaSemJanelaPrincipal)
{
    const QString login = criarUsuario(true);
    dialogo(login, u"senha-errada"_s);
    dialogo(QString(), QString(), true);
    TVistoInicio visto;
    EXPECT_EQ(executar(visto), 0);
    EXPECT_TRUE(m_roteiro.Terminado());
    EXPECT_EQ(m_roteiro.Inesperadas, 0) << m_roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    EXPECT_EQ(m_mensagens.Textos(), QStringList{u"Usuário ou senha inválidos."_s});
    EXPECT_FALSE(visto.Janela);
    EXPECT_EQ(TFormMain::Instancia(), nullptr);
    EXPECT_EQ(ModuleManager().ModuleCount(), 0);
    EXPECT_EQ(TNotificacoes::ThreadAtual(), nullptr);
}

TEST_F(Inicializacao, AcessoTotalAbreAJanelaComOsModulosNaOrdemAsTarefasEAsNotificacoes)
{
    dialogo(criarUsuario(true), QString::fromLatin1(InicioSenha));
    TVistoInicio visto;
    EXPECT_EQ(executar(visto), 0);
    EXPECT_EQ(m_roteiro.Inesperadas, 0) << m_roteiro.ClassesInesperadas.join(u", "_s).toStdString();
    ASSERT_TRUE(visto.Janela);

    // The module list in the catalogue's order with every conditional module (full access, two
    // companies; the persons right comes with full access).
    TCatalogoModulos::TCondicoes todas;
    // The expected list is asked from the catalogue under the same conditions as the run, so both
    // content and order are compared without repeating the list here.
    todas.AcessoTotal = true;
    todas.PermissaoPessoas = true;
    todas.TotalEmpresas = 2;
    QStringList esperadas;
    for (const TEntradaCatalogo& e : TCatalogoModulos::Entradas(todas))
        esperadas << e.ClassName;
    EXPECT_EQ(visto.Classes, esperadas);
    // Named one by one as well, because the comparison above would still hold if the catalogue
    // itself lost these conditional entries.
    EXPECT_TRUE(visto.Classes.contains(u"TExportarDadosModule"_s));
    EXPECT_TRUE(visto.Classes.contains(u"TLogsModule"_s));
    EXPECT_TRUE(visto.Classes.contains(u"TVendasPorEmpresaModule"_s));

    // Each category's menu as the bars order it: modules with an image first, then by caption.
    EXPECT_EQ(visto.Menus.value(u"&Marketing"_s),
              (QStringList{u"&Aniversariantes"_s, u"E-mail por &Cliente"_s, u"E-&mail por Pessoa"_s,
                           u"&Etiquetas por Cliente"_s, u"Etiquetas por &Pessoa"_s}));
    EXPECT_EQ(visto.Menus.value(u"CVC"_s),
              (QStringList{u"Fechamento de Extrato"_s, u"Importação de Extratos"_s, u"Master - Fechamento de Extrato"_s,
                           u"Conferência Depósito"_s, u"Extrato"_s, u"Master - Extrato"_s}));
    EXPECT_TRUE(visto.Menus.value(u"&Relatórios"_s).contains(u"Vendas Por &Empresa"_s));
    // Not in the menus: the settings-page modules.
    EXPECT_FALSE(visto.Menus.value(u"F&erramentas"_s).contains(u"Notificações"_s));
    EXPECT_TRUE(visto.Menus.value(u"F&uncionários"_s).contains(u"&Permissões de Acesso"_s));

    // The tasks tab of a user with the tasks right; the long poll was running and the window's
    // close ended the run once its thread had stopped.
    EXPECT_EQ(visto.Abas, QStringList{u"Tarefas"_s});
    EXPECT_TRUE(visto.Notificando);
    // Null means the thread object was destroyed during the run. Together with Notificando it
    // shows a thread that was working and was then taken down.
    EXPECT_TRUE(visto.Thread.isNull());
    EXPECT_EQ(TNotificacoes::ThreadAtual(), nullptr);
    EXPECT_EQ(TFormMain::Instancia(), nullptr);
    EXPECT_LT(visto.MsParaFechar, 30000);
}

TEST_F(Inicializacao, UsuarioSemTarefasNemAcessoTotalComecaSemAbaESemOsModulosDoAcessoTotal)
{
    // The one right given is the persons right, so the missing tasks right is what leaves the
    // window without a tab.
    dialogo(criarUsuario(false, {InicioPessoas}), QString::fromLatin1(InicioSenha));
    TVistoInicio visto;
    EXPECT_EQ(executar(visto), 0);
    ASSERT_TRUE(visto.Janela);
    EXPECT_TRUE(visto.Abas.isEmpty()) << visto.Abas.join(u", "_s).toStdString();
    EXPECT_FALSE(visto.Classes.contains(u"TExportarDadosModule"_s));
    EXPECT_FALSE(visto.Classes.contains(u"TLogsModule"_s));
    // Registered for everybody, offered to full access only.
    EXPECT_TRUE(visto.Classes.contains(u"TGrupoUsuarioModule"_s));
    EXPECT_FALSE(visto.Menus.value(u"F&uncionários"_s).contains(u"&Permissões de Acesso"_s));
    // The persons right brings the user's own assistants.
    EXPECT_TRUE(visto.Classes.contains(u"TAssistenteConfiguracaoUsuarioModule"_s));
}

// The settings of the forms library and of the shell, registered on one manager: no name twice
// (the manager refuses a second registration).
TEST(InicializacaoParametros, CadaConfiguracaoRegistradaUmaVez)
{
    // A manager of its own: the shared one may already hold these names, and the first
    // registration would then throw.
    TParamManager p;
    ASSERT_NO_THROW({
        TDataSetParams::Registrar(p, [](TClientDataSet&) {});
        RegistrarForms(p);
        RegistrarParametrosShell(p);
    });
    for (const QString& nome : {TTemaDX::NomeParametro(), TSessionInit::ParamLembrarUsuario(), TFormMain::ParamNaoPerguntarParaFechar(),
                                TFormMain::ParamEnderecoLink(), TAnalyticsConfig::ParamUsoInterno(),
                                TInicializacao::ParamEnderecoNotificacoes(), u"UserCompany"_s})
        EXPECT_TRUE(p.HasParam(nome)) << nome.toStdString();
    // Shows that a repeated name does throw, without which the no-throw check above would prove
    // nothing.
    EXPECT_ANY_THROW(RegistrarParametrosShell(p));
}

} // namespace

#endif
