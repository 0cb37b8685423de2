/*
 * Tests the spelling of money amounts in Portuguese words. A table pairs amounts with their
 * expected text and feeds one parameterized test, which runs Extenso over each row, while a
 * separate test gives ExtensoCentena its three digits directly. The table is a namespace-scope
 * constant, so its amounts are parsed during static initialization, before any test runs.
 */
#include "reports/Extensos.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct TCasoExtenso
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only ASCII
    // letters and digits.
    const char* nome;
    Currency valor;
    // UTF-8, decoded with fromUtf8 in the test; the accented words need it.
    const char* palavras;
};

// The parse result is dereferenced without a check, so the text must be a valid decimal with a
// point.
Currency c(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

const TCasoExtenso casosExtenso[] = {
    {"Zero", c("0"), "ZERO"},
    {"UmCentavo", c("0.01"), "UM CENTAVO"},
    {"CinquentaCentavos", c("0.50"), "CINQUENTA CENTAVOS"},
    {"UmReal", c("1"), "UM REAL"},
    {"UmRealEUmCentavo", c("1.01"), "UM REAL E UM CENTAVO"},
    {"DoisReais", c("2"), "DOIS REAIS"},
    {"Cem", c("100"), "CEM REAIS"},
    {"CentoEUm", c("101"), "CENTO E UM REAIS"},
    {"CentoEQuinze", c("115"), "CENTO E QUINZE REAIS"},
    {"CentoEVinteEUm", c("121"), "CENTO E VINTE E UM REAIS"},
    {"UmMil", c("1000"), "UM MIL REAIS"},
    {"DoisMilEQuinhentos", c("2500"), "DOIS MIL E QUINHENTOS REAIS"},
    {"DoisMilQuinhentosECentavos", c("2500.50"), "DOIS MIL, QUINHENTOS REAIS E CINQUENTA CENTAVOS"},
    {"UmMilhao", c("1000000"), "UM MILHÃO DE REAIS"},
    {"UmMilhaoUmMil", c("1001000"), "UM MILHÃO, UM MIL REAIS"},
    {"DoisBilhoes", c("2000000000"), "DOIS BILHÕES DE REAIS"},
    // The absolute value is spelled.
    {"MenosUmReal", c("-1"), "UM REAL"},
    {"MenosCinquentaCentavos", c("-0.50"), "CINQUENTA CENTAVOS"},
    // Cents are rounded half away from zero.
    {"MeioCentavoArredonda", c("0.005"), "UM CENTAVO"},
    {"MenosDeMeioCentavoEZero", c("0.0049"), "ZERO"},
    {"ArredondaParaUmReal", c("0.995"), "UM REAL"},
    {"ArredondaParaDoisReais", c("1.999"), "DOIS REAIS"},
    {"TresMilTrezentosETreze", c("3313.13"), "TRÊS MIL, TREZENTOS E TREZE REAIS E TREZE CENTAVOS"},
    {"OnzeMilhoesDeReais", c("11000000"), "ONZE MILHÕES DE REAIS"},
    {"MilhaoEUnidades", c("1000001"), "UM MILHÃO E UM REAIS"},
    {"BilhaoComCentavos", c("1000000000.10"), "UM BILHÃO DE REAIS E DEZ CENTAVOS"},
    // A trillion or more keeps its trillions.
    {"UmTrilhao", c("1000000000000"), "UM TRILHÃO DE REAIS"},
    {"DoisTrilhoesEUmReal", c("2000000000001"), "DOIS TRILHÕES E UM REAIS"},
    {"MaiorValor", Currency::fromRaw(std::numeric_limits<int64_t>::max()),
     "NOVECENTOS E VINTE E DOIS TRILHÕES, TREZENTOS E TRINTA E SETE BILHÕES, DUZENTOS E TRÊS MILHÕES, "
     "SEISCENTOS E OITENTA E CINCO MIL, QUATROCENTOS E SETENTA E SETE REAIS E CINQUENTA E OITO CENTAVOS"},
    {"MenorValor", Currency::fromRaw(std::numeric_limits<int64_t>::min()),
     "NOVECENTOS E VINTE E DOIS TRILHÕES, TREZENTOS E TRINTA E SETE BILHÕES, DUZENTOS E TRÊS MILHÕES, "
     "SEISCENTOS E OITENTA E CINCO MIL, QUATROCENTOS E SETENTA E SETE REAIS E CINQUENTA E OITO CENTAVOS"},
};

class ExtensoTabela : public testing::TestWithParam<TCasoExtenso>
{
};

TEST_P(ExtensoTabela, SpellsTheAmount)
{
    EXPECT_EQ(Extenso(GetParam().valor), QString::fromUtf8(GetParam().palavras));
}

INSTANTIATE_TEST_SUITE_P(Extenso, ExtensoTabela, testing::ValuesIn(casosExtenso),
                         [](const testing::TestParamInfo<TCasoExtenso>& i) { return std::string(i.param.nome); });

TEST(ExtensoCentena, GroupsOfThreeDigits)
{
    // An all-zero group spells nothing. QString() also equals an empty string, so null and empty
    // both pass.
    EXPECT_EQ(ExtensoCentena(u'0', u'0', u'0'), QString());
    // CEM is for exactly 100; with a remainder, as in 199, the hundred becomes CENTO.
    EXPECT_EQ(ExtensoCentena(u'1', u'0', u'0'), u"CEM"_s);
    EXPECT_EQ(ExtensoCentena(u'1', u'9', u'9'), u"CENTO E NOVENTA E NOVE"_s);
    EXPECT_EQ(ExtensoCentena(u'0', u'1', u'4'), u"QUATORZE"_s);
    EXPECT_EQ(ExtensoCentena(u'9', u'1', u'0'), u"NOVECENTOS E DEZ"_s);
    EXPECT_EQ(ExtensoCentena(u'0', u'0', u'3'), u"TRÊS"_s);
}

} // namespace
