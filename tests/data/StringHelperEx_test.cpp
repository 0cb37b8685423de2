/*
 * Pins down the string helpers mostly through tables of input and expected result, each walked by
 * one loop that streams the input into the failure message. Comparison, splitting and case rules
 * come first, then ISO 8601 dates, JSON lookup and a printf-like formatter with Brazilian
 * separators. Malformed dates and bad format patterns must raise EConvertError, whereas a JSON
 * lookup that finds nothing gives an empty string.
 */
#include "data/StringHelperEx.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StringHelperEx, ComparisonsAndDefaults)
{
    EXPECT_TRUE(TStringHelperEx::Equals(u"Ação"_s, u"Ação"_s));
    EXPECT_FALSE(TStringHelperEx::Equals(u"Ação"_s, u"ação"_s));
    EXPECT_TRUE(TStringHelperEx::EqualsAny(u"b"_s, {u"a"_s, u"b"_s}));
    EXPECT_FALSE(TStringHelperEx::EqualsAny(u"B"_s, {u"a"_s, u"b"_s}));
    EXPECT_FALSE(TStringHelperEx::EqualsAny(u"b"_s, {}));
    EXPECT_EQ(TStringHelperEx::IfEmpty(QString(), u"padrão"_s), u"padrão"_s);
    // Only a zero-length text counts as empty; a blank is kept.
    EXPECT_EQ(TStringHelperEx::IfEmpty(u" "_s, u"padrão"_s), u" "_s);
    // The key "b" appears twice and the first pair wins.
    EXPECT_EQ(TStringHelperEx::ValueOf(u"b"_s, {{u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}, {u"b"_s, u"3"_s}}),
              u"2"_s);
    EXPECT_EQ(TStringHelperEx::ValueOf(u"B"_s, {{u"b"_s, u"2"_s}}), QString());
}

TEST(StringHelperEx, PiecesAndCase)
{
    // Positions count from zero: 2 is "c". A length that runs past the end is cut short, and a
    // start past the end gives an empty string.
    EXPECT_EQ(TStringHelperEx::Substring(u"abcdef"_s, 2, 3), u"cde"_s);
    EXPECT_EQ(TStringHelperEx::Substring(u"abcdef"_s, 4, 10), u"ef"_s);
    EXPECT_EQ(TStringHelperEx::Substring(u"abcdef"_s, 10, 2), QString());
    EXPECT_EQ(TStringHelperEx::Substring(u"abcdef"_s, 1), u"bcdef"_s);

    const struct
    {
        QString texto;
        QStringList partes;
    } splits[] = {
        {u"a,b;;c"_s, {u"a"_s, u"b"_s, QString(), u"c"_s}},
        {u"a,"_s, {u"a"_s, QString()}},
        {u"abc"_s, {u"abc"_s}},
        {QString(), {}},
    };
    // Each character of ",;" is a separator by itself, so "b;;c" has an empty piece in the middle
    // and "a," one at the end. Empty text gives no pieces at all, not one empty piece.
    for (const auto& c : splits)
        EXPECT_EQ(TStringHelperEx::Split(c.texto, u",;"_s), c.partes) << c.texto.toStdString();

    // The literal is broken after \x01 because the hex escape would otherwise swallow the "abc"
    // that follows. Control characters up to 1F are trimmed like blanks, but the no-break space of
    // the next check is not.
    EXPECT_EQ(TStringHelperEx::Trim(u" \t\x01" "abc d\r\n\x1f"_s), u"abc d"_s);
    EXPECT_EQ(TStringHelperEx::Trim(u"\u00A0a\u00A0"_s), u"\u00A0a\u00A0"_s);
    EXPECT_EQ(TStringHelperEx::Trim(u" \t "_s), QString());
    // Only A to Z are lowered, so Á and Ç stay in upper case.
    EXPECT_EQ(TStringHelperEx::ToLower(u"ÁRVORE Ç"_s), u"Árvore Ç"_s);

    EXPECT_EQ(TStringHelperEx::JoinNotEmpty(u", "_s, {QString(), u"a"_s, QString(), u"b"_s}),
              u"a, b"_s);
    EXPECT_EQ(TStringHelperEx::JoinNotEmpty(u", "_s, {QString()}), QString());

    EXPECT_EQ(TStringHelperEx::ToPascalCase(u"data_de_vencimento"_s), u"DataDeVencimento"_s);
    // The rest of each word is lowered, which turns "ID" into "Id".
    EXPECT_EQ(TStringHelperEx::ToPascalCase(u"ID_PESSOA"_s), u"IdPessoa"_s);
    EXPECT_EQ(TStringHelperEx::ToPascalCase(u"__valor_"_s), u"Valor"_s);
}

TEST(StringHelperEx, Iso8601)
{
    // A text without an offset is read as UTC. With one, the offset is taken out: 09:30 at -03:00
    // is 12:30 UTC.
    const QDateTime base(QDate(2024, 3, 1), QTime(12, 30), QTimeZone::utc());
    const struct
    {
        QString texto;
        QDateTime esperado;
    } cases[] = {
        {u"2024-03-01T12:30:00Z"_s, base},
        {u"2024-03-01T12:30:00"_s, base},
        {u"2024-03-01T09:30:00-03:00"_s, base},
        {u"2024-03-01T15:30:00+03:00"_s, base},
        {u"2024-03-01T12:30:00.250Z"_s, base.addMSecs(250)},
        {u"2024-03-01"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc())},
    };
    for (const auto& c : cases) {
        const QDateTime data = TStringHelperEx::ISO8601ToDateTime(c.texto);
        EXPECT_EQ(data, c.esperado) << c.texto.toStdString();
        // QDateTime equality compares instants, so a result in another time zone would pass the
        // check above; the UTC form needs its own.
        EXPECT_EQ(data.timeSpec(), Qt::UTC) << c.texto.toStdString();
    }
    for (const QString& ruim : {u"abc"_s, QString(), u"2024-13-01T00:00:00Z"_s})
        EXPECT_THROW(TStringHelperEx::ISO8601ToDateTime(ruim), EConvertError) << ruim.toStdString();
}

TEST(StringHelperEx, JsonValue)
{
    const struct
    {
        QString json, key, esperado;
    } cases[] = {
        {u"{\"a\":[1,2]}"_s, u"a"_s, u"[1,2]"_s},
        {u"{\"a\":\"x\"}"_s, u"a"_s, u"x"_s},
        {u"{\"ação\":\"São \\\"P\\\"\"}"_s, u"ação"_s, u"São \"P\""_s},
        {u"{\"a\":1.5,\"b\":true}"_s, u"a"_s, u"1.5"_s},
        {u"{\"a\":1.5,\"b\":true}"_s, u"b"_s, u"true"_s},
        {u"{\"a\":{\"z\":1,\"b\":2}}"_s, u"a"_s, u"{\"z\":1,\"b\":2}"_s},
        {u"{\"a\":null}"_s, u"a"_s, QString()},
        {u"{\"a\":\"x\"}"_s, u"A"_s, QString()},
        {u"{}"_s, u"a"_s, QString()},
        {u"[{\"a\":1}]"_s, u"a"_s, QString()},
        {u"{\"a\":"_s, u"a"_s, QString()},
        {QString(), u"a"_s, QString()},
    };
    // Strings come back unquoted and unescaped, while arrays and objects come back as compact JSON
    // with their keys in source order ("z" before "b"). Null, an absent key, a key in other case,
    // a top-level array and broken JSON all give an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(TStringHelperEx::JSONValue(c.json, c.key), c.esperado)
            << c.json.toStdString() << " / " << c.key.toStdString();
    }
}

TEST(StringHelperEx, FormatPatterns)
{
    // Raw currency units are ten-thousandths: fromRaw(12345) is 1.2345. An amount that rounds to
    // zero loses its minus sign, as fromRaw(40) negated shows.
    const struct
    {
        QString pattern;
        QList<TFormatArg> args;
        QString esperado;
    } cases[] = {
        {u"%s finalizado. ExitCode: %d"_s, {u"Zinvo"_s, 0}, u"Zinvo finalizado. ExitCode: 0"_s},
        {u"[%5d|%-5d|%.3d|%d]"_s, {42, 42, 7, -7}, u"[   42|42   |007|-7]"_s},
        {u"%x %.4x"_s, {255, 10}, u"FF 000A"_s},
        {u"%u"_s, {qint64(3000000000)}, u"3000000000"_s},
        {u"%.2f|%f|%.0f"_s, {1234.5, -0.125, 2.5}, u"1234,50|-0,13|3"_s},
        {u"%.2f"_s, {-0.001}, u"0,00"_s},
        {u"%n|%.0n"_s, {1234567.891, 999.0}, u"1.234.567,89|999"_s},
        {u"%m"_s, {Currency::fromCents(123456)}, u"R$ 1.234,56"_s},
        {u"%m"_s, {-Currency::fromCents(123450)}, u"-R$ 1.234,50"_s},
        {u"%m"_s, {-Currency::fromRaw(40)}, u"R$ 0,00"_s},
        {u"%.2f"_s, {Currency::fromRaw(12345)}, u"1,23"_s},
        {u"%.6f"_s, {Currency::fromRaw(12345)}, u"1,234500"_s},
        {u"%m"_s, {1000000.0}, u"R$ 1.000.000,00"_s},
        {u"%1:s %0:s %s"_s, {u"a"_s, u"b"_s, u"c"_s}, u"b a b"_s},
        {u"100%% %.3s|%-4s|%4s"_s, {u"abcdef"_s, u"ab"_s, u"ab"_s}, u"100% abc|ab  |  ab"_s},
        {u"%*d|%-*.*d"_s, {5, 42, 4, 2, 1}, u"   42|01  "_s},
        {u"%e"_s, {1234.5}, u"1,23450000000000E+003"_s},
        {u"%.3e"_s, {-0.00012}, u"-1,20E-004"_s},
        {u"%g|%g"_s, {1234.5, 1e20}, u"1234,5|1E20"_s},
        {u"%s"_s, {QChar(u'ç')}, u"ç"_s},
        {u"sem argumentos"_s, {}, u"sem argumentos"_s},
    };
    // Halves round away from zero: -0.125 gives "-0,13". An explicit index also moves the position
    // for the next plain argument, so "%1:s %0:s %s" ends with argument 1 again. A star takes its
    // number from the arguments: in "%-*.*d", 4 is the width, 2 the precision and 1 the value,
    // giving "01" and two blanks.
    for (const auto& c : cases)
        EXPECT_EQ(TStringHelperEx::Format(c.pattern, c.args), c.esperado) << c.pattern.toStdString();

    EXPECT_EQ(TStringHelperEx::Format(u"%s tem %d %s"_s, u"Ana"_s, 2, u"dias"_s), u"Ana tem 2 dias"_s);
}

TEST(StringHelperEx, FormatErrors)
{
    // Argument types are not converted: an integer is refused by both %s and %f. The other rows
    // run out of arguments, stop in mid-specifier, use an unknown letter, index past the list or
    // give a text as the width.
    const struct
    {
        QString pattern;
        QList<TFormatArg> args;
    } cases[] = {
        {u"%d"_s, {u"x"_s}},
        {u"%s"_s, {1}},
        {u"%f"_s, {1}},
        {u"%d %d"_s, {1}},
        {u"%"_s, {}},
        {u"%5"_s, {1}},
        {u"%q"_s, {1}},
        {u"%3:s"_s, {u"a"_s}},
        {u"%*d"_s, {u"a"_s, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(TStringHelperEx::Format(c.pattern, c.args), EConvertError)
            << c.pattern.toStdString();
    }
}
