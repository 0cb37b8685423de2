/*
 * Checks the message and question dialogs in two ways: by building one with CriarDialogo and
 * inspecting its widgets, and by running one modally. A modal call blocks until the dialog is
 * answered, so whatever answers it must be set up beforehand. AoAbrirModal works on the opened
 * window with real clicks and keys, while TRespostaAutomaticaDialogo lets a handler inspect the
 * dialog and return its result. Settings used by the questions live in the program-wide parameter
 * manager and so outlast a single test.
 */
#include "FormsTestSupport.h"

#include "../data/ParamTestEnvironment.h"
#include "data/ParamManager.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of Botoes(), so comparing the list also checks the order of the buttons.
QStringList textosDosBotoes(const TDialogoMensagem& dialogo)
{
    QStringList textos;
    for (const QPushButton* botao : dialogo.Botoes())
        textos << botao->text();
    return textos;
}

// Registers a Boolean setting once for the whole program, as the owner of a question would.
void registrarParam(const QString& nome)
{
    // The manager outlives the test, so without this check a repeated run in the same process
    // would register the name twice.
    if (!GetParamManager().HasParam(nome))
        GetParamManager().RegisterParam(nome, false, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
}

} // namespace

TEST(Mensagem, AlertaSplitsHeadlineAndExplanationOnlyWhenTheMessageIsEmpty)
{
    struct Caso
    {
        QString titulo, mensagem, tituloVisto, mensagemVista;
    };
    // Only the first bar splits: "a|b|c" gives the headline "a" and the message "b|c". Text
    // without a bar becomes the message and leaves the headline empty. When a message is passed
    // separately, a bar in the headline is ordinary text.
    const Caso casos[] = {
        {u"Atenção|Texto explicativo"_s, {}, u"Atenção"_s, u"Texto explicativo"_s},
        {u"Só texto"_s, {}, {}, u"Só texto"_s},
        {u"a|b|c"_s, {}, u"a"_s, u"b|c"_s},
        {u"Título|x"_s, u"Mensagem"_s, u"Título|x"_s, u"Mensagem"_s},
    };
    for (const Caso& caso : casos) {
        QString titulo, mensagem, legenda;
        // tituloNegrito starts false, so the check after the call fails if the handler never ran.
        bool tituloNegrito = false, tituloVisivel = false;
        // The dialog is created inside Alerta and can be reached only from this handler, so the
        // texts are copied out here and compared after the call.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            titulo = d.LabelTitulo()->text();
            mensagem = d.LabelMensagem()->text();
            legenda = d.windowTitle();
            tituloNegrito = d.LabelTitulo()->font().bold();
            // isHidden reports the label's own state; isVisible would also be false whenever the
            // window around it is not shown.
            tituloVisivel = !d.LabelTitulo()->isHidden();
            return mrOk;
        });
        TMensagem::Alerta(caso.titulo, caso.mensagem);
        EXPECT_EQ(titulo, caso.tituloVisto.toHtmlEscaped()) << caso.titulo.toStdString();
        EXPECT_EQ(mensagem, caso.mensagemVista.toHtmlEscaped()) << caso.titulo.toStdString();
        // An empty headline must hide its label, as in the "Só texto" case.
        EXPECT_EQ(tituloVisivel, !caso.tituloVisto.isEmpty());
        EXPECT_TRUE(tituloNegrito);
        EXPECT_EQ(legenda, u"Zinvo"_s);
    }
}

TEST(Mensagem, ExibirShowsOneButtonPerOptionAndAFooterLink)
{
    TInfoTela info;
    info.Titulo = u"Falha"_s;
    info.Mensagem = u"Linha 1\r\nLinha <2>"_s;
    info.LinkDescricao = u"Saiba mais"_s;
    info.LinkURL = u"https://ajuda.zinvo.com.br/x?a=1&b=2"_s;
    // The last argument marks the default button, here Ignorar, although it is the second option.
    info.Opcoes = {TOpcaoTela::Create(u"Repetir"_s, mrRetry, false), TOpcaoTela::Create(u"Ignorar"_s, mrIgnore, true)};
    const auto dialogo = TMensagem::CriarDialogo(info);
    EXPECT_EQ(textosDosBotoes(*dialogo), (QStringList{u"Repetir"_s, u"Ignorar"_s}));
    EXPECT_EQ(dialogo->BotaoPadrao()->text(), u"Ignorar"_s);
    // The pair \r\n becomes a single <br>, and the angle brackets are escaped so that message text
    // cannot act as markup.
    EXPECT_EQ(dialogo->LabelMensagem()->text(), u"Linha 1<br>Linha &lt;2&gt;"_s);
    ASSERT_NE(dialogo->LabelRodape(), nullptr);
    // The & of the address must be escaped inside the attribute, while the link still leads to the
    // plain address.
    EXPECT_EQ(dialogo->LabelRodape()->text(),
              u"<A href=\"https://ajuda.zinvo.com.br/x?a=1&amp;b=2\">Saiba mais</A>"_s);

    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TDialogoMensagem*>(w);
        // Repetir is not the default button, so mrRetry can only come from this click.
        QTest::mouseClick(d->Botao(u"Repetir"_s), Qt::LeftButton);
    });
    EXPECT_EQ(dialogo->Executar(), mrRetry);

    // Without options the dialog still needs a way out and gets a single OK; without a link there
    // is no footer label at all, hence the null pointer.
    const auto semOpcoes = TMensagem::CriarDialogo(TInfoTela{u"t"_s, u"m"_s});
    EXPECT_EQ(textosDosBotoes(*semOpcoes), QStringList{u"OK"_s});
    EXPECT_EQ(semOpcoes->LabelRodape(), nullptr);
}

TEST(Mensagem, DetailsStayHiddenUntilAskedFor)
{
    TInfoTela info;
    info.Mensagem = u"Erro ao gravar."_s;
    info.Detalhes = u"pilha de chamadas"_s;
    const auto dialogo = TMensagem::CriarDialogo(info);
    // Shown without a modal loop, because a child widget counts as visible only while its window
    // is shown.
    dialogo->show();
    ASSERT_NE(dialogo->BotaoDetalhes(), nullptr);
    // It looks like the dialog's other buttons, not like a line of text.
    EXPECT_FALSE(dialogo->BotaoDetalhes()->isFlat());
    EXPECT_FALSE(dialogo->BotaoDetalhes()->icon().isNull());
    EXPECT_EQ(dialogo->BotaoDetalhes()->text(), u"Mostrar detalhes"_s);
    EXPECT_FALSE(dialogo->TextoDetalhes()->isVisible());
    QTest::mouseClick(dialogo->BotaoDetalhes(), Qt::LeftButton);
    EXPECT_TRUE(dialogo->TextoDetalhes()->isVisible());
    EXPECT_EQ(dialogo->TextoDetalhes()->toPlainText(), u"pilha de chamadas"_s);
    EXPECT_EQ(dialogo->BotaoDetalhes()->text(), u"Ocultar detalhes"_s);
    // The details button never answers the dialog.
    EXPECT_TRUE(dialogo->isVisible());
}

TEST(Pergunta, ShortFormShowsYesTextAndCancelarWhichIsTheDefault)
{
    TInfoPergunta visto;
    const auto dialogo = TPergunta::CriarDialogo(TInfoPergunta{{}, u"Excluir o registro?"_s, u"Excluir"_s,
                                                               u"Cancelar"_s, bpNao, ipAviso, {}, {}});
    // The affirmative button comes first even though bpNao makes the other one the default.
    EXPECT_EQ(textosDosBotoes(*dialogo), (QStringList{u"Excluir"_s, u"Cancelar"_s}));
    EXPECT_EQ(dialogo->BotaoPadrao()->text(), u"Cancelar"_s);
    EXPECT_EQ(dialogo->CheckVerificacao(), nullptr);

    // The real dialog: Enter answers the default button, so the short form answers False.
    AoAbrirModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_FALSE(TPergunta::Perguntar(u"Excluir o registro?"_s, u"Excluir"_s, ipAviso));

    AoAbrirModal([](QWidget* w) {
        QTest::mouseClick(qobject_cast<TDialogoMensagem*>(w)->Botao(u"Excluir"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(TPergunta::Perguntar(u"Excluir o registro?"_s, u"Excluir"_s, ipAviso));

    // Escape must give the same answer as Cancelar.
    AoAbrirModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(TPergunta::Perguntar(u"Excluir o registro?"_s, u"Excluir"_s, ipAviso));
}

TEST(Pergunta, WithoutYesTextTheStandardSimAndNaoAnswer)
{
    QStringList botoes;
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        botoes = textosDosBotoes(d);
        return mrYes;
    });
    EXPECT_TRUE(Confirmar(u"Continuar?"_s));
    EXPECT_EQ(botoes, (QStringList{u"Sim"_s, u"Não"_s}));
    {
        // The newer handler takes over while both exist, so this question is answered No although
        // the outer handler would say Yes.
        const TRespostaAutomaticaDialogo nao([](TDialogoMensagem&) { return mrNo; });
        EXPECT_FALSE(Confirmar(u"Continuar?"_s));
    }
}

TEST(Pergunta, NaoPerguntarNovamenteStoresEveryClickInItsSetting)
{
    TParamTestEnvironment ambiente;
    const QString param = u"TesteNaoPerguntarExcluir"_s;
    registrarParam(param);
    // Sets a known start value, since registration is skipped when the setting already exists and
    // a former value could remain.
    GetParamManager().ParamByName(param).SetAsBoolean(false);

    // Ticked in the real dialog, then answered: the setting holds the tick.
    AoAbrirModal([](QWidget* w) {
        auto* d = qobject_cast<TDialogoMensagem*>(w);
        ASSERT_NE(d->CheckVerificacao(), nullptr);
        EXPECT_EQ(d->CheckVerificacao()->text(), u"Não perguntar novamente"_s);
        QTest::mouseClick(d->CheckVerificacao(), Qt::LeftButton);
        QTest::mouseClick(d->Botao(u"Excluir"_s), Qt::LeftButton);
    });
    EXPECT_TRUE(TPergunta::Perguntar(u"Excluir?"_s, u"Excluir"_s, ipPergunta, param));
    EXPECT_TRUE(GetParamManager().ParamByName(param).AsBoolean());

    // A caller that reads the setting first does not ask again.
    int perguntas = 0;
    // Plays the part of the calling code: with the setting on it returns True without opening a
    // dialog, so perguntas stays 0.
    const auto perguntarSeNecessario = [&] {
        if (GetParamManager().ParamByName(param).AsBoolean())
            return true;
        ++perguntas;
        return TPergunta::Perguntar(u"Excluir?"_s, u"Excluir"_s, ipPergunta, param);
    };
    EXPECT_TRUE(perguntarSeNecessario());
    EXPECT_EQ(perguntas, 0);

    // Ticked and unticked again: False.
    GetParamManager().ParamByName(param).SetAsBoolean(false);
    // Two clicks leave the box unticked, and mrCancel closes the question, which Perguntar reports
    // as False.
    const TRespostaAutomaticaDialogo resposta([](TDialogoMensagem& d) {
        QTest::mouseClick(d.CheckVerificacao(), Qt::LeftButton);
        QTest::mouseClick(d.CheckVerificacao(), Qt::LeftButton);
        return mrCancel;
    });
    EXPECT_FALSE(TPergunta::Perguntar(u"Excluir?"_s, u"Excluir"_s, ipPergunta, param));
    EXPECT_FALSE(GetParamManager().ParamByName(param).AsBoolean());
}

TEST(Pergunta, CommandLinksAnswerTheirOption)
{
    // Opcao2 is left empty here, which gives a single command link; Cancelar is the only ordinary
    // button.
    TPerguntaComandos info{u"Cópia"_s, u"O que deseja fazer?"_s, u"Copiar"_s, u"Cria uma cópia"_s, {}, {}};
    const auto umaOpcao = TPergunta::CriarDialogo(info);
    ASSERT_EQ(umaOpcao->Comandos().size(), 1);
    EXPECT_EQ(umaOpcao->Comandos().first()->description(), u"Cria uma cópia"_s);
    EXPECT_EQ(textosDosBotoes(*umaOpcao), QStringList{u"Cancelar"_s});

    // The second link must exist before the loop, because the case with index 1 clicks
    // Comandos().at(1).
    info.Opcao2 = u"Mover"_s;
    struct Caso
    {
        int comando; // -1: Esc
        TOpcaoComando esperado;
    };
    for (const Caso caso : {Caso{0, oc1}, Caso{1, oc2}, Caso{-1, ocCancelar}}) {
        AoAbrirModal([caso](QWidget* w) {
            auto* d = qobject_cast<TDialogoMensagem*>(w);
            if (caso.comando < 0)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                QTest::mouseClick(d->Comandos().at(caso.comando), Qt::LeftButton);
        });
        // This is perguntar with a small p: it takes the set of commands and returns the chosen
        // option, where Perguntar returns a Boolean.
        EXPECT_EQ(TPergunta::perguntar(info), caso.esperado);
    }
}
