/*
 * Checks the helpers that compare version texts, turn a command line into installer parameters,
 * derive the address of a package's signature and compute a download percentage. Most cases are
 * tables of inputs and expected results walked by one loop, with the input streamed into the
 * failure message so that the failing row can be told apart. The one test that changes process
 * state sets the application version and puts it back at its end.
 */
#include "shell/Baixador.h"
#include "shell/ControleVersao.h"
#include "shell/DownloaderAtualizacao.h"
#include "shell/LinhaComando.h"
#include "shell/VersaoUtils.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(VersaoUtils, MaiorQueUltimaVersaoComparaOsDoisPrimeirosComponentesComoNumeros)
{
    // A comparison as text would put "25.10" before "25.9", and "10.1" before "9.5", because '1'
    // sorts before '9'. Malformed text is not symmetrical: as the last version it makes a
    // four-part version count as newer, while as the version to compare it gives false.
    const struct { const char* ultima; const char* comparar; bool maior; } casos[] = {
        {"25.9.1.100", "25.10.0.1", true},  // 10 is newer than 9
        {"25.2.2.1", "25.2.9.9", false},    // only two components count
        {"1.0", "25.2.2.1", true},          // the last version is not a four-part text
        {"25.2.2.1", "25.3", false},        // the version to compare is not
        {"25.2.2.1", "", false},
        {"", "25.2.2.1", true},
        {"25.2.2.1", "26.0.0.0", true},
        {"26.0.0.0", "25.9.9.9", false},
        {"25.3.0.0", "25.2.9.9", false},
        {"25.2.0.0", "25.2.0.0", false},
        {"9.5.0.0", "10.1.0.0", true},
        {"25.2.2.1.7", "26.0.0.0", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TVersaoUtils::MaiorQueUltimaVersao(QLatin1String(c.ultima), QLatin1String(c.comparar)), c.maior)
            << c.ultima << " -> " << c.comparar;
}

TEST(VersaoUtils, EstabilidadePeloTerceiroComponente)
{
    // The third component decides only when the text has exactly four parts: "25.2.3" and
    // "25.2.3.1.0" both have 3 in third place and still give evTestes, as does a number outside 1
    // to 3.
    const struct { const char* versao; TEstabilidadeVersao estabilidade; } casos[] = {
        {"25.2.1.1", TEstabilidadeVersao::evAlpha},
        {"25.2.2.1", TEstabilidadeVersao::evBeta},
        {"25.2.3.1", TEstabilidadeVersao::evMaster},
        {"25.2.7.1", TEstabilidadeVersao::evTestes},
        {"25.2.0.1", TEstabilidadeVersao::evTestes},
        {"25.2", TEstabilidadeVersao::evTestes},
        {"25.2.3", TEstabilidadeVersao::evTestes},
        {"25.2.3.1.0", TEstabilidadeVersao::evTestes},
        {"Não disponível!", TEstabilidadeVersao::evTestes},
    };
    for (const auto& c : casos)
        EXPECT_EQ(int(TVersaoUtils::Estabilidade(QString::fromUtf8(c.versao))), int(c.estabilidade)) << c.versao;
}

TEST(VersaoUtils, VersaoInternaENoupdate)
{
    EXPECT_TRUE(TVersaoUtils::VersaoInterna(u"1.0.0.0"_s));
    EXPECT_TRUE(TVersaoUtils::VersaoInterna(u"1.0.0.55"_s));
    EXPECT_FALSE(TVersaoUtils::VersaoInterna(u"1.0.0"_s));
    EXPECT_FALSE(TVersaoUtils::VersaoInterna(u"11.0.0.1"_s));
    EXPECT_FALSE(TVersaoUtils::VersaoInterna(u"25.2.3.1"_s));

    // "/noupdate" counts only in an internal build.
    EXPECT_TRUE(TControleVersao::IgnorarAtualizacao(u"1.0.0.3"_s, u"zinvo /noupdate"_s));
    EXPECT_FALSE(TControleVersao::IgnorarAtualizacao(u"25.2.3.1"_s, u"zinvo /noupdate"_s));
    EXPECT_FALSE(TControleVersao::IgnorarAtualizacao(u"1.0.0.3"_s, u"zinvo /empresa 2"_s));
}

TEST(VersaoUtils, VersaoAtualVemDaAplicacaoUmaVezPorProcesso)
{
    // The first value read is kept for the process, so a later change of the application version
    // must not show. The first check needs the application version to be unchanged since that
    // first read, wherever in the process it took place.
    const QString antes = QCoreApplication::applicationVersion();
    const QString lida = TVersaoUtils::VersaoAtual();
    EXPECT_EQ(lida, antes.isEmpty() ? u"Não disponível!"_s : antes);
    QCoreApplication::setApplicationVersion(u"99.1.3.7"_s);
    EXPECT_EQ(TVersaoUtils::VersaoAtual(), lida);
    QCoreApplication::setApplicationVersion(antes);
}

TEST(LinhaComando, ParametrosDoInstaladorAPartirDaPrimeiraBarra)
{
    // The fixed " /silent /log" is appended even to empty parameters, hence the leading space in
    // those rows.
    const struct { const char* linha; const char* parametros; } casos[] = {
        {"zinvo /empresa 2", "/empresa 2 /silent /log"},
        {"zinvo", " /silent /log"},
        {"zinvo -v", " /silent /log"},
        {"/empresa", " /silent /log"},          // a "/" as the first character does not count
        {"zinvo x/y /a", "/y /a /silent /log"}, // from the first "/", wherever it is
        {"", " /silent /log"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TAtualizacao::ParametrosInstalador(QLatin1String(c.linha)), QLatin1String(c.parametros)) << c.linha;
}

TEST(LinhaComando, LinhaComandoSemAPastaDoProgramaEComAspas)
{
    EXPECT_EQ(TLinhaComando::LinhaComando({u"/opt/zinvo/bin/zinvo"_s, u"/empresa"_s, u"2"_s}), u"zinvo /empresa 2"_s);
    EXPECT_EQ(TLinhaComando::LinhaComando({u"zinvo"_s, u"/arquivo"_s, u"meu arquivo.txt"_s}),
              u"zinvo /arquivo \"meu arquivo.txt\""_s);
    // Without its folder the line is just "zinvo", so no "/" of the path can be taken for a
    // parameter.
    EXPECT_EQ(TLinhaComando::ObterParametros(TLinhaComando::LinhaComando({u"/usr/bin/zinvo"_s})), QString());
}

TEST(Baixador, PercentualEm64Bits)
{
    // A total of zero or less gives 0 instead of a division; Qt reports an unknown size as -1. The
    // result is cut, not rounded: 99900 / 1000 is 99.9 and gives 99, so 100 means complete.
    const struct { qint64 recebidos, total; int percentual; } casos[] = {
        {0, 0, 0}, {500, 0, 0}, {500, -1, 0}, {0, 1000, 0}, {500, 1000, 50}, {999, 1000, 99}, {1000, 1000, 100},
        {qint64(3) << 32, qint64(4) << 32, 75}, // beyond 32 bits, and 100 × received beyond 32 bits
    };
    for (const auto& c : casos)
        EXPECT_EQ(TBaixador::Percentual(c.recebidos, c.total), c.percentual) << c.recebidos << "/" << c.total;
}

TEST(Atualizacao, AssinaturaAoLadoDoPacote)
{
    EXPECT_EQ(TAtualizacao::URLAssinatura(u"https://h.example/u/zinvo.deb"_s), u"https://h.example/u/zinvo.deb.sig"_s);
    // The suffix belongs to the path. Added at the end of the whole address it would change the
    // query to "k=1.sig".
    EXPECT_EQ(TAtualizacao::URLAssinatura(u"https://h.example/u/zinvo.deb?k=1"_s),
              u"https://h.example/u/zinvo.deb.sig?k=1"_s);
}

} // namespace
