#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <type_traits>
#include <variant>

struct TKeyValue
{
    QString k;
    QString v;
};

// One argument of TStringHelperEx::Format: an integer, a floating-point number, money or a text.
class TFormatArg
{
public:
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    TFormatArg(T value) : m_value(qint64(value)) {}
    TFormatArg(double value) : m_value(value) {}
    TFormatArg(Currency value) : m_value(value) {}
    TFormatArg(const QString& value) : m_value(value) {}
    TFormatArg(const char16_t* value) : m_value(QString::fromUtf16(value)) {}
    TFormatArg(QChar value) : m_value(QString(value)) {}

    const std::variant<qint64, double, Currency, QString>& value() const { return m_value; }

private:
    std::variant<qint64, double, Currency, QString> m_value;
};

// Operations on a text value; the text is always the first argument. Pure and thread-safe.
class TStringHelperEx
{
public:
    TStringHelperEx() = delete;

    static bool Equals(const QString& S, const QString& Value) { return S == Value; }
    static bool EqualsAny(const QString& S, const QStringList& Values) { return Values.contains(S); }
    static bool IsEmpty(const QString& S) { return S.isEmpty(); }
    static QString IfEmpty(const QString& S, const QString& Default)
    {
        return S.isEmpty() ? Default : S;
    }
    static qsizetype Length(const QString& S) { return S.size(); }
    // `Count` characters from the 0-based `Start` (fewer at the end of the text).
    static QString Substring(const QString& S, qsizetype Start, qsizetype Count = -1);
    // Split at each occurrence of any of the characters; empty parts are kept, and an empty text
    // gives no part at all.
    static QStringList Split(const QString& S, const QString& Separators);
    // Blanks and control characters (everything up to U+0020) removed at both ends.
    static QString Trim(const QString& S);
    // A-Z to a-z; every other character unchanged.
    static QString ToLower(const QString& S);

    // S as a format pattern with "%s", "%d", "%u", "%x", "%f", "%n", "%m", "%e", "%g" and "%%",
    // with optional "index:", "-", width and ".precision" ("*" takes them from the arguments).
    // Numbers use the Brazilian separators ("1.234,56"); "%m" writes "R$ 1.234,56".
    // EConvertError for a malformed pattern, a missing argument or one of the wrong kind.
    static QString Format(const QString& S, const QList<TFormatArg>& Args);
    template <typename... A>
    static QString Format(const QString& S, const A&... Args)
    {
        return Format(S, QList<TFormatArg>{TFormatArg(Args)...});
    }

    // The values without the empty ones, joined with the separator.
    static QString JoinNotEmpty(const QString& Separator, const QStringList& Values);
    // "data_de_vencimento" → "DataDeVencimento".
    static QString ToPascalCase(const QString& S);
    // The UTC date-time of an ISO 8601 text; a text without zone is taken as UTC. EConvertError
    // when S is not an ISO 8601 date-time.
    static QDateTime ISO8601ToDateTime(const QString& S);
    // The value of `Key` in S read as a JSON object: arrays and objects as their JSON text, strings
    // without quotes, numbers and Booleans as written; empty when S is no object, lacks the key or
    // the value is null.
    static QString JSONValue(const QString& S, const QString& Key);
    // `v` of the first pair whose `k` equals S; empty when none.
    static QString ValueOf(const QString& S, const QList<TKeyValue>& Pairs);
};
