/*
 * Exercises the main window as a user meets it: menus, tabs, closing, company switch, dashboard,
 * notifications panel and the analytics events sent along the way. SetUp logs a new user in on a
 * local server and installs the services the window asks; a test registers its modules with
 * registrar, then calls abrir to build and show the window, and reads the outcome through menus,
 * abas and eventos. Modules go in before abrir, so that they are there when the window is built.
 * The registry, the parameters and the services belong to the process, so TearDown destroys the
 * window first and then undoes the rest. The closing test uses a plain tab widget without the
 * fixture.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"
#include "SessaoTestSupport.h"
#include "ShellTestSupport.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/IEntityModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/TemaDX.h"
#include "platform/DataSetTypes.h"
#include "shell/AnalyticsConfig.h"
#include "shell/AnalyticsJob.h"
#include "shell/AnalyticsLote.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/EntityModule.h"
#include "shell/GanchosShell.h"
#include "shell/IntegradorAnalytics.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/VisualModule.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/BarManager.h"
#include "shell/ui/ClassePorNome.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "shell/ui/FormTabSheet.h"
#include "shell/ui/FrameNotificacoesIntf.h"
#include "shell/ui/FrameResumoIntf.h"
#include "shell/ui/MainFormZinvo.h"
#include "shell/ui/ModuloCatalogo.h"
#include "support/Aguardar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// First in the company list and first by name, so this company is the current one in a new session
// and has index 0; JanelaEmpB is reached with AlterarEmpresa(1).
const QString JanelaEmpA = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString JanelaEmpB = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
// Also written out in agrupar's SQL and at the front of the ids the analytics tests expect, as in
// janela-{...}; the three have to change together.
const QString JanelaSchema = u"janela"_s;
const QByteArray JanelaSenha = "senha-janela-1";
// A register open in both companies, one open in the branch only.
const QString DireitoLista = u"{3A6C1E70-4B2D-4F8E-9C1A-7D5E2F3B4C61}"_s;
// SetUp grants it in JanelaEmpB alone; the company switch test sees its menu item appear after the
// change.
const QString DireitoFilial = u"{8E2B4D61-1C3F-4A7E-B5D9-2F6A8C1E3B72}"_s;
// Granted in JanelaEmpA, and the source of the "Financeiro" that the analytics test expects among
// the user's access traits.
const QString DireitoFinanceiro = u"{7DE26E38-E704-4C8A-AFF2-DA475BCCE086}"_s;
// A right of the user in JanelaEmpA and at the same time the id under which TModuloEntidadeJanela
// is registered.
const QString DireitoPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;

// Gives names that stay distinct across tests and runs: a clock value fixed once per process, then
// a counter shared by all prefixes, as in jan_<run>_1 followed by g_<run>_2.
QString janelaMarca(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return prefixo + u'_' + run + u'_' + QString::number(++n);
}

// The registers' company lookup as the company menu finds it: by its class name.
class TDmEmpresaLookupClient : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the class be built through its meta-object, as is needed where just the
    // class name is known. The data set isn't opened here but in OpenLookups, so building the
    // object makes no query.
    Q_INVOKABLE explicit TDmEmpresaLookupClient(QObject* owner = nullptr) : TCustomDM(owner), m_cds(AddDataSet(u"cds"_s))
    {
        m_cds->setProviderName(u"dspEmpresaLookup"_s);
        SetDataSet(m_cds);
    }
    void OpenLookups() override { m_cds->Open(); }

private:
    TQueryDataSet* m_cds;
};

// A list screen: focus lands on its search box; its own "Pesquisar" answers F5.
class TFormListaJanela : public TFormBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormListaJanela(QWidget* parent = nullptr) : TFormBase(parent)
    {
        auto* layout = new QVBoxLayout(this);
        // The one input of the screen, and so the control whose focus the tab sheet test expects
        // to get back. Its minimum width is also used to make a page wider than the window.
        Busca = new QLineEdit(this);
        Busca->setObjectName(u"Busca"_s);
        layout->addWidget(Busca);
        Pesquisar = new QAction(u"Pesquisar"_s, this);
        Pesquisar->setShortcut(QKeySequence(Qt::Key_F5));
        // An action's shortcut counts for a widget once the action is added to it; without this
        // line F5 wouldn't be found on the tab.
        addAction(Pesquisar);
        connect(Pesquisar, &QAction::triggered, this, [this] { ++Pesquisas; });
        ++Criadas;
    }
    QLineEdit* Busca;
    QAction* Pesquisar;
    int Pesquisas = 0;
    static inline int Criadas = 0;
};

// Opens and closes itself; counts how many were made.
class TDialogoJanela : public QDialog
{
    Q_OBJECT

public:
    // Both counters are static and run on through the whole process, so a test compares a
    // difference or sets one counter against the other, not against a fixed number.
    Q_INVOKABLE explicit TDialogoJanela(QWidget* parent = nullptr) : QDialog(parent) { ++Criados; }
    ~TDialogoJanela() override { ++Liberados; }
    static inline int Criados = 0;
    static inline int Liberados = 0;

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // A zero timer fires once the dialog's own event loop is running, so the dialog closes
        // after it has really been shown. Without it a modal open would wait for a user.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

// A document screen that names its own document.
class TFormDocumentoJanela : public TFormBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormDocumentoJanela(QWidget* parent = nullptr) : TFormBase(parent)
    {
        // The id is set before the window sees the form, and it is new each time; the window
        // therefore doesn't put the module's id in its place and can't find this tab by module
        // later.
        SetDocumentID(janelaMarca(u"documento"_s));
    }
};

// Its construction fails.
class TFormFalhaJanela : public TFormBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormFalhaJanela(QWidget* parent = nullptr) : TFormBase(parent)
    {
        // Thrown from the constructor, so C++ destroys the base part already built and the caller
        // gets no form to dock.
        throw Exception(u"Falha ao montar a tela de teste."_s);
    }
};

// An editor with changes not saved: it refuses to close.
class TFormEdicaoJanela : public TFormBase
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormEdicaoJanela(QWidget* parent = nullptr) : TFormBase(parent) {}
    // While true the close is refused; a test sets it to false to let the same form go.
    bool Recusar = true;
    // Counts the close events received, refused or accepted, which shows whether the window asked
    // this form at all.
    int Perguntas = 0;

protected:
    // Decides by the flag alone and doesn't call the base class, so nothing else can change the
    // answer.
    void closeEvent(QCloseEvent* e) override
    {
        ++Perguntas;
        if (Recusar)
            e->ignore();
        else
            e->accept();
    }
};

// A dashboard widget that tells whether it is active.
class TResumoJanela : public QLabel, public IFrameResumo
{
public:
    // Carries two unrelated bases, a QLabel for the window's layout and IFrameResumo for its
    // state; the dashboard test gets from one to the other with dynamic_cast.
    explicit TResumoJanela(QWidget* parent = nullptr) : QLabel(u"R$ 1.234,56"_s, parent) {}
    bool Ativo() const override { return m_ativo; }
    void SetAtivo(bool v) override { m_ativo = v; }

private:
    bool m_ativo = false;
};

// The notifications panel as the window knows it.
class TFrameNotificacoesJanela : public QWidget, public IFrameNotificacoes
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameNotificacoesJanela(QWidget* parent = nullptr) : QWidget(parent)
    {
        m_sino = new QAction(u"Notificações"_s, this);
        connect(m_sino, &QAction::triggered, this, [this] {
            // Calling an empty std::function throws, and the bell exists before the window has
            // handed over its handler.
            if (m_clique)
                m_clique();
        });
    }
    QAction* ActionNotificacoes() const override { return m_sino; }
    void SetOnBarButtonClick(std::function<void()> e) override { m_clique = std::move(e); }
    void MarcarTodasComoVisualizadas() override { ++Marcadas; }
    void OcultarNotificacoesDesktop() override { ++AlertasOcultos; }
    // Counts how often the window asked for the notifications to be marked as seen; the bell test
    // expects one more for each time the panel closes.
    int Marcadas = 0;
    int AlertasOcultos = 0;

private:
    QAction* m_sino;
    std::function<void()> m_clique;
};

// A module of a test: a form class, a permission or none, a modal flag and dashboard widgets.
class TModuloJanela : public TVisualModule
{
public:
    // With requerPermissao true the module needs a permission set registered under the same id;
    // registrar sees to that. With false it's offered whatever rights the user has.
    TModuloJanela(const QString& id, const QString& categoria, const QString& titulo, TFormClass form,
                  bool requerPermissao, bool modal = false)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetFormClass(std::move(form));
        SetRequirePermission(requerPermissao);
        SetModal(modal);
    }
    // Read when CreateWidgets runs, so a change takes effect with the next window opened and not
    // in the present one.
    int Widgets = 0;
    void CreateWidgets() override
    {
        // Goes through TFormMain::Instancia(), so a main window must exist by the time this is
        // called. The widgets are made without a parent and handed to that window.
        for (int i = 0; i < Widgets; ++i)
            TFormMain::Instancia()->AddWidget(u"Contas Bancárias %1"_s.arg(i + 1), new TResumoJanela);
    }
};

// A register whose list the entity module makes.
class TModuloEntidadeJanela : public TVisualModule, public IEntityModule
{
public:
    TModuloEntidadeJanela()
    {
        SetID(DireitoPessoas);
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"&Pessoas"_s);
        // Lets the item appear in the menu without a permission set, although the id is also a
        // right.
        SetRequirePermission(false);
    }
    QString ModuleID() const override { return ID(); }
    QString ModuleCaption() const override { return Caption(); }
    // This and the other empty ids mean that the module names no permission for the action in
    // question.
    QString ExportarPermissionID() const override { return {}; }
    QString PrintPermissionID() const override { return {}; }
    QString VisualizarLogPermissionID() const override { return {}; }
    QWidget* GetFormInstance(QWidget* owner, TCustomDM*) override
    {
        auto* f = new TFormListaJanela(owner);
        f->setWindowTitle(Caption());
        // The form carries the module's id from the start, which is how a second click on the menu
        // finds the open tab instead of adding another.
        f->SetDocumentID(ID());
        return f;
    }
    bool Editar(const QString& id) override
    {
        // Keeps the ids in the order they were asked for, so that a test can tell the user's
        // record from the company's. The remaining overloads do nothing and report false.
        Editados << id;
        return true;
    }
    bool Editar(TCustomDM*, bool) override { return false; }
    bool Editar(TCustomDM*, const QString&) override { return false; }
    bool Novo(TCustomDM*, bool) override { return false; }
    bool Selecionar(TCustomDM*) override { return false; }
    void Visualizar(const QString&) override {}
    TCustomDM* GetDataModule(QObject*) override { return nullptr; }
    QString EditPermissionID() const override { return {}; }
    QString DeletePermissionID() const override { return {}; }
    QString RestaurarPermissionID() const override { return {}; }
    QStringList Editados;
};

// The demo customers as a register of the menu, through the entity module's generic list.
class TDmClientesJanela : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmClientesJanela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cdsCliente"_s);
        // Names the server's query for the demo customers; the fields created below must agree
        // with its columns.
        cds->setProviderName(u"dspArvoreCliente"_s);
        // The key travels with the row but isn't shown: 36 characters, the length of an id without
        // braces.
        TField* id = cds->CreateField(u"CLIENTE_ID"_s, TFieldType::ftString, 36);
        id->setVisible(false);
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 60)->setDisplayLabel(u"Nome"_s);
        cds->setPKField(id);
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};

class TModuloClientesJanela : public TEntityModule
{
public:
    // Sets no form class. The list comes from TEntityModule, which is given just the data module's
    // class, and the menu test checks that path.
    TModuloClientesJanela()
    {
        SetID(u"{3F2E1D0C-5B4A-4938-8776-65544332211A}"_s);
        SetMenuCategory(u"&Cadastros"_s);
        SetMenuCaption(u"C&lientes"_s);
        SetRequirePermission(false);
        // The search starts when the list is shown, so its result comes after the tab; the test
        // waits for the data set to become active.
        SetPesquisarOnShow(true);
        // Passed as a meta-object, from which the data module is built; this needs its constructor
        // to be Q_INVOKABLE.
        SetDataModuleClass(&TDmClientesJanela::staticMetaObject);
    }
};

// A main window whose notifications panel is the test's.
class TFormMainJanela : public TFormMainZinvo
{
public:
    using TFormMainZinvo::TFormMainZinvo;

protected:
    // A class name, not a class: it's found through the registry, where SetUp adds
    // TFrameNotificacoesJanela. A plain TFormMainZinvo doesn't use this name.
    QString ClasseFrameNotificacoes() const override { return u"TFrameNotificacoesJanela"_s; }
};

// Skips names another test already registered, as the manager refuses duplicates. The old value
// then stays, so SetUp sets the ones it depends on afterwards.
void registrarSeFalta(const QString& nome, const QVariant& padrao)
{
    TParamManager& p = GetParamManager();
    if (!p.HasParam(nome))
        p.RegisterParam(nome, padrao, TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
}

// Gives the first event of the type, and of the name if one is asked for, or null. The pointer
// leads into the caller's vector and is good while that vector lives. The contains check comes
// first because "identify" events need not have an "event" member, and reading a missing one on a
// const object isn't allowed.
const json* janelaEvento(const std::vector<json>& eventos, const std::string& tipo, const std::string& nome = {})
{
    for (const json& e : eventos)
        if (e["type"] == tipo && (nome.empty() || (e.contains("event") && e["event"] == nome)))
            return &e;
    return nullptr;
}

class JanelaPrincipal : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once per process, even if the suite is repeated, and doesn't start the server when
        // the database isn't available.
        static const bool criado = PgTestCluster::instance().available() &&
                                   (LocalTestServer::instance().server().createCustomer(JanelaSchema), true);
        Q_UNUSED(criado);
    }

    void SetUp() override
    {
        // Ends SetUp but not the fixture's life: TearDown is still called and makes the same
        // distinction.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        registrarSeFalta(TTemaDX::NomeParametro(), TTemaDX::Claro());
        registrarSeFalta(u"UserCompany"_s, QString());
        registrarSeFalta(TFormMain::ParamNaoPerguntarParaFechar(), false);
        registrarSeFalta(TFormMain::ParamResumoGeralExpandido(), false);
        registrarSeFalta(TFormMain::ParamHabilitarDashboard(), false);
        registrarSeFalta(TFormMain::ParamEnderecoLink(), u"https://link.zinvo.invalid/ir"_s);
        registrarSeFalta(TAnalyticsConfig::ParamUsoInterno(), false);
        TParamManager& p = GetParamManager();
        // Set after registration because a former test may have left other values; the close test,
        // for one, depends on the question being turned on.
        p.SetParamValue(u"UserCompany"_s, QString());
        p.SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), false);
        p.SetParamValue(TFormMain::ParamResumoGeralExpandido(), false);
        p.SetParamValue(TFormMain::ParamHabilitarDashboard(), false);
        m_empresaAntes = p.CompanyID();
        m_usuarioAntes = p.UserID();

        // The user: a group per company, the branch's with one right more.
        LocalTestServer& server = LocalTestServer::instance();
        const QString login = janelaMarca(u"jan"_s);
        // Created without full access, so whatever the user may do comes from the groups added
        // below and differs between the companies.
        m_uid = server.server().createUser(login, JanelaSenha, JanelaSchema, false);
        // Needs m_uid from the line above, and comes before the authorization module is made so
        // that the rights are in the database when it reads them.
        agrupar(JanelaEmpA, {DireitoLista, DireitoFinanceiro, DireitoPessoas});
        agrupar(JanelaEmpB, {DireitoLista, DireitoFilial});
        m_conn = std::make_shared<TClientConnectionRest>();
        m_conn->SetEmissor(server.server().settings().issuer);
        m_conn->ConfigurarConexao(server.address());
        m_conn->Login(login, QString::fromLatin1(JanelaSenha));
        TAppRegistry::Instance().Add<IClientConnection>(std::static_pointer_cast<IClientConnection>(m_conn), true);
        // Lets go of the module that may still hold a former user's rights, then asks for it again
        // so that it's made with the connection just registered. The order of registry, release
        // and request matters.
        LiberarDmAutorizacao();
        DmAutorizacao();

        // The deleter does nothing because m_sets is a member of the fixture; the registry must
        // not free it. TearDown takes it out of the registry before the member goes.
        TAppRegistry::Instance().Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&m_sets, [](IModulePermissionSets*) {}), true);
        m_sets.SetReceptorMensagens([](const QString& linha) { DmAutorizacao().AddPermissionMessage(linha); });
        m_fabrica.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());

        TServicosCadastro::SetListaMenu([] { return QStringList{JanelaEmpA, JanelaEmpB}; });
        // Prefers the remembered company if it's among those offered, otherwise the first, and
        // remembers the choice. With UserCompany empty and both companies offered, JanelaEmpA is
        // taken. The list must not be empty.
        TServicosCadastro::SetDefinirEmpresaAtual([](const QStringList& empresas) {
            TParamManager& p = GetParamManager();
            const QString lembrada = p.GetParamValue(u"UserCompany"_s).toString();
            const QString atual = empresas.contains(lembrada) ? lembrada : empresas.first();
            p.SetParamValue(u"UserCompany"_s, atual);
            p.SetCompanyID(atual);
        });
        // An id that is neither company gets an empty name.
        TServicosCadastro::SetNomeEmpresa([](const QString& id) {
            return id == JanelaEmpA ? u"Agência Central"_s : id == JanelaEmpB ? u"Filial Praia"_s : QString();
        });
        TServicosCadastro::SetNomeUsuario([] { return u"Ana Souza"_s; });
        TServicosCadastro::SetPessoaUsuarioAtual([] {
            TDadosPessoa d;
            // In lower case here, while the analytics test expects "Ana Souza": the trait sent
            // isn't this text passed on unchanged.
            d.Nome = u"ana souza"_s;
            d.Email = u"ana@agencia.invalid"_s;
            d.PrimeiroNome = u"Ana"_s;
            d.UltimoNome = u"Souza"_s;
            d.Sexo = u"Feminino"_s;
            return std::optional<TDadosPessoa>(d);
        });
        TServicosCadastro::SetPessoaEmpresa([](const QString& id) {
            TDadosPessoa d;
            d.Nome = id == JanelaEmpA ? u"Agência Central"_s : u"Filial Praia"_s;
            // Built from the name, so JanelaEmpA gives "Agência Central Ltda.", the text the
            // analytics test looks for.
            d.RazaoSocial = d.Nome + u" Ltda."_s;
            d.CNPJ = u"11222333000181"_s;
            return std::optional<TDadosPessoa>(d);
        });
        // Must be done before abrir, since the window looks the panel up by its class name when
        // it's built.
        TAppRegistry::Instance().AddClass<TFrameNotificacoesJanela>();
        // Any request gets an empty success, so the analytics events count as delivered and no
        // network is used; the transport keeps them for eventos to read.
        m_transporte->fallback = [](const TFakeTransport::Request&) { return TScripted{200, "{}"}; };
    }

    void TearDown() override
    {
        // Nothing was installed for a skipped test, and the saved company and user would be empty
        // values.
        if (IsSkipped())
            return;
        // The window goes first: it works with the modules, the services and the connection that
        // the following lines take away.
        m_janela.reset();
        m_modulos.Clear();
        TServicosCadastro::Limpar();
        TGanchosShell::Limpar();
        TAppRegistry::Instance().Remove<IModulePermissionSets>();
        TAppRegistry::Instance().Remove<IClientConnection>();
        LiberarDmAutorizacao();
        for (const auto& instancia : GetLookup().Instancias())
            if (instancia->metaObject()->inherits(&TDmEmpresaLookupClient::staticMetaObject)) {
                // Leaves the loop straight after the removal, so it doesn't go on over a
                // collection that has just changed.
                GetLookup().Remover(instancia.get());
                break;
            }
        GetParamManager().SetCompanyID(m_empresaAntes);
        GetParamManager().SetUserID(m_usuarioAntes);
    }

    // Adds the user to a new group with these rights in one company. Earlier groups stay, so a
    // second call for the same company widens the rights, as the saved groups test uses it.
    void agrupar(const QString& empresa, const QStringList& direitos)
    {
        const QByteArray g = janelaMarca(u"g"_s).toUtf8();
        QByteArray sql = "SET search_path TO janela; INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" +
                         g + "', '" + g + "', '0'); ";
        // The rights are held in braces, 38 characters; mid(1, 36) leaves the bare id and SQL
        // lowers it.
        for (const QString& d : direitos)
            sql += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES (lower('" + d.mid(1, 36).toUtf8() + "'), '" + g + "'); ";
        sql += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + m_uid.toUtf8() + "', '" +
               g + "', '" + empresa.toUtf8() + "')";
        auto db = PgTestCluster::instance().connect();
        PgTestCluster::exec(db.get(), sql);
    }

    // A module that needs its permission gets its set first.
    TModuloJanela* registrar(const QString& id, const QString& titulo, TFormClass form, bool requer = false,
                             bool modal = false, const QString& categoria = u"&Cadastros"_s)
    {
        // Asked first so that two modules with one id don't register the set twice. Without a set,
        // a module that requires permission has nothing to check the user's rights against.
        if (requer && !m_sets.GetModulePermissionID(id))
            m_sets.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(id, titulo));
        auto m = TModule::Criar<TModuloJanela>(id, categoria, titulo, std::move(form), requer, modal);
        // Taken before ownership moves to the manager. The pointer is good until m_modulos.Clear()
        // in TearDown and must not be deleted by a test.
        TModuloJanela* r = m.get();
        m_modulos.RegisterModule(std::move(m));
        return r;
    }

    TFormMainZinvo& abrir()
    {
        // When called again, the new window is built before the old one is destroyed, because the
        // assignment evaluates its right side first. References from an earlier call are dead
        // afterwards.
        m_janela = TFormMain::Criar<TFormMainJanela>(m_fabrica, m_modulos, GetParamManager(), &m_integrador, &m_lote);
        m_janela->show();
        // Gives the event loop 30 ms for what the window puts off until after it is shown.
        QTest::qWait(30);
        return *m_janela;
    }

    // Reads the visible structure as "category/caption" with the ampersands left in, for example
    // "&Cadastros/&Clientes", in menu order. Entries without the module property are left out.
    QStringList menus() const
    {
        QStringList r;
        for (const QAction* categoria : m_janela->BarManager()->MainMenu()->actions())
            if (categoria->menu())
                for (const QAction* item : categoria->menu()->actions())
                    if (item->property("ZinvoModulo").isValid())
                        r << categoria->menu()->title() + u'/' + item->text();
        return r;
    }

    // The labels from left to right, as the tab bar shows them, without ampersands in the case of
    // modules.
    QStringList abas() const
    {
        QStringList r;
        for (int i = 0; i < m_janela->PageControl()->count(); ++i)
            r << m_janela->PageControl()->tabText(i);
        return r;
    }

    // Finds the first item whose text matches exactly, ampersand included, in whatever category it
    // lies; null if there is none, so tests check before triggering.
    QAction* acaoMenu(const QString& texto) const
    {
        for (const QAction* categoria : m_janela->BarManager()->MainMenu()->actions())
            if (categoria->menu())
                for (QAction* item : categoria->menu()->actions())
                    if (item->text() == texto)
                        return item;
        return nullptr;
    }

    // Sends what is queued and reads it back, once the queueing threads have delivered.
    std::vector<json> eventos(size_t minimo)
    {
        // Events reach the queue from other threads, so sending and reading are repeated until
        // enough have arrived. The list is read afresh each time and holds everything sent so far,
        // which lets a caller use an earlier size as the index of the first new event.
        std::vector<json> r;
        Aguardar([&] {
            m_integrador.EnviarEventosPendentes();
            r = EventosAnalyticsEnviados(*m_transporte);
            return r.size() >= minimo;
        });
        return r;
    }

    QString m_uid;
    std::shared_ptr<TClientConnectionRest> m_conn;
    TModulePermissionManager m_sets;
    TModuleManager m_modulos;
    // Built from m_modulos, so it must be declared after it; in the same way m_integrador follows
    // m_transporte, and m_lote follows m_integrador. Members are built in the order of
    // declaration.
    TExpressBarsFactory m_fabrica{m_modulos, GetParamManager()};
    std::shared_ptr<TFakeTransport> m_transporte = std::make_shared<TFakeTransport>();
    TIntegradorAnalytics m_integrador{[] {
                                          TAnalyticsConfig c;
                                          c.Endereco = u"https://analytics.invalid"_s;
                                          c.ChaveEscrita = u"chave-teste"_s;
                                          return c;
                                      }(),
                                      {}, m_transporte};
    TAnalyticsLote m_lote{m_integrador};
    TMensagensCapturadas m_mensagens;
    // Declared after the managers and the analytics objects it works with, so that it would go
    // before them even without the reset in TearDown.
    std::unique_ptr<TFormMainZinvo> m_janela;
    QVariant m_empresaAntes, m_usuarioAntes;
};

// Tells three ways of opening apart: a list whose id is filled in by the window is reused, a form
// with its own id opens again, and a modal dialog takes no tab at all.
TEST_F(JanelaPrincipal, ListaAbreUmaAbaSoModalAbreSempreEDocumentoProprioAbreDeNovo)
{
    TModuloJanela* lista = registrar(u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E41}"_s, u"&Clientes"_s,
                                     FormClassOf<TFormListaJanela>());
    TModuloJanela* modal = registrar(u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E42}"_s, u"&Transferência"_s,
                                     FormClassOf<TDialogoJanela>(), false, true);
    TModuloJanela* documento = registrar(u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E43}"_s, u"&Venda"_s,
                                         FormClassOf<TFormDocumentoJanela>());
    TFormMainZinvo& janela = abrir();

    janela.AbrirModule(lista);
    janela.AbrirModule(documento);
    // The sale at index 1 is current by now; opening the list again must bring back index 0 and
    // add nothing.
    janela.AbrirModule(lista);
    EXPECT_EQ(abas(), (QStringList{u"Clientes"_s, u"Venda"_s}));
    EXPECT_EQ(janela.PageControl()->currentIndex(), 0) << "the open list tab is made current";
    auto* form = qobject_cast<TFormListaJanela*>(qobject_cast<TFormTabSheet*>(janela.PageControl()->widget(0))->Form());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetDocumentID(), lista->ID()) << "an empty document id becomes the module's";

    janela.AbrirModule(documento);
    EXPECT_EQ(abas(), (QStringList{u"Clientes"_s, u"Venda"_s, u"Venda"_s})) << "the form's own id never matches the module's";

    // Taken as a base because the counter is static and other tests may have raised it.
    const int antes = TDialogoJanela::Criados;
    janela.AbrirModule(modal);
    janela.AbrirModule(modal);
    EXPECT_EQ(TDialogoJanela::Criados - antes, 2);
    EXPECT_EQ(TDialogoJanela::Liberados, TDialogoJanela::Criados) << "each dialog is freed after it closes";
    EXPECT_EQ(janela.PageControl()->count(), 3);
}

// The form here comes from GetFormInstance and not from a form class, and the keys pressed in the
// window are offered to that form.
TEST_F(JanelaPrincipal, ListaDeRegistroVemDoModuloDeEntidadeEOTecladoVaiPrimeiroParaAAba)
{
    auto entidade = TModule::Criar<TModuloEntidadeJanela>();
    TModuloEntidadeJanela* pessoas = entidade.get();
    m_modulos.RegisterModule(std::move(entidade));
    TFormMainZinvo& janela = abrir();

    QAction* item = acaoMenu(u"&Pessoas"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The second click must end at the same tab, which works through the document id set by
    // GetFormInstance.
    item->trigger();
    ASSERT_EQ(abas(), QStringList{u"Pessoas"_s});
    auto* sheet = qobject_cast<TFormTabSheet*>(janela.PageControl()->widget(0));
    auto* lista = qobject_cast<TFormListaJanela*>(sheet->Form());
    ASSERT_NE(lista, nullptr);

    // The tab's own shortcut is asked first.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(janela.IsShortCut(&f5));
    // Proves that the form's own action ran, not just that somebody claimed the key. F6 belongs to
    // nobody here, so the answer is false and the key is free to go on.
    EXPECT_EQ(lista->Pesquisas, 1);
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    EXPECT_FALSE(janela.IsShortCut(&f6));

    // The status bar opens the person's editor on the user and on the company.
    janela.AbrirCadastroStatus(1);
    // Position 1 of the status bar is the user and 2 the company, the same numbers PainelStatus
    // takes; the recorded ids must come in that order.
    janela.AbrirCadastroStatus(2);
    EXPECT_EQ(pessoas->Editados, (QStringList{m_uid, JanelaEmpA}));
}

TEST_F(JanelaPrincipal, RegistroDoMenuAbreSuaListaDeCadastroNaAbaComOModulo)
{
    auto modulo = TModule::Criar<TModuloClientesJanela>();
    TModuloClientesJanela* clientes = modulo.get();
    m_modulos.RegisterModule(std::move(modulo));
    TFormMainZinvo& janela = abrir();
    QAction* item = acaoMenu(u"C&lientes"_s);
    ASSERT_NE(item, nullptr);
    item->trigger();
    item->trigger();
    ASSERT_EQ(abas(), QStringList{u"Clientes"_s});
    auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(qobject_cast<TFormTabSheet*>(janela.PageControl()->widget(0))->Form());
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->EntityModule(), static_cast<IEntityModule*>(clientes));
    // The cast goes by way of IEntityModule to pick that interface's IVisualModule base; comparing
    // pointers to the same base leaves no doubt which object is meant.
    EXPECT_EQ(lista->Module(), static_cast<IVisualModule*>(static_cast<IEntityModule*>(clientes)));
    EXPECT_EQ(lista->GetDocumentID(), clientes->ID());
    ASSERT_NE(lista->DataModule(), nullptr);
    // The list searched once shown.
    EXPECT_TRUE(Aguardar([&] { return lista->DataSet()->Active(); }));
    EXPECT_TRUE(lista->ActionNovo->isVisible());
}

TEST_F(JanelaPrincipal, UmFormQueSeFechaLevaSuaAba)
{
    TFormMainZinvo& janela = abrir();
    const int antes = janela.PageControl()->count();
    auto* dialogo = new QDialog;
    dialogo->setWindowTitle(u"Enviar E-mail"_s);
    // Makes the dialog free itself once it closes, so the tab loses its form without CloseTab
    // being called.
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    janela.ShowForm(dialogo);
    ASSERT_EQ(janela.PageControl()->count(), antes + 1);
    dialogo->reject();
    EXPECT_TRUE(Aguardar([&] {
        // Deletions that were put off aren't carried out by simply processing events at this
        // level, so they are delivered by hand before the count is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return janela.PageControl()->count() == antes;
    })) << "no empty tab is left";

    auto* lista = new TFormListaJanela;
    janela.ShowForm(lista);
    janela.CloseTab(lista);
    EXPECT_EQ(janela.PageControl()->count(), antes) << "closing the tab still frees its form once";
}

// The optional second argument of ShowForm is the tab's name: without it a form gets a new tab
// even under the same title, with it the name becomes the document id and may be open once.
TEST_F(JanelaPrincipal, ShowFormEMostrarAba)
{
    TFormMainZinvo& janela = abrir();
    auto* semNome = new TFormListaJanela;
    semNome->setWindowTitle(u"Extrato"_s);
    janela.ShowForm(semNome);
    auto* outro = new TFormListaJanela;
    outro->setWindowTitle(u"Extrato"_s);
    janela.ShowForm(outro);
    EXPECT_EQ(abas(), (QStringList{u"Extrato"_s, u"Extrato"_s})) << "no tab name: always a new tab";

    auto* venda = new TFormListaJanela;
    janela.ShowForm(venda, u"Venda 123"_s);
    EXPECT_EQ(venda->GetDocumentID(), u"Venda 123"_s);
    // Moves away from the sale's tab, so that index 2 after the next call can only come from the
    // window switching to it.
    janela.PageControl()->setCurrentIndex(0);

    QPointer<TFormListaJanela> repetida = new TFormListaJanela;
    // The open tab is brought forward and EAbort stops the caller; the new form isn't docked but
    // stays hidden as a child of the window. The QPointer shows that it wasn't freed.
    EXPECT_THROW(janela.ShowForm(repetida, u"Venda 123"_s), EAbort);
    EXPECT_EQ(janela.PageControl()->count(), 3);
    EXPECT_EQ(janela.PageControl()->currentIndex(), 2);
    ASSERT_TRUE(repetida);
    EXPECT_FALSE(repetida->isVisible());
    EXPECT_EQ(repetida->parent(), &janela) << "left with the window";

    // The name has to match in full and in case: neither "venda 123" nor "Venda" finds "Venda
    // 123".
    EXPECT_FALSE(janela.MostrarAba(u"venda 123"_s));
    EXPECT_FALSE(janela.MostrarAba(u"Venda"_s));
    janela.PageControl()->setCurrentIndex(0);
    EXPECT_TRUE(janela.MostrarAba(u"Venda 123"_s));
    EXPECT_EQ(janela.PageControl()->currentIndex(), 2);

    janela.CloseTab(venda);
    EXPECT_EQ(abas(), (QStringList{u"Extrato"_s, u"Extrato"_s}));
}

TEST_F(JanelaPrincipal, TelaQueFalhaNaoDeixaAbaEOErroChegaAoUsuario)
{
    registrar(u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E44}"_s, u"&Quebrada"_s, FormClassOf<TFormFalhaJanela>());
    TFormMainZinvo& janela = abrir();
    QAction* item = acaoMenu(u"&Quebrada"_s);
    ASSERT_NE(item, nullptr);
    // The exception thrown while the form is built doesn't come out of trigger(); it ends as a
    // message, and the tab count stays at 0.
    item->trigger();
    EXPECT_EQ(janela.PageControl()->count(), 0);
    EXPECT_TRUE(m_mensagens.Textos().join(u'\n').contains(u"Falha ao montar a tela de teste."_s))
        << m_mensagens.Textos().join(u'\n').toStdString();
}

TEST_F(JanelaPrincipal, ModuloDoCatalogoSemClasseAvisaQueNaoEstaDisponivel)
{
    TEntradaCatalogo e;
    e.ClassName = u"TModuloAindaNaoExiste"_s;
    e.ID = u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E45}"_s;
    e.Categoria = u"&Relatórios"_s;
    e.Caption = u"Vendas Por &Vendedor"_s;
    e.FormClass = u"TFormListaJanelaAindaNaoRegistrada"_s;
    e.RequerPermissao = false;
    m_modulos.RegisterModule(TModule::Criar<TModuloCatalogo>(e));
    // Copied from the first entry and changed in id, caption and form class, so the only
    // difference that counts is whether the class can be found.
    TEntradaCatalogo registrada = e;
    registrada.ID = u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E46}"_s;
    registrada.Caption = u"&Extrato"_s;
    registrada.FormClass = u"TFormListaJanela"_s;
    m_modulos.RegisterModule(TModule::Criar<TModuloCatalogo>(registrada));
    // Added after both modules were registered: the form's class is looked up by name later than
    // that, and a missing one is no error at registration.
    TAppRegistry::Instance().AddClass<TFormListaJanela>();
    TFormMainZinvo& janela = abrir();

    EXPECT_TRUE(menus().contains(u"&Relatórios/Vendas Por &Vendedor"_s));
    acaoMenu(u"Vendas Por &Vendedor"_s)->trigger();
    EXPECT_EQ(janela.PageControl()->count(), 0);
    // Compares the joined texts for equality, so a second message would fail the test too.
    EXPECT_EQ(m_mensagens.Textos().join(u'\n'), TModuloCatalogo::MensagemIndisponivel());

    // Its screen registered by class name: the catalogue's module opens it.
    acaoMenu(u"&Extrato"_s)->trigger();
    EXPECT_EQ(abas(), QStringList{u"Extrato"_s});
}

// Closing passes two gates, first the open forms and then the question to the user. Each gate is
// closed once while the other is looked at.
TEST_F(JanelaPrincipal, FecharPerguntaSalvoNaoPerguntarETelaComAlteracaoSegura)
{
    TFormMainZinvo& janela = abrir();
    EXPECT_FALSE(janela.close()) << "the question's default is Cancelar";
    ASSERT_EQ(m_mensagens.Mensagens.size(), 1);
    EXPECT_EQ(m_mensagens.Mensagens[0].Texto, TMensagensCapturadas::Html(TFormMain::PerguntaFechar()));
    EXPECT_TRUE(m_mensagens.Mensagens[0].Botoes.contains(u"Fechar"_s));
    EXPECT_TRUE(janela.isVisible());

    // An editor that will not let go: nothing closes and nothing is asked.
    auto* edicao = new TFormEdicaoJanela;
    edicao->setWindowTitle(u"Pessoa"_s);
    janela.ShowForm(edicao);
    EXPECT_FALSE(janela.close());
    // Still the one message from the first attempt: the form was asked and refused before any
    // question came up.
    EXPECT_EQ(m_mensagens.Mensagens.size(), 1);
    EXPECT_EQ(edicao->Perguntas, 1);

    // Both gates are opened now, the form by its flag and the question by the parameter, so
    // close() succeeds without a new message.
    edicao->Recusar = false;
    GetParamManager().SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
    EXPECT_TRUE(janela.close());
    EXPECT_EQ(m_mensagens.Mensagens.size(), 1) << "closed without asking";
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(JanelaPrincipal, ConfirmarFecharComONaoPerguntarNovamenteGravaAConfiguracao)
{
    TFormMainZinvo& janela = abrir();
    // Takes the place of the default answer, which would cancel. The box is ticked before the
    // button, because pressing the button ends the dialog.
    m_mensagens.Responder = [](TDialogoMensagem& d, const TMensagensCapturadas::TMensagem&) {
        if (d.CheckVerificacao())
            d.CheckVerificacao()->click();
        return TMensagensCapturadas::Clicar(d, u"Fechar"_s);
    };
    EXPECT_TRUE(janela.close());
    EXPECT_TRUE(GetParamManager().GetParamValue(TFormMain::ParamNaoPerguntarParaFechar()).toBool());
}

// DireitoLista is held in both companies and DireitoFilial in the branch alone, so the menus
// before and after the switch show which company's rights are in force.
TEST_F(JanelaPrincipal, TrocaDeEmpresaFechaAsAbasEOsMenusSeguemOsDireitosDaNovaEmpresa)
{
    // Registered before the window opens, because the names of the company menu are read through
    // this lookup.
    GetLookup().Registrar<TDmEmpresaLookupClient>();
    registrar(DireitoLista, u"&Clientes"_s, FormClassOf<TFormListaJanela>(), true);
    registrar(DireitoFilial, u"Caixa da &Filial"_s, FormClassOf<TFormListaJanela>(), true, false, u"&Financeiro"_s);
    TFormMainZinvo& janela = abrir();

    EXPECT_EQ(GetParamManager().CompanyID().toString(), JanelaEmpA);
    EXPECT_EQ(m_fabrica.AvailableCompanies(), (QStringList{u"Agência Central"_s, u"Filial Praia"_s}))
        << "ordered by name through the registers' company lookup";
    EXPECT_EQ(janela.windowTitle(), u"Zinvo - Agência Central"_s);
    EXPECT_TRUE(janela.PainelStatus(0)->text().startsWith(u"Versão "_s));
    EXPECT_EQ(janela.PainelStatus(1)->text(), u"Ana Souza"_s);
    EXPECT_EQ(janela.PainelStatus(2)->text(), u"Agência Central"_s);
    EXPECT_EQ(janela.BarManager()->MainMenu()->objectName(), u"MenuPrincipal"_s);
    EXPECT_EQ(menus(), QStringList{u"&Cadastros/&Clientes"_s});

    janela.AbrirModule(dynamic_cast<TVisualModule*>(m_modulos.FindModule(DireitoLista)));
    auto* edicao = new TFormEdicaoJanela;
    janela.ShowForm(edicao, u"Pessoa 7"_s);

    // A tab that refuses keeps the company.
    m_fabrica.AlterarEmpresa(1);
    EXPECT_EQ(GetParamManager().CompanyID().toString(), JanelaEmpA);
    // The list's tab is still there although it lies before the one that refused: the forms are
    // asked before any of them is closed.
    EXPECT_EQ(janela.PageControl()->count(), 2);
    EXPECT_EQ(m_fabrica.CurrentCompany(), 0);

    edicao->Recusar = false;
    m_fabrica.AlterarEmpresa(1);
    // Lets the work queued by the switch run before the title, the panels and the menus are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(GetParamManager().CompanyID().toString(), JanelaEmpB);
    EXPECT_EQ(janela.PageControl()->count(), 0) << "no tab of the old company stays";
    EXPECT_EQ(janela.windowTitle(), u"Zinvo - Filial Praia"_s);
    EXPECT_EQ(janela.PainelStatus(2)->text(), u"Filial Praia"_s);
    EXPECT_EQ(menus(), (QStringList{u"&Cadastros/&Clientes"_s, u"&Financeiro/Caixa da &Filial"_s}));
    // The choice is also remembered, so a later start would offer the branch again.
    EXPECT_EQ(GetParamManager().GetParamValue(u"UserCompany"_s).toString(), JanelaEmpB);
}

TEST_F(JanelaPrincipal, GruposDeUsuarioGravadosTrazemOMenuSemReiniciar)
{
    registrar(DireitoLista, u"&Clientes"_s, FormClassOf<TFormListaJanela>(), true);
    const QString direitoNovo = u"{3C9A1E55-7B2D-4F60-8E14-5A6B7C8D9E01}"_s;
    registrar(direitoNovo, u"&Metas"_s, FormClassOf<TFormListaJanela>(), true, false, u"F&uncionários"_s);
    abrir();
    // The second module exists but its right isn't granted yet, so it's missing from the menu;
    // this is the state the change is measured against.
    EXPECT_EQ(menus(), QStringList{u"&Cadastros/&Clientes"_s});
    // Another group saved with the user in it: the rights reload on the message, the menus follow.
    agrupar(JanelaEmpA, {direitoNovo});
    // Stands for the message sent when user groups are saved. The rights are read again from the
    // database, where agrupar has just put the new group; without the message the menu would stay
    // as it was.
    TNotificationService::Instance().SendMessage(MsgGruposUsuarioAlterados);
    QCoreApplication::processEvents();
    EXPECT_EQ(menus(), (QStringList{u"&Cadastros/&Clientes"_s, u"F&uncionários/&Metas"_s}));
}

TEST_F(JanelaPrincipal, TrocaDeEmpresaIdentificaDeNovoERodaOsPassosDasOutrasBibliotecas)
{
    QStringList passos;
    TGanchosShell::Adicionar(TGanchosShell::grConfigurarParametroPessoaCVC, [&] { passos << u"cvc"_s; });
    TGanchosShell::Adicionar(TGanchosShell::grLimparCertificado, [&] { passos << u"certificado"_s; });
    abrir();
    // Waits for the four events of the start before counting, otherwise a late one could be taken
    // for the first event of the switch.
    const size_t antes = eventos(4).size();
    m_fabrica.AlterarEmpresa(1);
    // The steps must run in this order on a switch, and not before it: nothing was added to the
    // list when the window opened.
    EXPECT_EQ(passos, (QStringList{u"cvc"_s, u"certificado"_s}));
    const std::vector<json> depois = eventos(antes + 2);
    ASSERT_GE(depois.size(), antes + 2);
    // Index antes is the first event after the old ones. With four before the switch this is the
    // fifth, and at least two new ones are waited for.
    EXPECT_EQ(depois[antes]["type"], "identify");
    EXPECT_EQ(depois[antes]["traits"]["company"]["companyId"],
              QString(u"janela-{"_s + JanelaEmpB.toUpper() + u'}').toStdString());
}

TEST_F(JanelaPrincipal, InicioDaSessaoChegaAoAnalyticsComIdentificacaoLoginESessao)
{
    TFormMainZinvo& janela = abrir();
    // Four events make up a start: two identifications, the login and the start of the session.
    const std::vector<json> e = eventos(4);
    const std::string usuario = QString(u"janela-{"_s + m_uid.toUpper() + u'}').toStdString();

    const json* identify = janelaEvento(e, "identify");
    ASSERT_NE(identify, nullptr);
    EXPECT_EQ((*identify)["userId"], usuario);
    // The JSON type keeps the order of its members and compares it too, so the members must come
    // in exactly this order.
    EXPECT_EQ((*identify)["integrations"], json({{"All", false}, {"Intercom", true}}));
    const json& traits = (*identify)["traits"];
    EXPECT_EQ(traits["name"], "Ana Souza");
    EXPECT_EQ(traits["email"], "ana@agencia.invalid");
    EXPECT_EQ(traits["firstName"], "Ana");
    EXPECT_EQ(traits["gender"], "Feminino");
    EXPECT_EQ(traits["FullAccess"], false);
    EXPECT_EQ(traits["AccessPermition"], "Financeiro");
    EXPECT_EQ(traits["company"]["companyId"], QString(u"janela-{"_s + JanelaEmpA.toUpper() + u'}').toStdString());
    EXPECT_EQ(traits["company"]["RazaoSocial"], "Agência Central Ltda.");
    size_t identificacoes = 0;
    for (const json& x : e)
        if (x["type"] == "identify") {
            ++identificacoes;
            // Of the two identifications, the one for this integration carries the names of all
            // the user's companies; the other is the one checked above.
            if (x["integrations"].contains("Mixpanel")) {
                EXPECT_EQ(x["traits"]["companies"], json({"Agência Central", "Filial Praia"}));
            }
        }
    EXPECT_EQ(identificacoes, 2u);

    const json* login = janelaEvento(e, "track", "login");
    ASSERT_NE(login, nullptr);
    EXPECT_EQ((*login)["userId"], usuario);
    EXPECT_EQ((*login)["integrations"], json({{"All", false}, {"Intercom", true}}));

    const json* sessao = janelaEvento(e, "track", "Sessão Iniciada");
    ASSERT_NE(sessao, nullptr);
    EXPECT_EQ((*sessao)["properties"]["description"], "");
    EXPECT_EQ((*sessao)["properties"]["amount"], 1);
    EXPECT_EQ((*sessao)["properties"]["platform"], "desktop");
    EXPECT_EQ((*sessao)["properties"]["company_name"], "Agência Central");
    EXPECT_NE(QString::fromStdString((*sessao)["properties"]["details"].get<std::string>()).indexOf(u"Nome Computador"_s), -1);

    // Without this the close would stop at the question and the end of the session wouldn't be
    // recorded.
    GetParamManager().SetParamValue(TFormMain::ParamNaoPerguntarParaFechar(), true);
    ASSERT_TRUE(janela.close());
    // The close sends at once what is queued.
    ASSERT_TRUE(Aguardar([&] { return janelaEvento(EventosAnalyticsEnviados(*m_transporte), "track", "Sessão Finalizada") != nullptr; }));
}

// The dashboard needs both the parameter and at least one widget. The first two windows lack one
// of them in turn, the third has both.
TEST_F(JanelaPrincipal, ResumoGeralSoComWidgetsEHabilitadoEFecharLimpa)
{
    TModuloJanela* financeiro = registrar(u"{0C1D2E3F-4A5B-4C6D-8E7F-9A0B1C2D3E47}"_s, u"&Contas"_s,
                                          FormClassOf<TFormListaJanela>());
    financeiro->Widgets = 2;
    {
        SCOPED_TRACE("desabilitado");
        TFormMainZinvo& janela = abrir();
        EXPECT_TRUE(janela.Widgets().isEmpty());
        EXPECT_FALSE(janela.LayoutGroupDashBoard()->isVisible());
    }
    GetParamManager().SetParamValue(TFormMain::ParamHabilitarDashboard(), true);
    // Changed before the next abrir, because the module makes its widgets for a window when that
    // window opens.
    financeiro->Widgets = 0;
    {
        SCOPED_TRACE("sem widgets");
        TFormMainZinvo& janela = abrir();
        EXPECT_FALSE(janela.LayoutGroupDashBoard()->isVisible());
    }
    financeiro->Widgets = 2;
    GetParamManager().SetParamValue(TFormMain::ParamResumoGeralExpandido(), true);
    TFormMainZinvo& janela = abrir();
    ASSERT_EQ(janela.Widgets().size(), 2);
    EXPECT_TRUE(janela.LayoutGroupDashBoard()->isVisible());
    EXPECT_TRUE(janela.DashboardExpandido());
    // The window hands out plain widgets; the cast crosses over to the interface that tells
    // whether one is active.
    auto* widget = dynamic_cast<IFrameResumo*>(janela.Widgets().first().data());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->Ativo()) << "expanded: the widgets are active";

    janela.BotaoExpandirDashboard()->click();
    EXPECT_FALSE(widget->Ativo());
    // Each click on the button also stores the new state, so the next window opens the way this
    // one was left.
    EXPECT_FALSE(GetParamManager().GetParamValue(TFormMain::ParamResumoGeralExpandido()).toBool());
    janela.BotaoExpandirDashboard()->click();
    EXPECT_TRUE(widget->Ativo());
    EXPECT_TRUE(GetParamManager().GetParamValue(TFormMain::ParamResumoGeralExpandido()).toBool());

    // Becomes null when the widget is freed, which separates closing the dashboard from merely
    // hiding it.
    QPointer<QWidget> primeiro = janela.Widgets().first();
    janela.BotaoFecharDashboard()->click();
    EXPECT_TRUE(janela.Widgets().isEmpty());
    EXPECT_FALSE(primeiro);
    EXPECT_FALSE(janela.LayoutGroupDashBoard()->isVisible());
    EXPECT_FALSE(GetParamManager().GetParamValue(TFormMain::ParamResumoGeralExpandido()).toBool());
}

TEST_F(JanelaPrincipal, SinoAbreEFechaOPainelEUmCliqueForaFechaMarcandoComoVistas)
{
    TFormMainZinvo& janela = abrir();
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
    auto* frame = dynamic_cast<TFrameNotificacoesJanela*>(janela.FrameNotificacoes());
    ASSERT_NE(frame, nullptr);
    QToolButton* sino = nullptr;
    // The bell is found by its action, since the button itself is made by the bar. Real clicks on
    // the button are needed, as the window also reacts to where the mouse is pressed.
    for (QToolButton* b : janela.BarManager()->RightBar()->findChildren<QToolButton*>())
        if (b->defaultAction() == frame->ActionNotificacoes())
            sino = b;
    ASSERT_NE(sino, nullptr) << "the bell is on the right-hand bar";

    QTest::mouseClick(sino, Qt::LeftButton);
    EXPECT_TRUE(janela.LayoutGroupNotificacoes()->isVisible());
    EXPECT_EQ(frame->Marcadas, 0);

    // A press inside the panel leaves it open.
    QTest::mouseClick(frame, Qt::LeftButton);
    EXPECT_TRUE(janela.LayoutGroupNotificacoes()->isVisible());

    // On the bell again: closed.
    QTest::mouseClick(sino, Qt::LeftButton);
    // The bell lies outside the panel, so this press could close it as an outside click and open
    // it again as a bell click. Closed, with a count of 1, shows that the press was handled once.
    EXPECT_FALSE(janela.LayoutGroupNotificacoes()->isVisible());
    EXPECT_EQ(frame->Marcadas, 1);

    QTest::mouseClick(sino, Qt::LeftButton);
    ASSERT_TRUE(janela.LayoutGroupNotificacoes()->isVisible());
    QTest::mouseClick(janela.PageControl(), Qt::LeftButton);
    EXPECT_FALSE(janela.LayoutGroupNotificacoes()->isVisible());
    EXPECT_EQ(frame->Marcadas, 2);
}

TEST_F(JanelaPrincipal, UmaAbaLargaEOPainelDeNotificacoesNaoAlarganAJanela)
{
    TFormMainZinvo& janela = abrir();
    // A maximized window would ignore the resize below, and the widths compared later would depend
    // on the screen.
    janela.setWindowState(Qt::WindowNoState);
    constexpr int Tela = 1280;
    janela.resize(Tela, 800);
    QApplication::processEvents();
    ASSERT_NE(janela.FrameNotificacoes(), nullptr);

    // A page whose controls ask for more than the screen: it lays itself out in what it gets.
    struct Caso
    {
        const char* nome;
        int larguraPagina;
    };
    // Below, equal to and above the 1280 of the window: 600 fits, 1280 leaves no room for margins
    // or the panel, and 1900 can't be shown in full.
    const Caso casos[] = {{"narrow page", 600}, {"page as wide as the screen", Tela}, {"page wider than the screen", 1900}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto* pagina = new TFormListaJanela;
        pagina->setWindowTitle(QString::fromLatin1(c.nome));
        // Raises the least width the page asks for to at least this value, which a normal layout
        // would pass up to the window.
        pagina->Busca->setMinimumWidth(c.larguraPagina);
        janela.ShowForm(pagina);
        QApplication::processEvents();
        // The hint is checked beside the actual width because it is what would push the window
        // wider at the next layout.
        EXPECT_LE(janela.minimumSizeHint().width(), Tela);
        EXPECT_EQ(janela.width(), Tela);

        janela.AlternarNotificacoes();
        QApplication::processEvents();
        ASSERT_TRUE(janela.LayoutGroupNotificacoes()->isVisible());
        EXPECT_EQ(janela.width(), Tela) << "the panel takes its room from the tabs";
        EXPECT_LE(janela.LayoutGroupNotificacoes()->geometry().right(), janela.width());

        // A click outside closes it.
        QTest::mouseClick(janela.PageControl(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(janela.LayoutGroupNotificacoes()->isVisible());
        EXPECT_EQ(janela.width(), Tela);
        // Removes the page so that the next case starts without the demands of this one.
        janela.CloseTab(pagina);
    }
}

TEST_F(JanelaPrincipal, SemOsServicosDosCadastrosAJanelaAbreSemNomesNemEmpresas)
{
    TServicosCadastro::Limpar();
    // Uses the window class itself instead of the one in abrir, so the panel is looked up under
    // the name that TFormMainZinvo gives and not under the test's.
    m_janela = TFormMain::Criar<TFormMainZinvo>(m_fabrica, m_modulos, GetParamManager(), &m_integrador, &m_lote);
    m_janela->show();
    QTest::qWait(30);
    // The separator stays with nothing after it when no company name can be had.
    EXPECT_EQ(m_janela->windowTitle(), u"Zinvo - "_s);
    EXPECT_TRUE(m_janela->PainelStatus(1)->text().isEmpty());
    EXPECT_TRUE(m_janela->PainelStatus(2)->text().isEmpty());
    EXPECT_TRUE(m_fabrica.AvailableCompanies().isEmpty());
    EXPECT_EQ(m_janela->FrameNotificacoes(), nullptr) << "no registered panel: no panel";
    EXPECT_FALSE(m_janela->LayoutGroupDashBoard()->isVisible());
}

TEST_F(JanelaPrincipal, LinkDaBarraLevaAsMarcasSalvoEmUsoInterno)
{
    TFormMainZinvo& janela = abrir();
    // The version of the running test program can itself mean internal use, so the expected
    // address is worked out with the same rule instead of being fixed.
    const bool interno = TAnalyticsConfig::ModoUsoInterno(QCoreApplication::applicationVersion(), false);
    EXPECT_EQ(janela.EnderecoLink(), interno ? u"https://link.zinvo.invalid/ir"_s
                                             : u"https://link.zinvo.invalid/ir?utm_source=zinvo-desktop&utm_content=main-toolbar"_s);
    GetParamManager().SetParamValue(TAnalyticsConfig::ParamUsoInterno(), true);
    EXPECT_EQ(janela.EnderecoLink(), u"https://link.zinvo.invalid/ir"_s);
    // SetUp registers this parameter if it's missing but doesn't set it, so the value is put back
    // here for the tests that follow.
    GetParamManager().SetParamValue(TAnalyticsConfig::ParamUsoInterno(), false);
}

TEST_F(JanelaPrincipal, DepoisDeExibirConfereOEmailComAcessoTotalEDepoisAsNovidades)
{
    QStringList passos;
    TGanchosShell::Adicionar(TGanchosShell::grCadastrarEmailUsuario, [&] {
        // No group was given this id, so the answer is true just while full access is in force;
        // the text recorded shows that the step runs under it.
        passos << (DmAutorizacao().HasPermission(u"{00000000-0000-0000-0000-00000000abcd}"_s, QString()) ? u"email com acesso total"_s
                                                                                                       : u"email"_s);
    });
    TGanchosShell::Adicionar(TGanchosShell::grNotificarNovidades, [&] { passos << u"novidades"_s; });
    abrir();
    ASSERT_TRUE(Aguardar([&] { return passos.size() == 2; }));
    EXPECT_EQ(passos, (QStringList{u"email com acesso total"_s, u"novidades"_s}));
    m_janela->hide();
    m_janela->show();
    // Time for the steps to run a second time, should showing the window again start them; the
    // count must stay at 2.
    QTest::qWait(30);
    EXPECT_EQ(passos.size(), 2) << "once per window";
}

TEST(FormTabSheet, FormVazioEFocoDevolvidoAoMostrarAAba)
{
    QTabWidget abas;
    auto* sheet = new TFormTabSheet(&abas);
    EXPECT_FALSE(abas.isTabVisible(0)) << "hidden until a form is docked";
#ifdef QT_NO_DEBUG
    EXPECT_THROW(sheet->SetForm(nullptr), EAssertionFailed);
#endif
    auto* form = new TFormListaJanela;
    form->setWindowTitle(u"Clientes"_s);
    abas.show();
    // Docking gives the tab the form's title, makes it visible and puts the form under the sheet,
    // which from then on frees it.
    TFormTabSheet::EncaixarForm(form, sheet);
    EXPECT_EQ(abas.tabText(0), u"Clientes"_s);
    EXPECT_TRUE(abas.isTabVisible(0));
    EXPECT_EQ(form->parent(), sheet);
    EXPECT_TRUE(sheet->CanClose());

    auto* segundo = TFormTabSheet::Criar(new TFormListaJanela, &abas);
    EXPECT_EQ(abas.currentWidget(), segundo);
    // The focus must be on the search box before SetForm is called again, as that call takes note
    // of the focused control.
    form->Busca->setFocus();
    sheet->SetForm(form); // remembers the search box
    // Leaves the tab and comes back, with the second sheet as the other side; the short wait lets
    // a focus change that was put off take place.
    abas.setCurrentIndex(1);
    abas.setCurrentIndex(0);
    QTest::qWait(20);
    EXPECT_EQ(sheet->ActiveControl(), form->Busca);

    QPointer<QWidget> vigia = form;
    TFormTabSheet::FecharTodasAbas(&abas);
    // Both sheets go, and the watched pointer shows that the docked form went with its sheet. The
    // tab widget itself stays visible with no tabs.
    EXPECT_EQ(abas.count(), 0);
    EXPECT_FALSE(vigia) << "the tab frees its form";
    EXPECT_TRUE(abas.isVisible());
}

} // namespace

#include "MainForm_test.moc"

#endif
