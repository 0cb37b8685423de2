/*
 * End-to-end tests that drive client datasets through a real connection to a local test server and
 * its PostgreSQL database. A typical test opens a dataset through a provider, changes it in
 * memory, sends the changes with TApplyClientDataSet::Aplicar, and then checks the result with a
 * fresh query or direct SQL. Direct SQL bypasses the server, so it can prepare rows and check what
 * was stored independently of the code under test. The tests share one server and one database,
 * and tell their rows apart by names built from a per-run marker. Beyond the plain round trip,
 * they cover a refused apply, a lost answer, owner data passed between hooks, and change events.
 */
#ifdef ZINVO_HAS_LOCAL_SERVER

#include "LocalTestServer.h"

#include "data/RESTParams.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "platform/HttpClient.h"
#include "shell/ApplyClientDataSet.h"
#include "shell/ClientConnectionRest.h"
#include "shell/ErroConexaoHandlerIntf.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Names unique to one run of the program, so the rows of earlier runs never match.
QString marcaDaExecucao(const QString& prefixo)
{
    // Being static, the suffix is computed on the first call and then shared by every test in the
    // process; the prefix is what keeps one test's rows apart from another's.
    static const QString run = QString::number(QDateTime::currentMSecsSinceEpoch(), 36);
    return prefixo + u'_' + run;
}

class ClientDataSetEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no connection is tried without the database, and the
        // test body does not run.
        if (!PgTestCluster::instance().available())
            GTEST_SKIP() << PgTestCluster::instance().error().toStdString();
        conectar(conn);
    }

    // Static and taking the connection as an argument, so a test can configure its own connection
    // first, as the lost-answer test does with its transport. Login comes last because it needs
    // the issuer and address set before it.
    static void conectar(TClientConnectionRest& c)
    {
        LocalTestServer& server = LocalTestServer::instance();
        c.SetEmissor(server.server().settings().issuer);
        c.ConfigurarConexao(server.address());
        c.Login(u"demo"_s, QString::fromLatin1(LocalTestServer::demoPassword));
    }

    // Rows written straight into the customer's schema, past the server.
    static void sql(const QByteArray& text)
    {
        // The search_path belongs to this one session, so it is sent together with the text, which
        // can then name tables without a schema.
        auto db = PgTestCluster::instance().connect();
        PgTestCluster::exec(db.get(), "SET search_path TO demo; " + text);
    }
    // The argument starts with the table name, because it is appended right after the schema
    // prefix: "param WHERE ..." becomes "demo.param WHERE ...".
    static int contar(const QByteArray& where)
    {
        auto db = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(db.get(), "SELECT count(*) FROM demo." + where);
        return QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
    }

    void abrir(TClientDataSet& ds, const QString& provider, const QString& where, int count = -1,
               const QVariantList& params = {})
    {
        // A record count is never -2, so the comparison below fails if GetRecords leaves recs
        // untouched.
        int recs = -2;
        QByteArray data;
        conn.GetRecords(provider, count, recs, 0, {}, params, where, data);
        ds.setProviderName(provider);
        ds.setData(data);
        EXPECT_EQ(recs, ds.RecordCount());
    }

    // Opens the provider's (empty) rows named nome and appends one with that name.
    void novoRegistro(TClientDataSet& ds, const QString& provider, const QString& nome)
    {
        abrir(ds, provider, u"#NOME# = '"_s + nome + u"'"_s);
        ds.Append();
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        ds.Post();
    }

    // Leaves the cursor at the end of the dataset; callers must move it again before reading
    // fields.
    static QStringList valores(TClientDataSet& ds, const QString& campo)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(campo).AsString();
        return r;
    }

    // googletest builds a new fixture object for each test, so every test logs in with a fresh
    // connection.
    TClientConnectionRest conn;
};

TEST_F(ClientDataSetEndToEnd, GetRecordsComParametrosWhereELimite)
{
    const QString usuario = marcaDaExecucao(u"u"_s);
    // Inserted from e down to a, so the ascending names expected below cannot come from insertion
    // order.
    for (char c : QByteArray("edcba"))
        sql("INSERT INTO param (nome, usuario_id, valor) VALUES ('e2e_" + QByteArray(1, c) + "', '" + usuario.toUtf8() +
            "', 'v')");
    // Same user but a name outside 'e2e%', so it shows up in the results if the where text is
    // ignored.
    sql("INSERT INTO param (nome, usuario_id, valor) VALUES ('outro', '" + usuario.toUtf8() + "', 'v')");
    TParams params;
    params.CreateParam(TFieldType::ftString, u"USUARIO_ID"_s, TParamType::ptInput).Value = usuario;
    const QVariantList packed = TRESTParams::PackageParams(params);

    const struct
    {
        // With five matching rows, 3 returns the first three, -1 returns all five, and 0 returns
        // none.
        int count;
        QStringList nomes;
    } casos[] = {
        {3, {u"e2e_a"_s, u"e2e_b"_s, u"e2e_c"_s}},
        {-1, {u"e2e_a"_s, u"e2e_b"_s, u"e2e_c"_s, u"e2e_d"_s, u"e2e_e"_s}},
        {0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.count);
        TClientDataSet ds;
        abrir(ds, u"dspParamUsuario"_s, u"#NOME# LIKE 'e2e%'"_s, c.count, packed);
        EXPECT_EQ(valores(ds, u"NOME"_s), c.nomes);
    }
    // Another user's rows never come: the parameter is bound, not pasted.
    TParams outro;
    // Pasted into quotes, this value would close the literal and add a condition true for every
    // row. Bound, it is one long string equal to no usuario_id, hence zero records.
    outro.CreateParam(TFieldType::ftString, u"USUARIO_ID"_s, TParamType::ptInput).Value = QString(usuario + u"' OR '1'='1"_s);
    TClientDataSet ds;
    abrir(ds, u"dspParamUsuario"_s, {}, -1, TRESTParams::PackageParams(outro));
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(ClientDataSetEndToEnd, EdicaoInclusaoExclusaoVoltamNaBusca)
{
    const QString m = marcaDaExecucao(u"ed"_s);
    sql("INSERT INTO pessoa_teste (nome) VALUES ('" + m.toUtf8() + " 1'), ('" + m.toUtf8() + " 2')");
    const QString where = u"#NOME# LIKE '"_s + m + u"%'"_s;
    TClientDataSet ds;
    abrir(ds, u"dspPessoaTeste"_s, where);
    ASSERT_EQ(ds.RecordCount(), 2);

    // No change: nothing to send, and the dataset stays as it was.
    EXPECT_EQ(TApplyClientDataSet::Aplicar(conn, {&ds}, 0), 0);

    // The where text has no ORDER BY, and the result does not depend on one: whichever row comes
    // first is renamed and the other is deleted.
    ds.First();
    ds.Edit();
    ds.FieldByName(u"NOME"_s).setAsString(m + u" 1 editado"_s);
    ds.FieldByName(u"LIMITE_CREDITO"_s).setAsCurrency(Currency::fromCents(123456));
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"NOME"_s).setAsString(m + u" 3 novo"_s);
    // right(14) returns the whole string when it is shorter, so the value still carries the run
    // marker and differs between runs.
    ds.FieldByName(u"CPF_CNPJ"_s).setAsString(m.right(14));
    ds.Post();
    // One edit, one deletion and one insertion.
    ASSERT_EQ(ds.ChangeCount(), 3);

    EXPECT_EQ(TApplyClientDataSet::Aplicar(conn, {&ds}, 0), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);

    TClientDataSet depois;
    // The order matters here, since the checks below go by position: "1 editado" sorts before "3
    // novo".
    abrir(depois, u"dspPessoaTeste"_s, where + u" ORDER BY #NOME#"_s);
    EXPECT_EQ(valores(depois, u"NOME"_s), (QStringList{m + u" 1 editado"_s, m + u" 3 novo"_s}));
    depois.First();
    EXPECT_EQ(depois.FieldByName(u"LIMITE_CREDITO"_s).AsCurrency(), Currency::fromCents(123456));
    depois.Next();
    EXPECT_EQ(depois.FieldByName(u"CPF_CNPJ"_s).AsString(), m.right(14));
    // The test never fills this key on the new row, so a value here was assigned while storing it.
    EXPECT_FALSE(depois.FieldByName(u"PESSOA_ID"_s).IsNull());
}

TEST_F(ClientDataSetEndToEnd, FalhaNaoAplicaNadaEOsDoisGuardamAsAlteracoes)
{
    const QString m = marcaDaExecucao(u"falha"_s);
    // The last 12 characters keep the run marker, so the unique constraint can only clash with the
    // row inserted here.
    const QByteArray cpf = m.right(12).toUtf8();
    sql("INSERT INTO pessoa_teste (nome, cpf_cnpj) VALUES ('" + m.toUtf8() + " a', '" + cpf + "'), ('" + m.toUtf8() + " b', NULL)");

    TClientDataSet params;
    abrir(params, u"dspParam"_s, u"#NOME# = '"_s + m + u"'"_s);
    params.Append();
    params.FieldByName(u"NOME"_s).setAsString(m);
    params.FieldByName(u"VALOR"_s).setAsString(u"novo"_s);
    params.Post();

    TClientDataSet pessoas;
    abrir(pessoas, u"dspPessoaTeste"_s, u"#NOME# LIKE '"_s + m + u"%' ORDER BY #NOME#"_s);
    ASSERT_EQ(pessoas.RecordCount(), 2);
    // Sorted by name, the last row is " b", the one stored with a NULL cpf_cnpj.
    pessoas.Last();
    pessoas.Edit();
    pessoas.FieldByName(u"CPF_CNPJ"_s).setAsString(QString::fromUtf8(cpf)); // the other person's
    pessoas.Post();

    struct Recusa
    {
        QString message, context, nome;
        TUpdateKind kind;
    };
    QList<Recusa> recusas;
    int recusasParam = 0;
    // The arguments are references, so the handler copies out what the checks need. With raSkip
    // the refused change stays pending, which is why ChangeCount is still 1 afterwards.
    pessoas.OnReconcileError = [&](TClientDataSet& rd, EReconcileError& e, TUpdateKind kind, TReconcileAction& action) {
        recusas.append({e.message(), e.Context(), rd.FieldByName(u"NOME"_s).AsString(), kind});
        action = TReconcileAction::raSkip;
    };
    params.OnReconcileError = [&](TClientDataSet&, EReconcileError&, TUpdateKind, TReconcileAction&) { ++recusasParam; };

    EXPECT_EQ(TApplyClientDataSet::Aplicar(conn, {&params, &pessoas}, -1), 1);
    ASSERT_EQ(recusas.size(), 1);
    EXPECT_EQ(recusas[0].kind, TUpdateKind::ukModify);
    EXPECT_EQ(recusas[0].message, u"duplicate key value violates unique constraint \"pessoa_unq_cpf_cnpj\""_s);
    EXPECT_EQ(recusas[0].context, u"SQLSTATE 23505; constraint pessoa_unq_cpf_cnpj"_s);
    EXPECT_EQ(recusas[0].nome, m + u" b"_s);
    EXPECT_EQ(recusasParam, 0);
    EXPECT_EQ(params.ChangeCount(), 1);
    EXPECT_EQ(pessoas.ChangeCount(), 1);
    // The params insert had no error of its own, yet it is not stored either: one refusal undoes
    // the whole apply across both datasets.
    EXPECT_EQ(contar("param WHERE nome = '" + m.toUtf8() + "'"), 0);
    EXPECT_EQ(contar("pessoa_teste WHERE nome LIKE '" + m.toUtf8() + "%' AND cpf_cnpj IS NOT NULL"), 1);

    // Corrected, the same changes go through, both datasets at once.
    pessoas.Last();
    pessoas.Edit();
    // Replacing the first character is enough to end the clash: "lha_x" would become "9ha_x".
    pessoas.FieldByName(u"CPF_CNPJ"_s).setAsString(QString::fromUtf8(cpf).replace(0, 1, u'9'));
    pessoas.Post();
    EXPECT_EQ(TApplyClientDataSet::Aplicar(conn, {&params, &pessoas}, -1), 0);
    EXPECT_EQ(params.ChangeCount(), 0);
    EXPECT_EQ(pessoas.ChangeCount(), 0);
    EXPECT_EQ(contar("param WHERE nome = '" + m.toUtf8() + "'"), 1);
    EXPECT_EQ(contar("pessoa_teste WHERE nome LIKE '" + m.toUtf8() + "%' AND cpf_cnpj IS NOT NULL"), 2);
}

// The real transport, except that the answer of the first apply is lost after the server has
// committed it.
class TRespostaPerdida : public IHttpTransport
{
public:
    explicit TRespostaPerdida(const THttpClientConfig& c) : m_http(c) {}
    THttpResponse Post(const QByteArray& path, const QByteArray& body, const THttpHeaders& headers) override
    {
        // The real post must come before the throw, so that the server has already processed the
        // request when the client sees a failure.
        THttpResponse r = m_http.Post(path, body, headers);
        // The short circuit counts only ApplyDeltas posts: the first makes applies 1 and throws,
        // the second makes it 2 and returns normally. Login and reads pass through uncounted.
        if (path.endsWith("/ApplyDeltas") && ++applies == 1)
            throw EHttpError(u"Falha na comunicação: conexão reiniciada"_s, 0, "Connection reset by peer");
        return r;
    }
    // Shared by all instances, because the factory creates the transports and the test holds none
    // of them. It must be reset before each use.
    inline static int applies = 0;

private:
    THttpClient m_http;
};

// Returning without throwing lets the client try again; the count shows how often it was
// consulted.
class TTentarDeNovo : public IErroConexaoHandler
{
public:
    void TratarErro(int, const QString&) override { ++vezes; }
    int vezes = 0;
};

TEST_F(ClientDataSetEndToEnd, RepeticaoComAMesmaChaveNaoDuplica)
{
    TClientConnectionRest c;
    TRespostaPerdida::applies = 0;
    // Set before conectar, so the connection already has this transport when it logs in.
    c.SetTransportFactory([](const THttpClientConfig& cfg) { return std::make_shared<TRespostaPerdida>(cfg); });
    auto handler = std::make_shared<TTentarDeNovo>();
    c.SetErroConexaoHandler(handler);
    conectar(c);

    const QString m = marcaDaExecucao(u"repete"_s);
    TClientDataSet ds;
    // Opened through the fixture's conn; only the apply below goes through c and its failing
    // transport.
    novoRegistro(ds, u"dspParam"_s, m);
    int depoisDoApply = 0;
    ds.AfterApplyUpdates = [&](TClientDataSet&, QVariant&) { ++depoisDoApply; };

    EXPECT_EQ(TApplyClientDataSet::Aplicar(c, {&ds}, 0), 0);
    EXPECT_EQ(TRespostaPerdida::applies, 2);
    EXPECT_EQ(handler->vezes, 1);
    // The hook runs once per apply, not once per post, although two posts were sent.
    EXPECT_EQ(depoisDoApply, 1);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(contar("param WHERE nome = '" + m.toUtf8() + "'"), 1);
}

TEST_F(ClientDataSetEndToEnd, DadosDoDonoVoltamAoGanchoDepoisDoApply)
{
    const QString m = marcaDaExecucao(u"dono"_s);
    TClientDataSet ds;
    novoRegistro(ds, u"dspParam"_s, m);
    const QVariantMap enviado{{u"tela"_s, u"Pessoas"_s}, {u"versao"_s, 3}};
    // The map leaves through the dados argument of this hook and is expected back in the
    // AfterApplyUpdates one, with text and number intact.
    ds.BeforeApplyUpdates = [&](TClientDataSet&, QVariant& dados) { dados = enviado; };
    QVariant recebido;
    ds.AfterApplyUpdates = [&](TClientDataSet&, QVariant& dados) { recebido = dados; };
    EXPECT_EQ(TApplyClientDataSet::Aplicar(conn, {&ds}, 0), 0);
    EXPECT_EQ(recebido.toMap().value(u"tela"_s).toString(), u"Pessoas"_s);
    EXPECT_EQ(recebido.toMap().value(u"versao"_s).toInt(), 3);
}

TEST_F(ClientDataSetEndToEnd, AvisoDeAlteracaoChegaSoAoSchemaDoToken)
{
    LocalTestServer& server = LocalTestServer::instance();
    // since_time 0 would mean "from now on": start at 1 when nothing was published yet.
    const qint64 antes = std::max<qint64>(server.server().events().position(), 1);
    const QString m = marcaDaExecucao(u"aviso"_s);
    TClientDataSet params, pessoas;
    novoRegistro(params, u"dspParam"_s, m);
    novoRegistro(pessoas, u"dspPessoaTeste"_s, m);
    // The position was read before this apply, so its event falls inside the polled range. The
    // dataset order also matters: the event lists the providers as "dspPessoaTeste,dspParam".
    ASSERT_EQ(TApplyClientDataSet::Aplicar(conn, {&pessoas, &params}, 0), 0);

    const QByteArray token = server.demoToken();
    const httplib::Headers h{{"Authorization", "Bearer " + token.toStdString()}};
    auto poll = [&](const std::string& category) {
        return server.client().Get(("/events?timeout=2&category=" + category + "&since_time=" + std::to_string(antes)).c_str(), h);
    };
    auto r = poll("demo");
    // The result holds no response if the request itself failed, so this must be asserted before r
    // is dereferenced.
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    const json j = json::parse(r->body);
    bool achou = false;
    // Other events may share the range, so the loop searches for the expected one while requiring
    // that each belongs to "demo".
    for (const json& e : j["events"]) {
        EXPECT_EQ(e["category"], "demo");
        if (e["data"]["Providers"] == "dspPessoaTeste,dspParam") {
            achou = true;
            EXPECT_EQ(e["data"]["UserID"], server.demoUserId().toStdString());
        }
    }
    EXPECT_TRUE(achou) << r->body;

    r = poll("outra");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    EXPECT_EQ(json::parse(r->body)["error"], "Categoria não permitida.");

    // The other customer's token sees none of it.
    const httplib::Headers outro{{"Authorization", "Bearer " + server.otherToken().toStdString()}};
    // This token may read "outra", so the answer is 200 with an empty list, unlike the 403 above.
    r = server.client().Get(("/events?timeout=0&category=outra&since_time=" + std::to_string(antes)).c_str(), outro);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200);
    EXPECT_TRUE(json::parse(r->body)["events"].empty()) << r->body;
}

} // namespace

#endif
