/*
 * Checks how single values turn into stored text, how such text turns back into typed values, and
 * when two values of different types count as equal. The forms are fixed ones: a comma for
 * decimals, day before month, and True and False as words. Each test calls the static functions of
 * TParamValue directly, so the tests share no state and can run in any order.
 */
#include "data/ParamValue.h"

#include "platform/Currency.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ParamValue, TextOfValuesInTheOldClientsForms)
{
    struct Case { const char* name; QVariant value; QString text; };
    // A date-time at exactly midnight is written without its time, just like a plain date, so the
    // text alone cannot tell the two apart. Spaces around a text are kept.
    const Case cases[] = {
        {"null", QVariant(), QString()},
        {"true", QVariant(true), u"True"_s},
        {"false", QVariant(false), u"False"_s},
        {"integer", QVariant(-42), u"-42"_s},
        {"large", QVariant(qlonglong(1) << 40), u"1099511627776"_s},
        {"float", QVariant(1.5), u"1,5"_s},
        {"currency", QVariant::fromValue(Currency::fromCents(12345)), u"123,45"_s},
        {"date", QVariant(QDate(2024, 3, 5)), u"05/03/2024"_s},
        {"date-time", QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), u"05/03/2024 14:07:09"_s},
        {"midnight", QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), u"05/03/2024"_s},
        {"text", QVariant(u" São "_s), u" São "_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TParamValue::ToText(c.value), c.text) << c.name;
}

TEST(ParamValue, StoredTextsConvertBackToTheirTypes)
{
    EXPECT_TRUE(TParamValue::ToBoolean(u"True"_s));
    EXPECT_TRUE(TParamValue::ToBoolean(u" true "_s));
    EXPECT_FALSE(TParamValue::ToBoolean(u"FALSE"_s));
    // Numbers count as booleans too: -1 is true and 0 is false.
    EXPECT_TRUE(TParamValue::ToBoolean(u"-1"_s));
    EXPECT_FALSE(TParamValue::ToBoolean(u"0"_s));
    EXPECT_EQ(TParamValue::ToInteger(u" 17 "_s), 17);
    EXPECT_EQ(TParamValue::ToInteger(QVariant(2.5)), 2); // to even, as the old variants did
    EXPECT_EQ(TParamValue::ToInteger(QVariant(3.5)), 4);
    EXPECT_DOUBLE_EQ(TParamValue::ToFloat(u"1,25"_s), 1.25);
    EXPECT_DOUBLE_EQ(TParamValue::ToFloat(u"1.25"_s), 1.25);
    EXPECT_EQ(TParamValue::ToDateTime(u"05/03/2024 14:07:09"_s), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(TParamValue::ToDateTime(u"05/03/2024"_s), QDate(2024, 3, 5).startOfDay());
    // A number is read as days since 30 December 1899, so 45356 is 5 March 2024 and the half day
    // is noon.
    EXPECT_EQ(TParamValue::ToDateTime(QVariant(45356.5)), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));

    // Null, a word of no known form and the empty text must throw, not turn into false, zero or an
    // empty date.
    const QVariant bad[] = {QVariant(), QVariant(u"sim"_s), QVariant(u""_s)};
    for (const QVariant& v : bad) {
        EXPECT_THROW(TParamValue::ToBoolean(v), EConvertError);
        EXPECT_THROW(TParamValue::ToInteger(v), EConvertError);
        EXPECT_THROW(TParamValue::ToDateTime(v), EConvertError);
    }
    EXPECT_THROW(TParamValue::ToInteger(u"1,5"_s), EConvertError);
    // The value is whole but does not fit a 32-bit integer, so it is refused.
    EXPECT_THROW(TParamValue::ToInteger(QVariant(1e12)), EConvertError);
}

TEST(ParamValue, EqualityConvertsTextsAndFailedConversionsAreNotEqual)
{
    struct Case { const char* name; QVariant a, b; bool equal; };
    const Case cases[] = {
        {"null null", QVariant(), QVariant(), true},
        {"null text", QVariant(), QVariant(u""_s), false},
        {"text text", QVariant(u"a"_s), QVariant(u"a"_s), true},
        {"text case", QVariant(u"a"_s), QVariant(u"A"_s), false},
        {"text bool", QVariant(u"False"_s), QVariant(false), true},
        {"text bad bool", QVariant(u"talvez"_s), QVariant(false), false},
        {"text int", QVariant(u"0"_s), QVariant(0), true},
        {"text bad int", QVariant(u"Ë£"_s), QVariant(0), false},
        {"int double", QVariant(2), QVariant(2.0), true},
        {"bool int", QVariant(true), QVariant(1), true},
        {"date", QVariant(u"05/03/2024"_s), QVariant(QDate(2024, 3, 5)), true},
    };
    for (const Case& c : cases) {
        // Both orders are tried because the text to convert may stand on either side.
        EXPECT_EQ(TParamValue::Equal(c.a, c.b), c.equal) << c.name;
        EXPECT_EQ(TParamValue::Equal(c.b, c.a), c.equal) << c.name << " (swapped)";
    }
}
