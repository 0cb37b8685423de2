/*
 * Checks how money, dates and objects are turned into JSON text and read back. Money must keep its
 * exact decimal digits, so it travels as a number built from text instead of a double, and
 * TextoJSON writes it into the document. The remaining tests cover UTC date text and replacing
 * pairs in an object or in text holding one.
 */
#include "data/JSONHelpers.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using nlohmann::ordered_json;

namespace {
// The parse result is dereferenced without a check, so only pass text that Currency accepts.
Currency money(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
} // namespace

TEST(JSONCurrency, TwoDecimalText)
{
    // The second column serves as expected text and, parsed again, as expected value: rounding to
    // two decimals changes the amount itself. For 0.005 both Texto and AsCurrency give 0.01.
    const struct
    {
        const char* value;
        const char* text;
    } cases[] = {
        {"0", "0.00"},
        {"1500", "1500.00"},
        {"-0.5", "-0.50"},
        {"1234567.891", "1234567.89"},
        {"0.005", "0.01"},  // half away from zero
        {"-0.005", "-0.01"},
        {"0.0049", "0.00"},
        {"-1234.5", "-1234.50"},
        {"922337203685477.58", "922337203685477.58"}, // beyond the digits of a double
        {"-922337203685477.5808", "-922337203685477.58"},
        {"90071992547409.93", "90071992547409.93"},
    };
    for (const auto& c : cases) {
        const TJSONCurrency j(money(c.value));
        EXPECT_EQ(j.Texto(), QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(j.AsCurrency(), money(c.text)) << c.value;
        // The JSON text holds the number exactly as its text, inside a document as well.
        EXPECT_EQ(TextoJSON(j.ToJSON()), QString::fromLatin1(c.text)) << c.value;
        // The placeholder appears twice and arg fills both, so the digits are checked inside an
        // object and inside an array, next to an ordinary number.
        EXPECT_EQ(TextoJSON(ordered_json{{"v", j.ToJSON()}, {"l", ordered_json::array({j.ToJSON(), 1})}}),
                  u"{\"v\":%1,\"l\":[%1,1]}"_s.arg(QString::fromLatin1(c.text)));
        EXPECT_EQ(TJSONCurrency::AsCurrency(j.ToJSON()), money(c.text)) << c.value;
        // Parsing with the plain library shows that other readers get a number and not a quoted
        // string.
        const ordered_json parsed = ordered_json::parse(TextoJSON(j.ToJSON()).toStdString());
        EXPECT_TRUE(parsed.is_number());
    }
}

TEST(JSONCurrency, WholeValueAsAnExactNumber)
{
    // NumeroExato does not round. It writes at least two decimals and up to the four that Currency
    // holds, so 1500 gives 1500.00 while 12.345 keeps its three.
    const struct
    {
        const char* value;
        const char* text;
    } cases[] = {
        {"0", "0.00"}, {"1500", "1500.00"}, {"-0.5", "-0.50"}, {"0.1235", "0.1235"},
        {"12.345", "12.345"}, {"-7.0001", "-7.0001"}, {"922337203685477.5807", "922337203685477.5807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextoJSON(TJSONCurrency::NumeroExato(money(c.value))), QString::fromLatin1(c.text)) << c.value;
}

TEST(JSONHelpers, NumeroJSONTakesOnlyDecimalText)
{
    EXPECT_EQ(TextoJSON(NumeroJSON(u"-12.50"_s)), u"-12.50"_s);
    EXPECT_EQ(TextoNumeroJSON(NumeroJSON(u"3"_s)), u"3"_s);
    // An ordinary floating number carries no kept text, and neither does a plain binary value,
    // even one whose byte is a digit.
    EXPECT_FALSE(TextoNumeroJSON(ordered_json(3.0)).has_value());
    EXPECT_FALSE(TextoNumeroJSON(ordered_json::binary({'1'})).has_value());
    // The accepted text is written into the document as it stands, so it must already be a valid
    // plain decimal. A text such as "1]" would otherwise close an array early.
    for (const QString& ruim : {u""_s, u"-"_s, u"12."_s, u".5"_s, u"1e5"_s, u"+1"_s, u" 1"_s, u"1,5"_s,
                                u"1]"_s, u"NaN"_s})
        EXPECT_THROW(NumeroJSON(ruim), EConvertError) << ruim.toStdString();
    // Other values are written as nlohmann writes them.
    const ordered_json outros = {{"t", "ação \"x\""}, {"n", nullptr}, {"b", true}, {"d", 0.5}, {"i", -3}};
    EXPECT_EQ(TextoJSON(outros), QString::fromStdString(outros.dump()));
    // The second argument corresponds to the library's ASCII-only output, where "ç" is written as
    // an escape.
    EXPECT_EQ(TextoJSON(outros, true), QString::fromStdString(outros.dump(-1, ' ', true)));
}

TEST(JSONCurrency, ReadsNumbersAndNumericText)
{
    EXPECT_EQ(TJSONCurrency::AsCurrency(ordered_json::parse("2.00")), money("2"));
    EXPECT_EQ(TJSONCurrency::AsCurrency(ordered_json::parse("-17")), money("-17"));
    EXPECT_EQ(TJSONCurrency::AsCurrency(ordered_json::parse("0.1")), money("0.1"));
    // Text is accepted when it uses a decimal point. A decimal comma, a null and an object raise
    // an error instead of becoming zero.
    EXPECT_EQ(TJSONCurrency::AsCurrency(ordered_json("12.34")), money("12.34"));
    EXPECT_THROW(TJSONCurrency::AsCurrency(ordered_json("12,34")), EConvertError);
    EXPECT_THROW(TJSONCurrency::AsCurrency(ordered_json()), EConvertError);
    EXPECT_THROW(TJSONCurrency::AsCurrency(ordered_json::object()), EConvertError);
}

TEST(JSONDateTime, IsoTextInUtc)
{
    // The value is built in local time, yet its fields are written as UTC without conversion.
    // Midnight therefore stays midnight in whatever zone the test runs.
    const TJSONDateTime j(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(j.Texto(), u"2024-03-01T00:00:00.000Z"_s);
    EXPECT_EQ(j.ToJSON().dump(), "\"2024-03-01T00:00:00.000Z\"");
    EXPECT_EQ(j.AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC));

    // without zone the text is UTC; with an offset it is converted
    EXPECT_EQ(TJSONDateTime::AsDateTime(ordered_json("2024-03-01T10:00:00")),
              QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    // Ten o'clock at three hours behind UTC is 13:00 UTC.
    EXPECT_EQ(TJSONDateTime::AsDateTime(ordered_json("2024-03-01T10:00:00-03:00")),
              QDateTime(QDate(2024, 3, 1), QTime(13, 0), Qt::UTC));
    // Unreadable input gives an invalid date here, unlike the money reader, which throws.
    EXPECT_FALSE(TJSONDateTime::AsDateTime(ordered_json("ontem")).isValid());
    EXPECT_FALSE(TJSONDateTime::AsDateTime(ordered_json(5)).isValid());
}

TEST(JSONHelpers, ObjetoJSONDeTexto)
{
    // There are three outcomes to tell apart: no text gives an empty object, broken text gives no
    // value, and valid JSON that is not an object throws. Key order is kept, so b stays before a.
    EXPECT_EQ(ObjetoJSONDeTexto(QString()), ordered_json::object());
    EXPECT_EQ(ObjetoJSONDeTexto(u"{\"b\":1,\"a\":2}"_s)->dump(), R"({"b":1,"a":2})");
    EXPECT_FALSE(ObjetoJSONDeTexto(u"{nao é json"_s).has_value());
    EXPECT_THROW(ObjetoJSONDeTexto(u"[1,2]"_s), EConvertError);
}

TEST(JSONHelpers, DefinirParJSON)
{
    // Each step below works on the object left by the previous one, so the steps can't be
    // reordered.
    ordered_json o = *ObjetoJSONDeTexto(QString());
    DefinirParJSON(o, u"a"_s, TJSONCurrency(money("2")).ToJSON());
    EXPECT_EQ(o.size(), 1u);
    EXPECT_EQ(TJSONCurrency::AsCurrency(o["a"]), money("2"));
    EXPECT_EQ(TextoJSON(o), u"{\"a\":2.00}"_s);

    DefinirParJSON(o, u"b"_s, ordered_json("x"));
    DefinirParJSON(o, u"a"_s, ordered_json(3)); // an existing name moves to the end
    EXPECT_EQ(o.dump(), R"({"b":"x","a":3})");

    DefinirParJSON(o, u"b"_s, std::nullopt); // no value: the name goes away
    EXPECT_EQ(o.dump(), R"({"a":3})");
    DefinirParJSON(o, QString(), ordered_json(1)); // empty name adds nothing
    EXPECT_EQ(o.dump(), R"({"a":3})");
}

TEST(JSONHelpers, DefinirValorJSONEmTextoReplacesThePair)
{
    const QString once = DefinirValorJSONEmTexto(u"{\"a\":\"1\",\"b\":\"2\"}"_s, u"a"_s, ordered_json("3"));
    EXPECT_EQ(once, uR"({"b":"2","a":"3"})"_s) << "one pair per key";
    // texts that are no object start a new one
    for (const QString& bad : {QString(), u"???"_s, u"[1]"_s})
        EXPECT_EQ(DefinirValorJSONEmTexto(bad, u"k"_s, ordered_json("v")), uR"({"k":"v"})"_s);
    // characters outside ASCII are escaped, control characters too
    EXPECT_EQ(DefinirValorJSONEmTexto(QString(), u"obs"_s, ordered_json(u"ação\n"_s.toStdString())),
              uR"({"obs":"a\u00e7\u00e3o\n"})"_s);
}
