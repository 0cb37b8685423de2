#include "platform/Currency.h"
#include "platform/Exception.h"

#include <functional>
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

// Amounts built from rates and splits: a truncation, or a sign taken from one operand only,
// leaves them a cent (or a ten-thousandth) off.
TEST(Currency, ProductsAndQuotientsRoundHalfAwayFromZero)
{
    const auto c = [](const char16_t* text) { return *Currency::parse(QString::fromUtf16(text)); };
    struct Row { const char* name; Currency result; int64_t raw; };
    const Row rows[] = {
        {"four decimals times four decimals", c(u"1.2345") * c(u"1.2345"), 15240},   // 1.52399025
        {"negative product", c(u"-1.2345") * c(u"1.2345"), -15240},
        {"product of two negatives", c(u"-1.2345") * c(u"-1.2345"), 15240},
        {"product that leaves a half", c(u"0.0001") * c(u"0.5"), 1},                 // 0.00005
        {"negative product that leaves a half", c(u"-0.0001") * c(u"0.5"), -1},
        {"product just under a half", c(u"0.0001") * c(u"0.4999"), 0},
        {"rate over an amount", c(u"333.33") * c(u"0.0333"), 110999},                // 11.099889
        {"quotient that leaves a half", c(u"0.0001") / c(u"2"), 1},                  // 0.00005
        {"two thirds", c(u"2") / c(u"3"), 6667},
        {"credit over a negative number", c(u"-200") / c(u"-3"), 666667},            // 66.66666..
        {"amount over a negative number", c(u"200") / c(u"-3"), -666667},
        {"negative half over a number", c(u"-0.0001") / c(u"2"), -1},
        {"whole-number divisor leaves a half", Currency::fromRaw(1) / 2, 1},
        {"negative dividend, whole divisor", Currency::fromRaw(-1) / 2, -1},
        {"negative whole divisor", Currency::fromRaw(1) / -2, -1},
        {"both negative, whole divisor", Currency::fromRaw(-1) / -2, 1},
        {"credit split in three", c(u"-100") / -3, 333333},
        {"just under a half, whole divisor", Currency::fromRaw(4) / 10, 0},
        {"exactly a half, whole divisor", Currency::fromRaw(-5) / 10, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result.raw(), r.raw) << r.name;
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

// A total beyond the range is refused, never wrapped around into another amount.
TEST(Currency, OverflowIsRefused)
{
    const Currency maior = Currency::fromRaw(INT64_MAX);
    const Currency menor = Currency::fromRaw(INT64_MIN);
    const std::pair<const char*, std::function<Currency()>> casos[] = {
        {"units", [] { return Currency::fromUnits(INT64_MAX / Currency::Scale + 1); }},
        {"cents", [] { return Currency::fromCents(INT64_MAX / 100 + 1); }},
        {"times a number", [&] { return Currency::fromRaw(INT64_MAX / 2 + 1) * 2; }},
        {"times a negative number", [&] { return maior * -2; }},
        {"times an amount", [&] { return maior * Currency::fromUnits(2); }},
        {"over a fraction", [&] { return maior / *Currency::parse(u"0.5"); }},
        {"difference", [&] { return menor - Currency::fromRaw(1); }},
        {"negated", [&] { return -menor; }},
        {"absolute value", [&] { return menor.abs(); }},
    };
    for (const auto& [nome, conta] : casos)
        EXPECT_THROW(conta(), EConvertError) << nome;
    EXPECT_EQ((-maior).raw(), -INT64_MAX);
    EXPECT_EQ(Currency::fromUnits(-(INT64_MAX / Currency::Scale)).units(), -(INT64_MAX / Currency::Scale));
}
