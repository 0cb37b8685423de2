/*
 * Runs the SQL that TSQLUtils writes on a real PostgreSQL server and compares what comes back with
 * what went in. Every test gets its own connection, whose session settings and search path SetUp
 * prepares, and sends statements through exec, single or errorOf, depending on whether it expects
 * no value, one value or a failure. Tables stay in the shared schema after a test, so they are
 * created only if absent or dropped first. The table canario shows whether a text meant as data
 * was executed: it must still exist after the hostile texts have been used.
 */
#include "data/SQLUtils.h"
#include "support/PgTestCluster.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Texts that would break careless quoting: quotes, backslashes, LIKE wildcards, comment marks,
// dollar quotes, parameter marks and characters that merely look like a backslash. None is empty
// or holds a NUL character, which PostgreSQL text cannot store.
QStringList hostileTexts()
{
    QStringList texts = {
        u"'"_s, u"''"_s, u"'''"_s, u"a'b"_s, u"\\"_s, u"\\'"_s, u"'\\"_s, u"\\\\'"_s, u"%"_s, u"_"_s,
        u"%_%"_s, u";"_s, u"'; DROP TABLE canario; --"_s, u"--"_s, u"x -- y"_s, u"/*"_s, u"*/"_s,
        u"/* ' */"_s, u"$$"_s, u"$$'$$"_s, u"$t$ ' $t$"_s, u"E'"_s, u"E'\\''"_s, u"\\x41"_s,
        u"U&'\\0041'"_s, u"\""_s, u"\"\""_s, u"São João d'Ávila, ação, Ç"_s, u"😀🚀 𝄞"_s,
        u"\t\r\n"_s, u"＼ ∖ ﹨ ％ ＿"_s, u"＼"_s, u"∖"_s, u"﹨"_s, u"?"_s, u"$1"_s, u":nome"_s, u"a\\_b\\%c"_s,
    };
    QString longText;
    // The size counts UTF-16 units. One copy has 17, the emoji taking two, so the loop stops after
    // 11765 copies at 200005 units.
    while (longText.size() < 200000)
        longText += u"ação'\\%_;--/*$$😀"_s;
    texts << longText;
    return texts;
}

class SQLUtilsPg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_conn = PgTestCluster::instance().connect();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
        // null connection.
        ASSERT_TRUE(m_conn);
        exec("SET client_min_messages TO warning");
        exec("SET client_encoding TO 'UTF8'");
        // DMY decides how the literals are read: '01/12/2024' is 1 December here and would be 12
        // January under MDY. ISO sets the form in which dates come back, which the expectations
        // rely on.
        exec("SET DateStyle TO 'ISO, DMY'"); // as the application server's sessions
        exec("CREATE EXTENSION IF NOT EXISTS unaccent");
        exec("CREATE SCHEMA IF NOT EXISTS sqlutils");
        // The first schema becomes CURRENT_SCHEMA, the only one HasTable looks in; public stays in
        // the path so that functions installed there, such as unaccent, are still found.
        exec("SET search_path TO sqlutils, public");
        exec("CREATE TABLE IF NOT EXISTS canario (id int)");
    }

    PgTestCluster::Result exec(const QByteArray& sql, bool allowError = false)
    {
        return PgTestCluster::exec(m_conn.get(), sql, allowError);
    }
    PgTestCluster::Result exec(const QString& sql, bool allowError = false)
    {
        return exec(sql.toUtf8(), allowError);
    }
    // A plain literal converts to QByteArray as well as to QString, so without this overload such
    // calls could be ambiguous.
    PgTestCluster::Result exec(const char* sql) { return exec(QByteArray(sql)); }

    // The statement must give exactly one row of one column: then the pieces stayed data.
    QString single(const QString& sql)
    {
        const auto r = exec(sql);
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1 || PQnfields(r.get()) != 1) {
            ADD_FAILURE() << "not one value: " << sql.left(300).toStdString();
            return {};
        }
        // libpq returns an empty string for NULL, so a caller cannot tell NULL from an empty text
        // here.
        return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    }

    // The message of a statement that must fail.
    QString errorOf(const QString& sql)
    {
        const auto r = exec(sql, true);
        EXPECT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR) << sql.toStdString();
        return QString::fromUtf8(PQresultErrorMessage(r.get()));
    }

    void expectCanaryAlive() { EXPECT_EQ(single(TSQLUtils::HasTable(u"canario"_s)), u"1"_s); }

    PgTestCluster::Connection m_conn;
};

} // namespace

TEST_F(SQLUtilsPg, HostileTextStaysData)
{
    for (const QString& text : hostileTexts()) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QString literal = TSQLUtils::FormatarTexto(text);
        // The literal is right only if the server hands back the very same text, with nothing
        // lost, doubled or interpreted.
        EXPECT_EQ(single(u"SELECT "_s + literal + u" AS v"_s), text);

        // The contains fragment finds the text in itself and inside a longer text.
        const QString containing = TSQLUtils::FormatarContaining(u"v"_s, text);
        EXPECT_EQ(single(u"SELECT "_s + containing + u" FROM (SELECT "_s + literal + u" AS v) t"_s), u"t"_s);
        EXPECT_EQ(single(u"SELECT "_s + containing + u" FROM (SELECT "_s +
                         TSQLUtils::FormatarTexto(u"início "_s + text + u" fim"_s) + u" AS v) t"_s),
                  u"t"_s);

        // A JSON key made of the text reads its own value.
        const QString json = u"jsonb_build_object("_s + literal + u", "_s + literal + u")"_s;
        EXPECT_EQ(single(u"SELECT "_s + TSQLUtils::FormatarAcessoCampoJSON(u"j"_s, text, TFieldType::ftWideString) +
                         u" FROM (SELECT "_s + json + u" AS j) t"_s),
                  text);

        EXPECT_EQ(single(TSQLUtils::HasTable(text)), u"0"_s);
        // HasTable must also work as a subquery in parentheses, which a trailing semicolon would
        // prevent.
        EXPECT_EQ(single(u"SELECT ("_s + TSQLUtils::HasTable(text) + u") AS v"_s), u"0"_s);
    }
    expectCanaryAlive();
}

TEST_F(SQLUtilsPg, ContainsIsAccentAndCaseInsensitive)
{
    const struct {
        const char* stored;
        const char* typed;
        bool found;
    } cases[] = {
        {"São João d'Ávila", "sao joao D'AVILA", true},
        {"AÇÃO", "acao", true},
        {"C:\\temp\\x", "C:\\temp", true},
        {"C:temp", "C:\\temp", false}, // the backslash is matched as itself
        {"50% off", "50%", true},
        {"abc", "b_", true},    // "_" stays a one-character wildcard
        {"abc", "x", false},
        {"abc", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The typed text ends up between two "%". An empty one gives '%%', which matches anything,
        // and "b_" gives '%b_%', which matches the "bc" in "abc".
        const QString sql = u"SELECT "_s + TSQLUtils::FormatarContaining(u"v"_s, QString::fromUtf8(c.typed)) +
                            u" FROM (SELECT "_s + TSQLUtils::FormatarTexto(QString::fromUtf8(c.stored)) + u" AS v) t"_s;
        EXPECT_EQ(single(sql), c.found ? u"t"_s : u"f"_s);
    }
}

TEST_F(SQLUtilsPg, ValueLiteralsReadBackEqual)
{
    // The first and last dates are the limits that the formatting functions accept. 29 February
    // checks a leap day, and 1 December would change month if day and month were swapped.
    const QDate dates[] = {QDate(100, 1, 1), QDate(1899, 12, 30), QDate(2024, 2, 29), QDate(2024, 12, 1),
                           QDate(9999, 12, 31)};
    for (const QDate& d : dates) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(single(u"SELECT CAST("_s + TSQLUtils::FormatarData(d) + u" AS date)"_s), d.toString(Qt::ISODate));
        // The milliseconds are cut off and not rounded: 23:59:58.999 must come back as 23:59:58,
        // never as the next second.
        const QDateTime dt(d, QTime(23, 59, 58, 999));
        EXPECT_EQ(single(u"SELECT CAST("_s + TSQLUtils::FormatarDataHora(dt) + u" AS timestamp)"_s),
                  d.toString(Qt::ISODate) + u" 23:59:58"_s);
    }
    for (const QTime& t : {QTime(0, 0), QTime(7, 5, 9, 500), QTime(23, 59, 59, 999)})
        EXPECT_EQ(single(u"SELECT CAST("_s + TSQLUtils::FormatarHora(t) + u" AS time)"_s), t.toString(u"HH:mm:ss"_s));

    // A raw unit is 0.0001, so the last two values are the extremes of the 64-bit range. Casting
    // to numeric keeps all their digits, where a double would round them.
    const Currency money[] = {Currency(), Currency::fromCents(123450), Currency::fromRaw(-1),
                              Currency::fromRaw(std::numeric_limits<int64_t>::max()),
                              Currency::fromRaw(std::numeric_limits<int64_t>::min())};
    for (const Currency c : money) {
        const QString back = single(u"SELECT CAST("_s + TSQLUtils::FormatarMoeda(c) + u" AS numeric)"_s);
        EXPECT_EQ(Currency::parse(back), c) << back.toStdString();
    }

    // Covers very large and very small magnitudes, down to 5e-324, the smallest positive double.
    // Since -0.0 equals 0.0 in the comparison, a lost sign passes.
    for (const double d : {0.1, -2.5e-300, 1e300, 5e-324, 123456789.125, -0.0}) {
        const QString back = single(u"SELECT CAST("_s + TSQLUtils::FormatarNumero(d) + u" AS double precision)"_s);
        EXPECT_EQ(back.toDouble(), d) << back.toStdString();
    }
}

TEST_F(SQLUtilsPg, JsonValueAccessByType)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would show up as ...992. The "Z" of the date-time is ignored by a cast to timestamp without
    // time zone, so the hour stays 10 in any session zone.
    const struct {
        TFieldType type;
        const char* value;
        const char* back;
    } cases[] = {
        {TFieldType::ftInteger, "1500", "1500"},
        {TFieldType::ftLargeint, "9007199254740993", "9007199254740993"},
        {TFieldType::ftCurrency, "1500.00", "1500.00"},
        {TFieldType::ftFloat, "0.5", "0.5"},
        {TFieldType::ftDate, "2024-03-01", "2024-03-01"},
        {TFieldType::ftDateTime, "2024-03-01T10:20:30.000Z", "2024-03-01 10:20:30"},
        {TFieldType::ftTime, "10:20:30", "10:20:30"},
        {TFieldType::ftBoolean, "true", "t"},
        {TFieldType::ftWideMemo, "VIP", "VIP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every value is stored as a JSON string, even numbers and booleans, so the result type
        // depends entirely on the cast that FormatarAcessoCampoJSON adds.
        const QString json = u"jsonb_build_object('118', "_s + TSQLUtils::FormatarTexto(QString::fromUtf8(c.value)) + u")"_s;
        EXPECT_EQ(single(u"SELECT "_s + TSQLUtils::FormatarAcessoCampoJSON(u"j"_s, u"118"_s, c.type) +
                         u" FROM (SELECT "_s + json + u" AS j) t"_s),
                  QString::fromUtf8(c.back));
    }
}

TEST_F(SQLUtilsPg, StatementsRunAsIntended)
{
    // The quotes keep the mixed case in the catalogue, so both lookups succeed only if case is
    // ignored on both sides; the shorter name below must not match as a prefix.
    exec("DROP TABLE IF EXISTS \"Pessoa_Teste\"; CREATE TABLE \"Pessoa_Teste\" (id int)");
    EXPECT_EQ(single(TSQLUtils::HasTable(u"PESSOA_TESTE"_s)), u"1"_s);
    EXPECT_EQ(single(TSQLUtils::HasTable(u"pessoa_teste"_s)), u"1"_s);
    EXPECT_EQ(single(TSQLUtils::HasTable(u"pessoa"_s)), u"0"_s);

    exec("DROP SEQUENCE IF EXISTS seq_teste; CREATE SEQUENCE seq_teste");
    EXPECT_EQ(single(TSQLUtils::SelectGenerator(u"seq_teste"_s)), u"1"_s);
    EXPECT_EQ(single(TSQLUtils::SelectGenerator(u"seq_teste"_s)), u"2"_s);
    for (const QString& text : hostileTexts()) {
        // A name of no sequence has to fail, but as a name. A syntax error would mean that the
        // text had ended its literal and was parsed as SQL.
        const QString message = errorOf(TSQLUtils::SelectGenerator(text));
        EXPECT_FALSE(message.contains(u"syntax error"_s)) << message.toStdString();
    }

    EXPECT_FALSE(single(TSQLUtils::SelectDataHoraServidor()).isEmpty());

    // Savepoints: plain names as given, any other name cannot leave the statement.
    const QStringList names = QStringList{u"antes_gravar"_s, u"Sp1"_s} + hostileTexts();
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        // SAVEPOINT is accepted only inside a transaction block. The ROLLBACK at the end also
        // discards row 1, so every name starts with the same table.
        exec("BEGIN");
        exec("INSERT INTO canario VALUES (1)");
        exec(TSQLUtils::SetSavePoint(name));
        exec("INSERT INTO canario VALUES (2)");
        exec(TSQLUtils::RollbackToSavePoint(name));
        // Row 2 disappears only if both statements named the same savepoint. That includes the
        // very long text, which the server cuts to its identifier limit in both.
        EXPECT_EQ(single(u"SELECT count(*) FROM canario WHERE id = 2"_s), u"0"_s);
        exec("ROLLBACK");
    }
    expectCanaryAlive();

    exec(TSQLUtils::EnableExecutionTimeoutSQL(2));
    EXPECT_EQ(single(u"SHOW statement_timeout"_s), u"2s"_s);
    exec(TSQLUtils::DisableExecutionTimeoutSQL());
    EXPECT_EQ(single(u"SHOW statement_timeout"_s), u"0"_s);
}

// English texts exactly as this server writes them (lc_messages C).
TEST_F(SQLUtilsPg, RecognisesRealServerErrors)
{
    exec("DROP TABLE IF EXISTS venda_e, pessoa_e");
    exec("CREATE TABLE pessoa_e (id int PRIMARY KEY, cpf text CONSTRAINT pessoa_e_cpf_unq UNIQUE, "
         "idade int CONSTRAINT pessoa_e_idade_ck CHECK (idade >= 0))");
    exec("CREATE TABLE venda_e (id int PRIMARY KEY, pessoa_id int CONSTRAINT venda_e_pessoa_fk REFERENCES pessoa_e)");
    // These rows make later cases fail: cpf '123' is the duplicate and also breaks the added
    // check, and the row in venda_e blocks the delete.
    exec("INSERT INTO pessoa_e VALUES (1, '123', 30)");
    exec("INSERT INTO venda_e VALUES (1, 1)");

    using E = TDatabaseErrorType;
    // Foreign key errors and time-outs have no TDatabaseErrorType of their own: they come out as
    // etUnknown and are told apart by their own predicates. For a foreign key, NomeConstraint is
    // expected to be empty.
    const struct {
        const char* what;
        const char* sql;
        E type;
        bool foreignKey;
        bool timeout;
        const char* constraint;
    } cases[] = {
        {"unique", "INSERT INTO pessoa_e VALUES (2, '123', 1)", E::etUniqueViolation, false, false, "pessoa_e_cpf_unq"},
        {"check", "INSERT INTO pessoa_e VALUES (3, '9', -5)", E::etCheckViolation, false, false, "pessoa_e_idade_ck"},
        {"check on update", "UPDATE pessoa_e SET idade = -1", E::etCheckViolation, false, false, "pessoa_e_idade_ck"},
        {"check added", "ALTER TABLE pessoa_e ADD CONSTRAINT pessoa_e_cpf_ck CHECK (cpf = 'x')", E::etCheckViolation,
         false, false, "pessoa_e_cpf_ck"},
        {"foreign key insert", "INSERT INTO venda_e VALUES (2, 99)", E::etUnknown, true, false, ""},
        {"foreign key delete", "DELETE FROM pessoa_e", E::etUnknown, true, false, ""},
        {"not null", "INSERT INTO venda_e (pessoa_id) VALUES (1)", E::etUnknown, false, false, ""},
        {"time-out", "SELECT pg_sleep(5)", E::etUnknown, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One second against a sleep of five makes the statement fail by time-out. The setting
        // belongs to the session and survives the error, so it is switched off before the next
        // case.
        if (c.timeout)
            exec(TSQLUtils::EnableExecutionTimeoutSQL(1));
        const QString message = errorOf(QString::fromUtf8(c.sql));
        if (c.timeout)
            exec(TSQLUtils::DisableExecutionTimeoutSQL());
        SCOPED_TRACE(message.toStdString());
        EXPECT_EQ(TSQLUtils::GetErrorType(message), c.type);
        EXPECT_EQ(TSQLUtils::ForeignKeyViolation(message), c.foreignKey);
        EXPECT_EQ(TSQLUtils::ExecutionTimeout(message), c.timeout);
        EXPECT_EQ(TSQLUtils::NomeConstraint(message), QString::fromUtf8(c.constraint));
        if (c.type == E::etUniqueViolation) {
            EXPECT_TRUE(TSQLUtils::NomeConstraint(message).contains(TSQLUtils::UniqueConstraintIdentifier()));
        }
    }
}
