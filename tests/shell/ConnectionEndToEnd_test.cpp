#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"
#include "ServerDatabase.h"

#include "platform/DataPacket.h"
#include "shell/ApplyDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ConnectionExceptions.h"
#include "shell/ErroConexaoHandlerIntf.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One inserted person as the client dataset would send it.
class TNovaPessoa : public IApplyDataSet
{
public:
    explicit TNovaPessoa(QString nome) : nome(std::move(nome)) {}
    QString ProviderName() const override { return u"dspPessoaTeste"_s; }
    bool Active() const override { return true; }
    void CheckBrowseMode() override {}
    QList<IApplyDataSet*> Dependencies() const override { return {}; }
    int DetailsCount() const override { return 0; }
    IApplyDataSet* GetDetail(int) const override { return nullptr; }
    int ChangeCount() const override { return merged ? 0 : 1; }
    QByteArray Delta() const override
    {
        TDeltaPacket d;
        TPacketField f;
        f.name = u"NOME"_s;
        f.dataType = TFieldType::ftString;
        f.size = 100;
        d.fields = {f};
        TDeltaRow row;
        row.status = TUpdateStatus::usInserted;
        row.newValues = {TDeltaValue{true, nome}};
        d.rows = {row};
        return encodeDelta(d);
    }
    void DoBeforeMasterApplyUpdates() override {}
    void DoAfterMasterApplyUpdates() override {}
    void DoBeforeApplyUpdates(QByteArray&) override {}
    void DoAfterApplyUpdates(const QByteArray&) override { merged = true; }
    void Reconcile(const QByteArray& r) override { reconcile = r; }

    QString nome;
    bool merged = false;
    QByteArray reconcile;
};

int contarPorNome(TClientConnectionRest& conn, const QString& nome)
{
    int count = -1;
    QByteArray data;
    conn.GetRecords(u"dspPessoaTeste"_s, -1, count, 0, {}, {}, u"(#NOME# = '"_s + nome + u"')"_s, data);
    const TDataPacket p = decodeDataPacket(data);
    EXPECT_EQ(qsizetype(p.rows.size()), count);
    return count;
}

TEST(ConnectionEndToEnd, LoginGetRecordsApply)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    LocalTestServer& server = LocalTestServer::instance();
    TClientConnectionRest conn;
    conn.SetEmissor(server.server().settings().issuer);
    conn.ConfigurarConexao(server.address());
    EXPECT_FALSE(conn.ConfiguracaoTransporte().https);

    EXPECT_THROW(conn.Login(u"demo"_s, u"errada"_s), ELoginError);
    conn.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));
    EXPECT_EQ(conn.UsuarioID(), server.demoUserId());
    EXPECT_EQ(conn.Schema(), u"demo"_s);

    const QString nome = u"Cliente ponta a ponta "_s + QString::number(QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(contarPorNome(conn, nome), 0);
    TNovaPessoa pessoa(nome);
    EXPECT_EQ(conn.ApplyCDS({&pessoa}, 0), 0);
    EXPECT_TRUE(pessoa.merged);
    EXPECT_EQ(contarPorNome(conn, nome), 1);

    // A refused WHERE text reaches the user as the server's validation message.
    int count = 0;
    QByteArray data;
    EXPECT_THROW(conn.GetRecords(u"dspPessoaTeste"_s, -1, count, 0, {}, {}, u"1=1; DROP TABLE pessoa_teste"_s, data),
                 EValidationError);

    TDadosAtualizacao d;
    conn.VerificarAtualizacao(u"1.0.0.0"_s, d);
    EXPECT_FALSE(d.Atualizado);
    EXPECT_EQ(d.URLDownload, u"https://example.invalid/setup.exe"_s);
}

// The connection-error dialog answered "Tentar novamente" once the database is back.
class THandlerBancoVolta : public IErroConexaoHandler
{
public:
    void TratarErro(int status, const QString&) override
    {
        statuses.append(status);
        voltar();
    }
    std::function<void()> voltar;
    QList<int> statuses;
};

// The server's database goes away while a clerk works: the list and the save ask to try again,
// and after the database is back they go on, the new row saved once.
TEST(ConnectionEndToEnd, BancoForaDoServidorPedeParaTentarDeNovoEGravaUmaVez)
{
    if (!PgTestCluster::instance().available())
        GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
    LocalTestServer& server = LocalTestServer::instance();
    const QByteArray aplicacao = "zinvo-cliente-banco-fora";
    const auto irmao = server.sibling([&](TServerSettings& s) { s.connInfo += " application_name=" + aplicacao; });
    TClientConnectionRest conn;
    conn.SetEmissor(server.server().settings().issuer);
    conn.ConfigurarConexao(irmao->address());
    conn.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));

    PgTestCluster& cluster = PgTestCluster::instance();
    const QByteArray papel = TServerDatabase::requestRole();
    struct TVolta
    {
        PgTestCluster& cluster;
        QByteArray papel;
        void operator()() const { cluster.execute("ALTER ROLE " + papel + " LOGIN"); }
        ~TVolta() { (*this)(); }
    } volta{cluster, papel};
    const auto derrubar = [&] {
        cluster.execute("ALTER ROLE " + papel + " NOLOGIN");
        cluster.execute("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE application_name = '" +
                        aplicacao + "'");
    };
    auto handler = std::make_shared<THandlerBancoVolta>();
    handler->voltar = [&volta] { volta(); };
    conn.SetErroConexaoHandler(handler);

    const QString nome = u"Banco fora "_s + QString::number(QDateTime::currentMSecsSinceEpoch());
    derrubar();
    EXPECT_EQ(contarPorNome(conn, nome), 0);
    EXPECT_EQ(handler->statuses, QList<int>{503});

    TNovaPessoa pessoa(nome);
    derrubar();
    EXPECT_EQ(conn.ApplyCDS({&pessoa}, 0), 0);
    EXPECT_TRUE(pessoa.merged);
    EXPECT_EQ(handler->statuses, (QList<int>{503, 503}));
    EXPECT_EQ(contarPorNome(conn, nome), 1);
}

} // namespace

#endif
