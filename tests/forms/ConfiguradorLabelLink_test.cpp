/*
 * Drives clickable labels, a hidden key sequence and a placeholder hint on actual widgets, with
 * clicks and keys sent by QTest. A click on a link label runs OnValidate, then the opening of the
 * address, then OnAfterClick, and an exception on the way stops the steps after it. The magic link
 * generator and the program that opens addresses are process-wide, so a test that sets one of them
 * directly puts it back at its end.
 */
#include "data/Ajuda.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "forms/AtalhoSecretoHelper.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/ConfiguradorTextEditPlaceholder.h"
#include "support/NavegadorGravador.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TConfiguradorLabelLink, OpensAddressesArticlesAndMagicLinks)
{
    TNavegadorGravador navegador;
    QStringList pedidos;
    TConfiguradorLabelLink::SetGeradorMagicLink([&](const QString& caminho) {
        pedidos << caminho;
        return u"https://app.example/ml/abc"_s;
    });
    QLabel url, ajuda, funcao, magico;
    QStringList ordem;
    auto* c = TConfiguradorLabelLink::Configurar(&url, u"https://example.com/a"_s);
    c->OnValidate = [&] { ordem << u"validar"_s; };
    c->OnAfterClick = [&] { ordem << u"depois"_s; };
    TConfiguradorLabelLink::ConfigurarAjuda(&ajuda, u"artigo-1"_s, u"Saiba mais"_s);
    int chamadas = 0;
    // The function runs at each click, not at configuration, so the two clicks below open artigo-1
    // and then artigo-2.
    TConfiguradorLabelLink::ConfigurarAjudaFunc(&funcao, [&] { return u"artigo-%1"_s.arg(++chamadas); });
    // The 42 replaces %d, so the generator is asked for "/vendas/42/editar"; the address opened is
    // the one it returns.
    TConfiguradorLabelLink::ConfigurarMagicLink(&magico, u"/vendas/%d/editar"_s, {42});

    QTest::mouseClick(&url, Qt::LeftButton);
    // Clicar takes the same path as the mouse, which is why ordem ends up with two pairs.
    c->Clicar();
    EXPECT_EQ(ordem, (QStringList{u"validar"_s, u"depois"_s, u"validar"_s, u"depois"_s}));
    QTest::mouseClick(&ajuda, Qt::LeftButton);
    QTest::mouseClick(&funcao, Qt::LeftButton);
    QTest::mouseClick(&funcao, Qt::LeftButton);
    QTest::mouseClick(&magico, Qt::LeftButton);

    EXPECT_EQ(ajuda.text(), u"Saiba mais"_s);
    EXPECT_EQ(url.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(url.font().underline());
    EXPECT_EQ(pedidos, QStringList{u"/vendas/42/editar"_s});
    // Detached openers may finish in any order.
    QStringList abertos = navegador.abertos(6);
    abertos.sort();
    // Six openings: two for url, one for ajuda, two for funcao and one for magico. artigo-1
    // appears twice because ajuda and the first click on funcao both lead to it.
    QStringList esperados{
        u"https://example.com/a"_s, u"https://example.com/a"_s, TAjuda::GerarURL(u"artigo-1"_s),
        TAjuda::GerarURL(u"artigo-1"_s), TAjuda::GerarURL(u"artigo-2"_s), u"https://app.example/ml/abc"_s};
    esperados.sort();
    EXPECT_EQ(abertos, esperados);
    // The generator holds a reference to the local pedidos, so it must be gone before this test
    // returns.
    TConfiguradorLabelLink::SetGeradorMagicLink({});
}

TEST(TConfiguradorLabelLink, ValidationCancelsTheClick)
{
    TNavegadorGravador navegador;
    QLabel label;
    bool depois = false;
    auto* c = TConfiguradorLabelLink::Configurar(&label, u"https://example.com"_s);
    c->OnValidate = [] { throw EValidationError(u"Não pode."_s); };
    c->OnAfterClick = [&] { depois = true; };
    // Clicar is called directly because Qt does not support exceptions that leave an event
    // handler, which a simulated mouse click would go through.
    EXPECT_THROW(c->Clicar(), EValidationError);
    EXPECT_FALSE(depois);
}

TEST(TConfiguradorLabelLink, BrowserThatDoesNotStartIsReported)
{
    const QString anterior = TShellUtils::Opener();
    TShellUtils::SetOpener(u"/nonexistent/opener"_s);
    QLabel label;
    auto* c = TConfiguradorLabelLink::Configurar(&label, u"https://example.com"_s);
    bool depois = false;
    c->OnAfterClick = [&] { depois = true; };
    // Only fails when no Debian browser alternative exists either.
    if (QStandardPaths::findExecutable(u"x-www-browser"_s).isEmpty()
        && QStandardPaths::findExecutable(u"sensible-browser"_s).isEmpty()) {
        // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the
        // opener.
        EXPECT_THROW(c->Clicar(), EValidationError);
        EXPECT_FALSE(depois);
    }
    TShellUtils::SetOpener(anterior);
}

TEST(TConfiguradorLabelLink, CriarLinkTakesTheFirstHref)
{
    QLabel dois(u"Veja <a href=\"primeiro\">isto</a> e <a href=\"segundo\">aquilo</a>"_s);
    auto* c = TConfiguradorLabelLink::CriarLink(&dois);
    ASSERT_NE(c, nullptr);
    // The href is taken as an article name and goes through GerarURL; it is not used as a finished
    // address.
    EXPECT_EQ(c->url(), TAjuda::GerarURL(u"primeiro"_s));
    QLabel nenhum(u"Sem link"_s);
    EXPECT_EQ(TConfiguradorLabelLink::CriarLink(&nenhum), nullptr);
    EXPECT_TRUE(nenhum.findChildren<TConfiguradorLabelLink*>().isEmpty());
    EXPECT_EQ(TConfiguradorLabelLink::CodificarUrl(u"a\"b"_s, u"<i>x</i>"_s), u"<a href=\"a\"b\"><i>x</i></a>"_s);
}

TEST(TAtalhoSecretoHelper, RunsOnTheWholeSequenceOnly)
{
    const int k1 = TAtalhoSecretoHelper::Sequencia[0];
    const int k2 = TAtalhoSecretoHelper::Sequencia[1];
    const int k3 = TAtalhoSecretoHelper::Sequencia[2];
    struct Caso { const char* nome; std::vector<int> teclas; int execucoes; };
    // In "twice in a row" the second k1 is spent on the reset, so k2 and k3 find no sequence
    // begun. The extra k1 in the next case makes up for that and gives the second run.
    const Caso casos[] = {
        {"in order", {k1, k2, k3}, 1},
        {"second key twice", {k1, k2, k2, k3}, 0},
        {"twice in a row", {k1, k2, k3, k1, k2, k3}, 1},  // the fourth key only resets
        {"after the reset", {k1, k2, k3, k1, k1, k2, k3}, 2},
        {"wrong key is no first key", {k1, Qt::Key_A, k2, k3}, 0},
        {"other keys first", {Qt::Key_A, k1, k2, k3}, 1},
    };
    for (const auto& c : casos) {
        int execucoes = 0;
        // A new helper for each case, so that a half-entered sequence does not carry over.
        TAtalhoSecretoHelper helper(nullptr, [&] { ++execucoes; });
        for (int tecla : c.teclas)
            helper.Validar(tecla);
        EXPECT_EQ(execucoes, c.execucoes) << c.nome;
    }
}

TEST(TAtalhoSecretoHelper, WatchesKeyReleasesOfAWidget)
{
    QWidget form;
    int execucoes = 0;
    auto* helper = new TAtalhoSecretoHelper(&form, [&] { ++execucoes; });
    helper->Instalar(&form);
    // keyClick sends a press and a release. If both counted, each key would arrive twice and break
    // the sequence.
    for (int tecla : TAtalhoSecretoHelper::Sequencia)
        QTest::keyClick(&form, Qt::Key(tecla));
    EXPECT_EQ(execucoes, 1);
}

TEST(TConfiguradorTextEditPlaceholder, ShowsTheHintInGrey)
{
    QLineEdit edit;
    new TConfiguradorTextEditPlaceholder(&edit, u"Pesquisar..."_s);
    EXPECT_EQ(edit.placeholderText(), u"Pesquisar..."_s);
    // Compared with the palette's own disabled text colour, so the check does not depend on the
    // desktop theme.
    EXPECT_EQ(edit.palette().color(QPalette::PlaceholderText), edit.palette().color(QPalette::Disabled, QPalette::Text));
}

} // namespace
