#include "FormsTestSupport.h"

#include "data/ValidationError.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/FormBase.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidacaoVisual.h"

#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ValidacaoVisual, ControlOnAHiddenPageIsBroughtUpMarkedAndFocused)
{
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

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
    const Caso casos[] = {
        {std::make_exception_ptr(EValidationError(u"Falha|Sem conexão."_s)), tdiError, u"Falha"_s, u"Sem conexão."_s},
        {std::make_exception_ptr(EValidationAlert(u"Atenção: sem e-mail."_s)), tdiWarning, {}, u"Atenção: sem e-mail."_s},
        {std::make_exception_ptr(Exception(u"Erro interno"_s)), tdiError, {}, u"Erro interno"_s},
    };
    for (const Caso& caso : casos) {
        QString titulo, mensagem;
        TDialogIcon icone = tdiNone;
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
    dados.setUrls({QUrl::fromLocalFile(u"/tmp/recibo 1.pdf"_s), QUrl::fromLocalFile(u"/tmp/nota.xml"_s)});
    QDragEnterEvent entrada(QPoint(1, 1), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &entrada);
    EXPECT_TRUE(entrada.isAccepted());
    QDropEvent soltar(QPointF(1, 1), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &soltar);
    EXPECT_EQ(recebidos, (QStringList{u"/tmp/recibo 1.pdf"_s, u"/tmp/nota.xml"_s}));
}
