/*
 * Checks the JSON reader's nesting limit on raw text, then what parsing gives for input too deep,
 * cut short or valid.
 */
#include "platform/JsonReader.h"

#include <gtest/gtest.h>

namespace {

// Depth is exactly n: aninhado(3) gives [[[]]].
std::string aninhado(int n, char abre = '[', char fecha = ']')
{
    return std::string(size_t(n), abre) + std::string(size_t(n), fecha);
}

TEST(JsonReader, ProfundidadeContaSoArraysEObjetosForaDeTextos)
{
    const struct
    {
        std::string texto;
        // Inclusive: 64 levels pass at 64, and an object around 64 arrays makes 65 and fails.
        int maximo;
        // Judges depth alone, not syntax, so the surplus closers of "[1,2]]]]]" still pass at 1.
        bool aceito;
    } casos[] = {
        {aninhado(64), 64, true},
        {aninhado(65), 64, false},
        {"{\"a\":" + aninhado(63) + "}", 64, true},
        {"{\"a\":" + aninhado(64) + "}", 64, false},
        // Brackets inside texts are text; an escaped quote does not end the text.
        {"\"" + aninhado(1000) + "\"", 2, true},
        {R"(["\"[[[[[", 1])", 2, true},
        {R"(["\\", [[[1]]]])", 3, false},
        {"[1,2]]]]]", 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.substr(0, 80));
        EXPECT_EQ(TJsonReader::withinDepth(QByteArrayView(c.texto.data(), qsizetype(c.texto.size())), c.maximo), c.aceito);
    }
}

TEST(JsonReader, FundoDemaisOuMalFormadoFicaDescartado)
{
    // Balanced and well formed, so only its depth can get it discarded.
    const std::string fundo = aninhado(1000000);
    EXPECT_TRUE(TJsonReader::parse(QByteArrayView(fundo.data(), qsizetype(fundo.size()))).is_discarded());
    EXPECT_TRUE(TJsonReader::parse("{\"a\":").is_discarded());
    const auto j = TJsonReader::parse(R"({"a":[1,{"b":"c"}]})");
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["a"][1]["b"], "c");
}

} // namespace
