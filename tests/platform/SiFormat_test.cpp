/*
 * Runs siFormat over a table of patterns, argument lists and expected texts. Google Test calls the
 * FillsPattern body once per FormatCase row, so a new behaviour is covered by adding a row and no
 * code. Besides plain substitution, the rows fix what happens with too few or too many arguments,
 * an unknown specifier and a lone percent sign.
 */
#include "platform/SiFormat.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FormatCase
{
    const char* name;
    QString pattern;
    QVariantList args;
    QString expected;
};

// Google Test finds this by argument-dependent lookup and prints the name instead of a dump of the
// struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}


class SiFormatTest : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(SiFormatTest, FillsPattern)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(siFormat(c.pattern, c.args), c.expected) << c.name;
}

// The lambda turns each name into a test name, so names must be unique and free of spaces. In
// FloatDefaultsToTwoDecimals, 1.005 gives 1.00 because the nearest double lies just below it,
// while 2.25 is exact and its tie goes up to 2.3.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SiFormatTest,
    ::testing::Values(
        FormatCase{"TextAndNumber", u"%dms=DoGetRecords: %s %s"_s, {125, u"TDm.cds"_s, u"ID = 1"_s},
                   u"125ms=DoGetRecords: TDm.cds ID = 1"_s},
        FormatCase{"Percent", u"100%% de %s"_s, {u"x"_s}, u"100% de x"_s},
        FormatCase{"NegativeWithPrecision", u"[%.3d]"_s, {-7}, u"[-007]"_s},
        FormatCase{"WidthLeftAndRight", u"[%5s|%-5s]"_s, {u"ab"_s, u"cd"_s}, u"[   ab|cd   ]"_s},
        FormatCase{"TextPrecisionCuts", u"%.2s"_s, {u"abcdef"_s}, u"ab"_s},
        FormatCase{"FloatDefaultsToTwoDecimals", u"%f;%.1f"_s, {1.005, 2.25}, u"1.00;2.3"_s},
        FormatCase{"HexUpper", u"%x/%.4x"_s, {255, 10}, u"FF/000A"_s},
        FormatCase{"NumberGroups", u"%n"_s, {1234567.891}, u"1,234,567.89"_s},
        FormatCase{"MissingArgumentKeepsSpecifier", u"%s e %d"_s, {u"a"_s}, u"a e %d"_s},
        FormatCase{"UnknownSpecifierKept", u"%q %s"_s, {u"a"_s}, u"%q a"_s},
        FormatCase{"TrailingPercent", u"fim %"_s, {}, u"fim %"_s},
        FormatCase{"ExtraArgumentsIgnored", u"%s"_s, {u"a"_s, u"b"_s}, u"a"_s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
