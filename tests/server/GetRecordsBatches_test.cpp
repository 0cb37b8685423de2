/*
 * Fetches thousands of rows over HTTP from a test server and checks that each reply is either the
 * full, ordered result or a failure that carries no rows. BatchServer, built on first use, fills a
 * table of 4500 rows, adds providers over it and keeps a login token. The tests then go through
 * getRecords, which posts the call and splits the reply into a row count and a decoded packet.
 * They share one server and its connection pool, so a failing fetch is followed by good ones that
 * would show a spoiled connection.
 */
#include "LocalTestServer.h"
#include "platform/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

// Large fetches: these cases go well past a few thousand rows.
namespace {

// The slow provider sleeps on rows 1000, 3000 and 4400, one in each batch of 2000, and its
// condition still keeps the rows. The wide one has 30 columns: four named ones and c1 to c26. In
// the last provider row 4400 holds fifteen nines, which numeric(19,4) accepts, so the query itself
// succeeds; counted in ten-thousandths the value is past the signed 64-bit range, so the error
// comes when it is written to the packet.
const char* const kProviders = R"({"providers": {
  "dspLoteTeste": {"sql": "SELECT l.seq, l.nome FROM lote_teste l", "orderBy": "l.seq", "keyFields": ["SEQ"]},
  "dspLoteLento": {"sql": "SELECT l.seq, l.nome FROM lote_teste l", "orderBy": "l.seq", "keyFields": ["SEQ"],
                   "where": "pg_sleep(CASE WHEN l.seq IN (1000, 3000, 4400) THEN 0.8 ELSE 0 END) IS NOT NULL"},
  "dspLoteLargo": {"sql": "SELECT l.seq, l.nome, (l.seq * 10)::numeric(19,4) AS valor, l.seq % 5 = 0 AS par, CASE WHEN l.seq % 3 = 0 THEN NULL ELSE 'c' || l.seq END AS c1, l.seq + 1 AS c2, l.seq + 2 AS c3, l.seq + 3 AS c4, l.seq + 4 AS c5, l.seq + 5 AS c6, l.seq + 6 AS c7, l.seq + 7 AS c8, l.seq + 8 AS c9, l.seq + 9 AS c10, l.seq + 10 AS c11, l.seq + 11 AS c12, l.seq + 12 AS c13, l.seq + 13 AS c14, l.seq + 14 AS c15, l.seq + 15 AS c16, l.seq + 16 AS c17, l.seq + 17 AS c18, l.seq + 18 AS c19, l.seq + 19 AS c20, l.seq + 20 AS c21, l.seq + 21 AS c22, l.seq + 22 AS c23, l.seq + 23 AS c24, l.seq + 24 AS c25, l.seq + 25 AS c26 FROM lote_teste l", "orderBy": "l.seq", "keyFields": ["SEQ"]},
  "dspLoteLargoRuim": {"sql": "SELECT l.seq, l.nome, (CASE WHEN l.seq = 4400 THEN 999999999999999 ELSE l.seq END)::numeric(19,4) AS valor, l.seq + 1 AS c2, l.seq + 2 AS c3, l.seq + 3 AS c4, l.seq + 4 AS c5, l.seq + 5 AS c6, l.seq + 6 AS c7, l.seq + 7 AS c8, l.seq + 8 AS c9, l.seq + 9 AS c10, l.seq + 10 AS c11, l.seq + 11 AS c12, l.seq + 12 AS c13, l.seq + 13 AS c14, l.seq + 14 AS c15, l.seq + 15 AS c16, l.seq + 16 AS c17, l.seq + 17 AS c18, l.seq + 18 AS c19, l.seq + 19 AS c20, l.seq + 20 AS c21, l.seq + 21 AS c22, l.seq + 22 AS c23, l.seq + 23 AS c24, l.seq + 24 AS c25, l.seq + 25 AS c26 FROM lote_teste l", "orderBy": "l.seq", "keyFields": ["SEQ"]}
}})";

// A server of its own over the shared cluster, with the shipped catalogue plus a table of rows.
class BatchServer
{
public:
    static BatchServer& instance()
    {
        // Built by the first test that asks and shared by the rest, so the table is created once.
        // If the constructor throws, the next call tries again.
        static BatchServer s;
        return s;
    }
    TLocalServer& server() { return *m_server; }

    // Status 0 means that no HTTP reply came. A count of -1 tells an unread count from the 0 of an
    // empty result.
    struct Reply
    {
        int status = 0;
        qint32 count = -1;
        TDataPacket packet;
        std::string message;
    };
    Reply getRecords(int count, const QString& where, const char* provider = "dspLoteTeste")
    {
        httplib::Client c("127.0.0.1", m_server->port());
        // Longer than the server's own statement time-out, so a slow read ends with the server's
        // error and not with the client giving up.
        c.set_read_timeout(90, 0);
        const httplib::Headers h{{"Authorization", "Bearer " + m_token.toStdString()}};
        const json args = {provider, count, 0, "", json::array(), where.toStdString()};
        auto r = c.Post("/rest/DataSnap/GetRecords", h, args.dump(), "application/json");
        Reply out;
        if (!r)
            return out;
        out.status = r->status;
        // A good body is a 4-byte little-endian row count followed by the packet: 05 00 00 00
        // reads as 5. Any other reply, a 200 too short for the count included, keeps its text in
        // message.
        if (r->status == 200 && r->body.size() >= 4) {
            out.count = qFromLittleEndian<qint32>(r->body.data());
            out.packet = decodeDataPacket(QByteArrayView(r->body.data() + 4, qsizetype(r->body.size() - 4)));
        } else {
            out.message = r->body;
        }
        return out;
    }

private:
    BatchServer()
    {
        auto& cluster = PgTestCluster::instance();
        if (!cluster.available())
            throw Exception(cluster.error());
        LocalTestServer::instance(); // the customers and users
        const QString share = LocalTestServer::shareWithProviders(m_dir.path(), u"lote-teste.json"_s, kProviders);

        auto conn = cluster.connect();
        // Row g is named "Lote g", so a test can work out both columns from the position alone.
        // The grant is for the customer's reading role, which does not own the table.
        PgTestCluster::exec(conn.get(), "CREATE TABLE demo.lote_teste (seq integer PRIMARY KEY, nome text NOT NULL); "
                                        "INSERT INTO demo.lote_teste SELECT g, 'Lote ' || g FROM generate_series(1, 4500) g; "
                                        "GRANT SELECT ON demo.lote_teste TO zinvo_leitor_demo");
        m_server = LocalTestServer::instance().sibling([&](TServerSettings& s) {
            s.shareDir = share;
            s.statementTimeoutMs = 2000;  // the slow provider's three sleeps add up past it
            s.dataDir = m_dir.filePath(u"data"_s);
            QDir().mkpath(s.dataDir);
        });
        // Issued by the shared server but sent to the sibling, so both must accept the same
        // tokens.
        m_token = LocalTestServer::instance().demoToken();
    }
    // Declared before the server so that it is destroyed after it: the directory must outlive the
    // server that keeps its data there.
    QTemporaryDir m_dir;
    std::unique_ptr<TLocalServer> m_server;
    QByteArray m_token;
};

} // namespace

TEST(LocalServerGetRecordsBatches, ReturnsEveryRowInOrderAcrossBatches)
{
    auto& s = BatchServer::instance();
    // Sizes sit on and around the batch of 2000 rows, where a lost or repeated row would show. The
    // 4000 case stops by the count asked for while rows remain; the others stop because the result
    // ends.
    struct Case { const char* name; int count; const char* where; int first; int rows; } cases[] = {
        {"no row", -1, "(l.seq < 0)", 0, 0},
        {"less than a batch", -1, "(l.seq <= 5)", 1, 5},
        {"exactly one batch", -1, "(l.seq <= 2000)", 1, 2000},
        {"exactly two batches", 4000, "", 1, 4000},
        {"several batches and a part", -1, "", 1, 4500},
        {"client order across batches", -1, " ORDER BY l.seq DESC", 4500, 4500},
    };
    for (const Case& c : cases) {
        const auto r = s.getRecords(c.count, QString::fromUtf8(c.where));
        ASSERT_EQ(r.status, 200) << c.name << ": " << r.message;
        EXPECT_EQ(r.count, c.rows) << c.name;
        // Must stop the test here, since the loop below indexes the rows up to the expected
        // number.
        ASSERT_EQ(r.packet.rows.size(), size_t(c.rows)) << c.name;
        ASSERT_EQ(r.packet.fields.size(), 2u) << c.name;
        // Descending order starts at the highest seq: with first 4500, row 0 is 4500 and row 4499
        // is 1.
        const int step = c.first > 1 ? -1 : 1;
        for (int i = 0; i < c.rows; ++i) {
            ASSERT_EQ(r.packet.rows[size_t(i)][0].toInt(), c.first + step * i) << c.name << " row " << i;
            ASSERT_EQ(r.packet.rows[size_t(i)][1].toString(), u"Lote %1"_s.arg(c.first + step * i)) << c.name;
        }
    }
}

TEST(LocalServerGetRecordsBatches, FailsWholeWhenALaterBatchFailsAndKeepsTheConnectionsUsable)
{
    auto& s = BatchServer::instance();
    // The error comes from a row well past the first batch: nothing of the rows before it is sent.
    const auto failed = s.getRecords(-1, u"(1 / (CASE WHEN l.seq = 4400 THEN 0 ELSE 1 END) = 1)"_s);
    // Row 4400 is in the third batch, so two full batches have been read by the time the division
    // fails.
    EXPECT_EQ(failed.status, 500);
    EXPECT_NE(failed.message.find("EDatabaseError"), std::string::npos) << failed.message;
    EXPECT_NE(failed.message.find("division by zero"), std::string::npos) << failed.message;
    EXPECT_TRUE(failed.packet.rows.empty());
    // Every pooled connection is back in a clean state: fetch more times than the pool has
    // connections.
    for (int i = 0; i < 2 * s.server().settings().poolSize + 1; ++i) {
        // Calls run one after another, and a pool of 2 gives five of them. A connection handed
        // back inside its failed transaction would refuse the next statement.
        const auto r = s.getRecords(3, {});
        ASSERT_EQ(r.status, 200) << i << ": " << r.message;
        ASSERT_EQ(r.count, 3) << i;
    }
}

// Rows enough to be written in parts on threads of their own: the packet is the rows in order,
// every column in place; a value that cannot be written in a late part fails the whole call,
// and the connections stay usable.
TEST(LocalServerGetRecordsBatches, WideResultsWrittenInPartsKeepEveryRowInOrder)
{
    auto& s = BatchServer::instance();
    const auto r = s.getRecords(-1, {}, "dspLoteLargo");
    ASSERT_EQ(r.status, 200) << r.message;
    ASSERT_EQ(r.count, 4500);
    ASSERT_EQ(r.packet.rows.size(), 4500u);
    ASSERT_EQ(r.packet.fields.size(), 30u);
    for (int i = 0; i < 4500; ++i) {
        const auto& row = r.packet.rows[size_t(i)];
        // Row 7, for example, must hold 70 in valor, false in par, "c7" in c1 and 32 in the last
        // column.
        const int seq = i + 1;
        ASSERT_EQ(row[0].toInt(), seq) << i;
        ASSERT_EQ(row[1].toString(), u"Lote %1"_s.arg(seq)) << i;
        ASSERT_EQ(row[2].value<Currency>(), Currency::fromUnits(seq * 10)) << i;
        ASSERT_EQ(row[3].toBool(), seq % 5 == 0) << i;
        ASSERT_EQ(row[4].isNull(), seq % 3 == 0) << i;
        if (seq % 3 != 0) {
            ASSERT_EQ(row[4].toString(), u"c%1"_s.arg(seq)) << i;
        }
        // The last column shows a shift anywhere along the row.
        ASSERT_EQ(row[29].toInt(), seq + 25) << i;
    }

    const auto failed = s.getRecords(-1, {}, "dspLoteLargoRuim");
    EXPECT_EQ(failed.status, 500);
    // The offending number in the text tells this failure from any other 500.
    EXPECT_NE(failed.message.find("999999999999999"), std::string::npos) << failed.message;
    for (int i = 0; i < 2 * s.server().settings().poolSize + 1; ++i) {
        const auto again = s.getRecords(3, {}, "dspLoteLargo");
        ASSERT_EQ(again.status, 200) << i << ": " << again.message;
        ASSERT_EQ(again.count, 3) << i;
    }
}

TEST(LocalServerGetRecordsBatches, HoldsTheWholeReadToTheStatementTimeout)
{
    auto& s = BatchServer::instance();
    // The case rests on this number: one sleep of 0.8 s fits in 2 s, three make 2.4 s and do not.
    ASSERT_EQ(s.server().settings().statementTimeoutMs, 2000);
    // Each of the three batches sleeps 0.8 s, under the time-out; together they do not.
    const auto r = s.getRecords(-1, {}, "dspLoteLento");
    EXPECT_EQ(r.status, 500);
    EXPECT_NE(r.message.find("statement timeout"), std::string::npos) << r.message;
    // The same table without the sleeps answers again, so the time-out did not outlive the failed
    // call.
    EXPECT_EQ(s.getRecords(-1, u"(l.seq <= 2)"_s).count, 2);
}
