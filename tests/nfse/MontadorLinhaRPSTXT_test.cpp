/*
 * Builds fixed-width text lines from named fields and checks either the finished line or the
 * message that stopped it. Each case in the table is a function that adds fields to a fresh
 * builder; the shared test body then asks for a line of a given length and compares the outcome.
 * Positions count from 1, and a field takes up its start and the following columns up to its
 * length. Repeated names are tested apart from the table, because there the builder is used again
 * after the refusal.
 */
#include "data/ValidationError.h"
#include "nfse/MontadorLinhaRPSTXT.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One row of the table. An empty Erro means the case must succeed, and only then is Linha
// compared.
struct TCasoMontador
{
    const char* Nome;
    std::function<void(TMontadorLinhaRPSTXT&)> Campos;
    int TamanhoLinha;
    QString Linha;         // the line built, when no message is expected
    QString Erro = {};     // the message Adicionar or MontarLinha stops with
    // A negative value skips the count, since 0 is a real expectation: a refused first field must
    // leave the builder empty.
    int CamposMantidos = -1; // fields kept after a refused one
};

// Found by GoogleTest through the argument's type. Without it a failing case would be printed as
// raw bytes instead of its name.
void PrintTo(const TCasoMontador& c, std::ostream* os) { *os << c.Nome; }

const QString Sobreposicao = u"Posição selecionada já em uso por outro campo."_s;

class MontadorLinha : public ::testing::TestWithParam<TCasoMontador>
{
};

TEST_P(MontadorLinha, Linha)
{
    const TCasoMontador& c = GetParam();
    TMontadorLinhaRPSTXT m;
    QString erro, linha;
    // Adding and building share one try block because either may raise the message. The builder
    // lives outside it, so its fields can still be counted after a refusal.
    try {
        c.Campos(m);
        linha = m.MontarLinha(c.TamanhoLinha);
    } catch (const EValidationError& e) {
        erro = e.message();
    }
    EXPECT_EQ(erro.toStdString(), c.Erro.toStdString());
    if (c.Erro.isEmpty()) {
        EXPECT_EQ(linha.toStdString(), c.Linha.toStdString());
    }
    if (c.CamposMantidos >= 0) {
        EXPECT_EQ(m.Count(), c.CamposMantidos);
    }
}

// The last argument names each case after its Nome, which must therefore be unique and made only
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, MontadorLinha,
    ::testing::Values(
        TCasoMontador{"SemCamposSoBrancos", [](TMontadorLinhaRPSTXT&) {}, 6, u"      "_s},
        TCasoMontador{"InicioZeroRecusado", [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 0, 3, u"x"_s); }, 5, {},
                      u"Posição inicial não pode menor que 1."_s, 0},
        TCasoMontador{"CamposVizinhosAceitos",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 1, 10, u"A"_s);
                          // Field a ends at column 10 and b starts at 11, so they touch without
                          // overlapping. Aligned right, "B" gets nine dots in front.
                          m.Adicionar(u"b"_s, 11, 10, u"B"_s, u'.', aDireita);
                      },
                      20, u"A         .........B"_s},
        TCasoMontador{"InicioDentroDeOutroRecusado",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 1, 10, u"A"_s);
                          // Field b would start at column 5, inside the 1 to 10 held by a. It is
                          // refused and only a remains.
                          m.Adicionar(u"b"_s, 5, 10, u"B"_s);
                      },
                      20, {}, Sobreposicao, 1},
        TCasoMontador{"FimDentroDeOutroRecusado",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 11, 10, u"A"_s);
                          // Field b starts on free ground, but seven columns from 5 end at 11, the
                          // first column of a.
                          m.Adicionar(u"b"_s, 5, 7, u"B"_s);
                      },
                      20, {}, Sobreposicao, 1},
        TCasoMontador{"FimNoInicioDoOutroRecusado",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 11, 10, u"A"_s);
                          // Eleven columns from 1 also end at 11: a single shared column is enough
                          // for a refusal.
                          m.Adicionar(u"b"_s, 1, 11, u"B"_s);
                      },
                      20, {}, Sobreposicao, 1},
        // Only the new field's ends are compared: one that covers a held field passes, and the
        // later value wins where they meet.
        TCasoMontador{"CampoQueCobreOutroAceito",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 11, 10, u"0123456789"_s);
                          // Columns 1 and 30 both lie outside the 11 to 20 of a, so b is accepted.
                          // Its padding then replaces the digits as well, leaving "X" and 29
                          // blanks.
                          m.Adicionar(u"b"_s, 1, 30, u"X"_s);
                      },
                      30, u"X"_s + QString(29, u' ')},
        // Blanks between fields, before the first and after the last, long and short, whichever
        // order the fields come in.
        TCasoMontador{"LacunasEntreCamposEmOrdem",
                      [](TMontadorLinhaRPSTXT& m) {
                          // Columns 1 and 2 are blank, a fills 3 to 6 as "**AB", 7 is blank and b
                          // fills 8 and 9. Twenty blanks cover 10 to 29, c fills 30 to 32 as
                          // "001", and thirteen blanks complete the 45.
                          m.Adicionar(u"a"_s, 3, 4, u"AB"_s, u'*', aDireita);
                          m.Adicionar(u"b"_s, 8, 2, u"C"_s);
                          m.Adicionar(u"c"_s, 30, 3, u"1"_s, u'0', aDireita);
                      },
                      45, u"  **AB C "_s + QString(20, u' ') + u"001"_s + QString(13, u' ')},
        TCasoMontador{"LacunasEntreCamposForaDeOrdem",
                      [](TMontadorLinhaRPSTXT& m) {
                          // The same three fields with the last one added first; the expected line
                          // is identical.
                          m.Adicionar(u"c"_s, 30, 3, u"1"_s, u'0', aDireita);
                          m.Adicionar(u"a"_s, 3, 4, u"AB"_s, u'*', aDireita);
                          m.Adicionar(u"b"_s, 8, 2, u"C"_s);
                      },
                      45, u"  **AB C "_s + QString(20, u' ') + u"001"_s + QString(13, u' ')},
        TCasoMontador{"CampoVazioNoMeio",
                      [](TMontadorLinhaRPSTXT& m) {
                          m.Adicionar(u"a"_s, 1, 2, u"AB"_s);
                          // A field of length zero is accepted but writes nothing: "Z" does not
                          // appear, and columns 3 to 19 stay blank.
                          m.Adicionar(u"z"_s, 5, 0, u"Z"_s);
                          m.Adicionar(u"b"_s, 20, 2, u"CD"_s);
                      },
                      22, u"AB"_s + QString(17, u' ') + u"CD "_s},
        TCasoMontador{"ValorLongoCortado", [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 2, 3, u"ABCDEF"_s); }, 5,
                      u" ABC "_s},
        TCasoMontador{"DireitaComZeros",
                      [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 1, 5, u"12"_s, u'0', aDireita); }, 5, u"00012"_s},
        TCasoMontador{"EsquerdaComBrancos", [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 1, 5, u"AB"_s); }, 5,
                      u"AB   "_s},
        TCasoMontador{"CampoAlemDaLinha", [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 4, 5, u"AB"_s); }, 6, {},
                      u"Tamanho da linha diferente do tamanho especificado: Esperado 6 linhas mas contem 8."_s},
        TCasoMontador{"CampoDepoisDoFimDaLinha", [](TMontadorLinhaRPSTXT& m) { m.Adicionar(u"a"_s, 9, 2, u"AB"_s); }, 6, {},
                      u"Tamanho da linha diferente do tamanho especificado: Esperado 6 linhas mas contem 8."_s}),
    [](const ::testing::TestParamInfo<TCasoMontador>& i) { return std::string(i.param.Nome); });

TEST(MontadorLinhaNomes, NomeRepetidoRecusadoSemPerderOPrimeiro)
{
    TMontadorLinhaRPSTXT m;
    m.Adicionar(u"Valor"_s, 1, 2, u"AB"_s);
    // The two ranges, 1 to 2 and 5 to 6, do not meet, so only the repeated name can cause the
    // refusal. The line built afterwards holds "AB" and no trace of "CD".
    EXPECT_THROW(m.Adicionar(u"Valor"_s, 5, 2, u"CD"_s), Exception);
    EXPECT_EQ(m.MontarLinha(6), u"AB    "_s);
}

} // namespace
