// Currency texts of outside services under the program's Brazilian settings and others.
#include "data/CurrencyUtils.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name goes into the trace, so a failure inside the loop tells which text caused it.
struct CasoMoeda
{
    const char* nome;
    QString texto;
    const char* esperado; // nullptr: not a number
};

TEST(CurrencyUtils, TextosSobAsConfiguracoesBrasileiras)
{
    // No text below is worth -1, so getting it back proves the fallback; zero could be mistaken
    // for a parsed amount.
    const Currency padrao = *Currency::parse(u"-1");
    // The dot is the thousand separator here and is dropped wherever it stands: "1.234,56" gives
    // 1234.56 and "12.5" gives 125, not twelve and a half.
    const CasoMoeda casos[] = {
        {"simbolo, espaco e milhar", u"R$ 1.234,56"_s, "1234.56"},
        {"sem simbolo", u"1.234,56"_s, "1234.56"},
        {"milhoes", u"R$ 1.000.000,00"_s, "1000000"},
        {"negativo", u"R$ -10,50"_s, "-10.5"},
        {"so inteiro", u"42"_s, "42"},
        {"quatro casas", u"0,1234"_s, "0.1234"},
        {"texto", u"abc"_s, nullptr},
        {"vazio", u""_s, nullptr},
        {"so o simbolo", u"R$"_s, nullptr},
        {"ponto decimal ingles", u"12.5"_s, "125"},
    };
    for (const CasoMoeda& c : casos) {
        SCOPED_TRACE(c.nome);
        const Currency v = TCurrencyUtils::StrCurrToCurrDef(c.texto, padrao);
        EXPECT_EQ(v, c.esperado ? *Currency::parse(QString::fromLatin1(c.esperado)) : padrao);
    }
}

// Settings passed in take the place of the Brazilian ones, with the roles of dot and comma
// exchanged. StrCurrToCurr has no default to return, so it throws where StrCurrToCurrDef would
// fall back.
TEST(CurrencyUtils, OutrasConfiguracoesELancamentoDoErro)
{
    TFormatSettings dolar;
    dolar.DecimalSeparator = u'.';
    dolar.ThousandSeparator = u',';
    dolar.CurrencyString = u"US$"_s;
    EXPECT_EQ(TCurrencyUtils::StrCurrToCurr(u"US$ 2,500.75"_s, dolar), *Currency::parse(u"2500.75"));
    EXPECT_EQ(TCurrencyUtils::StrCurrToCurrDef(u"2,500.75"_s, Currency(), dolar), *Currency::parse(u"2500.75"));
    EXPECT_THROW(TCurrencyUtils::StrCurrToCurr(u"abc"_s, TFormatSettings::Padrao()), EConvertError);
}

} // namespace
