#include "platform/Currency.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(Currency, ParseIsExact)
{
    struct Row { const char16_t* text; QChar dec; QChar group; int64_t raw; };
    const Row rows[] = {
        {u"0.1", u'.', QChar(), 1000},
        {u"1234.5678", u'.', QChar(), 12345678},
        {u"-0.00005", u'.', QChar(), -1},   // fifth decimal rounds half away from zero
        {u"0.00004", u'.', QChar(), 0},
        {u"1.234,56", u',', u'.', 12345600},
        {u"  +7 ", u'.', QChar(), 70000},
    };
    for (const Row& r : rows) {
        const auto c = Currency::parse(QString::fromUtf16(r.text), r.dec, r.group);
        ASSERT_TRUE(c.has_value()) << QString::fromUtf16(r.text).toStdString();
        EXPECT_EQ(c->raw(), r.raw) << QString::fromUtf16(r.text).toStdString();
    }
    for (const char16_t* bad : {u"", u"-", u"1.2.3", u"abc", u"1e5", u"99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf16(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(Currency, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(Currency::fromRaw(12350).roundToCents().raw(), 12400);   // 1.235 -> 1.24
    EXPECT_EQ(Currency::fromRaw(-12350).roundToCents().raw(), -12400); // -1.235 -> -1.24
    EXPECT_EQ(Currency::fromRaw(12349).roundToCents().raw(), 12300);
    EXPECT_EQ(Currency::fromRaw(29990).truncTo(2).raw(), 29900);
    EXPECT_EQ(Currency::fromRaw(-29990).truncTo(2).raw(), -29900);
    // 100.00 / 3 keeps four decimals; the cents split leaves 0.01
    const Currency parcela = (Currency::fromUnits(100) / 3).roundToCents();
    EXPECT_EQ(parcela.toString(2), QStringLiteral("33.33"));
    EXPECT_EQ((Currency::fromUnits(100) - parcela * 3).toString(2), QStringLiteral("0.01"));
}

TEST(Currency, ArithmeticAndText)
{
    const Currency a = *Currency::parse(u"1234.56");
    EXPECT_EQ((a * *Currency::parse(u"0.015")).raw(), 185184); // 18.5184
    EXPECT_EQ(a.toString(2, u',', u'.'), QStringLiteral("1.234,56"));
    EXPECT_EQ(Currency::fromRaw(-5).toString(2), QStringLiteral("0.00"));
    EXPECT_EQ(Currency::fromRaw(-50).toString(2), QStringLiteral("-0.01"));
    EXPECT_EQ(Currency::fromRaw(125000).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(2.675).roundToCents().raw(), 26800);
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), EConvertError);
    EXPECT_THROW(a / Currency(), EConvertError);
}
