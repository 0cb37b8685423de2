/*
 * Pins down amounts held as a 64-bit count of ten-thousandths, so that 1.2345 has the raw value
 * 12345. Amounts are built from text, doubles, units or raw integers, put through an operation and
 * mostly compared by raw value, where an error of a single ten-thousandth shows. The plain
 * operators and roundToCents round halves away from zero, while the TiesToEven methods send them
 * to the even neighbour. Unreadable text comes back from parse as an empty optional, whereas a
 * result outside the range or a division by zero throws EConvertError.
 */
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <functional>
#include <optional>
#include <gtest/gtest.h>

TEST(Currency, ParseIsExact)
{
    // dec and group are the separators handed to parse; the null QChar() in group means that the
    // text has no thousands separator.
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
        // ASSERT rather than EXPECT, because the next line dereferences c, which is undefined on
        // an empty optional.
        ASSERT_TRUE(c.has_value()) << QString::fromUtf16(r.text).toStdString();
        EXPECT_EQ(c->raw(), r.raw) << QString::fromUtf16(r.text).toStdString();
    }
    // These go through the default separators. The last one is well formed but has twenty digits,
    // more than the 64-bit raw value can hold even before scaling, so range errors in text are
    // also reported as an empty optional and not as an exception.
    for (const char16_t* bad : {u"", u"-", u"1.2.3", u"abc", u"1e5", u"99999999999999999999"})
        EXPECT_FALSE(Currency::parse(QString::fromUtf16(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
}

// With Brazilian separators a '.' only groups thousands: a text that pt_BR would not read as this
// number is refused, never read ten or a hundred times larger.
TEST(Currency, GroupSeparatorOnlyBetweenGroupsOfThree)
{
    // nullopt in raw means that parse has to refuse the text. Grouping is optional, so 1234,5 is
    // accepted, but once a '.' appears the groups must be right: 1234.567 fails on its four
    // leading digits and 12.34,5 on its group of two.
    struct Row { const char16_t* text; std::optional<int64_t> raw; };
    const Row rows[] = {
        {u"1.234", 12340000},
        {u"1.234,56", 12345600},
        {u"12.345.678,9", 123456789000},
        {u"-1.000", -10000000},
        {u"1234,5", 12345000},
        {u",5", 5000},
        {u"2.5", std::nullopt},
        {u"10.50", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"1.23", std::nullopt},
        {u"1.2345", std::nullopt},
        {u"1234.567", std::nullopt},
        {u"12.34,5", std::nullopt},
        {u"1.234.", std::nullopt},
        {u"1.,5", std::nullopt},
        {u".123", std::nullopt},
        {u"1..234", std::nullopt},
        {u"1,234.5", std::nullopt},
        {u"1,5.000", std::nullopt},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf16(r.text);
        const auto c = Currency::parse(text, u',', u'.');
        // Mapping the result to an optional raw value lets one comparison cover both directions: a
        // number where a refusal is due fails, and so does the reverse, without dereferencing an
        // empty c.
        EXPECT_EQ(c ? std::optional<int64_t>(c->raw()) : std::nullopt, r.raw) << text.toStdString();
    }
}

TEST(Currency, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(Currency::fromRaw(12350).roundToCents().raw(), 12400);   // 1.235 -> 1.24
    EXPECT_EQ(Currency::fromRaw(-12350).roundToCents().raw(), -12400); // -1.235 -> -1.24
    // 12349 is one below the half at 12350, so it goes down to 1.23.
    EXPECT_EQ(Currency::fromRaw(12349).roundToCents().raw(), 12300);
    // truncTo drops digits toward zero: 2.9990 becomes 2.99, where rounding would give 3.00, and
    // the negative case gives -2.99, where rounding down would give -3.00.
    EXPECT_EQ(Currency::fromRaw(29990).truncTo(2).raw(), 29900);
    EXPECT_EQ(Currency::fromRaw(-29990).truncTo(2).raw(), -29900);
    // 100.00 / 3 keeps four decimals; the cents split leaves 0.01
    const Currency parcela = (Currency::fromUnits(100) / 3).roundToCents();
    EXPECT_EQ(parcela.toString(2), QStringLiteral("33.33"));
    // 33.33 times 3 is 99.99, so one cent remains for the caller to place.
    EXPECT_EQ((Currency::fromUnits(100) - parcela * 3).toString(2), QStringLiteral("0.01"));
}

// Amounts built from rates and splits: a truncation, or a sign taken from one operand only,
// leaves them a cent (or a ten-thousandth) off.
TEST(Currency, ProductsAndQuotientsRoundHalfAwayFromZero)
{
    // Dereferences without a check, so each text in the table must be one that parse accepts.
    const auto c = [](const char16_t* text) { return *Currency::parse(QString::fromUtf16(text)); };
    struct Row { const char* name; Currency result; int64_t raw; };
    // In raw terms a product is divided by 10000 once: 12345 * 12345 = 152399025, giving
    // 15239.9025 and so 15240, where truncation would give 15239. A quotient of two amounts is
    // scaled up first: 1 * 10000 / 20000 = 0.5, which rounds to 1. A whole-number divisor needs no
    // scaling: raw 1 / 2 is again 0.5.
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
    // The separators passed here produce the grouped form that parse accepts with the same pair.
    EXPECT_EQ(a.toString(2, u',', u'.'), QStringLiteral("1.234,56"));
    // -0.0005 rounds to zero at two decimals, and the text must then lose its minus sign.
    EXPECT_EQ(Currency::fromRaw(-5).toString(2), QStringLiteral("0.00"));
    // -0.0050 is exactly half a cent, so it moves away from zero and keeps its sign.
    EXPECT_EQ(Currency::fromRaw(-50).toString(2), QStringLiteral("-0.01"));
    // Without a number of decimals the trailing zeros are dropped: 12.5000 is written 12.5.
    EXPECT_EQ(Currency::fromRaw(125000).toString(), QStringLiteral("12.5"));
    EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), EConvertError);
    EXPECT_THROW(a / Currency(), EConvertError);
}

// One rounding, from the shortest text of the double: through eight decimals first,
// 1.234549999 became 1.23455000 and then 1.2346.
TEST(Currency, FromDoubleRoundsOnce)
{
    struct Row { double value; int64_t raw; };
    // In 1.234549999 the fifth decimal is 4, so a single rounding gives 12345. The last row is the
    // largest whole number that fits, since INT64_MAX / 10000 is 922337203685477 and a fraction.
    const Row rows[] = {
        {0.1, 1000},
        {2.675, 26750},
        {1.234549999, 12345},
        {-1.234549999, -12345},
        {1.23454999999, 12345},
        {1.00005, 10001},      // the double lies under the half; its text is the half
        {-1.00005, -10001},
        {0.00004999, 0},
        {1e-300, 0},
        {123456789.12345, 1234567891235},
        {922337203685477.0, 9223372036854770000},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Currency::fromDouble(r.value).raw(), r.raw) << r.value;
    // The double nearest 2.675 lies slightly below it, so rounding the binary value straight to
    // cents would give 2.67. Going through the exact raw 26750 keeps the half, which then rounds
    // up.
    EXPECT_EQ(Currency::fromDouble(2.675).roundToCents().raw(), 26800);
    // 1e16 would need a raw value of 1e20, beyond the 64-bit limit of about 9.22e18.
    for (double fora : {1e300, 1e16, -1e16})
        EXPECT_THROW(Currency::fromDouble(fora), EConvertError) << fora;
}

// Ties to even only where it is asked for: exact halves go to the even neighbour, on both signs;
// everything that is not a half rounds as usual; the range is kept.
TEST(Currency, TiesToEven)
{
    const auto c = [](const char16_t* text) { return *Currency::parse(QString::fromUtf16(text)); };
    struct Row { const char* name; Currency result; int64_t raw; };
    // A raw 1 * 5000 / 10000 is 0.5 and goes to 0, while 3 * 5000 / 10000 is 1.5 and goes to 2.
    // The rows at the range limits check that only the final result counts: INT64_MAX times one
    // passes through a product too large for 64 bits, yet the answer fits. INT64_MAX halved ends
    // in 903.5, whose even neighbour ends in 904.
    const Row rows[] = {
        {"half to the even zero", c(u"0.0001").mulTiesToEven(c(u"0.5")), 0},          // 0.00005
        {"half to the even two", c(u"0.0003").mulTiesToEven(c(u"0.5")), 2},       // 0.00015
        {"negative half to the even zero", c(u"-0.0001").mulTiesToEven(c(u"0.5")), 0},
        {"negative half to the even two", c(u"-0.0003").mulTiesToEven(c(u"0.5")), -2},
        {"over a half rounds up", c(u"0.0001").mulTiesToEven(c(u"0.5001")), 1},
        {"under a half rounds down", c(u"0.0003").mulTiesToEven(c(u"0.4999")), 1},
        {"quotient half to even", c(u"0.0005").divTiesToEven(c(u"2")), 2},          // 0.00025
        {"quotient half to odd neighbour up", c(u"0.0007").divTiesToEven(c(u"2")), 4}, // 0.00035
        {"negative quotient", c(u"-0.0005").divTiesToEven(c(u"2")), -2},
        {"negative divisor", c(u"0.0007").divTiesToEven(c(u"-2")), -4},
        {"whole divisor", Currency::fromRaw(5).divTiesToEven(2), 2},
        {"whole negative divisor", Currency::fromRaw(-7).divTiesToEven(2), -4},
        {"two thirds", c(u"2").divTiesToEven(c(u"3")), 6667},
        {"cents: 1.225 to 1.22", c(u"1.225").roundTiesToEven(2), 12200},
        {"cents: 1.235 to 1.24", c(u"1.235").roundTiesToEven(2), 12400},
        {"cents: -1.225 to -1.22", c(u"-1.225").roundTiesToEven(2), -12200},
        {"cents: 1.2251 to 1.23", c(u"1.2251").roundTiesToEven(2), 12300},
        {"units: 2.5 to 2", c(u"2.5").roundTiesToEven(0), 20000},
        {"units: -3.5 to -4", c(u"-3.5").roundTiesToEven(0), -40000},
        {"four decimals unchanged", c(u"1.2345").roundTiesToEven(4), 12345},
        {"largest value to cents", Currency::fromRaw(INT64_MAX).roundTiesToEven(2), 9223372036854775800},
        {"smallest value to cents", Currency::fromRaw(INT64_MIN).roundTiesToEven(2), -9223372036854775800},
        {"largest value times one", Currency::fromRaw(INT64_MAX).mulTiesToEven(c(u"1")), INT64_MAX},
        {"smallest value over one", Currency::fromRaw(INT64_MIN).divTiesToEven(c(u"1")), INT64_MIN},
        {"largest value halved", Currency::fromRaw(INT64_MAX).divTiesToEven(2), 4611686018427387904},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.result.raw(), r.raw) << r.name;
    // The usual rounding stays half away from zero.
    EXPECT_EQ((c(u"0.0001") * c(u"0.5")).raw(), 1);
    // The same 1.225 gives 12200 through roundTiesToEven in the table above.
    EXPECT_EQ(c(u"1.225").roundToCents().raw(), 12300);

    const Currency maior = Currency::fromRaw(INT64_MAX);
    const Currency menor = Currency::fromRaw(INT64_MIN);
    // Each calculation is wrapped in a function so that it runs inside EXPECT_THROW; evaluated
    // while the table is built, its exception would end the test. To units, 922337203685477.5807
    // rounds up to ...478, whose raw value no longer fits. The smallest value over minus one would
    // be 2^63, one more than INT64_MAX.
    const std::pair<const char*, std::function<Currency()>> foraDoIntervalo[] = {
        {"largest value to units", [&] { return maior.roundTiesToEven(0); }},
        {"times two", [&] { return maior.mulTiesToEven(c(u"2")); }},
        {"over a half", [&] { return menor.divTiesToEven(c(u"0.5")); }},
        {"smallest over minus one", [&] { return menor.divTiesToEven(-1); }},
        {"over zero", [&] { return maior.divTiesToEven(Currency()); }},
        {"over whole zero", [&] { return maior.divTiesToEven(0); }},
    };
    for (const auto& [nome, conta] : foraDoIntervalo)
        EXPECT_THROW(conta(), EConvertError) << nome;
}

// A total beyond the range is refused, never wrapped around into another amount.
TEST(Currency, OverflowIsRefused)
{
    const Currency maior = Currency::fromRaw(INT64_MAX);
    const Currency menor = Currency::fromRaw(INT64_MIN);
    // The operands sit just past the limit where possible: INT64_MAX / Scale + 1 is the first
    // whole unit count that does not fit, and INT64_MAX / 2 + 1 doubled is 2^63. Negation and abs
    // fail for INT64_MIN because its positive counterpart is that same 2^63.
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
    // The shared division is checked in every build, not only where asserts are on.
    EXPECT_THROW(divRoundHalfAway(1, 0), EAssertionFailed);
    // Called directly, the shared functions report a zero divisor as EAssertionFailed, while
    // dividing an amount by zero gives EConvertError, so callers of the two catch different types.
    EXPECT_THROW(divRoundHalfEven(-1, 0), EAssertionFailed);
    // INT64_MAX does have a negative counterpart, so this negation must not be refused.
    EXPECT_EQ((-maior).raw(), -INT64_MAX);
    EXPECT_EQ(Currency::fromUnits(-(INT64_MAX / Currency::Scale)).units(), -(INT64_MAX / Currency::Scale));
}
