/*
 * Exercises a running test server over HTTP, for reads, applied changes and polled events, and the
 * PostgreSQL connection class directly. A read returns field descriptions and rows; the write
 * tests turn those into delta packets, send them through applyArgs and judge the outcome twice, by
 * the reconcile answer and by what is then in the table. The server, the cluster and the demo
 * schema are shared by the tests, and many rows stay behind, so tests mark their rows with a
 * prefix of their own and filter on it. The connection tests work instead on temporary tables of a
 * private connection, where the order of queued and waited statements is what counts.
 */
#include "LocalTestServer.h"
#include "PgConnection.h"
#include "ServerDatabase.h"
#include "platform/DataPacket.h"

#include <QtEndian>
#include <functional>
#include <optional>
#include <thread>

using json = nlohmann::ordered_json;
using namespace Qt::StringLiterals;

namespace {

// Answer to one read. On success the count and the packet are filled; on an error answer they keep
// their defaults, -1 and no rows, and the exception class and text are filled instead.
struct Fetch
{
    int status = 0;
    qint32 count = -1;
    TDataPacket packet;
    std::string error; // exception class of an error answer
    std::string message;
};

// The argument list is positional, so its order must not change. The tests pass a count of -1 to
// get every matching row, a positive count as a limit, and 0 when only the field descriptions are
// wanted.
Fetch getRecords(const QByteArray& token, const char* provider, int count, const QString& where, json params = json::array())
{
    const auto r = LocalTestServer::instance().call(token, "/rest/DataSnap/GetRecords",
                                                    {provider, count, 0, "", params, where.toStdString()});
    Fetch f;
    f.status = r.status;
    if (r.status == 200) {
        EXPECT_GE(r.body.size(), 4u);
        // The body is binary: four bytes with the row count, lowest byte first, then the encoded
        // packet. Decoding therefore starts at offset 4 and covers the body's size minus 4.
        f.count = qFromLittleEndian<qint32>(r.body.data());
        f.packet = decodeDataPacket(QByteArrayView(r.body.data() + 4, qsizetype(r.body.size() - 4)));
    } else if (const json j = r.json(); j.is_object() && j.contains("error")) {
        // The class name is a key, not a value, two levels down:
        // {"error":{"k":{"EValidationError":"text"}}} gives the error EValidationError and the
        // message text, whatever the outer key is. Only the first entry at each level is read.
        const json& inner = j["error"].begin().value();
        f.error = inner.begin().key();
        f.message = inner.begin().value().get<std::string>();
    }
    return f;
}

// Looks a column up by its exact name, since tests must not depend on the order the server
// describes the fields in. An unknown name records a failure and yields 0, so the caller goes on
// with the first column.
int column(const TDataPacket& p, const char* name)
{
    for (size_t i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name == QLatin1String(name))
            return int(i);
    ADD_FAILURE() << "no field " << name;
    return 0;
}

QStringList names(const TDataPacket& p)
{
    QStringList out;
    for (const auto& row : p.rows)
        out << row[size_t(column(p, "NOME"))].toString();
    return out;
}


// Opens a connection of its own on each call, so it sees only what has been committed. It reads
// the first cell as a number, which also serves for a single column value such as
// limite_credito::int; a null there reads as 0.
qint64 countRows(const QByteArray& query)
{
    auto conn = PgTestCluster::instance().connect();
    auto r = PgTestCluster::exec(conn.get(), query);
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
}

// A change log against dspPessoaTeste's fields as the server describes them.
struct PessoaDelta
{
    TDeltaPacket delta;
    // A read of zero rows is enough to get the descriptions. The values of each row added later
    // are matched to these fields by position.
    explicit PessoaDelta(const QByteArray& token) { delta.fields = getRecords(token, "dspPessoaTeste", 0, {}).packet.fields; }
    // Columns marked true are sent, even when their value is null, as with a cpf given as
    // QVariant(). The others stay at their default, unmarked, which leaves the key and the time
    // stamp for the database to fill in.
    void insert(const QString& nome, const QVariant& cpf, Currency limite)
    {
        TDeltaRow row;
        row.status = TUpdateStatus::usInserted;
        row.newValues.resize(delta.fields.size());
        row.newValues[size_t(column(delta.fields, "NOME"))] = {true, nome};
        row.newValues[size_t(column(delta.fields, "CPF_CNPJ"))] = {true, cpf};
        row.newValues[size_t(column(delta.fields, "LIMITE_CREDITO"))] = {true, QVariant::fromValue(limite)};
        delta.rows.push_back(row);
    }
    // Wraps the bare field list in a packet without rows so that the free function can search it.
    // Being static, it also serves lists that came from elsewhere, such as those of a reconcile
    // packet. The :: is needed because this member hides the free function.
    static int column(const std::vector<TPacketField>& fields, const char* name)
    {
        TDataPacket p{fields, {}};
        return ::column(p, name);
    }
};

// Builds [[{Provider, Data, OwnerData}, ...], maxErrors]. The answer has one entry per delta in
// the same order, so the tests find a delta's outcome by its position here. The owner data is
// repeated in each entry, and both binary values travel as base64.
json applyArgs(const std::vector<std::pair<const char*, QByteArray>>& deltas, int maxErrors, const QByteArray& ownerData = {})
{
    json list = json::array();
    for (const auto& [provider, data] : deltas)
        list.push_back({{"Provider", provider}, {"Data", data.toBase64().toStdString()}, {"OwnerData", ownerData.toBase64().toStdString()}});
    return json::array({list, maxErrors});
}

} // namespace

// Each condition runs against three stored people, and the names that come back are compared in
// order. Conditions that could match rows of other tests are narrowed with the GR prefix.
TEST(LocalServerGetRecords, RunsTheClientsConditionsOrderAndLimit)
{
    auto& t = LocalTestServer::instance();
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj, nascimento, limite_credito, observacao) VALUES "
        "('GR Ana Souza', 'gr-1', '1990-03-15', 1500.50, 'memo longo'), "
        "('GR João Silva', 'gr-2', '1985-12-01', 0, NULL), "
        "('GR José Lima', 'gr-3', NULL, 20, NULL)");
    const QByteArray token = t.demoToken();

    // With the limit of 2 and the descending order, gr-3 and gr-2 come back and gr-1 is cut off.
    // Dates are read day first, as '15/03/1990' shows. José has no birth date, so the comparison
    // with 01/01/1990 leaves him out. In the last case gr-2 and gr-3 are reduced to their digits,
    // 2 and 3, before the IN test.
    struct Case { const char* where; int count; QStringList expected; } cases[] = {
        {"(#NOME# LIKE 'GR %') ORDER BY #CPF_CNPJ#", -1, {u"GR Ana Souza"_s, u"GR João Silva"_s, u"GR José Lima"_s}},
        {"(#NOME# LIKE 'GR %') ORDER BY #CPF_CNPJ# desc", 2, {u"GR José Lima"_s, u"GR João Silva"_s}},
        {"(unaccent(#NOME#) ILIKE unaccent('%joao%'))", -1, {u"GR João Silva"_s}},
        {"(#NOME# LIKE 'GR %') AND (#NASCIMENTO# < '01/01/1990')", -1, {u"GR João Silva"_s}},
        {"(#NOME# LIKE 'GR %') AND (CAST(#NASCIMENTO# AS DATE) = '15/03/1990')", -1, {u"GR Ana Souza"_s}},
        {"(#FTS# @@ to_tsquery('pt', 'Jose:*&Lima:*')) ORDER BY ts_rank(#FTS#, to_tsquery('pt', 'Jose:*')) desc", -1, {u"GR José Lima"_s}},
        {"(#NOME# LIKE 'GR %') AND (#NOME# = 'it''s; -- not a comment')", -1, {}},
        {"(#NOME# LIKE 'GR %') AND (regexp_replace(#CPF_CNPJ#, '[^[:digit:]]', '', 'g') in ('2', '3')) ORDER BY #CPF_CNPJ#", -1, {u"GR João Silva"_s, u"GR José Lima"_s}},
    };
    for (const Case& c : cases) {
        const Fetch f = getRecords(token, "dspPessoaTeste", c.count, QString::fromUtf8(c.where));
        ASSERT_EQ(f.status, 200) << c.where << " " << f.message;
        EXPECT_EQ(names(f.packet), c.expected) << c.where;
        // The count in front of the packet is that of the rows sent: 2 for the limited case,
        // though three rows match its condition.
        EXPECT_EQ(f.count, c.expected.size()) << c.where;
    }

    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'gr-1')"_s);
    ASSERT_EQ(f.packet.rows.size(), 1u);
    // Only the text column carries a length. The numeric, date, boolean and memo columns are
    // described with size 0.
    struct FieldCase { const char* name; TFieldType type; int size; } fields[] = {
        {"PESSOA_ID", TFieldType::ftInteger, 0}, {"NOME", TFieldType::ftString, 100},
        {"NASCIMENTO", TFieldType::ftDate, 0}, {"CADASTRADO_EM", TFieldType::ftDateTime, 0},
        {"LIMITE_CREDITO", TFieldType::ftBCD, 0}, {"OBSERVACAO", TFieldType::ftWideMemo, 0},
        {"ATIVO", TFieldType::ftBoolean, 0}};
    for (const FieldCase& fc : fields) {
        const TPacketField& pf = f.packet.fields[size_t(column(f.packet, fc.name))];
        EXPECT_EQ(pf.dataType, fc.type) << fc.name;
        EXPECT_EQ(pf.size, fc.size) << fc.name;
    }
    EXPECT_TRUE(f.packet.fields[size_t(column(f.packet, "PESSOA_ID"))].providerFlags & pfInKey);
    EXPECT_FALSE(f.packet.fields[size_t(column(f.packet, "OBSERVACAO"))].providerFlags & pfInWhere);
    const auto& row = f.packet.rows[0];
    // 150050 cents is the 1500.50 inserted above; it arrives as a Currency and is compared
    // exactly, with no passage through a double.
    EXPECT_EQ(row[size_t(column(f.packet, "LIMITE_CREDITO"))].value<Currency>(), Currency::fromCents(150050));
    EXPECT_EQ(row[size_t(column(f.packet, "NASCIMENTO"))].toDate(), QDate(1990, 3, 15));
    EXPECT_EQ(row[size_t(column(f.packet, "OBSERVACAO"))].toString(), u"memo longo"_s);
}

// Long lists of keys reach the database as one array each: the same rows as the list written out,
// for texts with quotes and backslashes, numbers and dates given as text, NOT IN and two lists.
TEST(LocalServerGetRecords, LongInListsFindWhatTheirConstantsFind)
{
    auto& t = LocalTestServer::instance();
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj, nascimento) VALUES "
        "('LL O''Brien', 'll-1', '1990-03-15'), ('LL barra \\ e \"aspas\"', 'll-2', '1985-12-01'), "
        "('LL Comum', 'll-3', NULL), ('LL Fora', 'll-4', '2000-01-31')");
    const QByteArray token = t.demoToken();
    // Pads a list to 40 constants with texts that no row holds, so the padding changes the length
    // of the list but not its result. Two real values are followed by 'nenhum-0' to 'nenhum-37'.
    auto lista = [](QStringList valores) {
        for (int i = 0; valores.size() < 40; ++i)
            valores << u"'nenhum-%1'"_s.arg(i);
        return valores.join(u", "_s);
    };
    // For the date column the padding is rewritten so that it still reads as dates: 'nenhum-12'
    // becomes '01/01/1912', which matches no row here. The NOT IN case keeps the LL prefix, since
    // otherwise rows of other tests would qualify as well. The last case has two long lists in one
    // condition, which must not take each other's values.
    struct Case { QString where; QStringList expected; } cases[] = {
        {u"(#NOME# IN ("_s + lista({u"'LL O''Brien'"_s, u"'LL barra \\ e \"aspas\"'"_s}) + u"))"_s, {u"ll-2"_s, u"ll-1"_s}},
        {u"(#NOME# LIKE 'LL %') AND (#CPF_CNPJ# NOT IN ("_s + lista({u"'ll-1'"_s, u"'ll-4'"_s}) + u"))"_s, {u"ll-3"_s, u"ll-2"_s}},
        {u"(#NOME# LIKE 'LL %') AND (#NASCIMENTO# IN ("_s + lista({u"'15/03/1990'"_s, u"'31/01/2000'"_s}).replace(u"'nenhum-"_s, u"'01/01/19"_s) + u"))"_s, {u"ll-4"_s, u"ll-1"_s}},
        {u"(#CPF_CNPJ# in("_s + lista({u"'ll-1'"_s}) + u")) OR (#CPF_CNPJ# IN ("_s + lista({u"'ll-3'"_s}) + u"))"_s, {u"ll-3"_s, u"ll-1"_s}},
    };
    for (const Case& c : cases) {
        const Fetch f = getRecords(token, "dspPessoaTeste", -1, c.where);
        ASSERT_EQ(f.status, 200) << c.where.left(200).toStdString() << " " << f.message;
        // Both sides are sorted before they are compared, because these conditions ask for no
        // order and only the set of rows found matters.
        QStringList got;
        for (const auto& row : f.packet.rows)
            got << row[size_t(column(f.packet, "CPF_CNPJ"))].toString();
        got.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(got, expected) << c.where.left(200).toStdString();
    }
    // A number column compared with texts, as keys are sent.
    const Fetch todos = getRecords(token, "dspPessoaTeste", -1, u"(#NOME# LIKE 'LL %')"_s);
    // The keys are generated by the database, so they are read back first and then sent as quoted
    // texts. The padding is rewritten once more, 'nenhum-7' to '-7', because a text that is not a
    // number could not be compared with an integer column.
    QStringList chaves;
    for (const auto& row : todos.packet.rows)
        chaves << u"'%1'"_s.arg(row[size_t(column(todos.packet, "PESSOA_ID"))].toInt());
    const Fetch porChave = getRecords(token, "dspPessoaTeste", -1, u"(#PESSOA_ID# IN ("_s + lista(chaves).replace(u"'nenhum-"_s, u"'-"_s) + u"))"_s);
    ASSERT_EQ(porChave.status, 200) << porChave.message;
    EXPECT_EQ(porChave.packet.rows.size(), 4u);
}

// The three rows leave ATIVO to its default, so the order the client asks for sees them all as
// equal. Only the provider's own order by name can then produce Ana, Bia, Carla; the order of
// insertion would give the reverse.
TEST(LocalServerGetRecords, TiesOfTheClientsOrderFollowTheProvidersOrder)
{
    // Stored against name order, so that the table's own order would show.
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES "
        "('TB Carla', 'tb-3'), ('TB Bia', 'tb-2'), ('TB Ana', 'tb-1')");
    const QByteArray token = LocalTestServer::instance().demoToken();
    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#NOME# LIKE 'TB %') ORDER BY #ATIVO# desc"_s);
    ASSERT_EQ(f.status, 200) << f.message;
    EXPECT_EQ(names(f.packet), QStringList({u"TB Ana"_s, u"TB Bia"_s, u"TB Carla"_s}));
}

TEST(LocalServerGetRecords, BindsPackedParametersByName)
{
    auto& t = LocalTestServer::instance();
    PgTestCluster::instance().execute("INSERT INTO demo.param (nome, usuario_id, valor) VALUES ('P1', 'u-1', 'a'), ('P2', 'u-1', 'b'), ('P3', 'u-2', 'c')");
    const QByteArray token = t.demoToken();
    // Each parameter is an array that starts with its name and value. The second one is unknown to
    // the provider's query and must be ignored, not refused, while the first must reach its place
    // by name.
    const json params = {{"USUARIO_ID", "u-1", 1, 1, 36, 0, 0}, {"NAO_USADO", 5, 3, 1, 0, 0, 0}};
    const Fetch f = getRecords(token, "dspParamUsuario", -1, {}, params);
    ASSERT_EQ(f.status, 200) << f.message;
    EXPECT_EQ(names(f.packet), (QStringList{u"P1"_s, u"P2"_s}));
    // A value that tries to close the literal stays a value.
    const json hostile = {{"USUARIO_ID", "u-1' OR '1'='1", 1, 1, 36, 0, 0}};
    EXPECT_EQ(getRecords(token, "dspParamUsuario", -1, {}, hostile).packet.rows.size(), 0u);
}

// Two separate barriers are tested: the text of a condition is refused when it holds more than the
// permitted kind of expression, and an accepted condition reads only the schema that belongs to
// the token.
TEST(LocalServerGetRecords, RefusesUnsafeTextAndReadsOnlyTheTokensSchema)
{
    auto& t = LocalTestServer::instance();
    PgTestCluster::instance().execute("INSERT INTO outra.pessoa_teste (nome, cpf_cnpj) VALUES ('Segredo da outra', 'x-1')");
    // A row to evaluate the conditions on.
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES ('RF linha', 'rf-1')");
    const QByteArray token = t.demoToken();
    // An empty last column means that only the exception class is checked, since searching for an
    // empty text succeeds at position 0. The regexp_replace cases show that a function accepted
    // elsewhere is still refused when its pattern or replacement is not a constant, or when
    // arguments are lacking.
    struct Case { const char* where; const char* errorClass; const char* inMessage; } cases[] = {
        {"(1 = 1); DELETE FROM pessoa_teste", "EValidationError", ""},
        {"(1 = 1) -- ", "EValidationError", ""},
        {"(1 = 1) /* */", "EValidationError", ""},
        {"(EXISTS (SELECT 1 FROM outra.pessoa_teste))", "EValidationError", "não permitida"},
        {"(#NOME# IN (SELECT nome FROM outra.pessoa_teste))", "EValidationError", "não permitida"},
        {"(EXISTS (SELECT 1 FROM zinvo_server.usuario))", "EValidationError", "não permitida"},
        {"(EXISTS (SELECT 1 FROM demo.zinvo_apply_log))", "EValidationError", "não permitida"},
        {"(EXISTS (SELECT 1 FROM zinvo_apply_log))", "EValidationError", "permissão"},
        {"(pg_sleep(5) IS NOT NULL)", "EValidationError", "função pg_sleep"},
        {"(nextval('pessoa_teste_pessoa_id_seq') > 0)", "EValidationError", "função nextval"},
        {"(regexp_matches(#NOME#, 'x') IS NOT NULL)", "EValidationError", "função regexp_matches"},
        {"(regexp_replace(#NOME#, #CPF_CNPJ#, '') = '')", "EValidationError", "argumento de regexp_replace"},
        {"(regexp_replace(#NOME#, 'a', upper(#NOME#)) = '')", "EValidationError", "argumento de regexp_replace"},
        {"(regexp_replace(#NOME#) = '')", "EValidationError", "função regexp_replace"},
    };
    for (const Case& c : cases) {
        const Fetch f = getRecords(token, "dspPessoaTeste", -1, QString::fromUtf8(c.where));
        EXPECT_EQ(f.status, 500) << c.where;
        EXPECT_EQ(f.error, c.errorClass) << c.where;
        EXPECT_NE(f.message.find(c.inMessage), std::string::npos) << c.where << ": " << f.message;
    }
    // The same provider and the same condition with two tokens: the row stored in the schema outra
    // is found with that customer's token and not with the demo one. Nothing in the request names
    // a schema, so the token alone decides.
    const Fetch other = getRecords(t.otherToken(), "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'x-1')"_s);
    EXPECT_EQ(names(other.packet), (QStringList{u"Segredo da outra"_s}));
    EXPECT_EQ(getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'x-1')"_s).packet.rows.size(), 0u);
    EXPECT_EQ(getRecords(token, "dspNaoExiste", -1, {}).error, "EValidationError");
}

TEST(LocalServerApply, AppliesAllOrNothingAndReportsEveryFailedRow)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES ('AP existente', 'ap-0')");

    // Row 0 is good, row 1 breaks the limit check and row 2 repeats the cpf already stored. With
    // -1 for the error limit the server goes on after a failure, so both bad rows are reported by
    // one call.
    PessoaDelta bad(token);
    bad.insert(u"AP boa"_s, u"ap-1"_s, Currency::fromUnits(10));
    bad.insert(u"AP limite negativo"_s, u"ap-2"_s, Currency::fromUnits(-1));
    bad.insert(u"AP cpf repetido"_s, u"ap-0"_s, Currency::fromUnits(1));
    const auto r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(bad.delta)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    const json result = r.json()["result"][0];
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["Provider"], "dspPessoaTeste");
    EXPECT_EQ(result[0]["ErrorCount"], 2);
    // The answer carries only the rows that failed. rowIndex is their position in the delta that
    // was sent, here 1 and 2, and a client needs it to find its own record again.
    const TReconcilePacket rec = decodeReconcile(QByteArray::fromBase64(QByteArray::fromStdString(result[0]["Data"].get<std::string>())));
    ASSERT_EQ(rec.rows.size(), 2u);
    EXPECT_EQ(rec.rows[0].rowIndex, 1);
    EXPECT_EQ(rec.rows[0].updateKind, TUpdateKind::ukInsert);
    EXPECT_TRUE(rec.rows[0].message.contains(u"check constraint \"pessoa_chk_limite\""_s)) << rec.rows[0].message.toStdString();
    // 23514 is PostgreSQL's code for a check violation. Code and constraint name travel in the
    // context, apart from the message.
    EXPECT_TRUE(rec.rows[0].context.contains(u"23514"_s));
    EXPECT_EQ(rec.rows[1].rowIndex, 2);
    EXPECT_TRUE(rec.rows[1].message.contains(u"unique constraint \"pessoa_unq_cpf_cnpj\""_s));
    EXPECT_TRUE(rec.rows[1].context.contains(u"pessoa_unq_cpf_cnpj"_s));
    EXPECT_EQ(rec.rows[1].newValues[size_t(PessoaDelta::column(rec.fields, "NOME"))].value, u"AP cpf repetido"_s);
    // Only the row inserted before the call is left: the good row 0 went back together with the
    // two that failed.
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE nome LIKE 'AP %'"), 1);

    // MaxErrors 0 stops at the first failure.
    const auto first = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(bad.delta)}}, 0));
    EXPECT_EQ(first.json()["result"][0][0]["ErrorCount"], 1);

    // A change against a row someone else changed meanwhile.
    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'ap-0')"_s);
    ASSERT_EQ(f.packet.rows.size(), 1u);
    PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET nome = 'AP mudada por outro' WHERE cpf_cnpj = 'ap-0'");
    // An update as a client sends it: the old values are the whole row as it was fetched, and only
    // the changed column is marked among the new ones. The other user's UPDATE has to come between
    // the fetch and the apply, so that the old name no longer matches.
    TDeltaPacket stale{f.packet.fields, {}};
    TDeltaRow row;
    row.status = TUpdateStatus::usModified;
    row.oldValues = f.packet.rows[0];
    row.newValues.resize(f.packet.fields.size());
    row.newValues[size_t(column(f.packet, "LIMITE_CREDITO"))] = {true, QVariant::fromValue(Currency::fromUnits(5))};
    stale.rows.push_back(row);
    PessoaDelta good(token);
    good.insert(u"AP nova"_s, u"ap-9"_s, Currency::fromUnits(3));
    const auto st = t.call(token, "/rest/DataSnap/ApplyDeltas",
                           applyArgs({{"dspPessoaTeste", encodeDelta(good.delta)}, {"dspPessoaTeste", encodeDelta(stale)}}, -1));
    const json sr = st.json()["result"][0];
    // The first delta reports no error of its own, yet its row is not stored, because the second
    // delta failed in the same call. An error count of 0 for one delta therefore does not mean
    // that its rows were kept.
    EXPECT_EQ(sr[0]["ErrorCount"], 0);
    EXPECT_EQ(sr[1]["ErrorCount"], 1);
    const TReconcilePacket srec = decodeReconcile(QByteArray::fromBase64(QByteArray::fromStdString(sr[1]["Data"].get<std::string>())));
    ASSERT_EQ(srec.rows.size(), 1u);
    EXPECT_EQ(srec.rows[0].message, u"Record not found or changed by another user"_s);
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj = 'ap-9'"), 0);

    // The same change against the current row goes through, with the other delta.
    const Fetch now = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'ap-0')"_s);
    // Only the old values are refreshed; the change itself stays the same. The good delta can be
    // sent again because nothing of it was stored; otherwise ap-9 would now be a duplicate.
    stale.rows[0].oldValues = now.packet.rows[0];
    const auto ok = t.call(token, "/rest/DataSnap/ApplyDeltas",
                           applyArgs({{"dspPessoaTeste", encodeDelta(good.delta)}, {"dspPessoaTeste", encodeDelta(stale)}}, -1));
    EXPECT_EQ(ok.json()["result"][0][1]["ErrorCount"], 0) << ok.body;
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj = 'ap-9'"), 1);
    EXPECT_EQ(countRows("SELECT limite_credito::int FROM demo.pessoa_teste WHERE cpf_cnpj = 'ap-0'"), 5);
}

// A record just inserted by a client is changed at once: what the server filled in (the stamp, the
// defaults) is null in the client's copy and is not held against it; a column the client knew, or
// one the server leaves null, still catches another user's change.
TEST(LocalServerApply, ARecordJustInsertedIsChangedAtOnceWhateverTheServerFilledIn)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    const std::vector<TPacketField> fields = getRecords(token, "dspPessoaTeste", 0, {}).packet.fields;
    const auto col = [&](const char* n) { return size_t(PessoaDelta::column(fields, n)); };
    // Sends a single row in a delta of its own, tolerating no error, and returns how many failed:
    // 0 when it was stored, 1 when it was refused.
    const auto apply = [&](const TDeltaRow& row) {
        const TDeltaPacket d{fields, {row}};
        const auto r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(d)}}, 0));
        EXPECT_EQ(r.status, 200) << r.body;
        return r.json()["result"][0][0]["ErrorCount"].get<int>();
    };
    // The key is chosen here, beyond those in use, instead of being generated, since the client
    // must know it to find the record again without a new read.
    const qint64 id = countRows("SELECT coalesce(max(pessoa_id), 0) + 1000 FROM demo.pessoa_teste");
    TDeltaRow novo;
    novo.status = TUpdateStatus::usInserted;
    novo.newValues.resize(fields.size());
    novo.newValues[col("PESSOA_ID")] = {true, id};
    novo.newValues[col("NOME")] = {true, u"Recém inserida"_s};
    novo.newValues[col("CPF_CNPJ")] = {true, u"ri-1"_s};
    ASSERT_EQ(apply(novo), 0);

    // The client's copy after its save: what it sent, null elsewhere (CADASTRADO_EM, LIMITE_CREDITO
    // and ATIVO were filled by the server).
    TDeltaRow alterado;
    alterado.status = TUpdateStatus::usModified;
    alterado.oldValues.resize(fields.size());
    // Takes each column from what was sent at the insert. A column that was not marked then gives
    // a null here, though the server has stored a default in some of them.
    for (size_t i = 0; i < fields.size(); ++i)
        alterado.oldValues[i] = novo.newValues[i].value;
    alterado.newValues.resize(fields.size());
    alterado.newValues[col("OBSERVACAO")] = {true, u"alterada em seguida"_s};
    EXPECT_EQ(apply(alterado), 0);
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE pessoa_id = " + QByteArray::number(id) +
                        " AND observacao = 'alterada em seguida'"), 1);

    // Another user's change of a column the client knew, or of one the server leaves null, is
    // still refused.
    for (const char* outro : {"nome = 'Mudada por outro'", "nascimento = DATE '1990-01-02'"}) {
        SCOPED_TRACE(outro);
        PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET " + QByteArray(outro) +
                                          " WHERE pessoa_id = " + QByteArray::number(id));
        TDeltaRow velho = alterado;
        velho.oldValues[col("OBSERVACAO")] = u"alterada em seguida"_s;
        // Drops the change to the memo carried over by the copy, so that the cpf is the only
        // column written. The old memo value was brought up to date just before, which leaves the
        // other user's column as the only difference.
        velho.newValues.assign(fields.size(), {});
        velho.newValues[col("CPF_CNPJ")] = {true, u"ri-2"_s};
        EXPECT_EQ(apply(velho), 1);
        EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj = 'ri-2'"), 0);
        // Puts both columns back, so the second round is refused for the birth date alone and not
        // for the name changed in the first.
        PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET nome = 'Recém inserida', nascimento = NULL "
                                          "WHERE pessoa_id = " + QByteArray::number(id));
    }
}

// Every row of a call is sent before any answer is read: a failing row among several undoes all of
// them, and the answer names the rows just as when each row is waited for.
TEST(LocalServerApply, AFailingRowAmongSeveralSentTogetherUndoesThemAllAndIsNamed)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES ('PL a', 'pl-1'), ('PL b', 'pl-2'), "
                                      "('PL c', 'pl-3'), ('PL d', 'pl-4')");
    // Gathers the four limits, ordered by cpf, in one text such as "3,3,3,3". Comparing this text
    // before and after a call shows whether any of the rows kept a change. It reads through a
    // connection of its own and so sees only committed values.
    const auto limites = [] {
        auto conn = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(conn.get(), "SELECT string_agg(limite_credito::int::text, ',' ORDER BY cpf_cnpj) "
                                                 "FROM demo.pessoa_teste WHERE cpf_cnpj LIKE 'pl-%'");
        return QByteArray(PQgetvalue(r.get(), 0, 0));
    };
    struct Falha
    {
        int row;
        QString message;
    };
    // Row numbers count from 0 in the order the rows were fetched, which is also their order in
    // the delta.
    struct Caso
    {
        const char* nome;
        int maxErrors;
        int negativo; // row set to a negative limit (a check violation), or -1
        int mudada;   // row someone else changes after the fetch, or -1
        std::vector<Falha> esperadas;
    };
    const QString stale = u"Record not found or changed by another user"_s;
    // The third and fourth cases show the effect of the error limit. With -1 the check violation
    // in row 1 does not hide the stale row 2. With 0 the answer ends at row 1, and the stale row 3
    // is not mentioned.
    const std::vector<Caso> casos{
        {"uma linha mudada por outro, entre outras", -1, -1, 2, {{2, stale}}},
        {"a primeira mudada", -1, -1, 0, {{0, stale}}},
        {"um erro do banco antes de uma mudada", -1, 1, 2, {{1, u"pessoa_chk_limite"_s}, {2, stale}}},
        {"um erro do banco no meio, MaxErrors 0", 0, 1, 3, {{1, u"pessoa_chk_limite"_s}}},
        {"tudo certo", -1, -1, -1, {}},
    };
    // Goes up by one per case, so each case writes an amount different from the one stored. The
    // last case is the fifth, and it is the one that succeeds: it leaves "5,5,5,5".
    int limite = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Fetched again for each case, because the previous one may have left a '+' on a name,
        // which would make older copies stale in the wrong row.
        const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# LIKE 'pl-%')"_s);
        ASSERT_EQ(f.packet.rows.size(), 4u);
        const size_t col = size_t(column(f.packet, "LIMITE_CREDITO"));
        const size_t cpf = size_t(column(f.packet, "CPF_CNPJ"));
        ++limite;
        TDeltaPacket all{f.packet.fields, {}};
        for (size_t i = 0; i < f.packet.rows.size(); ++i) {
            TDeltaRow row{TUpdateStatus::usModified, f.packet.rows[i], std::vector<TDeltaValue>(f.packet.fields.size())};
            row.newValues[col] = {true, QVariant::fromValue(Currency::fromUnits(int(i) == c.negativo ? -1 : limite))};
            all.rows.push_back(row);
        }
        if (c.mudada >= 0)
            PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET nome = nome || '+' WHERE cpf_cnpj = '" +
                                              f.packet.rows[size_t(c.mudada)][cpf].toString().toUtf8() + "'");
        // Read after the other user's change and before the apply: that change is committed and
        // must stay, while everything the apply does must go.
        const QByteArray antes = limites();
        // A new record in a delta of its own, after them: undone with them.
        PessoaDelta novo(token);
        novo.insert(u"PL nova"_s, u"pn-9"_s, Currency::fromUnits(1));
        const auto r = t.call(token, "/rest/DataSnap/ApplyDeltas",
                              applyArgs({{"dspPessoaTeste", encodeDelta(all)}, {"dspPessoaTeste", encodeDelta(novo.delta)}},
                                        c.maxErrors));
        ASSERT_EQ(r.status, 200) << r.body;
        const json result = r.json()["result"][0];
        const TReconcilePacket rec =
            decodeReconcile(QByteArray::fromBase64(QByteArray::fromStdString(result[0]["Data"].get<std::string>())));
        ASSERT_EQ(rec.rows.size(), c.esperadas.size()) << r.body;
        for (size_t i = 0; i < c.esperadas.size(); ++i) {
            EXPECT_EQ(rec.rows[i].rowIndex, c.esperadas[i].row);
            EXPECT_TRUE(rec.rows[i].message.contains(c.esperadas[i].message)) << rec.rows[i].message.toStdString();
        }
        // The new record raises no error in any of the cases, even where it is undone because of
        // the delta before it. The table, not this count, tells whether it stayed.
        EXPECT_EQ(result[1]["ErrorCount"], 0);
        if (c.esperadas.empty()) {
            const QByteArray l = QByteArray::number(limite);
            EXPECT_EQ(limites(), QByteArray(l + ',' + l + ',' + l + ',' + l));
            EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj = 'pn-9'"), 1);
        } else {
            EXPECT_EQ(limites(), antes);
            EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj = 'pn-9'"), 0);
        }
    }
}

// The cpf is null, so the unique constraint would not stop a second copy of the record. Only the
// key in the owner data keeps the second call from inserting again, and the number of rows shows
// it.
TEST(LocalServerApply, ARetriedApplyWithTheSameKeyIsAnsweredNotRepeated)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    PessoaDelta d(token);
    d.insert(u"ID retentativa"_s, QVariant(), Currency::fromUnits(1));
    const QByteArray owner = R"({"idempotencyKey":"5b8f0c1e-retry"})";
    const json args = applyArgs({{"dspPessoaTeste", encodeDelta(d.delta)}}, -1, owner);
    const auto a = t.call(token, "/rest/DataSnap/ApplyDeltas", args);
    const auto b = t.call(token, "/rest/DataSnap/ApplyDeltas", args);
    ASSERT_EQ(a.status, 200);
    // Compares the whole text, so the replay repeats the first answer down to the owner data that
    // is echoed in it.
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(a.json()["result"][0][0]["OwnerData"], owner.toBase64().toStdString());
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE nome = 'ID retentativa'"), 1);
    // Without a key every call applies.
    t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(d.delta)}}, -1));
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE nome = 'ID retentativa'"), 2);
}

// A replay is answered with the stored answer, whether its rows would now fail or go through
// again; nothing of it stays.
TEST(LocalServerApply, AReplayIsAnsweredWhetherItsRowsWouldFailOrSucceedAgain)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    PgTestCluster::instance().execute("INSERT INTO demo.pessoa_teste (nome, cpf_cnpj) VALUES ('RP um', 'rp-1')");
    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'rp-1')"_s);
    ASSERT_EQ(f.packet.rows.size(), 1u);
    const size_t col = size_t(column(f.packet, "LIMITE_CREDITO"));
    const auto limite = [] { return countRows("SELECT limite_credito::int FROM demo.pessoa_teste WHERE cpf_cnpj = 'rp-1'"); };
    // Both rounds apply once, let another user set the limit to 50, and replay. In the first round
    // the old values no longer match after the commit, so running the row again would be refused;
    // in the second it would succeed and write 20 over the 50.
    for (const bool soPelaChave : {false, true}) {
        SCOPED_TRACE(soPelaChave ? "a linha acharia o registro de novo" : "a linha seria recusada");
        // Matched by its key alone, the row would find its record again after the first commit.
        TDeltaPacket delta{f.packet.fields, {}};
        // Leaves the key as the only column to be matched. With the other old values out of the
        // comparison, the other user's change no longer keeps the row from being found.
        if (soPelaChave)
            for (TPacketField& field : delta.fields)
                field.providerFlags = field.name == u"PESSOA_ID"_s ? (pfInUpdate | pfInWhere | pfInKey) : pfInUpdate;
        TDeltaRow row{TUpdateStatus::usModified, getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'rp-1')"_s).packet.rows[0],
                      std::vector<TDeltaValue>(delta.fields.size())};
        row.newValues[col] = {true, QVariant::fromValue(Currency::fromUnits(soPelaChave ? 20 : 10))};
        delta.rows.push_back(row);
        PessoaDelta novo(token);
        novo.insert(u"RP novo"_s, QVariant(), Currency::fromUnits(1));
        // Each round needs a key of its own; with the same one the second round would be answered
        // from the first and would not apply anything.
        const QByteArray owner = soPelaChave ? R"({"idempotencyKey":"rp-chave-2"})" : R"({"idempotencyKey":"rp-chave-1"})";
        const json args = applyArgs({{"dspPessoaTeste", encodeDelta(delta)}, {"dspPessoaTeste", encodeDelta(novo.delta)}}, -1, owner);
        const auto a = t.call(token, "/rest/DataSnap/ApplyDeltas", args);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.json()["result"][0][0]["ErrorCount"], 0) << a.body;
        EXPECT_EQ(limite(), soPelaChave ? 20 : 10);
        // Someone else changes the record; a replay must not undo that.
        PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET limite_credito = 50 WHERE cpf_cnpj = 'rp-1'");
        // The limit must stay at 50, and RP novo must appear once per round: 1 after the first, 2
        // after the second. Its null cpf would let a repeated insert through, so a replay that
        // left anything behind would show in the count.
        const auto b = t.call(token, "/rest/DataSnap/ApplyDeltas", args);
        EXPECT_EQ(b.body, a.body);
        EXPECT_EQ(limite(), 50);
        EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE nome = 'RP novo'"), soPelaChave ? 2 : 1);
    }
}

TEST(LocalServerEvents, LongPollDeliversCommittedAppliesOfTheOwnSchemaOnly)
{
    auto& t = LocalTestServer::instance();
    const QByteArray demo = t.demoToken(), other = t.otherToken();
    // Makes its own HTTP client on each call, since two polls run at the same time in different
    // threads. No answer at all gives status 0. The body is parsed without exceptions, so a
    // refusal that is not JSON does not end the test.
    auto poll = [&](const QByteArray& token, const std::string& query) {
        auto c = t.client();
        auto r = c.Get(("/events?" + query).c_str(), {{"Authorization", "Bearer " + token.toStdString()}});
        return r ? std::make_pair(r->status, json::parse(r->body, nullptr, false)) : std::make_pair(0, json());
    };
    // A poll with timeout 0 returns at once and provides the server's own time stamp. The later
    // polls take it as their starting point, so events of earlier tests are not delivered and the
    // two clocks need not agree.
    const auto start = poll(demo, "timeout=0&category=demo");
    ASSERT_EQ(start.first, 200);
    EXPECT_EQ(start.second["timeout"], "timeout");
    const qint64 since = start.second["timestamp"].get<qint64>();

    std::pair<int, json> delivered, otherPoll;
    // Both customers are waiting before the change is applied, and the pause gives their requests
    // time to arrive. The demo poll ends as soon as the event comes, while the other one has to
    // run out its two seconds to show that nothing reached it.
    std::thread waiting([&] { delivered = poll(demo, "timeout=5&category=demo&since_time=" + std::to_string(since)); });
    std::thread waitingOther([&] { otherPoll = poll(other, "timeout=2&category=outra&since_time=" + std::to_string(since)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PessoaDelta d(demo);
    d.insert(u"EV pessoa"_s, QVariant(), Currency::fromUnits(1));
    ASSERT_EQ(t.call(demo, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(d.delta)}}, -1)).status, 200);
    // The threads write their answers into local variables, which may be read only after both have
    // been joined.
    waiting.join();
    waitingOther.join();

    ASSERT_EQ(delivered.first, 200);
    EXPECT_EQ(delivered.second["error"], "");
    EXPECT_EQ(delivered.second["timeout"], "");
    ASSERT_EQ(delivered.second["events"].size(), 1u);
    const json& e = delivered.second["events"][0];
    EXPECT_GT(e["timestamp"].get<qint64>(), since);
    EXPECT_EQ(e["category"], "demo");
    EXPECT_EQ(e["data"]["UserID"], t.demoUserId().toStdString());
    EXPECT_EQ(e["data"]["Providers"], "dspPessoaTeste");
    EXPECT_EQ(otherPoll.second["events"].size(), 0u);
    EXPECT_EQ(otherPoll.second["timeout"], "timeout");

    // Another customer's token cannot choose this schema; no token, no events.
    EXPECT_EQ(poll(other, "timeout=0&category=demo&since_time=" + std::to_string(since)).first, 403);
    EXPECT_EQ(poll({}, "timeout=0&category=demo").first, 403);
    // A failed apply publishes nothing.
    const auto after = poll(demo, "timeout=0&category=demo&since_time=" + std::to_string(e["timestamp"].get<qint64>()));
    EXPECT_EQ(after.second["timeout"], "timeout");
}

// A numeric column the client holds as a double (a float8 cast in the provider, or an old client)
// still matches its stored value when the row is updated.
TEST(LocalServerApply, AFloatingOldValueMatchesItsNumericColumn)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    PgTestCluster::instance().execute(
        "INSERT INTO demo.pessoa_teste (nome, cpf_cnpj, limite_credito) VALUES ('FL numerica', 'fl-1', 1234.56)");
    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# = 'fl-1')"_s);
    ASSERT_EQ(f.packet.rows.size(), 1u);
    TDeltaPacket delta{f.packet.fields, {}};
    const size_t limite = size_t(column(f.packet, "LIMITE_CREDITO"));
    // Changing the described type makes the delta carry this column as a floating value, although
    // the column in the table is numeric. 1234.56 has no exact binary form, so the match cannot
    // depend on comparing exact binary expansions.
    delta.fields[limite].dataType = TFieldType::ftFloat;
    TDeltaRow row;
    row.status = TUpdateStatus::usModified;
    row.oldValues = f.packet.rows[0];
    row.oldValues[limite] = 1234.56;
    row.newValues.resize(delta.fields.size());
    row.newValues[limite] = {true, 0.1};
    delta.rows.push_back(row);
    const auto r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(delta)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["result"][0][0]["ErrorCount"], 0) << r.body;
    auto conn = PgTestCluster::instance().connect();
    auto v = PgTestCluster::exec(conn.get(), "SELECT limite_credito::text FROM demo.pessoa_teste WHERE cpf_cnpj = 'fl-1'");
    // Read as text to see the stored digits: the double 0.1 ends up as 0.10, at the column's two
    // decimals, with no trace of its binary error.
    EXPECT_STREQ(PQgetvalue(v.get(), 0, 0), "0.10");

    // A value someone else changed still refuses the update.
    delta.rows[0].oldValues[limite] = 0.1;
    delta.rows[0].newValues[limite] = {true, 2.5};
    PgTestCluster::instance().execute("UPDATE demo.pessoa_teste SET limite_credito = 0.11 WHERE cpf_cnpj = 'fl-1'");
    const auto stale = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(delta)}}, -1));
    EXPECT_EQ(stale.json()["result"][0][0]["ErrorCount"], 1) << stale.body;
}

// Statements queued on a connection travel with the next one that is waited for: in order, in
// one pipeline; the first failure among them is what that statement raises, and nothing behind
// it runs. A rollback drops what is still queued.
TEST(PgConnectionPipeline, QueuedStatementsRunInOrderAndTheirFailureIsRaisedByTheNext)
{
    // Called for its effect alone, before the cluster's connection data are used; the server it
    // returns takes no part in the test.
    LocalTestServer::instance();
    TPgConnection conn(PgTestCluster::instance().connInfo());
    conn.exec("CREATE TEMP TABLE fila_teste (n integer PRIMARY KEY)");

    // These three are only queued; the first exec below sends them ahead of itself. It counts 1
    // row, so the insert ran before it, and it sees a setting made for the transaction alone, so
    // all of them ran within the same BEGIN.
    conn.later("BEGIN", {});
    conn.later("INSERT INTO fila_teste VALUES ($1)", {pgText(QByteArray("1"))});
    conn.later("SELECT set_config('zinvo.fila', $1, true)", {pgText(QByteArray("dois"))});
    EXPECT_TRUE(conn.hasLater());
    TPgResult r = conn.exec("SELECT count(*), current_setting('zinvo.fila') FROM fila_teste");
    EXPECT_FALSE(conn.hasLater());
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 0)), "1");
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 1)), "dois");
    conn.exec("COMMIT");

    // A duplicate key among the queued ones: raised by the waited statement, the rest aborted.
    conn.exec("BEGIN");
    conn.later("INSERT INTO fila_teste VALUES (2)", {});
    conn.later("INSERT INTO fila_teste VALUES (1)", {});
    conn.later("INSERT INTO fila_teste VALUES (3)", {});
    try {
        // This statement is correct in itself; the error it raises belongs to the second of the
        // queued inserts. 23505 is PostgreSQL's code for a unique violation.
        conn.exec("SELECT 1");
        ADD_FAILURE() << "the queued failure was not raised";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
        EXPECT_EQ(e.constraint(), u"fila_teste_pkey"_s);
    }
    // The failure leaves the transaction aborted, so it has to be rolled back before the
    // connection can be used again. The 2 inserted ahead of the duplicate goes with it, and only
    // the committed 1 remains.
    TServerDatabase::rollback(conn);
    EXPECT_EQ(*conn.scalar("SELECT string_agg(n::text, ',' ORDER BY n) FROM fila_teste"), "1");

    // Queued and then rolled back: never sent. A single statement after a queue goes in the
    // pipeline; several are run after it.
    conn.exec("BEGIN");
    conn.later("INSERT INTO fila_teste VALUES (4)", {});
    TServerDatabase::rollback(conn);
    EXPECT_FALSE(conn.hasLater());
    conn.later("INSERT INTO fila_teste VALUES (5)", {});
    // Two statements in one text cannot go through the pipeline, which takes one statement at a
    // time, so the queue has to be emptied first. The final list has 5 to 9 but not 4, which was
    // dropped while still queued.
    conn.exec("INSERT INTO fila_teste VALUES (6); INSERT INTO fila_teste VALUES (7)");
    conn.later("INSERT INTO fila_teste VALUES (8)", {});
    conn.exec("INSERT INTO fila_teste VALUES (9)");
    EXPECT_EQ(*conn.scalar("SELECT string_agg(n::text, ',' ORDER BY n) FROM fila_teste"), "1,5,6,7,8,9");
}

// A queued statement's answer reaches its sink when the pipeline is read, by a flush or by the
// next waited statement; a failed one's sink and those behind it are never called.
TEST(PgConnectionPipeline, QueuedAnswersReachTheirSinksUpToTheFirstFailure)
{
    LocalTestServer::instance();
    TPgConnection conn(PgTestCluster::instance().connInfo());
    conn.exec("CREATE TEMP TABLE sink_teste (n integer PRIMARY KEY, g integer)");
    std::vector<int> contagens;
    // Notes how many rows a statement touched. It keeps a reference to the vector, which must
    // therefore outlive any statement still queued, and it only reads the result without freeing
    // it.
    const auto contar = [&contagens](PGresult* r) { contagens.push_back(QByteArray(PQcmdTuples(r)).toInt()); };
    // A flush with nothing queued must simply return.
    conn.flush();

    // The series gives n = 1 to 4 with g = 1, 0, 1, 0. So 4 rows are inserted, the two with g = 0
    // become 5, and nothing has n = 9: the sinks note 4, 2, 0. A statement that touches no row
    // still reports to its sink.
    conn.laterPrepared("INSERT INTO sink_teste SELECT n, n % 2 FROM generate_series(1, $1::int) n", {pgText(QByteArray("4"))},
                       contar);
    conn.laterPrepared("UPDATE sink_teste SET g = 5 WHERE g = $1", {pgText(QByteArray("0"))}, contar);
    conn.laterPrepared("DELETE FROM sink_teste WHERE n = $1", {pgText(QByteArray("9"))}, contar);
    EXPECT_TRUE(contagens.empty());
    conn.flush();
    EXPECT_EQ(contagens, (std::vector<int>{4, 2, 0}));
    EXPECT_FALSE(conn.hasLater());

    contagens.clear();
    std::optional<QByteArray> lido;
    conn.exec("BEGIN");
    // Row 2 holds 5 from the first part, and one row has n = 1, so the first two sinks are called
    // with 5 and 1. The insert of 3 is a duplicate: its sink and that of the update behind it stay
    // silent.
    conn.laterPrepared("SELECT g FROM sink_teste WHERE n = $1", {pgText(QByteArray("2"))},
                       [&lido](PGresult* r) { lido = QByteArray(PQgetvalue(r, 0, 0)); });
    conn.laterPrepared("UPDATE sink_teste SET g = 7 WHERE n = $1", {pgText(QByteArray("1"))}, contar);
    conn.laterPrepared("INSERT INTO sink_teste VALUES ($1, 0)", {pgText(QByteArray("3"))}, contar);
    conn.laterPrepared("UPDATE sink_teste SET g = 8 WHERE n = $1", {pgText(QByteArray("4"))}, contar);
    try {
        conn.exec("SELECT 1");
        ADD_FAILURE() << "the queued failure was not raised";
    } catch (const EPgError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
    }
    // What a sink has received is not taken back by the rollback that follows, although the update
    // it reports is undone. A sink's answer is final only once the transaction has been committed.
    EXPECT_EQ(lido, QByteArray("5"));
    EXPECT_EQ(contagens, (std::vector<int>{1}));
    TServerDatabase::rollback(conn);

    // Dropped with a rollback: never called.
    conn.exec("BEGIN");
    conn.laterPrepared("UPDATE sink_teste SET g = 9 WHERE n = $1", {pgText(QByteArray("1"))}, contar);
    TServerDatabase::rollback(conn);
    conn.flush();
    EXPECT_EQ(contagens, (std::vector<int>{1}));
    // The values 7, 8 and 9 appear nowhere: the transaction of the first two was rolled back, and
    // the third was dropped from the queue before it was sent.
    EXPECT_EQ(*conn.scalar("SELECT string_agg(n || ':' || g, ',' ORDER BY n) FROM sink_teste"), "1:1,2:5,3:1,4:5");
}

// A statement run often is prepared once per connection, in the pipeline of its first run; one
// whose preparing failed or was aborted is prepared again next time, a rollback keeps them, and
// the reset between calls keeps them while it drops what SQL prepared and the session's state.
TEST(PgConnectionPipeline, StatementsArePreparedOnceAndOutliveFailuresAndTheReset)
{
    LocalTestServer::instance();
    TPgConnection conn(PgTestCluster::instance().connInfo());
    conn.exec("CREATE TEMP TABLE preparo_teste (n integer PRIMARY KEY)");
    // Counts the session's statements prepared through the protocol; those prepared with the SQL
    // command PREPARE have from_sql set and are left out. This query does not add to the count
    // itself, as the 1 after four inserts shows.
    auto nossos = [&] { return *conn.scalar("SELECT count(*) FROM pg_prepared_statements WHERE NOT from_sql"); };
    // string_agg gives null for an empty table, shown here as "-". Being a waited statement, it
    // also sends whatever is still queued before it reads.
    auto linhas = [&] { return conn.scalar("SELECT string_agg(n::text, ',' ORDER BY n) FROM preparo_teste").value_or("-"); };
    const QByteArray inserir = "INSERT INTO preparo_teste VALUES ($1)";

    for (const char* n : {"1", "2"})
        conn.execPrepared(inserir, {pgText(QByteArray(n))});
    conn.laterPrepared(inserir, {pgText(QByteArray("3"))});
    conn.laterPrepared(inserir, {pgText(QByteArray("4"))});
    EXPECT_EQ(linhas(), "1,2,3,4");
    EXPECT_EQ(nossos(), "1");
    // Other parameter types make another statement.
    conn.execPrepared(inserir, {TPgParam{QByteArray("5"), false, 23}});
    EXPECT_EQ(nossos(), "2");

    // falhar runs the statements and must end in an exception with the given SQLSTATE. Its lambdas
    // use the connection and the SQL texts by reference.
    struct Caso
    {
        const char* nome;
        std::function<void()> falhar;
        QByteArray sqlState;
    };
    const QByteArray atualizar = "UPDATE preparo_teste SET n = n + 100 WHERE n = $1";
    // In the first case the statement cannot be prepared, because its table does not exist. In the
    // other two it is valid, but a duplicate insert queued ahead aborts the pipeline before the
    // preparing is reached. In the last one the error surfaces at the SELECT 1, the first
    // statement that is waited for.
    const std::vector<Caso> casos{
        {"o preparo falha", [&] { conn.execPrepared("INSERT INTO tabela_inexistente VALUES ($1)", {pgText(QByteArray("1"))}); },
         "42P01"},
        {"abortado por um da fila",
         [&] {
             conn.later("INSERT INTO preparo_teste VALUES (1)", {});
             conn.execPrepared(atualizar, {pgText(QByteArray("1"))});
         },
         "23505"},
        {"abortado e enfileirado",
         [&] {
             conn.later("INSERT INTO preparo_teste VALUES (2)", {});
             conn.laterPrepared(atualizar, {pgText(QByteArray("2"))});
             conn.exec("SELECT 1");
         },
         "23505"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The second round is the real test. Had the connection noted the statement as prepared
        // during the failed first round, it would now run a name the server does not know and get
        // a different SQLSTATE.
        for (int vez = 0; vez < 2; ++vez) {
            try {
                c.falhar();
                ADD_FAILURE() << "sem erro";
            } catch (const EPgError& e) {
                EXPECT_EQ(e.sqlState(), c.sqlState) << e.message().toStdString();
            }
        }
        EXPECT_EQ(linhas(), "1,2,3,4,5");
    }
    // Never prepared, so prepared now (not "does not exist").
    conn.execPrepared(atualizar, {pgText(QByteArray("5"))});
    EXPECT_EQ(linhas(), "1,2,3,4,105");
    // The insert counts twice, once per set of parameter types, and the update once; the failed
    // attempts left nothing behind.
    EXPECT_EQ(nossos(), "3");

    // The DELETE is prepared for the first time inside a transaction that is rolled back. Its
    // effect goes, so 1 is still in the table, and so does the 6, but the prepared statement stays
    // and serves the deletion of 2, which makes four.
    conn.exec("BEGIN");
    conn.execPrepared(inserir, {pgText(QByteArray("6"))});
    conn.execPrepared("DELETE FROM preparo_teste WHERE n = $1", {pgText(QByteArray("1"))});
    TServerDatabase::rollback(conn);
    conn.execPrepared("DELETE FROM preparo_teste WHERE n = $1", {pgText(QByteArray("2"))});
    EXPECT_EQ(linhas(), "1,3,4,105");
    EXPECT_EQ(nossos(), "4");

    // Past the limit they all go at once, and each statement still runs.
    for (int i = 0; i < 300; ++i)
        conn.execPrepared("SELECT set_config('zinvo.preparo_" + QByteArray::number(i) + "', $1, false)",
                          {pgText(QByteArray::number(i))});
    EXPECT_EQ(*conn.scalar("SELECT current_setting('zinvo.preparo_299') || current_setting('zinvo.preparo_0')"), "2990");
    EXPECT_LE(nossos().toInt(), 256);
    conn.execPrepared(inserir, {pgText(QByteArray("7"))});
    EXPECT_EQ(linhas(), "1,3,4,7,105");

    // The reset keeps them and lets go of session locks; the session's settings and temporary
    // tables go.
    conn.exec("SET zinvo.marca TO 'deixada'");
    conn.exec("SELECT pg_advisory_lock(4242)");
    // Counted just before the reset, since the loop above has changed how many are kept; the reset
    // must leave exactly this number.
    const QByteArray antes = nossos();
    // Sending the reset and waiting for it are two steps. The checks below may only run after
    // finish has taken its answer.
    conn.sendReset();
    conn.finish();
    EXPECT_EQ(nossos(), antes);
    EXPECT_EQ(*conn.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"), "0");
    // A setting never made in a session gives null when the second argument is true, and one that
    // was reset may give an empty text. Both count as gone.
    EXPECT_EQ(conn.scalar("SELECT coalesce(current_setting('zinvo.marca', true), '')").value_or("-"), "");
    EXPECT_EQ(conn.scalar("SELECT to_regclass('pg_temp.preparo_teste')::text").value_or("nenhuma"), "nenhuma");
    conn.execPrepared("SELECT set_config('zinvo.preparo_0', $1, false)", {pgText(QByteArray("de novo"))});
    EXPECT_EQ(*conn.scalar("SELECT current_setting('zinvo.preparo_0')"), "de novo");

    // A statement prepared by SQL: the whole session is discarded, ours included, and they are
    // prepared again when next run.
    conn.exec("PREPARE do_sql AS SELECT 1");
    conn.sendReset();
    conn.finish();
    EXPECT_EQ(*conn.scalar("SELECT count(*) FROM pg_prepared_statements"), "0");
    conn.execPrepared("SELECT set_config('zinvo.preparo_0', $1, false)", {pgText(QByteArray("outra vez"))});
    EXPECT_EQ(*conn.scalar("SELECT current_setting('zinvo.preparo_0')"), "outra vez");

    // In any case, behind another statement, or in a block queued with a prepared statement.
    for (const bool naFila : {false, true}) {
        if (naFila) {
            conn.later("DO $$ BEGIN EXECUTE 'PrEpArE no_bloco AS SELECT 3'; END $$", {});
            conn.execPrepared("SELECT set_config('zinvo.preparo_0', $1, false)", {pgText(QByteArray("fila"))});
        } else {
            conn.exec("SELECT 1; prepare de_novo AS SELECT 2");
        }
        // Makes sure the statement really exists before the reset; otherwise the 0 afterwards
        // would prove nothing.
        EXPECT_EQ(*conn.scalar("SELECT count(*) FROM pg_prepared_statements WHERE from_sql"), "1");
        conn.sendReset();
        conn.finish();
        EXPECT_EQ(*conn.scalar("SELECT count(*) FROM pg_prepared_statements"), "0") << naFila;
    }
}

// Rows of one delta changing the same fields go to the table as one statement: its statement
// triggers run once for them, and every row is still matched by all its old values (a null, a
// date, a time stamp, an amount).
// Rows changing different fields, interleaved in one delta: each keeps its own statement text and
// values, however the texts are shared between rows of the same shape.
TEST(LocalServerApply, RowsOfDifferentShapesInOneDeltaEachWriteTheirOwnFields)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    // Four records with limits 10 to 13, stored in one call and then read back, so the updates
    // start from the old values as the server describes them.
    PessoaDelta novos(token);
    for (int i = 0; i < 4; ++i)
        novos.insert(u"FM nova %1"_s.arg(i), u"fm-%1"_s.arg(i), Currency::fromUnits(10 + i));
    auto r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(novos.delta)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json()["result"][0][0]["ErrorCount"], 0) << r.body;

    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# LIKE 'fm-%')"_s);
    ASSERT_EQ(f.packet.rows.size(), 4u);
    const size_t limite = size_t(column(f.packet, "LIMITE_CREDITO"));
    const size_t nome = size_t(column(f.packet, "NOME"));
    const size_t cpf = size_t(column(f.packet, "CPF_CNPJ"));
    TDeltaPacket alteracoes{f.packet.fields, {}};
    for (const auto& linha : f.packet.rows) {
        TDeltaRow row{TUpdateStatus::usModified, linha, std::vector<TDeltaValue>(f.packet.fields.size())};
        // The last digit of the cpf sets the new amount: fm-2 gives 2 * 100 + 55 = 255 cents, or
        // 2.55. As each row gets its own amount, values swapped between rows of the same shape
        // would show in the result.
        const QString doc = linha[cpf].toString();
        // fm-0 and fm-2: the credit limit; fm-1: the limit and the name; fm-3: the name alone.
        if (doc != u"fm-3"_s)
            row.newValues[limite] = {true, QVariant::fromValue(Currency::fromCents(doc.right(1).toInt() * 100 + 55))};
        if (doc == u"fm-1"_s || doc == u"fm-3"_s)
            row.newValues[nome] = {true, QVariant(u"FM alterada "_s + doc)};
        alteracoes.rows.push_back(row);
    }
    r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(alteracoes)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["result"][0][0]["ErrorCount"], 0) << r.body;
    auto conn = PgTestCluster::instance().connect();
    // One text shows all four rows at once, including what had to stay as it was: fm-0 and fm-2
    // keep their names, and fm-3 keeps the 13.00 it was inserted with.
    auto lidos = PgTestCluster::exec(conn.get(), "SELECT string_agg(cpf_cnpj || '=' || nome || '/' || limite_credito::text, ',' "
                                                 "ORDER BY cpf_cnpj) FROM demo.pessoa_teste WHERE cpf_cnpj LIKE 'fm-%'");
    EXPECT_EQ(QByteArray(PQgetvalue(lidos.get(), 0, 0)),
              "fm-0=FM nova 0/0.55,fm-1=FM alterada fm-1/1.55,fm-2=FM nova 2/2.55,fm-3=FM alterada fm-3/13.00");
    PgTestCluster::instance().execute("DELETE FROM demo.pessoa_teste WHERE cpf_cnpj LIKE 'fm-%'");
}

// Statement triggers on the table record how many rows each INSERT or UPDATE brought. Three rows
// written by a single statement leave one record of 3, while three statements would leave three
// records of 1.
TEST(LocalServerApply, RowsOfTheSameShapeReachTheTableAsOneStatement)
{
    auto& t = LocalTestServer::instance();
    const QByteArray token = t.demoToken();
    auto& pg = PgTestCluster::instance();
    pg.execute("CREATE TABLE IF NOT EXISTS demo.lote_comandos (operacao text, linhas int)");
    pg.execute("TRUNCATE demo.lote_comandos");
    // The table novas holds the rows written by the statement that fired the trigger, so its count
    // is the size of the batch. SECURITY DEFINER lets the function write its log with its owner's
    // rights, whatever role the server uses for the change.
    pg.execute("CREATE OR REPLACE FUNCTION demo.lote_contar() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$ "
               "BEGIN INSERT INTO demo.lote_comandos SELECT TG_OP, count(*) FROM novas; RETURN NULL; END $$");
    // Two triggers are needed because PostgreSQL allows a transition table only on a trigger for a
    // single event.
    pg.execute("CREATE OR REPLACE TRIGGER lote_contar_inclusao AFTER INSERT ON demo.pessoa_teste REFERENCING NEW TABLE AS "
               "novas FOR EACH STATEMENT EXECUTE FUNCTION demo.lote_contar()");
    pg.execute("CREATE OR REPLACE TRIGGER lote_contar_alteracao AFTER UPDATE ON demo.pessoa_teste REFERENCING NEW TABLE AS "
               "novas FOR EACH STATEMENT EXECUTE FUNCTION demo.lote_contar()");
    // Returns the records made since the last call and empties the table, so each check sees only
    // the statements of its own step. The result is already held by the client when the TRUNCATE
    // runs.
    const auto comandos = [] {
        auto conn = PgTestCluster::instance().connect();
        auto r = PgTestCluster::exec(conn.get(), "SELECT coalesce(string_agg(operacao || ':' || linhas, ',' ORDER BY "
                                                 "operacao), '') FROM demo.lote_comandos");
        PgTestCluster::instance().execute("TRUNCATE demo.lote_comandos");
        return QByteArray(PQgetvalue(r.get(), 0, 0));
    };

    PessoaDelta novos(token);
    for (int i = 0; i < 3; ++i)
        novos.insert(u"LT nova %1"_s.arg(i), u"lt-%1"_s.arg(i), Currency::fromUnits(10 + i));
    auto r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(novos.delta)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["result"][0][0]["ErrorCount"], 0) << r.body;
    EXPECT_EQ(comandos(), "INSERT:3");
    // Gives the rows differing dates and leaves one memo null, so the batched update has to match
    // varied old values. It fires the trigger itself, and the call after it throws that record
    // away.
    pg.execute("UPDATE demo.pessoa_teste SET nascimento = DATE '1990-05-01' + pessoa_id % 9, "
               "observacao = CASE WHEN cpf_cnpj = 'lt-1' THEN NULL ELSE 'obs ' || cpf_cnpj END WHERE cpf_cnpj LIKE 'lt-%'");
    comandos();

    const Fetch f = getRecords(token, "dspPessoaTeste", -1, u"(#CPF_CNPJ# LIKE 'lt-%')"_s);
    ASSERT_EQ(f.packet.rows.size(), 3u);
    const size_t limite = size_t(column(f.packet, "LIMITE_CREDITO"));
    const size_t nome = size_t(column(f.packet, "NOME"));
    TDeltaPacket alteracoes{f.packet.fields, {}};
    for (const auto& linha : f.packet.rows) {
        TDeltaRow row{TUpdateStatus::usModified, linha, std::vector<TDeltaValue>(f.packet.fields.size())};
        // The limit is the same for all rows and the name differs, so the single statement has to
        // carry a value per row and not one value for the whole batch.
        row.newValues[limite] = {true, QVariant::fromValue(Currency::fromUnits(99))};
        row.newValues[nome] = {true, QVariant(linha[nome].toString() + u" alterada"_s)};
        alteracoes.rows.push_back(row);
    }
    r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(alteracoes)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.json()["result"][0][0]["ErrorCount"], 0) << r.body;
    EXPECT_EQ(comandos(), "UPDATE:3");
    EXPECT_EQ(countRows("SELECT count(*) FROM demo.pessoa_teste WHERE cpf_cnpj LIKE 'lt-%' AND limite_credito = 99 "
                        "AND nome LIKE '% alterada'"),
              3);

    // The same rows again: their old values are no longer there, and each is refused on its own.
    r = t.call(token, "/rest/DataSnap/ApplyDeltas", applyArgs({{"dspPessoaTeste", encodeDelta(alteracoes)}}, -1));
    ASSERT_EQ(r.status, 200) << r.body;
    // All three rows still carry the names from before the first update, so none of them matches.
    // With no limit on errors each is counted separately, though they would go to the table
    // together.
    EXPECT_EQ(r.json()["result"][0][0]["ErrorCount"], 3) << r.body;
    // The trigger writes its record in the same transaction as the change, so an apply that is
    // undone leaves no trace of the statements it tried.
    EXPECT_EQ(comandos(), "");
    // The triggers sit on a table the other tests use as well, so they must be dropped or they
    // would go on recording every later write.
    pg.execute("DROP TRIGGER lote_contar_inclusao ON demo.pessoa_teste; DROP TRIGGER lote_contar_alteracao ON "
               "demo.pessoa_teste; DELETE FROM demo.pessoa_teste WHERE cpf_cnpj LIKE 'lt-%'");
}
