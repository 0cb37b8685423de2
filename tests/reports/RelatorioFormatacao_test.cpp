/*
 * Checks how values become report text, with Delphi-like masks and without any, in Brazilian
 * notation. Numbers run through a table of mask, value and expected text; dates and default texts
 * have tests of their own. The functions under test are static and take the value as a QVariant,
 * so the type stored in it takes part in choosing the format.
 */
#include "platform/Currency.h"
#include "platform/RelatorioFormatacao.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The text must be a valid amount, since the parse result is dereferenced at once.
QVariant moeda(const char* t) { return QVariant::fromValue(*Currency::parse(QString::fromLatin1(t))); }

struct TCasoNumero
{
    const char* nome;
    const char* mascara;
    QVariant valor;
    const char* texto;
};

// Rounding is decimal and half goes away from zero: 2.675 gives 2,68 and -2.675 gives -2,68. The
// section is picked after rounding, so 0.001 under two decimals counts as zero and prints the
// third section, a dash. The largest amount is the biggest int64 with four implied decimals,
// 922337203685477.5807, which must round to ,58 without overflowing.
const TCasoNumero casosNumero[] = {
    {"Agrupado", "###,###,###.00", moeda("1234.5"), "1.234,50"},
    {"AgrupadoMilhoes", "###,###,###.00", moeda("1234567.891"), "1.234.567,89"},
    {"SemZeroAntesDaVirgula", "###,###,###.00", moeda("0.5"), ",50"},
    {"ZeroObrigatorio", "#,##0.00", moeda("0.5"), "0,50"},
    {"ArredondaMeioParaCima", "0.00", moeda("2.675"), "2,68"},
    {"ArredondaNegativoAfastando", "0.00", moeda("-2.675"), "-2,68"},
    {"NegativoComSinal", "#,##0.00", moeda("-1234.5"), "-1.234,50"},
    {"SecaoNegativa", "#,##0.00;(#,##0.00)", moeda("-10"), "(10,00)"},
    {"SecaoZero", "#,##0.00;(#,##0.00);-", moeda("0.001"), "-"},
    {"DecimaisOpcionais", "0.##", moeda("3.1"), "3,1"},
    {"DecimaisOpcionaisInteiro", "0.##", moeda("3"), "3"},
    {"Prefixo", "R$ #,##0.00", moeda("99.9"), "R$ 99,90"},
    {"PrefixoNegativo", "R$ #,##0.00", moeda("-5"), "-R$ 5,00"},
    {"ZerosAEsquerda", "000000", QVariant(qlonglong(42)), "000042"},
    {"Real", "#,##0.000", QVariant(1234.5678), "1.234,568"},
    {"RealSemArtefato", "0.00", QVariant(0.1 + 0.2), "0,30"},
    {"Inteiro", "#,##0", QVariant(qlonglong(1234567)), "1.234.567"},
    {"MaiorMoeda", "#,##0.00", QVariant::fromValue(Currency::fromRaw(std::numeric_limits<int64_t>::max())),
     "922.337.203.685.477,58"},
    {"FormatoDinheiro", "%2.2m", moeda("1500"), "R$ 1.500,00"},
    {"FormatoNumero", "%.1n", moeda("1234.56"), "1.234,6"},
};

class FormatFloatTabela : public testing::TestWithParam<TCasoNumero>
{
};

TEST_P(FormatFloatTabela, FormatsTheNumber)
{
    const TCasoNumero& c = GetParam();
    // Masks are read as Latin-1 and so must stay within it; expected texts are read as UTF-8.
    EXPECT_EQ(TRelatorioFormatacao::FormatFloat(QString::fromLatin1(c.mascara), c.valor), QString::fromUtf8(c.texto));
}

INSTANTIATE_TEST_SUITE_P(RelatorioFormatacao, FormatFloatTabela, testing::ValuesIn(casosNumero),
                         [](const testing::TestParamInfo<TCasoNumero>& i) { return std::string(i.param.nome); });

// One fixed moment serves the first checks, so that day 5, month 3 and minute 7 show which letter
// was read. Quoted parts such as 'de' are copied as they are, a null value gives an empty text,
// and a plain QDate is accepted as well as a QDateTime.
TEST(RelatorioFormatacao, DatesByDelphiStyleMasks)
{
    const QDateTime dt(QDate(2026, 3, 5), QTime(14, 7, 9));
    const auto f = [&](const char16_t* m) { return TRelatorioFormatacao::FormatDateTime(QString::fromUtf16(m), dt); };
    EXPECT_EQ(f(u"dd/mm/yyyy"), u"05/03/2026"_s);
    EXPECT_EQ(f(u"d/m/yy"), u"5/3/26"_s);
    EXPECT_EQ(f(u"hh:nn:ss"), u"14:07:09"_s);
    // "mm" after an hour is minutes.
    EXPECT_EQ(f(u"dd/mm/yyyy hh:mm"), u"05/03/2026 14:07"_s);
    EXPECT_EQ(f(u"d 'de' mmmm 'de' yyyy"), u"5 de março de 2026"_s);
    EXPECT_EQ(f(u"dddd"), u"quinta-feira"_s);
    EXPECT_EQ(TRelatorioFormatacao::FormatDateTime(u"dd/mm/yyyy"_s, QVariant()), QString());
    EXPECT_EQ(TRelatorioFormatacao::FormatDateTime(u"dd/mm/yyyy"_s, QDate(2026, 12, 31)), u"31/12/2026"_s);
}

TEST(RelatorioFormatacao, DefaultTexts)
{
    EXPECT_EQ(TRelatorioFormatacao::Texto(QVariant()), QString());
    EXPECT_EQ(TRelatorioFormatacao::Texto(moeda("1234.5")), u"1234,5"_s);
    EXPECT_EQ(TRelatorioFormatacao::Texto(QVariant(2.5)), u"2,5"_s);
    EXPECT_EQ(TRelatorioFormatacao::Texto(QDate(2026, 1, 2)), u"02/01/2026"_s);
    // A time of exactly midnight is left out, so this prints like a plain date; 08:30 in the next
    // line brings the time with seconds.
    EXPECT_EQ(TRelatorioFormatacao::Texto(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), u"02/01/2026"_s);
    EXPECT_EQ(TRelatorioFormatacao::Texto(QDateTime(QDate(2026, 1, 2), QTime(8, 30))), u"02/01/2026 08:30:00"_s);
    // A mask chosen by the value: texts keep theirs, booleans take "false,true" texts.
    EXPECT_EQ(TRelatorioFormatacao::Formatar(u"#,##0.00"_s, u"abc"_s), u"abc"_s);
    // The text for false comes first, so true picks the second one, Sim.
    EXPECT_EQ(TRelatorioFormatacao::Formatar(u"Não,Sim"_s, true), u"Sim"_s);
    EXPECT_EQ(TRelatorioFormatacao::Formatar(u"dd/mm/yyyy"_s, QDate(2026, 7, 4)), u"04/07/2026"_s);
}

} // namespace
