/*
 * Runs a local server against a PostgreSQL test cluster and checks what its clients see: tokens,
 * logins, remote calls, update downloads, stopping and database outages. Token signing, schema
 * provisioning, user creation and the start-up wait are also called directly. The server and the
 * cluster are shared singletons, so users, schemas and role changes made by one test are visible
 * to the others. A test that needs other settings, or has to stop its server, starts a sibling
 * whose settings it edits through a callback. Refusals are recognised by HTTP status together with
 * the exception class in the error answer.
 */
#include "Jwt.h"
#include "LocalTestServer.h"
#include "ServerDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Reads the middle segment of a token without checking its signature, so it tells what a token
// says and not whether the server would accept it. A token without a dot gives an empty segment,
// and the parse then throws.
json claimsOf(const QByteArray& token)
{
    const auto payload = QByteArray::fromBase64(token.split('.').value(1), QByteArray::Base64UrlEncoding);
    return json::parse(payload.begin(), payload.end());
}

// The exception class and message of an error answer, as the client decodes them.
std::pair<std::string, std::string> errorOf(const LocalTestServer::Reply& r)
{
    // An answer without a non-empty "error" object gives two empty strings, so comparing the class
    // fails with a readable message instead of an exception.
    const json j = r.json();
    if (!j.is_object() || !j.contains("error") || !j["error"].is_object() || j["error"].empty())
        return {};
    // The class sits two levels down: in {"error":{"k":{"ESessionError":"text"}}} the value of "k"
    // is taken first, then its first key and value. The ordered JSON type keeps members as they
    // were sent, so "first" means first in the answer and not first alphabetically.
    const json& inner = j["error"].begin().value();
    return {inner.begin().key(), inner.begin().value().get<std::string>()};
}

} // namespace

// The signatures of tokens and file links: HMAC-SHA256 (RFC 4231's cases), whatever keys one
// thread meets in turn and on another thread at the same time.
TEST(TokenSignatures, AreHmacSha256OfTheirOwnKeyWhicheverKeysCameBefore)
{
    struct Caso
    {
        QByteArray key, data;
        const char* hex;
    };
    // The key lengths are the point: 20 and 4 bytes fit the 64-byte block of SHA-256, 131 bytes
    // exceed it and must be hashed down first, and the last case has neither key nor data.
    const Caso casos[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {QByteArray(), QByteArray(), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    // Three rounds over four keys make each call meet a key other than the one before it, so
    // anything kept from a previous key would show as a wrong digest. The outcome is returned as a
    // bool because the same lambda runs on two threads; the loop below it names the case that
    // fails.
    const auto todos = [&] {
        bool ok = true;
        for (int volta = 0; volta < 3; ++volta)
            for (const Caso& c : casos)
                ok = ok && TJwt::hmac(c.key, c.data).toHex() == c.hex;
        // The same key twice in a row, then back to another.
        return ok && TJwt::hmac(casos[1].key, casos[1].data).toHex() == casos[1].hex &&
               TJwt::hmac(casos[0].key, casos[0].data).toHex() == casos[0].hex;
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TJwt::hmac(c.key, c.data).toHex(), c.hex) << c.data.constData();
    // The async policy forces a real second thread; a deferred task would run inside get(), after
    // the first pass had ended. The lambda refers to the local cases, which outlive the future
    // because they were declared before it.
    std::future<bool> outra = std::async(std::launch::async, todos);
    EXPECT_TRUE(todos());
    EXPECT_TRUE(outra.get());
}

// A refused login is an ordinary answer with status 200 and an empty token, and it is the same for
// an unknown user as for a wrong password. The accepted login at the end carries a blank on each
// side as well as capitals, so both are ignored in the name.
TEST(LocalServerLogin, IssuesTokensWithTheUsersClaimsAndRefusesBadCredentials)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    ASSERT_FALSE(token.isEmpty());
    const json c = claimsOf(token);
    EXPECT_EQ(c["iss"], "zinvo-local");
    EXPECT_EQ(c["uid"], t.demoUserId().toStdString());
    EXPECT_EQ(c["scm"], "demo");
    EXPECT_EQ(c["adm"], true);
    EXPECT_LE(c["nbf"].get<qint64>(), QDateTime::currentSecsSinceEpoch());
    EXPECT_GT(c["exp"].get<qint64>(), QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(claimsOf(t.otherToken())["adm"], false);

    // A wrong password, an empty one, an unknown user, and an existing user given the demo user's
    // password.
    struct Case { const char* user; const char* password; } refused[] = {
        {"demo", "senha-errada"}, {"demo", ""}, {"ninguem", "senha-de-teste-1"}, {"outra", "senha-de-teste-1"}};
    for (const Case& c : refused) {
        const auto r = t.call({}, "/rest/Login/Login", {c.user, c.password});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.json(), (json{{"result", {""}}})) << c.user << "/" << c.password;
    }
    // Login names are not case-sensitive.
    EXPECT_FALSE(t.login(u" DEMO "_s, LocalTestServer::demoPassword).isEmpty());
}

TEST(LocalServerLogin, RefusesCallsWithoutAValidToken)
{
    auto& t = LocalTestServer::instance();
    const QByteArray good = t.demoToken();
    QByteArray tampered = good;
    {
        // Same signature over claims naming another schema.
        QList<QByteArray> parts = good.split('.');
        // Just "scm" changes, from "demo" to "outra"; header and signature stay as issued, so the
        // signature no longer matches the claims.
        json c = claimsOf(good);
        c["scm"] = "outra";
        // Tokens use the URL alphabet without padding. Encoding the claims the same way keeps the
        // altered token well formed.
        parts[1] = QByteArray::fromStdString(c.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        tampered = parts.join('.');
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The server's own key gives the expired and other-issuer tokens a valid signature, so it
    // cannot be the signature that gets them refused. The expired one ended 10 seconds ago; the
    // token signed with another key has the right issuer and a current period.
    const QByteArray key = t.server().settings().signingKey;
    const QByteArray expired = TJwt::sign({{"iss", "zinvo-local"}, {"uid", "x"}, {"scm", "demo"}, {"adm", true},
                                           {"nbf", now - 100}, {"exp", now - 10}}, key);
    const QByteArray otherIssuer = TJwt::sign({{"iss", "outro"}, {"uid", "x"}, {"scm", "demo"}, {"adm", true},
                                               {"nbf", now}, {"exp", now + 100}}, key);
    const QByteArray otherKey = TJwt::sign({{"iss", "zinvo-local"}, {"uid", "x"}, {"scm", "demo"}, {"adm", true},
                                            {"nbf", now}, {"exp", now + 100}}, QByteArrayLiteral("k"));
    for (const QByteArray& token : {QByteArray(), tampered, expired, otherIssuer, otherKey, QByteArrayLiteral("a.b.c")}) {
        const auto r = t.call(token, "/rest/DataSnap/GetServerDateTime", json::array());
        EXPECT_EQ(r.status, 403) << token.constData();
        EXPECT_EQ(errorOf(r).first, "ESessionError");
    }
    // The same call with the good token succeeds, which shows that the refusals above came from
    // the tokens and not from the path or its arguments.
    const auto ok = t.call(good, "/rest/DataSnap/GetServerDateTime", json::array());
    EXPECT_EQ(ok.status, 200);
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(ok.json()["result"][0].get<std::string>()), Qt::ISODateWithMs).isValid());
}

TEST(LocalServerCalls, SmallCallsAnswerTheirShapes)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    EXPECT_EQ(t.call(token, "/rest/Client/CheckUpdate", {"25.2.3.1"}).json(),
              (json{{"result", {{{"Updated", true}, {"DownloadURL", ""}}}}}));
    EXPECT_EQ(t.call(token, "/rest/Client/CheckUpdate", {"25.1.0.1"}).json(),
              (json{{"result", {{{"Updated", false}, {"DownloadURL", "https://example.invalid/setup.exe"}}}}}));

    EXPECT_EQ(t.call(token, "/rest/DataSnap/ExecuteSQL", {"SET statement_timeout to 5000"}).status, 200);
    // The text is judged as a whole: the timeout setting accepted above is refused once a second
    // statement follows it, and setting anything else, such as the role, is refused too.
    for (const char* sql : {"DELETE FROM pessoa_teste", "SET statement_timeout to 5000; DELETE FROM pessoa_teste", "SET role postgres"}) {
        const auto r = t.call(token, "/rest/DataSnap/ExecuteSQL", {sql});
        EXPECT_EQ(r.status, 500) << sql;
        EXPECT_EQ(errorOf(r).first, "EValidationError") << sql;
    }
    EXPECT_EQ(t.call(token, "/rest/DataSnap/UltimaAtualizacaoTabela", {"pessoa_teste"}).status, 200);
    // A table name qualified with a schema is refused, so a caller cannot name a table outside its
    // own schema this way.
    EXPECT_EQ(errorOf(t.call(token, "/rest/DataSnap/UltimaAtualizacaoTabela", {"outra.pessoa_teste"})).first, "EValidationError");
    EXPECT_EQ(t.call(token, "/rest/DataSnap/NaoExiste", json::array()).status, 404);
    // The body here is a JSON string, not an array of arguments. That is a malformed request
    // (400), distinct from an unknown method (404) and a failed one (500).
    EXPECT_EQ(t.call(token, "/rest/DataSnap/Get", "not an array").status, 400);
}

TEST(LocalServerUpdates, ServesTheUpdateFolderAndPointsOutdatedClientsAtIt)
{
    auto& t = LocalTestServer::instance();
    // Declared before the sibling server so that the folder is removed after the server that
    // serves from it is gone.
    QTemporaryDir dir;
    {
        // The inner block closes the file, which flushes its content to disk before the server
        // reads it.
        QFile f(QDir(dir.path()).filePath(QStringLiteral("zinvo.deb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pacote");
    }
    // The download address is given as a path alone. The server completes it with the host and
    // port the client used, as the last address check expects.
    auto s = t.sibling([&](TServerSettings& c) {
        c.downloadUrl = QStringLiteral("/updates/zinvo.deb");
        c.updatesDir = dir.path();
    });
    httplib::Client c("127.0.0.1", s->port());
    const auto pacote = c.Get("/updates/zinvo.deb");
    ASSERT_TRUE(pacote);
    EXPECT_EQ(pacote->status, 200);
    EXPECT_EQ(pacote->body, "pacote");
    // A file that is not in the folder, and two ways of climbing out of it, one plain and one
    // percent-encoded. Which refusal comes back is left open; it just must not be 200.
    for (const char* path : {"/updates/zinvo.deb.sig", "/updates/../zinvo.deb", "/updates/%2e%2e/signing.key"}) {
        const auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_NE(r->status, 200) << path;
    }
    // The token was issued by the shared server and is presented to the sibling, so both must sign
    // with the same key.
    httplib::Headers h{{"Authorization", "Bearer " + t.demoToken().toStdString()}};
    const auto r = c.Post("/rest/Client/CheckUpdate", h, "[\"25.1.0.1\"]", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["result"][0]["DownloadURL"],
              "http://127.0.0.1:" + std::to_string(s->port()) + "/updates/zinvo.deb");

    // A folder that is not there is a configuration error at start.
    EXPECT_THROW(t.sibling([&](TServerSettings& c) { c.updatesDir = dir.filePath(QStringLiteral("nada")); }), Exception);
}

// A client that keeps its connection open must not hold the server's stop for the keep-alive time.
TEST(LocalServerStop, EndsWhileAClientKeepsItsConnection)
{
    auto& t = LocalTestServer::instance();
    auto s = t.sibling([](TServerSettings&) {});
    httplib::Client c("127.0.0.1", s->port());
    c.set_keep_alive(true);
    // No token is sent because the status does not matter here: an answer of whatever kind proves
    // that the connection was opened. The client stays in scope, still holding it, while the
    // server stops.
    auto r = c.Post("/rest/DataSnap/GetServerDateTime", "[]", "application/json");
    ASSERT_TRUE(r);
    const auto started = std::chrono::steady_clock::now();
    s->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// Without its database the server is unavailable rather than broken: its calls answer 503 (the
// client then offers to try again), and once the database is back the same call is served.
TEST(LocalServerDatabaseLost, CallsAnswerUnavailableAndAreServedOnceTheDatabaseIsBack)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    const QByteArray nome = "zinvo-banco-perdido";
    // The application name marks this server's sessions in pg_stat_activity, so they can be ended
    // without touching those of the shared server or the cluster's own. The leading blank
    // separates it from the settings already in the connection string.
    const auto s = t.sibling([&nome](TServerSettings& s) { s.connInfo += " application_name=" + nome; });
    // Each call uses a fresh client, so no HTTP connection is carried over from before the outage.
    // A transport failure becomes a default reply, so an empty result is not dereferenced.
    const auto post = [&token, &s](const char* path, const json& args) {
        httplib::Client c("127.0.0.1", s->port());
        c.set_read_timeout(90, 0);
        const httplib::Headers h{{"Authorization", "Bearer " + token.toStdString()}};
        auto r = c.Post(path, h, args.dump(), "application/json");
        return r ? LocalTestServer::Reply{r->status, r->body} : LocalTestServer::Reply{};
    };
    auto& cluster = PgTestCluster::instance();
    const QByteArray role = TServerDatabase::requestRole();
    // The database goes away: what the server holds is dropped and no new session is let in.
    const auto derrubar = [&] {
        // Logins are closed before sessions are ended; in the other order the server could
        // reconnect in between. NOLOGIN alone would not do, since it leaves open sessions running.
        // The role belongs to the whole cluster, so other servers using it cannot open new
        // sessions meanwhile either.
        cluster.execute("ALTER ROLE " + role + " NOLOGIN");
        // The second argument makes PostgreSQL wait up to 10 seconds for each session to be really
        // gone, so the next call does not race with its end.
        cluster.execute("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE application_name = '" + nome + "'");
    };
    // Gives the role its login back when the scope ends, including when it is left early by an
    // exception. Otherwise later tests would find the database closed.
    struct TVolta
    {
        PgTestCluster& cluster;
        QByteArray role;
        ~TVolta() { cluster.execute("ALTER ROLE " + role + " LOGIN"); }
    };

    // Login is among the calls because its usual refusal is a 200 with an empty token: during an
    // outage that would tell the user the password is wrong.
    const std::pair<const char*, json> calls[] = {
        {"/rest/DataSnap/GetRecords", {"dspPessoaTeste", 0, 0, "", json::array(), ""}},
        {"/rest/DataSnap/UltimaAtualizacaoTabela", {"pessoa_teste"}},
        {"/rest/Login/VerificarSenha", {"senha-de-teste-1"}},
        {"/rest/Login/Login", {"demo", "senha-de-teste-1"}},
    };
    for (const auto& [path, args] : calls) {
        // The call must work beforehand, or a 503 would prove nothing about the outage. It also
        // leaves the server with sessions to lose.
        ASSERT_EQ(post(path, args).status, 200) << path;
        {
            // Created before the database is taken down, so a failure halfway through that is
            // undone as well.
            TVolta volta{cluster, role};
            derrubar();
            // The first attempt can meet a session that has just been ended; the second starts
            // from whatever the first left behind and must get the same answer.
            for (int vez = 0; vez < 2; ++vez) {
                const auto r = post(path, args);
                EXPECT_EQ(r.status, 503) << path << " " << r.body;
                EXPECT_EQ(errorOf(r).first, "EDatabaseError") << path;
            }
        }
        EXPECT_EQ(post(path, args).status, 200) << path;
    }
    // A statement's own failure stays the server's error, not an outage.
    EXPECT_EQ(post("/rest/DataSnap/GetRecords", {"dspPessoaTeste", 0, 0, "", json::array(), "(#NAO_EXISTE# = 1)"}).status, 500);
}

// A schema file marked independent loads on a connection of its own beside the others: its table
// gets the schema's grants, and a failure on either side fails the provisioning without leaving
// the other files' work behind (nor a thread or connection waiting).
TEST(CustomerSchema, AnIndependentFileLoadsBesideTheOthersAndEitherFailureUndoesTheRest)
{
    LocalTestServer::instance(); // the cluster is prepared (and its saved copy used) first
    auto& cluster = PgTestCluster::instance();
    TPgConnection admin(cluster.connInfo());
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Truncating matters because the same three files are rewritten for each case. The assertion
    // leaves just this lambda, not the whole test.
    const auto escrever = [&](const char* nome, const QByteArray& sql) {
        QFile f(pasta.filePath(QLatin1String(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(sql);
    };
    // to_regclass gives null for a missing table where a direct query would raise an error, so
    // absence can be asked for without a failed statement.
    const auto existe = [&](const QByteArray& tabela) {
        return admin.scalar("SELECT to_regclass($1)::text", {pgText(tabela)}).has_value();
    };
    struct TCaso
    {
        const char* esquema;
        QByteArray independente, ultimo;
        bool falha;
    };
    // One clean run, one failure in the independent file and one in the others. In the last case
    // the 0.2 second sleep keeps the independent file busy while 03-c.sql divides by zero, so that
    // failure has to deal with a load still under way.
    const TCaso casos[] = {
        {"prov_ok", "SELECT 1;", "SELECT 1;", false},
        {"prov_falha_independente", "SELECT 1 / 0;", "SELECT 1;", true},
        {"prov_falha_principal", "SELECT pg_sleep(0.2);", "SELECT 1 / 0;", true},
    };
    for (const TCaso& c : casos) {
        escrever("01-a.sql", "CREATE TABLE IF NOT EXISTS a (x integer); INSERT INTO a VALUES (1);");
        // The first line is what marks the file as independent. Its SQL uses no table from the
        // other files, which may not be visible to its own connection yet. Table names are
        // unqualified and land in the schema being provisioned.
        escrever("02-b.sql", "-- Independent: a test file.\nCREATE TABLE IF NOT EXISTS b (y integer); "
                             "INSERT INTO b VALUES (2); " + c.independente);
        escrever("03-c.sql", "CREATE TABLE IF NOT EXISTS c (n integer); " + c.ultimo);
        const QByteArray s = c.esquema;
        // A schema left by an earlier run would spoil the checks: the tables of a failing case
        // would already exist, and b would hold "2,2" instead of "2".
        admin.exec("DROP SCHEMA IF EXISTS " + s + " CASCADE");
        bool falhou = false;
        try {
            TServerDatabase::createCustomerSchema(admin, QLatin1String(c.esquema), pasta.path());
        } catch (const Exception&) {
            falhou = true;
        }
        EXPECT_EQ(falhou, c.falha) << c.esquema;
        EXPECT_EQ(existe(s + ".a"), !c.falha) << c.esquema;
        EXPECT_EQ(existe(s + ".c"), !c.falha) << c.esquema;
        if (!c.falha) {
            // Exactly one row shows that the file was loaded once and that its separate
            // connection's work was committed.
            EXPECT_EQ(admin.scalar("SELECT string_agg(y::text, ',') FROM prov_ok.b", {}).value_or(""), "2");
            EXPECT_EQ(admin.scalar("SELECT has_table_privilege($1, 'prov_ok.b', 'SELECT')::text",
                                   {pgText(TServerDatabase::readerRole(u"prov_ok"_s))}).value_or(""), "true");
        }
        // The connection goes on serving the next statement.
        EXPECT_EQ(admin.scalar("SELECT 1", {}).value_or(""), "1");
    }
}

// A user is made whole or not at all. Where the customer keeps a users register, the directory
// ends with the register's own hash (the one its trigger makes), never a value of the making; a
// password the register refuses leaves no login behind; without a register the directory hashes.
TEST(LocalServerUsers, AUserIsMadeWholeWithTheRegistersHashOrNotAtAll)
{
    auto& t = LocalTestServer::instance();
    TPgConnection admin(PgTestCluster::instance().connInfo());
    // Gives no value when the directory has no such login, which is how a refused user is told
    // from a made one.
    const auto diretorio = [&](const QString& login) {
        return admin.scalar("SELECT senha_hash FROM zinvo_server.usuario WHERE login = $1", {pgText(login)});
    };
    struct TCaso
    {
        QString login, esquema;
        QByteArray senha;
        bool aceito, cadastro;
    };
    // A schema with a users register, one without, and a password of blanks that the register
    // refuses.
    const TCaso casos[] = {
        {u"usr_cadastro"_s, u"demo"_s, "senha-usr-1", true, true},
        {u"usr_sem_cadastro"_s, u"usr_sem_esquema"_s, "senha-usr-2", true, false},
        {u"usr_senha_branca"_s, u"demo"_s, "   ", false, true},
    };
    for (const TCaso& c : casos) {
        bool aceito = true;
        try {
            TServerDatabase::createUser(admin, c.login, c.senha, c.esquema, false);
        } catch (const Exception&) {
            aceito = false;
        }
        EXPECT_EQ(aceito, c.aceito) << c.login.toStdString();
        const auto hash = diretorio(c.login);
        // The directory row and a real login must both agree with the outcome of the creation, so
        // a half-made user fails here.
        EXPECT_EQ(hash.has_value(), c.aceito) << c.login.toStdString();
        EXPECT_EQ(!t.login(c.login, c.senha).isEmpty(), c.aceito) << c.login.toStdString();
        if (c.aceito && c.cadastro) {
            // The two hashes are compared as stored text. Hashing the password separately for the
            // directory would not do, even if both hashes accepted it.
            EXPECT_EQ(admin.scalar("SELECT senha FROM demo.usuario WHERE login = $1", {pgText(c.login)}), hash)
                << c.login.toStdString();
        }
    }
    // Made again, the same user keeps its id and takes the new password.
    const QString id = TServerDatabase::createUser(admin, u"usr_cadastro"_s, "senha-usr-3", u"demo"_s, false);
    // The id returned by the second creation is looked up in the customer's register, so the
    // directory and the register must still agree on who the user is.
    EXPECT_EQ(admin.scalar("SELECT usuario_id FROM demo.usuario WHERE login = 'usr_cadastro'", {}).value_or(""), id.toUtf8());
    EXPECT_TRUE(t.login(u"usr_cadastro"_s, "senha-usr-1").isEmpty());
    EXPECT_FALSE(t.login(u"usr_cadastro"_s, "senha-usr-3").isEmpty());
}

// The start waits for a database that is not taking connections yet, and no longer than it may.
TEST(LocalServerStart, WaitsForTheDatabaseOnlyAsLongAsAllowed)
{
    EXPECT_TRUE(TServerDatabase::waitUntilReady(PgTestCluster::instance().connInfo(), 5));
    QTemporaryDir vazia;
    ASSERT_TRUE(vazia.isValid());
    const auto t0 = std::chrono::steady_clock::now();
    // A host that is a directory path means a Unix socket in that directory. The folder is empty,
    // so each attempt fails at once and the time measured is the waiting itself, not a slow
    // connection.
    EXPECT_FALSE(TServerDatabase::waitUntilReady("host=" + vazia.path().toUtf8() + " port=5432 user=postgres", 1));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The lower bound shows that it kept waiting for nearly the whole second allowed instead of
    // giving up at the first failure; the upper one leaves room for a slow machine.
    EXPECT_GE(s, 0.9);
    EXPECT_LT(s, 10.0);
}
