/*
 * Runs settings, change notices and the table cache through real REST connections to a local
 * server backed by a PostgreSQL test cluster; it is compiled only when ZINVO_HAS_LOCAL_SERVER is
 * defined. Values written by one client are read back by others and by direct SQL, a change by one
 * user travels through the poll to another user's dataset, and a cached table is fetched again
 * only after it changes on the server. Names and ids are derived from the clock so that reruns do
 * not collide. Connections are lent to datasets without ownership and must outlive them.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "ConexaoLocalTestSupport.h"
#include "LocalTestServer.h"

#include "data/ControleCache.h"
#include "data/DataSetParams.h"
#include "data/ParamDataClient.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/Refresher.h"
#include "data/ValidationError.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/Notificacoes.h"
#include "support/Aguardar.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Used both to create the second user and to log in as that user.
const QByteArray OutroUsuarioSenha = QByteArrayLiteral("senha-de-teste-3");

// Unique to one run of the program, so rows of earlier runs never match.
QString marca()
{
    // Computed on the first call and then fixed, so a parameter name built by one client matches
    // the one built by another or by a query.
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    return run;
}

int novoId()
{
    // The remainder keeps the seed below 1,000,000,000, which fits an int. A clock of
    // 1,700,000,123,456 gives 123,456, so the first id is 123,457 and later calls count up from
    // there.
    static int proximo = int(QDateTime::currentMSecsSinceEpoch() % 1000000000);
    return ++proximo;
}

// Counts the fetches a dataset makes through a real connection.
class TConexaoContada : public IClientConnection
{
public:
    // Keeps only a reference: the wrapped connection must outlive this object.
    explicit TConexaoContada(IClientConnection& c) : m_c(c) {}
    int ApplyCDS(const QList<IApplyDataSet*>& d, int m) override { return m_c.ApplyCDS(d, m); }
    void GetRecords(const QString& p, int n, int& r, int o, const QString& c, const QVariantList& pa, const QString& w,
                    QByteArray& d) override
    {
        // Counted before forwarding, so a fetch that throws is counted too. Applied changes and
        // single-row requests pass through uncounted.
        ++buscas;
        m_c.GetRecords(p, n, r, o, c, pa, w, d);
    }
    void RowRequest(const QString& p, const QByteArray& r, int t, const QString& w, QByteArray& d) override
    {
        m_c.RowRequest(p, r, t, w, d);
    }
    QString Schema() const override { return m_c.Schema(); }
    int buscas = 0;

private:
    IClientConnection& m_c;
};

// Wraps a connection in a shared_ptr whose deleter does nothing, because the tests keep
// connections on the stack. The pointer does not extend the connection's life.
std::shared_ptr<IClientConnection> semPosse(IClientConnection& c) { return {&c, [](IClientConnection*) {}}; }

class ServicosEndToEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp, so the user below is not created and the test body does not
        // run when there is no cluster.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        // A second user of the same customer, for "another user's" changes.
        LocalTestServer::instance().server().createUser(u"demo-outro"_s, OutroUsuarioSenha, u"demo"_s, true);
    }

    static void conectar(TClientConnectionRest& c, const QString& usuario, const QByteArray& senha)
    {
        ConectarLocal(c, usuario, senha);
    }
    // This and conectarOutro take just the connection, which lets them be passed as the function
    // pointer TCliente expects.
    static void conectarDemo(TClientConnectionRest& c) { conectar(c, u"demo"_s, LocalTestServer::demoPassword); }
    static void conectarOutro(TClientConnectionRest& c) { conectar(c, u"demo-outro"_s, OutroUsuarioSenha); }

    static void sql(const QByteArray& text)
    {
        auto db = PgTestCluster::instance().connect();
        // Each call opens its own session, so the schema has to be chosen again together with the
        // statement.
        PgTestCluster::exec(db.get(), "SET search_path TO demo; " + text);
    }
    // Returns the first column when there is exactly one row. None or several give "<nenhuma>", so
    // comparing with a value also proves that the row is unique.
    static QByteArray valor(const QByteArray& query)
    {
        auto db = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(db.get(), "SET search_path TO demo; " + query);
        return PQntuples(r.get()) == 1 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray("<nenhuma>");
    }
};

// A client's settings over the server store of its own connection.
struct TCliente
{
    // Connects first, because the user id set on the manager is taken from the connection.
    TCliente(void (*conectar)(TClientConnectionRest&), const QString& empresa)
    {
        conectar(conexao);
        // The manager's way of saving: the dataset is applied with no errors tolerated, and a
        // non-zero result becomes an exception for whoever set the value.
        TDataSetParams::Registrar(manager, [this](TClientDataSet& ds) {
            if (TApplyClientDataSet::Aplicar(conexao, {&ds}, 0) != 0)
                throw EValidationError(u"parâmetro recusado pelo servidor"_s);
        });
        manager.SetCompanyID(empresa);
        manager.SetUserID(conexao.UsuarioID());
        // Two remote parameters with the same default, one per company and one per user; the run's
        // mark in the name keeps them apart from older rows.
        for (const auto& [nome, escopo] : {std::pair{u"E2E_EMP_"_s, TParamSystemScope::ssCompany},
                                            {u"E2E_USR_"_s, TParamSystemScope::ssUser}})
            manager.RegisterParam(nome + marca(), u"padrão"_s, escopo, TParamPersistenceScope::psRemote);
        // Points the remote store's dataset at this client's own connection, so each client reads
        // and writes as its own user.
        static_cast<TDataSetParams*>(manager.RemoteParams())->DmParamClient().cdsParam().setClientConnection(
            semPosse(conexao));
    }
    TParamItem& empresa() { return manager.ParamByName(u"E2E_EMP_"_s + marca()); }
    TParamItem& usuario() { return manager.ParamByName(u"E2E_USR_"_s + marca()); }

    // Declared before manager, so it is destroyed after it: the manager's store and save function
    // refer to this connection.
    TClientConnectionRest conexao;
    TParamManager manager;
};

TEST_F(ServicosEndToEnd, SettingsPerCompanyAndPerUserAreReadByOtherClients)
{
    const QString empresa = u"emp-"_s + marca();
    {
        // The writer lives only in this block. The clients created later therefore have to get
        // their values from the server.
        TCliente gravador(conectarDemo, empresa);
        EXPECT_EQ(gravador.empresa().AsString(), u"padrão"_s);
        gravador.empresa().SetValue(u"primeiro"_s);
        gravador.usuario().SetValue(u"primeiro"_s);
        // The rows just inserted are found and changed again.
        gravador.empresa().SetValue(u"da empresa"_s);
        gravador.usuario().SetValue(u"do usuário"_s);
        // A value of 1001 characters is refused, and the earlier one survives: the row read below
        // still holds "do usuário".
        EXPECT_THROW(gravador.usuario().SetValue(QString(1001, u'x')), EValidationError);
        // A refusal of the server reaches the caller as the user's message of the data module's
        // reconcile handling; the store keeps the change pending.
        try {
            // The text after "recusar:" is what must come back as the message. A try block is used
            // because the message is checked as well as the type.
            gravador.empresa().SetValue(u"recusar:Valor não aceito para esta empresa."_s);
            ADD_FAILURE() << "the server's refusal did not reach the caller";
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), u"Valor não aceito para esta empresa."_s);
        }
        // Only the refused change is left; the accepted ones before it are no longer pending.
        EXPECT_EQ(static_cast<TDataSetParams*>(gravador.manager.RemoteParams())->DataSet()->ChangeCount(), 1);
    }
    // In SQL, joining text with null gives null, so the column of the unused scope goes through
    // coalesce to become visible.
    const QByteArray nome = marca().toUtf8();
    // One row each, the scope not used left null.
    EXPECT_EQ(valor("SELECT empresa_id || '|' || coalesce(usuario_id, 'null') || '|' || valor FROM param "
                    "WHERE nome = 'E2E_EMP_" + nome + "'"),
              empresa.toUtf8() + "|null|da empresa");
    EXPECT_EQ(valor("SELECT coalesce(empresa_id, 'null') || '|' || valor FROM param WHERE nome = 'E2E_USR_" + nome + "'"),
              "null|do usuário");

    TCliente mesmoUsuario(conectarDemo, empresa);
    EXPECT_EQ(mesmoUsuario.empresa().AsString(), u"da empresa"_s);
    EXPECT_EQ(mesmoUsuario.usuario().AsString(), u"do usuário"_s);
    // No row exists for this other company, so the default is returned.
    EXPECT_EQ(mesmoUsuario.empresa().ValueByCompany(u"outra-empresa"_s), QVariant(u"padrão"_s));

    TCliente outroUsuario(conectarOutro, empresa);
    // Same company, different user: the company's value is shared, the user's own is not.
    EXPECT_EQ(outroUsuario.empresa().AsString(), u"da empresa"_s);
    EXPECT_EQ(outroUsuario.usuario().AsString(), u"padrão"_s);
    // The other user's own value is a row of its own.
    outroUsuario.usuario().SetValue(u"meu"_s);
    // Reads again from the store, so the check does not merely repeat a value this client already
    // held.
    mesmoUsuario.manager.Refresh();
    EXPECT_EQ(mesmoUsuario.usuario().AsString(), u"do usuário"_s);
}

// The smallest data module the refresher can work with: a class name and one dataset, which it
// does not own. The pointer must be set before the module is added.
class TModulo : public IRefreshDataModule
{
public:
    QString ClassName() const override { return u"TDmReferencia"_s; }
    QList<TQueryDataSet*> DataSets() const override { return {dataSet}; }
    TQueryDataSet* dataSet = nullptr;
};

// Follows one change from the writer's apply through the poll and the refresher's pending list to
// the reader's dataset, with the old value still showing until the timer fires.
TEST_F(ServicosEndToEnd, AnotherUsersChangeArrivesByTheNotificationPollAndRefreshesOnTheTimer)
{
    const int id = novoId();
    sql("INSERT INTO cache_referencia (referencia_id, nome) VALUES (" + QByteArray::number(id) + ", 'antes')");

    TClientConnectionRest leitor;
    conectarDemo(leitor);
    TQueryDataSet ds;
    ds.setName(u"cdsReferencia"_s);
    ds.setProviderName(u"dspCacheReferencia"_s);
    ds.setClientConnection(semPosse(leitor));
    // Limits the dataset to the row inserted above, so other rows in the table cannot affect the
    // check.
    ds.AddCondition(u"#REFERENCIA_ID# = %1"_s.arg(id));
    ds.Open();
    ASSERT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"antes"_s);

    TRefresher refresher;
    // The waits below last at most 15 seconds, so a one-minute interval lets the test see the
    // pending state before a tick clears it.
    ASSERT_EQ(refresher.Intervalo(), 60000);
    TNotificacoes::VincularRefresher(leitor, refresher);
    TModulo modulo;
    modulo.dataSet = &ds;
    refresher.Adicionar(&modulo);

    // Atomic, as the callback may run on another thread than the test's.
    std::atomic<int> recebidos = 0;
    TSondagemLocal notificacoes(u"demo"_s, LocalTestServer::demoPassword, u"demo"_s,
                                [&](const QString& providers, const QString& usuario) {
                                    ++recebidos;
                                    refresher.RefreshRecebido(providers, usuario);
                                });
    // Polling has to be under way before the change is made, or there may be no notice to wait
    // for.
    ASSERT_TRUE(notificacoes.Iniciada);

    // Logged in as the second user: the notice must count as someone else's change for the reader.
    TClientConnectionRest escritor;
    conectarOutro(escritor);
    TClientDataSet outro;
    int recs = 0;
    QByteArray data;
    // Loads the row through the same provider, so the edit below is applied as a change to an
    // existing row.
    escritor.GetRecords(u"dspCacheReferencia"_s, -1, recs, 0, {}, {}, u"#REFERENCIA_ID# = %1"_s.arg(id), data);
    outro.setProviderName(u"dspCacheReferencia"_s);
    outro.setData(data);
    outro.Edit();
    outro.FieldByName(u"NOME"_s).setAsString(u"depois"_s);
    outro.Post();
    ASSERT_EQ(TApplyClientDataSet::Aplicar(escritor, {&outro}, 0), 0);

    // Another user's notice waits for the timer.
    ASSERT_TRUE(Aguardar([&] { return !refresher.RefreshesPendentes().isEmpty(); }, 15000));
    // The pending entry must have come through the callback above, not by some other way.
    EXPECT_GT(recebidos, 0);
    // Exactly one entry for the provider, whatever the number of notices received.
    EXPECT_EQ(refresher.RefreshesPendentes(), QStringList{u"dspCacheReferencia"_s});
    EXPECT_EQ(ds.FieldByName(u"NOME"_s).AsString(), u"antes"_s);
    // The next tick, brought forward so the test need not wait a minute.
    refresher.SetIntervalo(50);
    // Waits for the value itself; the 15 seconds are only an upper limit.
    ASSERT_TRUE(Aguardar([&] { return ds.FieldByName(u"NOME"_s).AsString() == u"depois"_s; }, 15000));
    EXPECT_TRUE(refresher.RefreshesPendentes().isEmpty());
}

TEST_F(ServicosEndToEnd, CachedTableIsFetchedOnlyAfterAServerSideChange)
{
    // An empty cache folder for this test alone, so a file from an earlier run cannot satisfy the
    // first open.
    QTemporaryDir appData;
    const QByteArray antes = qgetenv("APPDATA");
    qputenv("APPDATA", appData.path().toUtf8());
    const int id = novoId();
    sql("INSERT INTO cache_referencia (referencia_id, nome) VALUES (" + QByteArray::number(id) + ", 'original')");

    TClientConnectionRest conexao;
    conectarDemo(conexao);
    TConexaoContada contada(conexao);
    // These hooks are static and shared by the whole program, so they are cleared at the end of
    // the test.
    TControleCache::VersaoAtual = [] { return u"e2e"_s; };
    // Asks the plain connection and not the counted one, and captures it by reference, so the hook
    // must not outlive it.
    TControleCache::UltimaAtualizacaoTabela = [&](const QString& t) { return conexao.UltimaAtualizacaoTabela(t); };
    // Every call starts with a new dataset, so its rows can come only from the cache file or from
    // a counted fetch.
    const auto abrir = [&] {
        TQueryDataSet ds;
        ds.setProviderName(u"dspCacheReferencia"_s);
        ds.setClientConnection(semPosse(contada));
        TControleCache::AbrirDataSet(ds, u"CACHE_REFERENCIA"_s);
        return ds.Lookup(u"REFERENCIA_ID"_s, id, u"NOME"_s).toString();
    };

    EXPECT_EQ(abrir(), u"original"_s);
    EXPECT_EQ(contada.buscas, 1);
    EXPECT_EQ(abrir(), u"original"_s);
    EXPECT_EQ(contada.buscas, 1) << "stamp unchanged: read from the file";

    // Changed by direct SQL and not through the server's apply, yet the next open has to notice
    // it.
    sql("UPDATE cache_referencia SET nome = 'alterado' WHERE referencia_id = " + QByteArray::number(id));
    EXPECT_EQ(abrir(), u"alterado"_s);
    EXPECT_EQ(contada.buscas, 2);
    EXPECT_EQ(abrir(), u"alterado"_s);
    // Still 2: the second fetch has renewed the file, so the new value is now read from there.
    EXPECT_EQ(contada.buscas, 2);

    TControleCache::VersaoAtual = {};
    TControleCache::UltimaAtualizacaoTabela = {};
    // A null value means the variable was not set before, which is different from set but empty,
    // so it is removed instead of written back.
    if (antes.isNull())
        qunsetenv("APPDATA");
    else
        qputenv("APPDATA", antes);
}

} // namespace

#endif
