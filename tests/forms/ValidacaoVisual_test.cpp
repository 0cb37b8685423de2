/*
 * Sends validation errors through TratarExcecaoTela and checks what the user would see: a marked,
 * focused control with a balloon beside it, or a message dialog when there is no control to mark.
 * An error leads to its control either by the component it carries or by a field name looked up
 * among the TDataBinding editors of the window it came from. The result is read back through
 * TValidacaoVisual, and Limpar on the window takes the marks off again before a next step. One
 * test leaves this path and sends drag and drop events to a TFormBase.
 */
#include "FormsTestSupport.h"

#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/FormBaseInputValor.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/DataBinding.h"
#include "forms/DataSource.h"
#include "forms/ui/ValidacaoVisual.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ValidacaoVisual, ControlOnAHiddenPageIsBroughtUpMarkedAndFocused)
{
    // The window lives on the stack and owns the tab widget, and addTab gives both pages to the
    // tab widget, so none of the raw pointers needs a delete.
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* abas = new QTabWidget(&janela);
    layout->addWidget(abas);
    auto* primeira = new QLineEdit;
    auto* pagina = new QWidget;
    auto* edit = new QLineEdit(pagina);
    (new QVBoxLayout(pagina))->addWidget(edit);
    abas->addTab(primeira, u"Geral"_s);
    abas->addTab(pagina, u"Endereço"_s);
    janela.resize(400, 300);
    janela.show();
    QApplication::setActiveWindow(&janela);
    // Keyboard focus lands only in an active window, so without this wait the hasFocus check below
    // could fail for a reason unrelated to validation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    // The '|' in the message parts title from text: "CEP inválido" becomes the bold first line of
    // the balloon and the rest follows after the line break.
    TratarExcecaoTela(std::make_exception_ptr(EValidationError(u"CEP inválido|Informe os 8 dígitos."_s, edit)));
    EXPECT_EQ(abas->currentWidget(), pagina);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(TValidacaoVisual::Marcado(edit));
    ASSERT_NE(TValidacaoVisual::Balao(edit), nullptr);
    EXPECT_EQ(TValidacaoVisual::Balao(edit)->text(), u"<b>CEP inválido</b><br>Informe os 8 dígitos."_s);

    TValidacaoVisual::Limpar(&janela);
    EXPECT_FALSE(TValidacaoVisual::Marcado(edit));
    EXPECT_TRUE(edit->styleSheet().isEmpty()); // the control's own look is back
}

// The caption and the icon tell a warning from an error.
TEST(ValidacaoVisual, BalloonCaptionAndIconByKind)
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* edit = new QLineEdit(&janela);
    layout->addWidget(edit);
    janela.resize(400, 200);
    janela.show();
    // The errors are held as exception_ptr so that different exception types fit in one table and
    // still keep their own type when handled.
    struct Caso
    {
        std::exception_ptr erro;
        QString legenda;
        QStyle::StandardPixmap icone;
    };
    // Three kinds of error share two looks: the date error is shown like a plain error, and the
    // alert alone gets "Aviso" with the warning icon.
    const Caso casos[] = {
        {std::make_exception_ptr(EValidationError(u"CPF inválido."_s, edit)), u"Atenção"_s, QStyle::SP_MessageBoxCritical},
        {std::make_exception_ptr(EValidationAlert(u"Cliente sem e-mail."_s, edit)), u"Aviso"_s, QStyle::SP_MessageBoxWarning},
        {std::make_exception_ptr(EValidationDateOutOfBounds(u"Data fora do limite permitido."_s, edit)), u"Atenção"_s,
         QStyle::SP_MessageBoxCritical},
    };
    for (const Caso& caso : casos) {
        TratarExcecaoTela(caso.erro);
        // Fetched again in each round, because Limpar at the end of the round takes the balloon
        // away.
        const TBalaoValidacao* balao = TValidacaoVisual::Balao(edit);
        ASSERT_NE(balao, nullptr);
        EXPECT_EQ(balao->legenda(), caso.legenda);
        // QPixmap has no comparison of its own, so both icons are turned into images; they match
        // when taken from the same style at the same 16 by 16 size.
        EXPECT_EQ(balao->Icone()->pixmap().toImage(),
                  janela.style()->standardIcon(caso.icone).pixmap(16, 16).toImage())
            << caso.legenda.toStdString();
        TValidacaoVisual::Limpar(&janela);
    }
}

// A balloon never covers a button: a dialog without room for it grows, and gives the room back
// when the balloon goes; one with room keeps its size.
TEST(ValidacaoVisual, BalloonsHideNoButton)
{
    TFormBaseInputValor pequeno;
    pequeno.show();
    QApplication::setActiveWindow(&pequeno);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pequeno));
    // Taken once the window is active, as this size is the reference both for the growth and for
    // the return to it.
    const QSize antes = pequeno.size();
    pequeno.Edit()->clear();
    EXPECT_FALSE(pequeno.ActionOKExecute());
    const TBalaoValidacao* balao = TValidacaoVisual::Balao(pequeno.Edit());
    ASSERT_NE(balao, nullptr);
    // geometry() is relative to the parent widget, so this comparison holds as long as the balloon
    // is a direct child of the form.
    EXPECT_TRUE(pequeno.rect().contains(balao->geometry()));
    // A button may sit inside a panel, so its corner is mapped to form coordinates before the two
    // rectangles are compared.
    for (const QPushButton* botao : pequeno.findChildren<QPushButton*>())
        EXPECT_FALSE(balao->geometry().intersects(QRect(botao->mapTo(&pequeno, QPoint()), botao->size())))
            << botao->text().toStdString();
    EXPECT_GT(pequeno.height(), antes.height());
    // Typing one character removes the balloon at once; the form's size is checked after the event
    // queue has run.
    QTest::keyClicks(pequeno.Edit(), u"3"_s);
    EXPECT_EQ(TValidacaoVisual::Balao(pequeno.Edit()), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(pequeno.size(), antes);

    QWidget grande;
    auto* layout = new QVBoxLayout(&grande);
    auto* edit = new QLineEdit(&grande);
    layout->addWidget(edit);
    layout->addStretch(1);
    layout->addWidget(new QPushButton(u"OK"_s, &grande));
    grande.resize(500, 300);
    grande.show();
    TValidacaoVisual::Marcar(edit, QString(), u"Valor inválido."_s);
    ASSERT_NE(TValidacaoVisual::Balao(edit), nullptr);
    // QRect::bottom() is the last row inside the edit, so two rows stay free: an edit at y 9 with
    // height 22 ends at row 30 and its balloon starts at row 33.
    EXPECT_EQ(TValidacaoVisual::Balao(edit)->y(), edit->geometry().bottom() + 3); // right under the control
    EXPECT_EQ(grande.size(), QSize(500, 300));
}

TEST(ValidacaoVisual, OtherLabelsOfTheWindowAreNoBalloons)
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* rotulo = new QLabel(u"Data:"_s, &janela); // a label straight on the window
    auto* edit = new QLineEdit(&janela);
    layout->addWidget(rotulo);
    layout->addWidget(edit);
    janela.resize(300, 120);
    janela.show();
    TValidacaoVisual::Marcar(edit, QString(), u"Data inválida."_s);
    ASSERT_NE(TValidacaoVisual::Balao(edit), nullptr);
    // A plain label that is a direct child of the window must not be mistaken for a balloon, or
    // Limpar would take the form's captions away too.
    EXPECT_EQ(TValidacaoVisual::Balao(rotulo), nullptr);
    TValidacaoVisual::Limpar(&janela);
    EXPECT_EQ(TValidacaoVisual::Balao(edit), nullptr);
    EXPECT_TRUE(rotulo->isVisible());
}

TEST(ValidacaoVisual, WithoutAControlTheMessageGoesToADialog)
{
    struct Caso
    {
        std::exception_ptr erro;
        TDialogIcon icone;
        QString titulo, mensagem;
    };
    // None of these errors carries a component, so there is nothing to mark. The title is split
    // off at '|' alone: the colon in "Atenção: sem e-mail." leaves the title empty and the text
    // whole.
    const Caso casos[] = {
        {std::make_exception_ptr(EValidationError(u"Falha|Sem conexão."_s)), tdiError, u"Falha"_s, u"Sem conexão."_s},
        {std::make_exception_ptr(EValidationAlert(u"Atenção: sem e-mail."_s)), tdiWarning, {}, u"Atenção: sem e-mail."_s},
        {std::make_exception_ptr(Exception(u"Erro interno"_s)), tdiError, {}, u"Erro interno"_s},
    };
    for (const Caso& caso : casos) {
        QString titulo, mensagem;
        // Starts at a value no case expects, so a dialog that never opens fails the icon check.
        TDialogIcon icone = tdiNone;
        // Answers the modal dialog while this object is alive; it has to exist before the call
        // below, which opens the dialog.
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            titulo = d.LabelTitulo()->text();
            mensagem = d.LabelMensagem()->text();
            icone = d.Icone();
            return mrOk;
        });
        TratarExcecaoTela(caso.erro);
        EXPECT_EQ(titulo, caso.titulo);
        EXPECT_EQ(mensagem, caso.mensagem);
        EXPECT_EQ(icone, caso.icone);
    }
}

TEST(FormBase, DroppedFilesReachTheHandlerAsLocalNames)
{
    TFormBase form;
    QStringList recebidos;
    form.SetOnDropFiles([&](const QStringList& arquivos) { recebidos = arquivos; });
    EXPECT_TRUE(form.acceptDrops());
    QMimeData dados;
    // The names become file URLs here and must come back as plain paths, with the space in "recibo
    // 1.pdf" unencoded.
    dados.setUrls({QUrl::fromLocalFile(u"/tmp/recibo 1.pdf"_s), QUrl::fromLocalFile(u"/tmp/nota.xml"_s)});
    // The enter event goes first, as in a real drag. Both events point to the same mime data,
    // which therefore has to outlive them.
    QDragEnterEvent entrada(QPoint(1, 1), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &entrada);
    EXPECT_TRUE(entrada.isAccepted());
    QDropEvent soltar(QPointF(1, 1), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &soltar);
    EXPECT_EQ(recebidos, (QStringList{u"/tmp/recibo 1.pdf"_s, u"/tmp/nota.xml"_s}));
}

// The server refused a duplicate key: the error names the field, and the editor bound to it in the
// window the action ran from is marked (its page brought up), not a message box.
TEST(ValidacaoVisual, FieldNamedByTheServerMarksItsEditorInTheWindow)
{
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* abas = new QTabWidget(&janela);
    layout->addWidget(abas);
    auto* fonte = new TDataSource(&janela);
    auto* nome = new QLineEdit;
    new TDataBinding(nome, fonte, u"NOME"_s);
    auto* pagina = new QWidget;
    auto* cnpj = new QLineEdit(pagina);
    (new QVBoxLayout(pagina))->addWidget(cnpj);
    new TDataBinding(cnpj, fonte, u"CNPJ"_s);
    abas->addTab(nome, u"Geral"_s);
    abas->addTab(pagina, u"Documentos"_s);
    auto* ok = new QPushButton(u"OK"_s, &janela);
    layout->addWidget(ok);
    janela.resize(400, 300);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    EValidationError erro(u"CNPJ já cadastrado: \r\n\r\n12.345.678/0001-95"_s);
    // Written in lower case while the binding says "CNPJ": the lookup ignores case.
    erro.setFieldName(u"cnpj"_s);
    // make_exception_ptr copies the error, so the field name has to be set before this. The button
    // tells from which window the action ran.
    TratarExcecaoTela(std::make_exception_ptr(erro), ok);
    EXPECT_EQ(abas->currentWidget(), pagina);
    EXPECT_TRUE(cnpj->hasFocus());
    EXPECT_TRUE(TValidacaoVisual::Marcado(cnpj));
    EXPECT_FALSE(TValidacaoVisual::Marcado(nome));
    TValidacaoVisual::Limpar(&janela);

    // A field no editor of the window shows goes to a message box as before.
    QString mostrada;
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        mostrada = d.LabelMensagem()->text();
        return mrOk;
    });
    EValidationError semEditor(u"Login já cadastrado."_s);
    semEditor.setFieldName(u"LOGIN"_s);
    TratarExcecaoTela(std::make_exception_ptr(semEditor), ok);
    EXPECT_EQ(mostrada, u"Login já cadastrado."_s);
    // The first mark went with Limpar above, and an error shown in a dialog must not bring it
    // back.
    EXPECT_FALSE(TValidacaoVisual::Marcado(cnpj));
}
