/*
 * Checks access rights end to end: users are created on a local server, groups and rights are
 * written straight into its database, and the outcome is compared in the client's rights module,
 * the server's replies and the menus. A test logs in before it builds the module, which loads its
 * rows on construction. Rows added later reach that module through a notification or a provider
 * refresh. Server refusals arrive as EValidationError and are compared by text. Without a database
 * cluster the tests are skipped.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"

#include "data/AppRegistry.h"
#include "data/NotificationService.h"
#include "data/ParamManager.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "forms/ui/TemaDX.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/VisualModule.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/ExpressBarsFactory.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The module id of the access groups: the server guards reading the groups with it, and saving
// them with full access.
const QString DireitoGrupos = u"{35EDD3ED-F380-41FF-B97B-9872FC365D66}"_s;
const QString OutroDireito = u"{5626DBAE-27C3-41C8-A56F-EACD48BD7671}"_s;
const QByteArray Senha = "senha-direitos-1";
const QString Recusa = u"Você não tem permissão para executar esta tarefa."_s;
const QString AlterarSenha = u"{E6E55C92-2ADD-46B6-8338-1BD9A04CA973}"_s;

// The prefixes share one counter, so no name repeats within a run: marca("dir") may end in _1 and
// the next marca("g") in _2. The time of the first call, in base 36, keeps later runs apart from
// rows already stored.
QString marca(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return prefixo + u'_' + run + u'_' + QString::number(++n);
}

class AutorizacaoServidor : public testing::Test
{
protected:
    // googletest calls this for each suite and MenuServidor inherits it, so the local static keeps
    // the customer from being created twice. The comma expression drops createCustomer's result;
    // without a cluster the && stops before the server is touched.
    static void SetUpTestSuite()
    {
        // Once for the suites of this file.
        static const bool criado = PgTestCluster::instance().available() &&
                                   (LocalTestServer::instance().server().createCustomer(u"direitos"_s), true);
        Q_UNUSED(criado);
    }
    // GTEST_SKIP keeps the test body from running but returns from this function alone, so a
    // derived SetUp has to ask IsSkipped before going on.
    void SetUp() override
    {
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    }

    // A user of the schema "direitos", logged in on conn.
    QString entrar(TClientConnectionRest& conn, bool acessoTotal)
    {
        LocalTestServer& server = LocalTestServer::instance();
        const QString login = marca(u"dir"_s);
        const QString uid = server.server().createUser(login, Senha, u"direitos"_s, acessoTotal);
        conn.SetEmissor(server.server().settings().issuer);
        conn.ConfigurarConexao(server.address());
        conn.Login(login, QString::fromLatin1(Senha));
        return uid;
    }

    // A group with full access or the given rights, and the user in it for a company.
    static void agrupar(const QString& usuario, const QString& empresa, bool acessoTotal, const QStringList& direitos = {})
    {
        const QByteArray g = marca(u"g"_s).toUtf8();
        QByteArray text = "SET search_path TO direitos; INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" +
                          g + "', '" + g + "', '" + (acessoTotal ? "1" : "0") + "'); ";
        // The ids arrive in braces and upper case but are stored bare and in lower case: mid(1,
        // 36) takes the 36 characters between the braces. An id passed without braces would lose
        // its first character.
        for (const QString& d : direitos)
            text += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES (lower('" + d.mid(1, 36).toUtf8() + "'), '" + g + "'); ";
        // An empty empresa is written as NULL, and the membership then holds for every company.
        text += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + usuario.toUtf8() +
                "', '" + g + "', " + (empresa.isEmpty() ? QByteArray("NULL") : "'" + empresa.toUtf8() + "'") + ")";
        // The rows go straight into the database, so no notice is sent: a module that has already
        // loaded its rights keeps the old ones until the caller sends a message or a refresh.
        auto db = PgTestCluster::instance().connect();
        PgTestCluster::exec(db.get(), text);
    }

    static void abrirGrupos(TClientConnectionRest& conn, TClientDataSet& ds)
    {
        int recs = -1;
        QByteArray data;
        conn.GetRecords(u"dspGrupoUsuario"_s, -1, recs, 0, {}, {}, {}, data);
        ds.setProviderName(u"dspGrupoUsuario"_s);
        ds.setData(data);
    }

    static QString recusaDe(const std::function<void()>& chamada)
    {
        // Empty text means the call went through. Exceptions of other types are not caught, so
        // they fail the test instead of passing for a refusal.
        try {
            chamada();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }

    // Saves a new group through the server.
    static void novoGrupo(TClientConnectionRest& conn)
    {
        // The groups are read before one is added, so a user without the reading right is refused
        // here already; testing a refusal of the save takes a user who may read. ASSERT_EQ leaves
        // just this function, but the failure is still recorded.
        TClientDataSet ds;
        abrirGrupos(conn, ds);
        ds.Append();
        ds.FieldByName(u"GRUPO_USUARIO_ID"_s).setAsString(marca(u"novo"_s));
        ds.FieldByName(u"NOME"_s).setAsString(u"Novo"_s);
        ds.FieldByName(u"ACESSO_TOTAL"_s).setAsString(u"0"_s);
        ds.Post();
        ASSERT_EQ(TApplyClientDataSet::Aplicar(conn, {&ds}, 0), 0);
    }
};

TEST_F(AutorizacaoServidor, SemDireitoOServidorRecusaEODireitoChegaComOsGrupos)
{
    TClientConnectionRest conn;
    const QString uid = entrar(conn, false);
    TDmAutorizacao dm;
    EXPECT_FALSE(dm.FullAccess());
    EXPECT_FALSE(dm.HasPermission(DireitoGrupos, u"emp-a"_s));
    TClientDataSet ds;
    EXPECT_EQ(recusaDe([&] { abrirGrupos(conn, ds); }), Recusa);
    // Refused before the row is even read.
    EXPECT_EQ(recusaDe([&] {
        QByteArray out;
        conn.RowRequest(u"dspGrupoUsuario"_s, QByteArray("linha"), 0, {}, out);
    }), Recusa);

    // Another right does not open the groups.
    agrupar(uid, u"emp-a"_s, false, {OutroDireito});
    TNotificationService::Instance().SendMessage(MsgGruposUsuarioAlterados);
    EXPECT_TRUE(dm.HasPermission(OutroDireito, u"emp-a"_s));
    EXPECT_EQ(recusaDe([&] { abrirGrupos(conn, ds); }), Recusa);

    // The user is now in two groups for emp-a and the rights of both count. Neither group names
    // emp-b, so that company stays closed.
    agrupar(uid, u"emp-a"_s, false, {DireitoGrupos});
    TNotificationService::Instance().SendMessage(MsgGruposUsuarioAlterados);
    EXPECT_TRUE(dm.HasPermission(DireitoGrupos, u"emp-a"_s));
    EXPECT_FALSE(dm.HasPermission(DireitoGrupos, u"emp-b"_s));
    EXPECT_EQ(dm.EmpresasDisponiveis(DireitoGrupos), QStringList{u"emp-a"_s});
    EXPECT_TRUE(recusaDe([&] { abrirGrupos(conn, ds); }).isEmpty());
    EXPECT_GT(ds.RecordCount(), 0);

    // Reading is not saving: groups are saved by users with full access only.
    EXPECT_EQ(recusaDe([&] { novoGrupo(conn); }), Recusa);
}

TEST_F(AutorizacaoServidor, AcessoTotalTemTudo)
{
    const struct
    {
        const char* caso;
        bool adm;       // full access in the token
        bool grupo;     // a full-access group for every company
    } casos[] = {
        {"acesso total do usuário", true, false},
        {"grupo de acesso total sem empresa", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TClientConnectionRest conn;
        const QString uid = entrar(conn, c.adm);
        // The group is stored before dm is built, so the first load already has it and no
        // notification is needed.
        if (c.grupo)
            agrupar(uid, QString(), true);
        TDmAutorizacao dm;
        // FullAccess reports the user's own flag, not the group's: the second case expects false
        // here, yet HasPermission is true even for emp-z, a company no row names.
        EXPECT_EQ(dm.FullAccess(), c.adm);
        for (const QString& d : {DireitoGrupos, OutroDireito}) {
            EXPECT_TRUE(dm.HasPermission(d, u"emp-z"_s));
            EXPECT_TRUE(dm.PermissaoEmTodasEmpresas(d));
        }
        TClientDataSet ds;
        EXPECT_TRUE(recusaDe([&] { abrirGrupos(conn, ds); }).isEmpty());
        EXPECT_TRUE(recusaDe([&] { novoGrupo(conn); }).isEmpty());
    }
}

TEST_F(AutorizacaoServidor, OServicoDoProcessoFicaNoRegistro)
{
    TClientConnectionRest conn;
    entrar(conn, true);
    TDmAutorizacao& dm = DmAutorizacao();
    EXPECT_EQ(&DmAutorizacao(), &dm);
    const auto intf = TAppRegistry::Instance().Get<IAutorizacao>();
    EXPECT_EQ(intf.get(), static_cast<IAutorizacao*>(&dm));
    EXPECT_TRUE(intf->HasPermission(OutroDireito, u"emp-a"_s));
    EXPECT_NO_THROW(intf->CheckPermission(OutroDireito, u"emp-a"_s));
    // This ends the module's life, so dm must not be used below; its registry entry has to go with
    // it.
    LiberarDmAutorizacao();
    EXPECT_EQ(TAppRegistry::Instance().TryGet<IAutorizacao>(), nullptr);
}

// The access groups in the menu, and a tool anyone may use.
class TModuloMenu : public TVisualModule
{
public:
    TModuloMenu(const QString& id, const QString& categoria, const QString& titulo, bool requerPermissao)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
        SetRequirePermission(requerPermissao);
    }
};

// The menus a user gets: the module registry and the permission sets as the program builds them
// after login, over the rights the server holds for the user.
class MenuServidor : public AutorizacaoServidor
{
protected:
    void SetUp() override
    {
        AutorizacaoServidor::SetUp();
        if (IsSkipped())
            return;
        m_empresaAntes = GetParamManager().CompanyID();
        GetParamManager().SetCompanyID(u"emp-a"_s);
        m_params.RegisterParam(TTemaDX::NomeParametro(), QString(), TParamSystemScope::ssGlobal,
                               TParamPersistenceScope::psSession);
        // The registry takes a shared_ptr, but m_sets belongs to the fixture, so the deleter does
        // nothing. TearDown has to remove the entry before the fixture is destroyed.
        TAppRegistry::Instance().Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&m_sets, [](IModulePermissionSets*) {}), true);
        // DmAutorizacao() is called when a message arrives, not here. Registering a set can
        // therefore build the module, which is why the tests log in before registrarModulos.
        m_sets.SetReceptorMensagens([](const QString& linha) { DmAutorizacao().AddPermissionMessage(linha); });
        ModuleManager().Clear();
    }
    void TearDown() override
    {
        // TearDown also runs for skipped tests. In those SetUp never saved the company, and
        // restoring it would put an empty value in the global manager.
        if (!IsSkipped()) {
            ModuleManager().Clear();
            TAppRegistry::Instance().Remove<IModulePermissionSets>();
            GetParamManager().SetCompanyID(m_empresaAntes);
        }
        LiberarDmAutorizacao();
    }

    void registrarModulos()
    {
        // The set is registered before the module with the same id so that the module can find it:
        // the test reads the export id back from the module, though it is given to the set alone.
        auto set = std::make_unique<TVisualModulePermission>(DireitoGrupos, u"&Permissões de Acesso"_s);
        set->SetExportarPermissionID(u"{5ACAABFA-94CE-4F5C-A9E4-A148A7A33AED}"_s);
        m_sets.RegisterModulePermissions(std::move(set));
        ModuleManager().RegisterModule(
            TModule::Criar<TModuloMenu>(DireitoGrupos, u"F&uncionários"_s, u"&Permissões de Acesso"_s, true));
        ModuleManager().RegisterModule(
            TModule::Criar<TModuloMenu>(AlterarSenha, u"F&erramentas"_s, u"&Alterar Senha"_s, false));
    }

    // "category/entry" of every module entry of freshly built menus.
    QStringList menus()
    {
        // Building a new factory on each call makes the result follow the rights and company of
        // the moment. ModuloComPermissao is the filter that leaves out modules the user has no
        // right to.
        TExpressBarsFactory factory(ModuleManager(), m_params);
        factory.OnModuloDisponivel = &TExpressBarsFactory::ModuloComPermissao;
        factory.SetCategoryItems(TExpressBarsFactory::CategoriasMenu());
        QWidget janela;
        QStringList r;
        for (const QAction* categoria : factory.CreateMenu(&janela)->MainMenu()->actions())
            if (categoria->menu())
                for (const QAction* item : categoria->menu()->actions())
                    if (item->property("ZinvoModulo").isValid())
                        r << categoria->menu()->title() + u'/' + item->text();
        return r;
    }

    TModulePermissionManager m_sets;
    TParamManager m_params;
    QVariant m_empresaAntes;
};

TEST_F(MenuServidor, SemDireitoNemMenuNemDadosEOsDireitosVoltamComOAvisoDoServidor)
{
    TClientConnectionRest conn;
    const QString uid = entrar(conn, false);
    registrarModulos();
    // The modules found their sets; a module without a permission is granted to everyone.
    auto* grupos = dynamic_cast<TVisualModule*>(ModuleManager().FindModule(DireitoGrupos));
    ASSERT_NE(grupos, nullptr);
    EXPECT_EQ(grupos->ExportarPermissionID(), u"{5ACAABFA-94CE-4F5C-A9E4-A148A7A33AED}"_s);
    EXPECT_TRUE(DmAutorizacao().HasPermission(AlterarSenha, QString()));
    EXPECT_EQ(menus(), QStringList{u"F&erramentas/&Alterar Senha"_s});
    TClientDataSet ds;
    EXPECT_EQ(recusaDe([&] { abrirGrupos(conn, ds); }), Recusa);

    // An administrator puts the user in a group elsewhere; the server's notice names the members'
    // provider, and the rights follow.
    agrupar(uid, u"emp-a"_s, false, {DireitoGrupos});
    // The membership is stored, but the module still answers from the rows it loaded earlier, so
    // the menu has not changed yet.
    EXPECT_EQ(menus(), QStringList{u"F&erramentas/&Alterar Senha"_s});
    TRefresher::Instance().Refresh(u"dspUsuarioPorGrupo"_s);
    EXPECT_EQ(menus(), (QStringList{u"F&uncionários/&Permissões de Acesso"_s, u"F&erramentas/&Alterar Senha"_s}));
    EXPECT_TRUE(recusaDe([&] { abrirGrupos(conn, ds); }).isEmpty());

    // The right is the company's: in another company the entry goes away again.
    GetParamManager().SetCompanyID(u"emp-b"_s);
    // The loaded row names emp-a and is checked against the current company, so changing the
    // company is enough and no refresh is sent.
    EXPECT_EQ(menus(), QStringList{u"F&erramentas/&Alterar Senha"_s});
}

TEST_F(MenuServidor, AcessoTotalVeTudo)
{
    TClientConnectionRest conn;
    entrar(conn, true);
    registrarModulos();
    EXPECT_EQ(menus(), (QStringList{u"F&uncionários/&Permissões de Acesso"_s, u"F&erramentas/&Alterar Senha"_s}));
    TClientDataSet ds;
    EXPECT_TRUE(recusaDe([&] { abrirGrupos(conn, ds); }).isEmpty());
}

} // namespace

#endif
