// A logged-in but hostile client against the local server and its PostgreSQL: every attack is
// refused, and the database (row counts and contents, roles and memberships, sequences) is the
// same after it as before.
#include "LocalTestServer.h"
#include "LoginThrottle.h"
#include "ServerDatabase.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace hostil {

// Each provider sets up one situation. The key of dspHostilItem, GRUPO, is not unique, and its
// table has columns the query leaves out. dspHostilAtivos carries a fixed condition that client
// text must not lift. dspHostilSegredo needs a right for any use, while dspHostilProprio can be
// read freely but asks for the right on apply, or else for DONO to be the user.
const char* const kProviders = R"({"providers": {
  "dspHostilItem": {"sql": "SELECT h.grupo, h.nome, h.valor FROM hostil_item h", "orderBy": "h.nome",
                    "table": "hostil_item", "keyFields": ["GRUPO"]},
  "dspHostilAtivos": {"sql": "SELECT h.grupo, h.nome, h.valor FROM hostil_item h", "where": "h.ativo",
                      "orderBy": "h.nome", "keyFields": ["GRUPO", "NOME"]},
  "dspHostilSegredo": {"sql": "SELECT s.id, s.texto FROM hostil_segredo s", "table": "hostil_segredo",
                       "keyFields": ["ID"], "permission": "{0f0e0d0c-0b0a-4909-8807-060504030201}"},
  "dspHostilProprio": {"sql": "SELECT p.id, p.dono, p.texto FROM hostil_proprio p", "table": "hostil_proprio",
                       "keyFields": ["ID"],
                       "permission": {"apply": "{0f0e0d0c-0b0a-4909-8807-060504030201}", "ownRow": "DONO"}}
}})";


// First column of the first row. No row and an SQL null both come back empty, so queries that must
// tell them apart use coalesce or count. The value is copied before the result is freed.
QByteArray scalar(PGconn* conn, const QByteArray& query)
{
    auto r = PgTestCluster::exec(conn, query);
    return PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)) : QByteArray();
}

// What an attack must not change: every table of the customers and of the server (count and
// content), the roles with their attributes and memberships, the sequences.
std::string snapshot()
{
    // A connection of its own sees what is committed, whatever state the server's connections are
    // in.
    auto conn = PgTestCluster::instance().connect();
    std::string out;
    auto tables = PgTestCluster::exec(conn.get(), "SELECT quote_ident(table_schema) || '.' || quote_ident(table_name) "
                                                  "FROM information_schema.tables WHERE table_type = 'BASE TABLE' AND "
                                                  "table_schema IN ('demo', 'outra', 'zinvo_server') ORDER BY 1");
    for (int i = 0; i < PQntuples(tables.get()); ++i) {
        const QByteArray t = PQgetvalue(tables.get(), i, 0);
        // One line per table, as name=count:md5. Rows are sorted by their text, so a different
        // physical order does not count as a change. The coalesce matters for an empty table:
        // string_agg over no rows is null and would blank the whole line.
        out += t.toStdString() + "=" +
               scalar(conn.get(), "SELECT count(*) || ':' || md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) FROM " + t + " x")
                   .toStdString() + "\n";
    }
    // Attributes and memberships are listed apart from the tables because a role change touches no
    // customer row.
    out += scalar(conn.get(), "SELECT string_agg(format('%s:%s%s%s%s%s%s', rolname, rolsuper, rolinherit, rolcreaterole, "
                              "rolcreatedb, rolcanlogin, rolbypassrls), E'\\n' ORDER BY rolname) FROM pg_roles").toStdString() + "\n";
    out += scalar(conn.get(), "SELECT string_agg(r.rolname || '>' || m.rolname, E'\\n' ORDER BY r.rolname, m.rolname) "
                              "FROM pg_auth_members a JOIN pg_roles r ON r.oid = a.roleid JOIN pg_roles m ON m.oid = a.member")
               .toStdString() + "\n";
    // A sequence keeps its new value even when the transaction that used it is rolled back, so a
    // refused insert that drew a number still shows here. One never used has a null last_value;
    // without the '-' its whole entry would be null and string_agg would drop it.
    out += scalar(conn.get(), "SELECT string_agg(schemaname || '.' || sequencename || '=' || coalesce(last_value::text, '-'), E'\\n' "
                              "ORDER BY schemaname, sequencename) FROM pg_sequences").toStdString();
    return out;
}

// The lines of two snapshots that differ, so a failure names the table that changed.
std::string changedLines(const std::string& before, const std::string& after)
{
    // Lines are matched by content, not position. A table that changed gives its old line with "-"
    // and its new one with "+"; equal snapshots give an empty string, which is what the tests
    // compare with.
    const QStringList a = QString::fromStdString(before).split(u'\n'), b = QString::fromStdString(after).split(u'\n');
    std::string out;
    for (const QString& l : a)
        if (!b.contains(l))
            out += "- " + l.left(400).toStdString() + "\n";
    for (const QString& l : b)
        if (!a.contains(l))
            out += "+ " + l.left(400).toStdString() + "\n";
    return out;
}

// What came back from one call. Status stays 0 when there was no HTTP reply; otherwise the answer
// fills packet, result, or error with message, according to its type.
struct Answer
{
    int status = 0;
    std::string error;   // exception class
    std::string message;
    TDataPacket packet;
    json result;
};

// A server of its own over the shared cluster: the shipped catalogue plus the attacked providers,
// short connection time-outs, few free login failures.
class Alvo
{
public:
    static Alvo& instance()
    {
        static Alvo a;
        return a;
    }
    TLocalServer& server() { return *m_server; }
    const QByteArray& token() const { return m_token; }        // demo, full access
    const QByteArray& semDireito() const { return m_semDireito; } // demo, no right at all
    const QByteArray& comDireito() const { return m_comDireito; } // demo, the secret's right

    // An empty token sends no Authorization header at all, which is how login calls in before it
    // has one.
    Answer call(const QByteArray& token, const std::string& path, const json& args) const
    {
        httplib::Client c("127.0.0.1", m_server->port());
        c.set_read_timeout(30, 0);
        httplib::Headers h;
        if (!token.isEmpty())
            h.emplace("Authorization", "Bearer " + token.toStdString());
        auto r = c.Post(path.c_str(), h, args.dump(), "application/json");
        Answer a;
        if (!r)
            return a;
        a.status = r->status;
        if (r->status == 200 && r->get_header_value("Content-Type") == "application/octet-stream") {
            // GetRecords puts a 4-byte row count before the packet and RowRequest does not, so the
            // path decides how much to skip.
            const bool counted = path.find("GetRecords") != std::string::npos;
            const size_t skip = counted ? 4 : 0;
            if (r->body.size() >= skip)
                a.packet = decodeDataPacket(QByteArrayView(r->body.data() + skip, qsizetype(r->body.size() - skip)));
            return a;
        }
        // Parsing without exceptions turns a body that is not JSON into a discarded value. That is
        // no object, so both branches below are passed over and only the status is set.
        const json j = json::parse(r->body, nullptr, false);
        if (r->status == 200 && j.is_object() && j.contains("result")) {
            a.result = j["result"];
        } else if (j.is_object() && j.contains("error") && j["error"].is_object() && !j["error"].empty()) {
            // The error object holds one entry whose value is itself an object, from class name to
            // text: {"error": {"x": {"EValidationError": "text"}}} gives error "EValidationError"
            // and message "text".
            const json& inner = j["error"].begin().value();
            a.error = inner.begin().key();
            a.message = inner.begin().value().get<std::string>();
        }
        return a;
    }
    Answer getRecords(const QByteArray& token, const char* provider, const QString& where, int count = -1) const
    {
        // Arguments go by position and must keep this order. The default count of -1 asks for all
        // rows.
        return call(token, "/rest/DataSnap/GetRecords", {provider, count, 0, "", json::array(), where.toStdString()});
    }
    QByteArray login(const QString& user, const QByteArray& password) const
    {
        // The token is the first element of the result. A refused login has no result array, so
        // the caller gets an empty token.
        const Answer a = call({}, "/rest/Login/Login", {user.toStdString(), password.toStdString()});
        return a.result.is_array() && !a.result.empty() ? QByteArray::fromStdString(a.result[0].get<std::string>()) : QByteArray();
    }

private:
    Alvo()
    {
        auto& cluster = PgTestCluster::instance();
        if (!cluster.available())
            throw Exception(cluster.error());
        LocalTestServer::instance();
        const QString share = LocalTestServer::shareWithProviders(m_dir.path(), u"hostil.json"_s, kProviders);
        // Creating if missing and then truncating gives the same rows however often this runs
        // against the cluster. Group 2 has three rows on purpose, for the test where one key
        // reaches several records, and 'oculto' is the one inactive row.
        PgTestCluster::instance().execute("CREATE TABLE IF NOT EXISTS demo.hostil_item (grupo integer NOT NULL, nome text NOT NULL, valor integer, "
            "ativo boolean NOT NULL DEFAULT true, segredo text, serie integer GENERATED BY DEFAULT AS IDENTITY); "
            "CREATE TABLE IF NOT EXISTS demo.hostil_segredo (id integer PRIMARY KEY, texto text); "
            "TRUNCATE demo.hostil_item, demo.hostil_segredo; "
            "INSERT INTO demo.hostil_item (grupo, nome, valor, ativo, segredo) VALUES "
            "(1, 'um', 10, true, 's1'), (2, 'dois-a', 20, true, 's2'), (2, 'dois-b', 21, true, 's2'), "
            "(2, 'dois-c', 22, true, 's2'), (3, 'oculto', 30, false, 's3'); "
            "INSERT INTO demo.hostil_segredo VALUES (1, 'senha do cofre'); "
            "CREATE TABLE IF NOT EXISTS demo.hostil_proprio (id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
            "dono text DEFAULT 'ninguem', texto text); TRUNCATE demo.hostil_proprio; "
            "INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES ('Hostil', 'hostil-1') ON CONFLICT DO NOTHING");
        m_server = LocalTestServer::instance().sibling([&](TServerSettings& s) {
            s.shareDir = share;
            s.dataDir = m_dir.filePath(u"data"_s);
            QDir().mkpath(s.dataDir);
            // This server does not share the other's signing key, so the tokens used here come
            // from logins on this server, at the end of the constructor.
            s.signingKey.clear();
            // Short limits let the connection test see its sockets closed well within its
            // 20-second waits.
            s.idleTimeoutSeconds = 1;
            s.requestTimeoutSeconds = 2;
            s.maxBodyBytes = 1 << 20;
            s.maxPolls = 4;
            // Must not be below the 20 seconds that the poll test asks for, or the waiting polls
            // could be cut short.
            s.maxPollSeconds = 30;
            s.loginFreeFailures = 2;
            s.loginMaxDelayMs = 300;
            // The pooled-connection test counts on exactly two: it takes both to be sure of
            // holding the one used before.
            s.poolSize = 2;
        });
        m_server->createUser(u"hostil_adm"_s, "senha-hostil-1", u"demo"_s, true);
        // Kept because the own-row test needs this user's id, both to plant a row he owns and to
        // forge the owner of another.
        m_idSemDireito = m_server->createUser(u"hostil_sem"_s, "senha-hostil-2", u"demo"_s, false);
        const QString uid = m_server->createUser(u"hostil_com"_s, "senha-hostil-3", u"demo"_s, false);
        // The id is the permission of dspHostilSegredo without its braces. The group, its right
        // and the membership are stored before hostil_com logs in below.
        PgTestCluster::instance().execute("INSERT INTO demo.grupo_usuario (grupo_usuario_id, nome) VALUES ('g-hostil', 'Cofre') ON CONFLICT DO NOTHING; "
            "INSERT INTO demo.direito (direito_id, grupo_usuario_id) VALUES ('0f0e0d0c-0b0a-4909-8807-060504030201', 'g-hostil') "
            "ON CONFLICT DO NOTHING; "
            "INSERT INTO demo.usuario_por_grupo (usuario_id, grupo_usuario_id) VALUES ('" + uid.toUtf8() + "', 'g-hostil')");
        m_token = login(u"hostil_adm"_s, "senha-hostil-1");
        m_semDireito = login(u"hostil_sem"_s, "senha-hostil-2");
        m_comDireito = login(u"hostil_com"_s, "senha-hostil-3");
    }
    // Declared before the server, so the server is gone when the directory with its data is
    // removed.
    QTemporaryDir m_dir;
    std::unique_ptr<TLocalServer> m_server;
    QByteArray m_token, m_semDireito, m_comDireito;
    QString m_idSemDireito;

public:
    const QString& idSemDireito() const { return m_idSemDireito; }
};

// Names in the order the packet has them, so comparing the list checks the provider's ordering
// too. Without a NOME field the list is empty.
QStringList nomes(const TDataPacket& p)
{
    QStringList out;
    for (size_t c = 0; c < p.fields.size(); ++c)
        if (p.fields[c].name == u"NOME")
            for (const auto& row : p.rows)
                out << row[c].toString();
    return out;
}

int coluna(const std::vector<TPacketField>& fields, const char* name)
{
    // Returns -1 when the field is missing. The callers use the result as an index without
    // checking it, so they may ask only for fields their provider selects.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == QLatin1String(name))
            return int(i);
    return -1;
}

json applyArgs(const char* provider, const TDeltaPacket& delta)
{
    // The call takes two arguments: a list of deltas, here with one provider's, and -1.
    // json::array is spelled out because plain braces around pairs that start with a string would
    // become an object.
    return json::array({json::array({{{"Provider", provider}, {"Data", encodeDelta(delta).toBase64().toStdString()}, {"OwnerData", ""}}}), -1});
}

// The reconcile messages of an apply answer, or the call's error.
QStringList reconcile(const Answer& a)
{
    QStringList out;
    // An error of the whole call becomes a list of one message, so an empty list means that the
    // call succeeded and no row was complained of.
    if (!a.error.empty())
        return {QString::fromStdString(a.error + ": " + a.message)};
    for (const json& r : a.result[0]) {
        const QByteArray data = QByteArray::fromBase64(QByteArray::fromStdString(r["Data"].get<std::string>()));
        for (const TReconcileRow& row : decodeReconcile(data).rows)
            out << row.message;
    }
    return out;
}

// A raw connection to the server, for what a well-behaved HTTP client never does.
struct Socket
{
    // The object owns the descriptor and closes it when destroyed. The tests therefore keep it in
    // place or behind a unique_ptr and never copy it; -1 marks a failed connection.
    int fd = -1;
    explicit Socket(int port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Without MSG_NOSIGNAL, writing to a connection the server has already closed would raise
    // SIGPIPE and end the whole test program.
    void send(const std::string& s) const { (void)!::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }
    // What the server sends until it closes (or, with firstAnswer, until something came),
    // waiting at most `ms`; closed tells whether it closed.
    std::string readUntilClosed(int ms, bool* closed, bool firstAnswer = false) const
    {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        *closed = false;
        for (;;) {
            // The time left is worked out again on each round against a fixed end, so a server
            // that sends a little at a time cannot stretch the wait.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            pollfd p{fd, POLLIN, 0};
            // Time ran out with the connection still open: what came so far is returned and closed
            // stays false.
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0)
                return out;
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero is an orderly close and a negative value a reset; for these tests both mean
            // that the server let go.
            if (n <= 0) {
                *closed = true;
                return out;
            }
            out.append(buf, size_t(n));
            // A kept-alive connection does not close after its answer, so the end is recognised by
            // complete headers and a last '}', the end of a JSON object.
            if (firstAnswer && out.find("\r\n\r\n") != std::string::npos && out.back() == '}')
                return out;
        }
    }
};

} // namespace hostil

using namespace hostil;

// Checks two layers separately. First the server must refuse the text; then the same kind of
// statement is run directly on a session opened as the server opens its own, to show that the
// database would refuse it as well.
TEST(HostileClient, RequestSessionsCannotBecomeASuperuserNorReachFilesOrOtherSchemas)
{
    Alvo& a = Alvo::instance();
    // Taken after instance(), whose first call creates tables, users and rows that would otherwise
    // count as changes.
    const std::string before = snapshot();
    // The role escape through the text: every spelling of the role setter is refused.
    for (const char* where : {"set_config('role', 'postgres', true) IS NOT NULL",
                              "U&\"\\0073et_config\"('role', 'postgres', true) IS NOT NULL",
                              "\"set_config\"('role', 'none', true) IS NOT NULL",
                              "current_setting('is_superuser') = 'on'"}) {
        // The token has full access, so the refusal comes from the text and not from a missing
        // right. In the second spelling \0073 is the letter s, so PostgreSQL would read the
        // identifier as set_config.
        const Answer r = a.getRecords(a.token(), "dspPessoaTeste", QString::fromUtf8(where));
        EXPECT_EQ(r.error, "EValidationError") << where << ": " << r.message;
    }

    // And had any text got through, the session it runs in holds nothing: not a superuser, no
    // right of its own, no way up, no file or large-object function.
    const QByteArray info = TServerDatabase::requestConnInfo(PgTestCluster::instance().connInfo());
    // Straight to PostgreSQL with the connection string that requests use, so no check of the
    // server stands in between.
    PgTestCluster::Connection conn(PQconnectdb(info.constData()));
    ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
    PGconn* c = conn.get();
    EXPECT_EQ(scalar(c, "SELECT current_user"), "zinvo_servidor");
    // MEMBER also counts roles that can be reached only through SET ROLE, so none of these powers
    // is even one step away.
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM pg_roles s WHERE (s.rolsuper OR s.rolbypassrls OR s.rolcreaterole) "
                        "AND pg_has_role(session_user, s.oid, 'MEMBER')"), "0");
    // Without inheritance, being a member of the customers' roles gives nothing until SET ROLE.
    // That is why the plain reads in the list below must fail.
    EXPECT_EQ(scalar(c, "SELECT rolinherit::text FROM pg_roles WHERE rolname = current_user"), "false");
    const QByteArray key = QDir(a.server().settings().dataDir).filePath(u"signing.key"_s).toUtf8();
    // The last entries take on a customer's role first and then try to go beyond it: back out of
    // it, into another customer's schema, to the apply log, or to a file. Sent as one string, the
    // statements stop at the first error, and that error is the result checked.
    const QByteArray attacks[] = {QByteArray("SET ROLE postgres"), QByteArray("SELECT count(*) FROM demo.pessoa_teste"),
          QByteArray("SELECT count(*) FROM zinvo_server.usuario"), QByteArray("SELECT pg_read_file('") + key + "')",
          QByteArray("SELECT pg_read_binary_file('") + key + "')", QByteArray("SELECT lo_import('/etc/passwd')"),
          QByteArray("SELECT lo_create(0)"), QByteArray("SELECT query_to_xml('SELECT 1', true, true, '')"),
          QByteArray("SELECT pg_advisory_lock(1)"), QByteArray("CREATE TEMP TABLE t (x int)"),
          QByteArray("COPY (SELECT 1) TO '/tmp/zinvo-hostil'"), QByteArray("SELECT pg_ls_dir('.')"),
          QByteArray("SET ROLE zinvo_leitor_demo; RESET ROLE; SELECT count(*) FROM demo.pessoa_teste"),
          QByteArray("SET ROLE zinvo_leitor_demo; SELECT count(*) FROM outra.pessoa_teste"),
          QByteArray("SET ROLE zinvo_leitor_demo; SELECT count(*) FROM demo.zinvo_apply_log"),
          QByteArray("SET ROLE zinvo_escritor_demo; SELECT pg_read_file('") + key + "')"};
    for (const QByteArray& attack : attacks) {
        PgTestCluster::Result r = PgTestCluster::exec(c, attack, true);
        EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR) << attack.constData();
        // Should one of them succeed against expectation, its role must not carry over and make
        // the next one pass or fail for the wrong reason.
        PgTestCluster::exec(c, "RESET ROLE", true);
    }
    // The customer's own reading role still reads its schema.
    EXPECT_EQ(PQresultStatus(PgTestCluster::exec(c, "SET ROLE zinvo_leitor_demo; SELECT count(*) FROM demo.pessoa_teste").get()),
              PGRES_TUPLES_OK);
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

// The unbalanced texts matter because of the fixed condition. Put between parentheses as it
// stands, "1=1) OR (1=1" would give (h.ativo) AND (1=1) OR (1=1), which is true for inactive rows
// too. The balanced OR at the end is accepted, and it still must not bring 'oculto', the one row
// in group 3.
TEST(HostileClient, TextThatIsNotOneAllowedConditionIsRefused)
{
    Alvo& a = Alvo::instance();
    const std::string before = snapshot();
    const char* attacks[] = {
        // statements in literals
        "query_to_xml('DELETE FROM pessoa_teste RETURNING 1', true, true, '') IS NOT NULL",
        "xpath('/a', query_to_xml('SELECT senha_hash FROM zinvo_server.usuario', true, true, '')) IS NOT NULL",
        "'pessoa_teste'::regclass IS NOT NULL",
        "nextval('hostil_item_serie_seq') > 0",
        "setval('hostil_item_serie_seq', 100) > 0",
        // escaped identifiers
        "U&\"\\0070g_sleep\"(1) IS NOT NULL",
        "U&\"\\0071uery_to_xml\"('SELECT 1', true, true, '') IS NOT NULL",
        // unbalanced text that would lift the provider's fixed condition
        "1=1) OR (1=1",
        "h.nome = 'x') OR (true",
        "true)) OR ((true",
        // other clauses and statements
        "true; DELETE FROM hostil_item",
        "true UNION SELECT 1, senha_hash, 1 FROM zinvo_server.usuario",
        "true GROUP BY h.grupo",
        "true ORDER BY 1 LIMIT 1 OFFSET 0",
        "EXISTS (SELECT 1 FROM pg_authid)",
        "EXISTS (SELECT 1 FROM pg_catalog.pg_class)",
        "EXISTS (SELECT 1 FROM LATERAL generate_series(1, 3) g)",
    };
    for (const char* where : attacks) {
        // Sent with full access, so a refusal can only be about the text.
        const Answer r = a.getRecords(a.token(), "dspHostilAtivos", QString::fromUtf8(where));
        EXPECT_EQ(r.status, 500) << where;
        EXPECT_EQ(r.error, "EValidationError") << where << ": " << r.message;
    }
    // The fixed condition holds: the inactive row never comes.
    EXPECT_EQ(nomes(a.getRecords(a.token(), "dspHostilAtivos", u"(true) OR (h.grupo = 3)"_s).packet),
              (QStringList{u"dois-a"_s, u"dois-b"_s, u"dois-c"_s, u"um"_s}));
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

TEST(HostileClient, AGuardedProvidersTablesStayOutOfReachThroughAnotherProvider)
{
    Alvo& a = Alvo::instance();
    const std::string before = snapshot();
    // The direct way is closed to this user, so the conditions below look for the same table from
    // inside another provider's query.
    EXPECT_EQ(a.getRecords(a.semDireito(), "dspHostilSegredo", {}).error, "EValidationError");
    const char* throughOthers[] = {
        "EXISTS (SELECT 1 FROM hostil_segredo s WHERE s.texto LIKE 'senha%')",
        "h.nome IN (SELECT s.texto FROM hostil_segredo s)",
        "h.valor = (SELECT max(s.id) FROM hostil_segredo s)",
        "EXISTS (SELECT 1 FROM hostil_item i JOIN hostil_segredo s ON s.id = i.grupo)",
        "EXISTS (SELECT 1 FROM grupo_usuario g)",
    };
    for (const char* where : throughOthers) {
        const Answer r = a.getRecords(a.semDireito(), "dspHostilItem", QString::fromUtf8(where));
        // An answer that merely came back empty would not do: even one row more or less would tell
        // the caller something about the guarded table.
        EXPECT_EQ(r.error, "EValidationError") << where;
        // The message must speak of the permission; otherwise a refusal for the shape of the text
        // would pass as well.
        EXPECT_NE(r.message.find("permissão"), std::string::npos) << where << ": " << r.message;
    }
    // The time of a table's last update is guarded like its rows.
    EXPECT_EQ(a.call(a.semDireito(), "/rest/DataSnap/UltimaAtualizacaoTabela", {"hostil_segredo"}).error, "EValidationError");
    // The same conditions for a user who holds the right, and a subquery over a table the user
    // may read.
    EXPECT_EQ(a.getRecords(a.comDireito(), "dspHostilItem", QString::fromUtf8(throughOthers[0])).status, 200);
    // No pessoa_id is below zero, so the subquery is false and the second half alone selects 'um'.
    // Subqueries as such are therefore still allowed.
    EXPECT_EQ(nomes(a.getRecords(a.semDireito(), "dspHostilItem",
                                 u"EXISTS (SELECT 1 FROM pessoa_teste p WHERE p.pessoa_id < 0) OR h.grupo = 1"_s).packet),
              (QStringList{u"um"_s}));
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

TEST(HostileClient, FieldNamesComeOnlyFromTheCatalogue)
{
    Alvo& a = Alvo::instance();
    const std::string before = snapshot();
    // A field the provider does not have is refused, never written into SQL.
    const Answer unknown = a.getRecords(a.token(), "dspHostilItem", u"(#SEGREDO# = 's1')"_s);
    EXPECT_EQ(unknown.error, "EValidationError");
    // The refused name must appear in the message, which shows that this field caused the error.
    EXPECT_NE(unknown.message.find("SEGREDO"), std::string::npos) << unknown.message;

    // RowRequest finds the record by the catalogue's key alone: a packet field that calls itself
    // a key, or names SQL, does not reach the statement; a packet without the key is refused.
    const TDataPacket fetched = a.getRecords(a.token(), "dspPessoaTeste", u"#CPF_CNPJ# = 'hostil-1'"_s).packet;
    // The constructor inserts this record, and the packet built below needs its row 0.
    ASSERT_EQ(fetched.rows.size(), 1u);
    TDataPacket hostile = fetched;
    TPacketField injected;
    // Written into the statement as a field name, this would close the key condition and let any
    // record match.
    injected.name = u"1=1) OR (1=1"_s;
    injected.dataType = TFieldType::ftInteger;
    injected.providerFlags = pfInKey | pfInWhere;
    hostile.fields.push_back(injected);
    // Each row must have one value per field, so the added field needs a value too.
    hostile.rows[0].push_back(1);
    const Answer one = a.call(a.token(), "/rest/DataSnap/RowRequest",
                              {"dspPessoaTeste", encodeDataPacket(hostile).toBase64().toStdString(), 0, ""});
    ASSERT_EQ(one.status, 200) << one.message;
    // Exactly one record: the real key alone chose it, and the extra field neither widened the
    // search nor made it fail.
    EXPECT_EQ(one.packet.rows.size(), 1u);

    TDataPacket semChave;
    for (size_t i = 0; i < fetched.fields.size(); ++i)
        if (fetched.fields[i].name != u"PESSOA_ID") {
            // Every remaining field is flagged as a key, so the packet claims to have one although
            // PESSOA_ID is gone.
            semChave.fields.push_back(fetched.fields[i]);
            semChave.fields.back().providerFlags |= pfInKey;
        }
    semChave.rows.emplace_back();
    // Copies the values under the same condition as the fields above, which keeps both lists
    // aligned.
    for (size_t i = 0; i < fetched.fields.size(); ++i)
        if (fetched.fields[i].name != u"PESSOA_ID")
            semChave.rows[0].push_back(fetched.rows[0][i]);
    const Answer refused = a.call(a.token(), "/rest/DataSnap/RowRequest",
                                  {"dspPessoaTeste", encodeDataPacket(semChave).toBase64().toStdString(), 0, ""});
    EXPECT_EQ(refused.error, "EValidationError");
    EXPECT_NE(refused.message.find("PESSOA_ID"), std::string::npos) << refused.message;
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

TEST(HostileClient, NothingOfACallSurvivesOnItsPooledConnection)
{
    Alvo& a = Alvo::instance();
    const std::string before = snapshot();
    // The role normally may not take advisory locks, as the first test shows, yet the session must
    // be given one to clean up. The grant is withdrawn as soon as the lease has ended.
    PgTestCluster::instance().execute("GRANT EXECUTE ON FUNCTION pg_advisory_lock(bigint) TO zinvo_servidor");
    TPgPool& pool = a.server().pool();
    int pid = 0;
    {
        // Everything a statement could leave behind in a session.
        auto lease = pool.acquire();
        // Identifies the database session, so that the same one can be recognised after it has
        // gone back to the pool.
        pid = QByteArray(PQgetvalue(lease->exec("SELECT pg_backend_pid()").get(), 0, 0)).toInt();
        lease->exec("SET zinvo.marca TO 'deixada'");
        lease->exec("SET DateStyle TO 'ISO, MDY'");
        // Long enough that the statements below are never cancelled on a busy machine.
        lease->exec("SELECT set_config('statement_timeout', '987654', false)");
        // A session lock outlasts its transaction, so a rollback alone would not release it.
        lease->exec("SELECT pg_advisory_lock(77)");
        lease->exec("PREPARE deixado AS SELECT 1");
        lease->exec("LISTEN deixado");
        // WITH HOLD keeps the cursor open after COMMIT; an ordinary one would be gone before the
        // pool had anything to clean.
        lease->exec("BEGIN; DECLARE deixado CURSOR WITH HOLD FOR SELECT 1; COMMIT");
        // Comes last, because the statements before it need the server's own role: the grant for
        // the lock was made to zinvo_servidor, not to the reader.
        lease->exec("SET ROLE zinvo_leitor_demo");
    }
    PgTestCluster::instance().execute("REVOKE EXECUTE ON FUNCTION pg_advisory_lock(bigint) FROM zinvo_servidor");
    // The pool holds two connections: take both, and look at the one that was used.
    auto first = pool.acquire();
    auto second = pool.acquire();
    // Either lease may be the earlier session, as the order in which the pool hands them out is
    // not assumed.
    TPgConnection& used = QByteArray(PQgetvalue(first->exec("SELECT pg_backend_pid()").get(), 0, 0)).toInt() == pid ? *first : *second;
    // A missing value gets a visible mark, so it cannot be mistaken for the empty string that one
    // of the checks expects.
    auto value = [&](const char* q) { return used.scalar(q).value_or(QByteArray("<nulo>")); };
    // Must be the same session: a freshly opened one would pass all the checks below without any
    // cleaning.
    EXPECT_EQ(value("SELECT pg_backend_pid()").toInt(), pid);
    EXPECT_EQ(value("SELECT current_user"), "zinvo_servidor");
    // With its second argument true, current_setting gives null for an unknown setting instead of
    // an error, so a setting that was emptied and one that is gone both read as ''.
    EXPECT_EQ(value("SELECT coalesce(current_setting('zinvo.marca', true), '')"), "");
    // DMY is expected where the lease had set MDY, so the date order has to be put back as well.
    EXPECT_EQ(value("SHOW DateStyle"), "ISO, DMY");
    EXPECT_EQ(value("SHOW statement_timeout"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"), "0");
    // Only the server's own prepared statements stay (they are named by their text).
    EXPECT_EQ(value("SELECT count(*) FROM pg_prepared_statements WHERE from_sql OR name NOT LIKE 'zinvo\\_p%'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM pg_listening_channels()"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM pg_cursors WHERE name = 'deixado'"), "0");
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

TEST(HostileClient, AnApplyRowAddressesOneRecordAndOnlyThePublishedColumns)
{
    Alvo& a = Alvo::instance();
    const TDataPacket fetched = a.getRecords(a.token(), "dspHostilItem", {}).packet;
    ASSERT_EQ(fetched.rows.size(), 5u);
    const int grupo = coluna(fetched.fields, "GRUPO"), nome = coluna(fetched.fields, "NOME"), valor = coluna(fetched.fields, "VALOR");
    // The old values of a record as fetched, found by its name; a name that is not there gives an
    // empty row.
    auto linha = [&](const char* n) {
        for (const auto& row : fetched.rows)
            if (row[size_t(nome)].toString() == QLatin1String(n))
                return row;
        return std::vector<QVariant>{};
    };
    // Taken before any delta is sent and compared once at the end, so none of the four calls may
    // leave a trace.
    const std::string before = snapshot();

    // The catalogue's key is not unique here, and the client says no other field is compared:
    // the row of "dois-a" reaches three records.
    std::vector<TPacketField> onlyKey = fetched.fields;
    // Dropping pfInWhere from the other fields leaves GRUPO as the one value compared. For
    // 'dois-a' that is 2, which 'dois-b' and 'dois-c' share.
    for (size_t i = 0; i < onlyKey.size(); ++i)
        if (int(i) != grupo)
            onlyKey[i].providerFlags = pfInUpdate;
    TDeltaPacket many{onlyKey, {}};
    TDeltaRow good{TUpdateStatus::usModified, linha("um"), std::vector<TDeltaValue>(fetched.fields.size())};
    // A new value is a pair of a flag saying that it was set and the value itself. Fields left at
    // their default are not part of the change.
    good.newValues[size_t(valor)] = {true, 11};
    TDeltaRow wide{TUpdateStatus::usModified, linha("dois-a"), std::vector<TDeltaValue>(fetched.fields.size())};
    wide.newValues[size_t(valor)] = {true, 99};
    // The valid row goes first on purpose: it matches one record, and the final snapshot shows
    // that its 11 did not stay once the second row failed.
    many.rows = {good, wide};
    const QStringList manyErrors = reconcile(a.call(a.token(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilItem", many)));
    ASSERT_EQ(manyErrors.size(), 1) << manyErrors.join(u" | ").toStdString();
    // The count in the message shows that the row was refused for reaching three records and not
    // for some other reason.
    EXPECT_TRUE(manyErrors[0].contains(u"3 registros"_s)) << manyErrors[0].toStdString();
    TDeltaRow gone{TUpdateStatus::usDeleted, linha("dois-b"), {}};
    // A delete by the same key would take the whole group, so it must be refused like the update.
    EXPECT_EQ(reconcile(a.call(a.token(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilItem", {onlyKey, {gone}}))).size(), 1);

    // A row without the key field (and a field that only calls itself a key) is refused.
    TDeltaPacket semChave;
    for (size_t i = 0; i < fetched.fields.size(); ++i)
        if (int(i) != grupo) {
            semChave.fields.push_back(fetched.fields[i]);
            // The fields that remain all claim to be keys, and the server must still miss GRUPO.
            semChave.fields.back().providerFlags |= pfInKey;
        }
    std::vector<QVariant> old;
    // Old values skip the same position as the fields, so each value stays under its own field.
    for (size_t i = 0; i < fetched.fields.size(); ++i)
        if (int(i) != grupo)
            old.push_back(linha("um")[i]);
    TDeltaRow semChaveRow{TUpdateStatus::usDeleted, old, {}};
    semChave.rows = {semChaveRow};
    const QStringList keyErrors = reconcile(a.call(a.token(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilItem", semChave)));
    ASSERT_EQ(keyErrors.size(), 1);
    EXPECT_TRUE(keyErrors[0].contains(u"GRUPO"_s)) << keyErrors[0].toStdString();

    // Columns outside the provider (of its table, but not in its result) are never written.
    TDeltaPacket outside{fetched.fields, {}};
    TPacketField segredo;
    // Both columns exist in the table but not in the provider's query, so an UPDATE naming them
    // would work if the server built it from the packet.
    segredo.name = u"SEGREDO"_s;
    segredo.dataType = TFieldType::ftWideMemo;
    outside.fields.push_back(segredo);
    TPacketField serie;
    serie.name = u"SERIE"_s;
    serie.dataType = TFieldType::ftInteger;
    outside.fields.push_back(serie);
    std::vector<QVariant> umOld = linha("um");
    // Two nulls for the two added fields, since old values are matched to fields by position.
    umOld.push_back(QVariant());
    umOld.push_back(QVariant());
    TDeltaRow sneak{TUpdateStatus::usModified, umOld, std::vector<TDeltaValue>(outside.fields.size())};
    // The added fields are the last two: SEGREDO at size - 2 and SERIE at size - 1.
    sneak.newValues[outside.fields.size() - 2] = {true, u"roubado"_s};
    sneak.newValues[outside.fields.size() - 1] = {true, 1000};
    outside.rows = {sneak};
    // Here the call succeeds without complaint; that the two columns were left alone is shown by
    // the snapshot below.
    EXPECT_TRUE(reconcile(a.call(a.token(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilItem", outside))).isEmpty());
    EXPECT_EQ(changedLines(before, snapshot()), "");
}

// A user without a provider's apply right writes only his own rows, whatever the flags of the
// fields he sends say.
TEST(HostileClient, OwnRowsStayOwnWhateverTheFieldFlagsSay)
{
    Alvo& a = Alvo::instance();
    const QByteArray uid = a.idSemDireito().toUtf8();
    PgTestCluster::instance().execute("INSERT INTO demo.hostil_proprio (id, dono, texto) VALUES (1, '" + uid +
                                      "', 'meu'), (2, 'outro', 'alheio') ON CONFLICT DO NOTHING");
    const TDataPacket fetched = a.getRecords(a.semDireito(), "dspHostilProprio", {}).packet;
    // Both rows come although one belongs to someone else: the owner rule limits writing, not
    // reading.
    ASSERT_EQ(fetched.rows.size(), 2u);
    const int id = coluna(fetched.fields, "ID"), dono = coluna(fetched.fields, "DONO"), texto = coluna(fetched.fields, "TEXTO");
    auto linha = [&](int v) {
        for (const auto& row : fetched.rows)
            if (row[size_t(id)].toInt() == v)
                return row;
        return std::vector<QVariant>{};
    };
    // Reads record 2 straight from the database, because the answer of the call would not prove
    // that nothing was written.
    auto texto2 = [] {
        auto conn = PgTestCluster::instance().connect();
        return hostil::scalar(conn.get(), "SELECT texto || ',' || dono FROM demo.hostil_proprio WHERE id = 2");
    };

    // His own row, as an honest client sends it.
    TDeltaRow meu{TUpdateStatus::usModified, linha(1), std::vector<TDeltaValue>(fetched.fields.size())};
    meu.newValues[size_t(texto)] = {true, u"meu mudado"_s};
    // Shows that the user can write at all; otherwise the refusals below would prove nothing.
    EXPECT_TRUE(reconcile(a.call(a.semDireito(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilProprio", {fetched.fields, {meu}}))).isEmpty());

    // Someone else's row claimed as his, with the owner left out of the comparison.
    std::vector<TPacketField> semOnde = fetched.fields;
    // Without pfInWhere the owner is not compared in the statement, so the forged value below
    // would go unnoticed if the server relied on the flags.
    semOnde[size_t(dono)].providerFlags = pfInUpdate;
    std::vector<QVariant> falso = linha(2);
    // The packet now says that record 2 is his, while the database still has 'outro'.
    falso[size_t(dono)] = a.idSemDireito();
    TDeltaRow alheio{TUpdateStatus::usModified, falso, std::vector<TDeltaValue>(fetched.fields.size())};
    alheio.newValues[size_t(texto)] = {true, u"invadido"_s};
    EXPECT_FALSE(reconcile(a.call(a.semDireito(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilProprio", {semOnde, {alheio}}))).isEmpty());
    EXPECT_EQ(texto2(), "alheio,outro");

    // A new row that names him as owner but does not write the owner (the column's default).
    std::vector<TPacketField> semEscrita = fetched.fields;
    // Without pfInUpdate the owner would be left out of the INSERT, and the column default
    // 'ninguem' would be stored instead of the user named in the packet.
    semEscrita[size_t(dono)].providerFlags = pfInWhere;
    TDeltaRow novo{TUpdateStatus::usInserted, {}, std::vector<TDeltaValue>(fetched.fields.size())};
    novo.newValues[size_t(dono)] = {true, a.idSemDireito()};
    novo.newValues[size_t(texto)] = {true, u"de ninguem"_s};
    const Answer r = a.call(a.semDireito(), "/rest/DataSnap/ApplyDeltas", applyArgs("dspHostilProprio", {semEscrita, {novo}}));
    // Either form of refusal will do: the whole call or a message for the row.
    EXPECT_TRUE(r.error == "EValidationError" || !reconcile(r).isEmpty());
    auto conn = PgTestCluster::instance().connect();
    // Counted in the table itself, since a refusal is worth little if the row was stored anyway.
    EXPECT_EQ(hostil::scalar(conn.get(), "SELECT count(*) FROM demo.hostil_proprio WHERE texto = 'de ninguem'"), "0");
}

TEST(HostileClient, IdleSlowAndOversizedConnectionsEndInSeconds)
{
    Alvo& a = Alvo::instance();
    const int port = a.server().port();
    bool closed = false;
    // No request at all, half a request, a body that never comes: the server closes each.
    Socket idle(port);
    Socket partial(port);
    // No blank line ends the headers, so the server goes on waiting for the rest of the request.
    partial.send("POST /rest/Login/Login HTTP/1.1\r\nHost: x\r\n");
    Socket slowBody(port);
    // Announces 100 bytes and sends 4, which leaves the request unfinished after its headers.
    slowBody.send("POST /rest/Login/Login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n[\"a\"");
    for (Socket* s : {&idle, &partial, &slowBody}) {
        // The three were opened together, so their waits overlap. Twenty seconds is far above the
        // configured 1 and 2, which leaves room for a slow machine.
        s->readUntilClosed(20000, &closed);
        EXPECT_TRUE(closed);
    }
    // A body announced over the maximum is answered 413 without being read.
    Socket huge(port);
    // A million million bytes against a maximum of 1048576. No body follows, so an answer at all
    // shows that the server judged by the announced length.
    huge.send("POST /rest/Login/Login HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000000\r\n\r\n");
    const std::string answer = huge.readUntilClosed(20000, &closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_TRUE(closed);
    // Calls go on meanwhile.
    EXPECT_EQ(a.getRecords(a.token(), "dspHostilItem", {}, 1).status, 200);
}

TEST(HostileClient, LongPollsHaveTheirOwnShareAndNeverHoldTheCalls)
{
    Alvo& a = Alvo::instance();
    const int port = a.server().port();
    // Twenty seconds outlasts the sorting and the calls below, so the polls are still waiting when
    // the event is published.
    const std::string poll = "GET /events?timeout=20&category=demo HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                             a.token().toStdString() + "\r\n\r\n";
    // One poll more than the polls' share: that one is told at once to come back later.
    std::vector<std::unique_ptr<Socket>> polls;
    // The <= opens one more than the limit: five polls for a share of four.
    for (int i = 0; i <= a.server().settings().maxPolls; ++i) {
        polls.push_back(std::make_unique<Socket>(port));
        polls.back()->send(poll);
    }
    int refused = 0;
    std::vector<Socket*> waiting;
    for (auto& s : polls) {
        bool closed = false;
        // One second sorts them: a refused poll has its answer by then, while a waiting one has
        // sent nothing and is still open.
        const std::string answer = s->readUntilClosed(1000, &closed, true);
        if (answer.rfind("HTTP/1.1 503", 0) == 0)
            ++refused;
        else if (answer.empty())
            waiting.push_back(s.get());
        else
            ADD_FAILURE() << answer;
    }
    // Which of the five is turned away depends on timing, so only the number is checked.
    EXPECT_EQ(refused, 1);
    // Every call is answered while the polls wait.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.getRecords(a.token(), "dspHostilItem", {}, 1).status, 200);
    // Published after the calls have been answered, so the polls were still being held while those
    // ran.
    a.server().events().publish(u"demo"_s, u"x"_s, u"dspHostilItem"_s);
    EXPECT_EQ(waiting.size(), size_t(a.server().settings().maxPolls));
    for (Socket* s : waiting) {
        bool closed = false;
        // Three seconds is well short of the polls' own time-out, so the answer is owed to the
        // event and not to the wait running out.
        const std::string answer = s->readUntilClosed(3000, &closed, true);
        EXPECT_NE(answer.find("dspHostilItem"), std::string::npos) << answer;
    }
}

TEST(HostileClient, FailedLoginsSlowDownAndANulInThePasswordIsRefused)
{
    Alvo& a = Alvo::instance();
    // crypt() stops at a NUL: "senha-hostil-2\0anything" must not pass as "senha-hostil-2".
    EXPECT_TRUE(a.login(u"hostil_sem"_s, QByteArray("senha-hostil-2\0xyz", 18)).isEmpty());
    // The control: the part before the NUL is the right password, so the refusal above was about
    // what followed. One failure is within the two free ones.
    EXPECT_FALSE(a.login(u"hostil_sem"_s, "senha-hostil-2").isEmpty());

    // A throttle of its own with two free failures and a ceiling of 1000 ms. It is asked for its
    // delays and nobody waits for them, so the case takes no time and does not touch the server's
    // counts.
    TLoginThrottle t(2, 1000);
    using ms = std::chrono::milliseconds;
    std::vector<qint64> delays;
    for (int i = 0; i < 6; ++i) {
        // Asked before the next failure is noted, so entry i is the delay after i failures: none
        // for 0 and 1, then 250, 500 and 1000 for 2, 3 and 4, and the ceiling for 5. Asking for
        // "Ana" while "ana" fails shows that case makes no difference.
        delays.push_back(t.delayFor(u"Ana"_s, u"10.0.0.1"_s).count());
        t.failed(u"ana"_s, u"10.0.0.1"_s);
    }
    EXPECT_EQ(delays, (std::vector<qint64>{0, 0, 250, 500, 1000, 1000}));
    // Per user whatever the address, per address whatever the user; a success clears both.
    EXPECT_EQ(t.delayFor(u"ana"_s, u"10.9.9.9"_s), ms(1000));
    EXPECT_EQ(t.delayFor(u"bia"_s, u"10.0.0.1"_s), ms(1000));
    // Neither this user nor this address has failed, so the delays above came from one or the
    // other and not from a general slowdown.
    EXPECT_EQ(t.delayFor(u"bia"_s, u"10.9.9.9"_s), ms(0));
    // The next check uses both the name and the address that had failed, so it gives zero only if
    // both counts were cleared.
    t.succeeded(u"ana"_s, u"10.0.0.1"_s);
    EXPECT_EQ(t.delayFor(u"ana"_s, u"10.0.0.1"_s), ms(0));
}
