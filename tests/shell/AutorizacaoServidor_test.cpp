#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"

#include "data/AppRegistry.h"
#include "data/NotificationService.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ClientConnectionRest.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The module id of the access groups: the server guards reading the groups with it, and saving
// them with full access.
const QString DireitoGrupos = u"{35EDD3ED-F380-41FF-B97B-9872FC365D66}"_s;
const QString OutroDireito = u"{5626DBAE-27C3-41C8-A56F-EACD48BD7671}"_s;
const QByteArray Senha = "senha-direitos-1";
const QString Recusa = u"Você não tem permissão para executar esta tarefa."_s;

QString marca(const QString& prefixo)
{
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    static int n = 0;
    return prefixo + u'_' + run + u'_' + QString::number(++n);
}

class AutorizacaoServidor : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (PgTestCluster::instance().available())
            LocalTestServer::instance().server().createCustomer(u"direitos"_s);
    }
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
        for (const QString& d : direitos)
            text += "INSERT INTO direito (direito_id, grupo_usuario_id) VALUES (lower('" + d.mid(1, 36).toUtf8() + "'), '" + g + "'); ";
        text += "INSERT INTO usuario_por_grupo (usuario_id, grupo_usuario_id, empresa_id) VALUES ('" + usuario.toUtf8() +
                "', '" + g + "', " + (empresa.isEmpty() ? QByteArray("NULL") : "'" + empresa.toUtf8() + "'") + ")";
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
        if (c.grupo)
            agrupar(uid, QString(), true);
        TDmAutorizacao dm;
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
    LiberarDmAutorizacao();
    EXPECT_EQ(TAppRegistry::Instance().TryGet<IAutorizacao>(), nullptr);
}

} // namespace

#endif
