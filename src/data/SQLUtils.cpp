/*
 * Builds PostgreSQL text and reads the server's error messages back; nothing is executed here, the
 * caller gets strings. A value is first checked where its type needs it (date range, NUL, finite
 * number) and then written as a literal, text going through quoted(), which the larger fragments
 * and statements reuse. Errors are told apart by searching the message for Portuguese and English
 * phrases. Connection settings are read from the environment at each call.
 */
#include "data/SQLUtils.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QDate MinDate(100, 1, 1);
// The upper bound keeps the year within the four digits that dateText pads to; at the lower bound,
// year 100 is written 0100.
const QDate MaxDate(9999, 12, 31);

[[noreturn]] void dateOutOfBounds()
{
    throw EValidationDateOutOfBounds(u"Data fora do limite permitido."_s);
}

void rejectNul(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        throw EValidationError(u"O texto contém um caractere nulo, que não pode ser gravado nem pesquisado."_s);
}

// Pads with a zero on the left: 7 gives 07.
QString twoDigits(int n) { return u"%1"_s.arg(n, 2, 10, QChar(u'0')); }

// Built by hand so no locale can change digits or separators.
QString dateText(const QDate& d)
{
    return twoDigits(d.day()) + u'/' + twoDigits(d.month()) + u'/' + u"%1"_s.arg(d.year(), 4, 10, QChar(u'0'));
}

QString timeText(const QTime& t)
{
    // Milliseconds are dropped, not rounded: 23:59:59.999 gives 23:59:59, so a time never spills
    // over into the next day.
    return twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second());
}

QString quoted(const QString& text)
{
    rejectNul(text);
    QString result;
    result.reserve(text.size() + 2);
    result += u'\'';
    // Only the apostrophe is doubled: O'Brien becomes 'O''Brien'. A backslash is an ordinary
    // character in such a literal while standard_conforming_strings is on.
    for (const QChar c : text) {
        result += c;
        if (c == u'\'')
            result += u'\'';
    }
    result += u'\'';
    return result;
}

// Characters that are, or that unaccent() turns into, the LIKE escape character.
bool becomesBackslash(QChar c)
{
    // After the plain backslash come the set minus, the small and the fullwidth reverse solidus.
    return c == u'\\' || c == QChar(0x2216) || c == QChar(0xFE68) || c == QChar(0xFF3C);
}

// PostgreSQL folds an unquoted name to lower case but keeps a quoted one as written. Both
// savepoint statements pass their name through here, so the same name gives the same identifier in
// each. A quote inside the name is doubled: a"b becomes "a""b".
QString identifier(const QString& name)
{
    rejectNul(name);
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_$]*$"_s);
    if (plain.match(name).hasMatch())
        return name;
    QString result = name;
    result.replace(u'"', u"\"\""_s);
    return u'"' + result + u'"';
}

// Text between the first double quote of text and the next one; empty without such a pair.
QString betweenQuotes(QStringView text)
{
    const qsizetype open = text.indexOf(u'"');
    if (open < 0)
        return {};
    const qsizetype close = text.indexOf(u'"', open + 1);
    if (close < 0)
        return {};
    return text.mid(open + 1, close - open - 1).toString();
}

QString environmentSetting(const char* name, const QString& fallback = QString())
{
    const QString value = qEnvironmentVariable(name).trimmed();
    // Unset, empty and blank-only variables all count as absent and give the fallback.
    return value.isEmpty() ? fallback : value;
}

} // namespace

void TSQLUtils::ValidarData(const QDate& date)
{
    if (!date.isValid() || date < MinDate || date > MaxDate)
        dateOutOfBounds();
}

void TSQLUtils::ValidarData(const QDateTime& dateTime)
{
    // The literal carries the wall-clock date and time as they are; every time of day of a
    // permitted date is permitted.
    if (!dateTime.isValid())
        dateOutOfBounds();
    ValidarData(dateTime.date());
}

QString TSQLUtils::FormatarData(const QDate& date)
{
    ValidarData(date);
    return u'\'' + dateText(date) + u'\'';
}

QString TSQLUtils::FormatarData(const QDateTime& dateTime)
{
    ValidarData(dateTime);
    return u'\'' + dateText(dateTime.date()) + u'\'';
}

QString TSQLUtils::FormatarDataHora(const QDateTime& dateTime)
{
    ValidarData(dateTime);
    return u'\'' + dateText(dateTime.date()) + u' ' + timeText(dateTime.time()) + u'\'';
}

QString TSQLUtils::FormatarHora(const QTime& time)
{
    // A null time raises the same exception as a date out of range.
    if (!time.isValid())
        dateOutOfBounds();
    return u'\'' + timeText(time) + u'\'';
}

QString TSQLUtils::FormatarHora(const QDateTime& dateTime)
{
    // The date part is not checked: a date-time beyond the permitted range still gives its time of
    // day.
    return FormatarHora(dateTime.time());
}

QString TSQLUtils::FormatarMoeda(Currency value)
{
    return value.toString();
}

QString TSQLUtils::FormatarNumero(double value)
{
    if (!std::isfinite(value))
        throw EValidationError(u"Número inválido."_s);
    if (value == 0)
        return u"0"_s; // also for -0.0
    // Very large or tiny values come out with an exponent, such as 1e+20, which PostgreSQL reads
    // as a numeric literal.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString TSQLUtils::FormatarTexto(const QString& text)
{
    return quoted(text);
}

QString TSQLUtils::Unaccent(const QString& value)
{
    return u"unaccent(%1)"_s.arg(value);
}

QString TSQLUtils::FormatarContaining(const QString& nomeCampo, const QString& trecho)
{
    // The order matters: backslashes in trecho are escaped first, the outer % signs are added
    // next, and quoted() doubles the apostrophes last. For NOME and josé the result is
    // unaccent(NOME) ILIKE unaccent('%josé%').
    return Unaccent(nomeCampo) + u" ILIKE "_s + Unaccent(quoted(u'%' + PadraoLike(trecho) + u'%'));
}

QString TSQLUtils::PadraoLike(const QString& trecho)
{
    // Without this a backslash would escape the next character of the pattern, and a text with
    // one would not find itself.
    QString pattern;
    pattern.reserve(trecho.size());
    for (const QChar c : trecho) {
        // The look-alikes are escaped too because unaccent() runs on the server, after this: it
        // turns a fullwidth backslash into a plain one, and the pair then reads as one literal
        // backslash.
        if (becomesBackslash(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

QString TSQLUtils::TipoCampoJSON(TFieldType dataType)
{
    switch (dataType) {
    case TFieldType::ftSmallint: case TFieldType::ftInteger: case TFieldType::ftWord:
    case TFieldType::ftAutoInc: case TFieldType::ftShortint: case TFieldType::ftByte:
        return u"integer"_s;
    case TFieldType::ftLargeint: case TFieldType::ftLongWord:
        return u"bigint"_s;
    case TFieldType::ftFloat: case TFieldType::ftSingle: case TFieldType::ftExtended:
    case TFieldType::ftCurrency: case TFieldType::ftBCD: case TFieldType::ftFMTBcd:
        return u"numeric"_s;
    case TFieldType::ftDate:
        return u"date"_s;
    case TFieldType::ftTime:
        return u"time"_s;
    case TFieldType::ftDateTime: case TFieldType::ftTimeStamp:
        return u"timestamp"_s;
    case TFieldType::ftBoolean:
        return u"boolean"_s;
    default:
        break;
    }
    // A type with no case above must be a string or a memo. A build with assertions stops on
    // anything else; one without them casts it to text.
    Q_ASSERT_X(isStringType(dataType) || isMemoType(dataType), "TSQLUtils::TipoCampoJSON",
               "no SQL type for this field type");
    return u"text"_s;
}

QString TSQLUtils::FormatarAcessoCampoJSON(const QString& jsonFieldName, const QString& keyFieldName,
                                           TFieldType keyDataType)
{
    // The ->> operator yields text whatever the JSON value is, hence the cast, without which
    // numbers would compare as text. The column goes in as an SQL expression, the key as a quoted
    // literal. The two-argument arg() replaces both markers in one pass, so a %2 inside the key
    // name stays as it is.
    const QString access = u"(%1 ->> %2)"_s.arg(jsonFieldName, quoted(keyFieldName));
    return u"CAST(%1 AS %2)"_s.arg(access, TipoCampoJSON(keyDataType));
}

QString TSQLUtils::EnableExecutionTimeoutSQL(int seconds)
{
    Q_ASSERT(seconds >= 0);
    // The server's limit for the setting is INT_MAX milliseconds.
    const qint64 ms = std::min<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max());
    return u"SET statement_timeout to %1"_s.arg(ms);
}

QString TSQLUtils::DisableExecutionTimeoutSQL()
{
    return u"SET statement_timeout to 0"_s;
}

QString TSQLUtils::HasTable(const QString& tableName)
{
    // Both sides are lowered because an unquoted table name is stored in lower case, while the
    // caller may write it in any case. Only the current schema is searched.
    return u"SELECT count(*) FROM information_schema.tables WHERE table_catalog = CURRENT_CATALOG and "
           "table_schema = CURRENT_SCHEMA and lower(table_name) = lower(%1)"_s.arg(quoted(tableName));
}

QString TSQLUtils::SetSavePoint(const QString& name)
{
    return u"SAVEPOINT "_s + identifier(name);
}

QString TSQLUtils::RollbackToSavePoint(const QString& name)
{
    // The savepoint survives the rollback, so the same name can be rolled back to again.
    return u"ROLLBACK TO SAVEPOINT "_s + identifier(name) + u';';
}

QString TSQLUtils::SelectGenerator(const QString& nomeGenerator)
{
    // The sequence name travels as a text literal, which nextval() reads as an identifier. A
    // number taken is not given back by a rollback, so gaps can appear.
    return u"SELECT nextval(%1)"_s.arg(quoted(nomeGenerator));
}

QString TSQLUtils::SelectDataHoraServidor()
{
    // Within one transaction the server repeats the same value, the time at which the transaction
    // began.
    return u"SELECT current_timestamp"_s;
}

QString TSQLUtils::UniqueConstraintIdentifier()
{
    return u"unq"_s;
}

// The phrases are matched case-sensitively. A message with none of them is etUnknown, and that
// includes a foreign key violation, which has its own test in ForeignKeyViolation.
TDatabaseErrorType TSQLUtils::GetErrorType(const QString& message)
{
    if (message.contains(u"restrição de unicidade"_s) || message.contains(u"unique constraint"_s))
        return TDatabaseErrorType::etUniqueViolation;
    if (message.contains(u"restrição de verificação"_s) || message.contains(u"check constraint"_s))
        return TDatabaseErrorType::etCheckViolation;
    return TDatabaseErrorType::etUnknown;
}

bool TSQLUtils::ForeignKeyViolation(const QString& errorMsg)
{
    return errorMsg.contains(u"chave estrangeira"_s) || errorMsg.contains(u"foreign key"_s);
}

bool TSQLUtils::ExecutionTimeout(const QString& errorMsg)
{
    return errorMsg.contains(u"(timeout) do comando"_s) || errorMsg.contains(u"statement timeout"_s);
}

QString TSQLUtils::NomeConstraint(const QString& mensagem)
{
    // Text without a blank is taken to be a constraint name already, and is returned unchanged.
    if (!mensagem.contains(u' '))
        return mensagem;
    switch (GetErrorType(mensagem)) {
    case TDatabaseErrorType::etUniqueViolation:
        // The constraint is the first quoted name in such a message: duplicate key value violates
        // unique constraint "unq_nome" gives unq_nome.
        return betweenQuotes(mensagem);
    case TDatabaseErrorType::etCheckViolation: {
        // This message quotes the table before the constraint, as in: new row for relation
        // "vendas" violates check constraint "chk_total". The search for quotes therefore starts
        // after the marker; from the beginning it would return vendas.
        for (const QString& marker : {u"restrição de verificação"_s, u"check constraint"_s}) {
            const qsizetype at = mensagem.indexOf(marker, 0, Qt::CaseInsensitive);
            if (at >= 0)
                return betweenQuotes(QStringView(mensagem).mid(at + marker.size()));
        }
        return {};
    }
    case TDatabaseErrorType::etUnknown:
        break;
    }
    return {};
}

TPGSConfig TSQLUtils::ConfigPGS()
{
    TPGSConfig config;
    config.Host = environmentSetting("PGHOST", u"127.0.0.1"_s);
    config.Port = environmentSetting("PGPORT", u"5432"_s);
    config.Database = environmentSetting("PGDATABASE");
    config.User = environmentSetting("PGUSER");
    // A password is taken as typed: blanks around it may belong to it.
    const QString pass = qEnvironmentVariable("PGPASSWORD");
    // Blanks alone count as no password.
    config.Pass = pass.trimmed().isEmpty() ? QString() : pass;
    return config;
}

TSQLUtils::TConexaoConfig TSQLUtils::ConfigConexao()
{
    const TPGSConfig pgs = ConfigPGS();
    // The port is left out, as this record has no field for it. The values follow the declaration
    // order of TSQLConexaoConfig; all are QString, so a swapped pair would still compile.
    return {pgs.Host, pgs.Database, pgs.User, pgs.Pass};
}
