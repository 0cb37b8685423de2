/*
 * Checks, without a database, the exact text of the literals, fragments and statements that
 * TSQLUtils writes, the input it refuses, and how it classifies server error messages. Its
 * functions are static and the tests do not depend on one another. Two of them change state of the
 * whole process, the default locale and the connection environment variables, and put it back
 * before they end. Error messages come partly from a table in the code and partly from data files
 * that carry their own expected answers.
 */
#include "data/SQLUtils.h"
#include "support/PastasTeste.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SQLUtils, DateLiteralsAndTheirRange)
{
    EXPECT_EQ(TSQLUtils::FormatarData(QDate(9999, 12, 31)), u"'31/12/9999'"_s);
    // The year is padded to four digits, so that year 100 is not written in a shorter form that
    // the server might read differently.
    EXPECT_EQ(TSQLUtils::FormatarData(QDate(100, 1, 1)), u"'01/01/0100'"_s);
    EXPECT_EQ(TSQLUtils::FormatarData(QDateTime(QDate(2024, 3, 5), QTime(13, 4, 5))), u"'05/03/2024'"_s);
    EXPECT_EQ(TSQLUtils::FormatarDataHora(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 5, 999))),
              u"'05/03/2024 07:04:05'"_s);
    EXPECT_EQ(TSQLUtils::FormatarDataHora(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))),
              u"'31/12/9999 23:59:59'"_s);
    EXPECT_EQ(TSQLUtils::FormatarHora(QTime(0, 0)), u"'00:00:00'"_s);
    // Only the time part counts: year 1 is outside the range accepted for dates, yet FormatarHora
    // takes it without an exception.
    EXPECT_EQ(TSQLUtils::FormatarHora(QDateTime(QDate(1, 1, 1), QTime(18, 30, 1))), u"'18:30:01'"_s);

    // The accepted range runs from 01/01/0100 to 31/12/9999. The first two values are the last
    // millisecond before it and the first moment after it; the others are a year before our era
    // and a null value.
    const QDateTime outside[] = {
        QDateTime(QDate(99, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0)),
        QDateTime(QDate(-5, 1, 1), QTime(0, 0)),
        QDateTime(),
    };
    for (const QDateTime& dt : outside) {
        SCOPED_TRACE(dt.toString(Qt::ISODate).toStdString());
        EXPECT_THROW(TSQLUtils::FormatarDataHora(dt), EValidationDateOutOfBounds);
        EXPECT_THROW(TSQLUtils::FormatarData(dt.date()), EValidationDateOutOfBounds);
    }
    // A null time is refused with the same exception type as a date out of range, and is not
    // written as midnight.
    EXPECT_THROW(TSQLUtils::FormatarHora(QTime()), EValidationDateOutOfBounds);
    try {
        TSQLUtils::ValidarData(QDate(99, 6, 1));
        ADD_FAILURE() << "no exception";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Data fora do limite permitido."_s);
    }
}

TEST(SQLUtils, LiteralsIgnoreTheLocale)
{
    const QLocale saved;
    // Brazilian Portuguese writes 1234567.25 as 1.234.567,25, which SQL would not read as one
    // number. The literals must therefore not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(TSQLUtils::FormatarDataHora(QDateTime(QDate(2024, 12, 1), QTime(1, 2, 3))), u"'01/12/2024 01:02:03'"_s);
    EXPECT_EQ(TSQLUtils::FormatarMoeda(Currency::fromCents(123450)), u"1234.5"_s);
    EXPECT_EQ(TSQLUtils::FormatarNumero(1234567.25), u"1234567.25"_s);
    // The default locale belongs to the process, so it is put back for later tests. The checks
    // above are EXPECT and not ASSERT, so a failed one still gets here.
    QLocale::setDefault(saved);
}

TEST(SQLUtils, NumberLiterals)
{
    // Raw values count ten-thousandths, and trailing zeros are dropped: 123450 cents are 1234.50
    // and give "1234.5". The minimum has no positive counterpart in int64_t, so code that formats
    // the absolute value must not simply negate it.
    const struct {
        Currency value;
        const char* text;
    } money[] = {
        {Currency::fromCents(123450), "1234.5"},
        {Currency::fromUnits(10), "10"},
        {Currency(), "0"},
        {Currency::fromRaw(-1), "-0.0001"},
        {Currency::fromRaw(1234567890123456789LL), "123456789012345.6789"}, // beyond a double's digits
        {Currency::fromRaw(std::numeric_limits<int64_t>::min()), "-922337203685477.5808"},
    };
    for (const auto& c : money)
        EXPECT_EQ(TSQLUtils::FormatarMoeda(c.value), QString::fromLatin1(c.text));

    // Negative zero is written without its sign.
    EXPECT_EQ(TSQLUtils::FormatarNumero(-0.0), u"0"_s);
    EXPECT_EQ(TSQLUtils::FormatarNumero(0.1), u"0.1"_s);
    // NaN and the infinities have no plain numeric literal in SQL, so they must throw instead of
    // ending up as words in the statement.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(TSQLUtils::FormatarNumero(bad), EValidationError);
}

TEST(SQLUtils, TextFragments)
{
    EXPECT_EQ(TSQLUtils::FormatarTexto(u"d'Ávila"_s), u"'d''Ávila'"_s);
    // A null QString becomes an empty text literal and not the SQL keyword NULL.
    EXPECT_EQ(TSQLUtils::FormatarTexto(QString()), u"''"_s);
    EXPECT_EQ(TSQLUtils::Unaccent(u"#NOME#"_s), u"unaccent(#NOME#)"_s);
    EXPECT_EQ(TSQLUtils::FormatarContaining(u"#NOME#"_s, u"O'Neil"_s),
              u"unaccent(#NOME#) ILIKE unaccent('%O''Neil%')"_s);
    // Only the backslash is doubled for LIKE; "_" and "%" typed by the user stay wildcards. The
    // field expression goes in as given, without quotes, so it must never come from user input.
    EXPECT_EQ(TSQLUtils::FormatarContaining(u"#NOME#"_s, u"C:\\x_1%"_s),
              u"unaccent(#NOME#) ILIKE unaccent('%C:\\\\x_1%%')"_s);
    EXPECT_EQ(TSQLUtils::FormatarAcessoCampoJSON(u"#CAMPOS_ADICIONAIS#"_s, u"118"_s, TFieldType::ftInteger),
              u"CAST((#CAMPOS_ADICIONAIS# ->> '118') AS integer)"_s);
    EXPECT_EQ(TSQLUtils::FormatarAcessoCampoJSON(u"J"_s, u"it's"_s, TFieldType::ftWideMemo),
              u"CAST((J ->> 'it''s') AS text)"_s);

    // ftFloat maps to numeric just as ftCurrency and ftBCD do, so decimal fractions from the JSON
    // text stay exact.
    const struct {
        TFieldType type;
        const char* sqlType;
    } casts[] = {
        {TFieldType::ftInteger, "integer"}, {TFieldType::ftFloat, "numeric"},
        {TFieldType::ftCurrency, "numeric"}, {TFieldType::ftDate, "date"},
        {TFieldType::ftDateTime, "timestamp"}, {TFieldType::ftWideString, "text"},
        {TFieldType::ftWideMemo, "text"}, {TFieldType::ftLargeint, "bigint"},
        {TFieldType::ftBoolean, "boolean"}, {TFieldType::ftTime, "time"},
        {TFieldType::ftBCD, "numeric"}, {TFieldType::ftString, "text"},
    };
    for (const auto& c : casts)
        EXPECT_EQ(TSQLUtils::TipoCampoJSON(c.type), QString::fromLatin1(c.sqlType)) << int(c.type);
}

// unaccent() turns each look-alike into the LIKE escape character: alone in the text it would
// escape the closing "%" and the text would not find itself.
TEST(SQLUtils, EachLookAlikeBackslashIsEscapedAlone)
{
    // These are the ordinary backslash, the set minus sign, the small reverse solidus and the
    // fullwidth reverse solidus.
    for (const char16_t c : {u'\\', u'\u2216', u'\uFE68', u'\uFF3C'}) {
        const QString alone(QChar{c});
        SCOPED_TRACE(int(c));
        // The character itself is kept and an ordinary backslash goes before it. Once unaccent has
        // folded the pair it reads as two backslashes, which LIKE takes as one literal backslash.
        EXPECT_EQ(TSQLUtils::PadraoLike(alone), QChar(u'\\') + alone);
        EXPECT_EQ(TSQLUtils::FormatarContaining(u"v"_s, alone), u"unaccent(v) ILIKE unaccent('%\\"_s + alone + u"%')"_s);
        EXPECT_EQ(TSQLUtils::PadraoLike(u"a"_s + alone + u"b"_s), u"a\\"_s + alone + u"b"_s);
    }
    EXPECT_EQ(TSQLUtils::PadraoLike(u"a/b|c"_s), u"a/b|c"_s);
}

TEST(SQLUtils, NulCharactersAreRefused)
{
    // PostgreSQL text cannot hold a NUL, and an interface based on C strings would end the
    // statement after "abc". Every function that puts a text or a name into SQL has to refuse it.
    const QString withNul = u"abc"_s + QChar(u'\0') + u"def"_s;
    EXPECT_THROW(TSQLUtils::FormatarTexto(withNul), EValidationError);
    EXPECT_THROW(TSQLUtils::FormatarContaining(u"F"_s, withNul), EValidationError);
    EXPECT_THROW(TSQLUtils::FormatarAcessoCampoJSON(u"J"_s, withNul, TFieldType::ftInteger), EValidationError);
    EXPECT_THROW(TSQLUtils::HasTable(withNul), EValidationError);
    EXPECT_THROW(TSQLUtils::SelectGenerator(withNul), EValidationError);
    EXPECT_THROW(TSQLUtils::SetSavePoint(withNul), EValidationError);
}

TEST(SQLUtils, Statements)
{
    EXPECT_EQ(TSQLUtils::EnableExecutionTimeoutSQL(30), u"SET statement_timeout to 30000"_s);
    // The argument is in seconds and the setting in milliseconds, so 30 gives 30000. The largest
    // int times 1000 does not fit in 32 bits; the result is held at 2147483647 and must not wrap
    // around.
    EXPECT_EQ(TSQLUtils::EnableExecutionTimeoutSQL(std::numeric_limits<int>::max()),
              u"SET statement_timeout to 2147483647"_s);
    EXPECT_EQ(TSQLUtils::DisableExecutionTimeoutSQL(), u"SET statement_timeout to 0"_s);
    EXPECT_EQ(TSQLUtils::SetSavePoint(u"antes_Gravar1"_s), u"SAVEPOINT antes_Gravar1"_s);
    EXPECT_EQ(TSQLUtils::RollbackToSavePoint(u"antes_Gravar1"_s), u"ROLLBACK TO SAVEPOINT antes_Gravar1;"_s);
    // A name with anything but letters, digits and underscores is put in double quotes, with inner
    // quotes doubled. The whole text then remains one identifier, semicolon and dashes included.
    EXPECT_EQ(TSQLUtils::SetSavePoint(u"x\"; DROP TABLE t; --"_s), u"SAVEPOINT \"x\"\"; DROP TABLE t; --\""_s);
    EXPECT_EQ(TSQLUtils::SelectGenerator(u"seq_venda"_s), u"SELECT nextval('seq_venda')"_s);
    EXPECT_EQ(TSQLUtils::SelectDataHoraServidor(), u"SELECT current_timestamp"_s);
    EXPECT_EQ(TSQLUtils::HasTable(u"Venda"_s),
              u"SELECT count(*) FROM information_schema.tables WHERE table_catalog = CURRENT_CATALOG and "
              "table_schema = CURRENT_SCHEMA and lower(table_name) = lower('Venda')"_s);
    EXPECT_EQ(TSQLUtils::UniqueConstraintIdentifier(), u"unq"_s);
}

TEST(SQLUtils, ErrorTextsBothLanguages)
{
    using E = TDatabaseErrorType;
    // The unique text wins when both kinds appear, and its name is the one returned. Matching is
    // case-sensitive, so "CHECK CONSTRAINT" is not recognised. An unquoted or unterminated name
    // gives an empty result, while a text without any space comes back whole.
    const struct {
        const char* message;
        E type;
        const char* constraint;
    } cases[] = {
        {"a unique constraint \"a_unq\" and a check constraint \"b_ck\"", E::etUniqueViolation, "a_unq"},
        {"new row for relation \"t\" violates CHECK CONSTRAINT \"t_ck\"", E::etUnknown, ""},
        {"violates check constraint without quotes", E::etCheckViolation, ""},
        {"violates unique constraint \"unterminated", E::etUniqueViolation, ""},
        {"relation \"x\" RESTRIÇÃO DE VERIFICAÇÃO check constraint \"x_ck\"", E::etCheckViolation, "x_ck"},
        {"", E::etUnknown, ""},
        {"sem_espacos\"ck\"", E::etUnknown, "sem_espacos\"ck\""},
    };
    for (const auto& c : cases) {
        const QString message = QString::fromUtf8(c.message);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(TSQLUtils::GetErrorType(message), c.type);
        EXPECT_EQ(TSQLUtils::NomeConstraint(message), QString::fromUtf8(c.constraint));
    }
    EXPECT_FALSE(TSQLUtils::ForeignKeyViolation(u"FOREIGN KEY"_s)); // the tests keep the server's case
    // A lock time-out is a different error from a statement time-out and must not be taken for
    // one.
    EXPECT_FALSE(TSQLUtils::ExecutionTimeout(u"canceling statement due to lock timeout"_s));
}

// Texts of PostgreSQL 15's Brazilian Portuguese message catalogue (the server's pt_BR
// translation), written from that catalogue's wording because the test cluster has no
// translations installed. Each file: "key: value" lines, a blank line, then the error text as
// PQresultErrorMessage gives it.
TEST(SQLUtils, PortugueseServerMessages)
{
    const QDir dir(PastaDadosTeste() + u"/pg_errors_pt"_s);
    const QStringList files = dir.entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
    // With an empty folder the loop would check nothing and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        // The first blank line ends the header, so the files need plain line feeds; with CRLF line
        // ends the search finds nothing and the assertion below fails.
        const qsizetype split = content.indexOf(u"\n\n"_s);
        ASSERT_GT(split, 0);
        QHash<QString, QString> expected;
        for (const QString& line : content.left(split).split(u'\n')) {
            const qsizetype colon = line.indexOf(u':');
            ASSERT_GT(colon, 0) << line.toStdString();
            // Only the first colon separates key from value, so a value may contain colons itself.
            expected.insert(line.left(colon), line.mid(colon + 1).trimmed());
        }
        const QString message = content.mid(split + 2);

        const QHash<QString, TDatabaseErrorType> types{{u"unique"_s, TDatabaseErrorType::etUniqueViolation},
                                                       {u"check"_s, TDatabaseErrorType::etCheckViolation},
                                                       {u"desconhecido"_s, TDatabaseErrorType::etUnknown}};
        // Without this check a missing or misspelt "tipo" would make types.value return a default
        // enum value, and the comparison would be against the wrong answer.
        ASSERT_TRUE(types.contains(expected.value(u"tipo"_s)));
        EXPECT_EQ(TSQLUtils::GetErrorType(message), types.value(expected.value(u"tipo"_s)));
        // A header that leaves out this key expects false, as does any value other than "sim".
        EXPECT_EQ(TSQLUtils::ForeignKeyViolation(message), expected.value(u"chave_estrangeira"_s) == u"sim"_s);
        EXPECT_EQ(TSQLUtils::ExecutionTimeout(message), expected.value(u"timeout"_s) == u"sim"_s);
        EXPECT_EQ(TSQLUtils::NomeConstraint(message), expected.value(u"constraint"_s));
    }
}

TEST(SQLUtils, DirectConnectionSettings)
{
    const char* names[] = {"PGHOST", "PGPORT", "PGDATABASE", "PGUSER", "PGPASSWORD"};
    QHash<QByteArray, QByteArray> saved;
    // Variables that were set are saved before all are cleared. One absent from the map was unset,
    // which the loop at the end uses to tell it apart from one that was set but empty.
    for (const char* n : names) {
        if (qEnvironmentVariableIsSet(n))
            saved.insert(n, qgetenv(n));
        qunsetenv(n);
    }
    // A user name made only of blanks counts as not given.
    qputenv("PGUSER", "   ");
    TSQLUtils::TConexaoConfig c = TSQLUtils::ConfigConexao();
    EXPECT_EQ(c.Hostname, u"127.0.0.1"_s);
    EXPECT_TRUE(c.Database.isEmpty());
    EXPECT_TRUE(c.Username.isEmpty()); // no built-in account
    EXPECT_TRUE(c.Password.isEmpty());
    EXPECT_EQ(TSQLUtils::ConfigPGS().Port, u"5432"_s);

    qputenv("PGHOST", " db.interno ");
    qputenv("PGPORT", "6543");
    qputenv("PGDATABASE", "zinvo");
    qputenv("PGUSER", "agencia");
    qputenv("PGPASSWORD", " s3cr3t ");
    // The configuration is read from the environment at each call, so the new values show without
    // a restart. Blanks around the host are trimmed, but those of the password are kept because
    // they may be part of it.
    c = TSQLUtils::ConfigConexao();
    EXPECT_EQ(c.Hostname, u"db.interno"_s);
    EXPECT_EQ(c.Database, u"zinvo"_s);
    EXPECT_EQ(c.Username, u"agencia"_s);
    EXPECT_EQ(c.Password, u" s3cr3t "_s);
    EXPECT_EQ(TSQLUtils::ConfigPGS().Port, u"6543"_s);

    for (const char* n : names) {
        qunsetenv(n);
        if (saved.contains(n))
            qputenv(n, saved.value(n));
    }
}
