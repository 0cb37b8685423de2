// One handler attached to every control of a window, and the plain message routines.
#include "FormsTestSupport.h"

#include "forms/EventoAnexado.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/ZinvoLibTela.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TJanelaAnexos
{
    TJanelaAnexos()
    {
        auto* l = new QVBoxLayout(&janela);
        edit = new QLineEdit(&janela);
        auto* painel = new QWidget(&janela);
        interno = new QLineEdit(painel);
        botao = new QPushButton(u"OK"_s, &janela);
        l->addWidget(edit);
        l->addWidget(painel);
        l->addWidget(botao);
    }
    QWidget janela;
    QLineEdit* edit;
    QLineEdit* interno;
    QPushButton* botao;
};

} // namespace

// Every control at any depth gets the handler; a key goes to it once, from the focused control,
// with that control as sender; a control that has a handler keeps it; an empty method clears.
TEST(AttachEventToAll, AttachesOnceToEveryControlAndClearsWithAnEmptyMethod)
{
    TJanelaAnexos t;
    QObject dono;
    QList<QObject*> remetentes;
    auto metodo = [&](QObject* s, QEvent*) {
        remetentes << s;
        return false;
    };
    AttachEventToAll(&t.janela, u"OnKeyDown"_s, &dono, metodo);
    for (QWidget* w : {static_cast<QWidget*>(t.edit), static_cast<QWidget*>(t.interno), static_cast<QWidget*>(t.botao)})
        ASSERT_TRUE(TEventoAnexado::Do(w, u"OnKeyDown"_s)) << w->metaObject()->className();
    EXPECT_FALSE(TEventoAnexado::Do(&t.janela, u"OnKeyDown"_s)) << "the owner itself is not a control of its own";

    // A second attach keeps the first handler.
    int segundo = 0;
    AttachEventToAll(&t.janela, u"OnKeyDown"_s, &dono, [&](QObject*, QEvent*) { return ++segundo, false; });
    EXPECT_EQ(t.interno->findChildren<TEventoAnexado*>().size(), 1);

    t.janela.show();
    QApplication::setActiveWindow(&t.janela);
    t.interno->setFocus();
    QApplication::processEvents();
    QTest::keyClick(t.interno, Qt::Key_A);
    EXPECT_EQ(remetentes, QList<QObject*>{t.interno});
    EXPECT_EQ(segundo, 0);
    EXPECT_EQ(t.interno->text(), u"a"_s);

    // A handler that answers true eats the key.
    AttachEventToAll(&t.janela, u"OnKeyDown"_s, &dono, {});
    EXPECT_FALSE(TEventoAnexado::Do(t.interno, u"OnKeyDown"_s));
    AttachEventToAll(&t.janela, u"OnKeyDown"_s, &dono, [](QObject*, QEvent*) { return true; });
    QTest::keyClick(t.interno, Qt::Key_B);
    EXPECT_EQ(t.interno->text(), u"a"_s);

    // The object of the method gone: the handler does nothing.
    AttachEventToAll(&t.janela, u"OnKeyDown"_s, &dono, {});
    {
        QObject breve;
        AttachEventToAll(&t.janela, u"OnKeyDown"_s, &breve, [](QObject*, QEvent*) { return true; });
    }
    QTest::keyClick(t.interno, Qt::Key_C);
    EXPECT_EQ(t.interno->text(), u"ac"_s);
}

// Only controls of the class asked get it; an event a control cannot have is no error.
TEST(AttachEventToAll, FiltersByClassAndIgnoresUnknownEvents)
{
    TJanelaAnexos t;
    QObject dono;
    auto nada = [](QObject*, QEvent*) { return false; };
    AttachEventToAll(&t.janela, u"OnEnter"_s, &dono, nada, &QLineEdit::staticMetaObject);
    EXPECT_TRUE(TEventoAnexado::Do(t.edit, u"OnEnter"_s));
    EXPECT_TRUE(TEventoAnexado::Do(t.interno, u"OnEnter"_s));
    EXPECT_FALSE(TEventoAnexado::Do(t.botao, u"OnEnter"_s));
    EXPECT_NO_THROW(AttachEventToAll(&t.janela, u"OnDesenhar"_s, &dono, nada));
    EXPECT_TRUE(t.janela.findChildren<TEventoAnexado*>().size() == 2);
}

// The three wrong calls, each with its own message.
TEST(AttachEventToAll, WrongCallsAreRefusedWithTheirMessages)
{
    TJanelaAnexos t;
    QObject dono;
    auto nada = [](QObject*, QEvent*) { return false; };
    const struct
    {
        QObject* owner;
        QString evento;
        QObject* objeto;
        bool comMetodo;
        QString texto;
    } casos[] = {
        {nullptr, u"OnKeyDown"_s, &dono, true, u"AttachEventToAll - O parâmetro Owner deve ser válido."_s},
        {&t.janela, u"  "_s, &dono, true,
         u"AttachEventToAll - O parâmetro Evento deve conter o nome de um Evento válido."_s},
        {&t.janela, u"OnKeyDown"_s, nullptr, true,
         u"AttachEventToAll: O ponteiro do método necessita a referência de um objeto."_s},
    };
    for (const auto& c : casos) {
        try {
            AttachEventToAll(c.owner, c.evento, c.objeto, c.comMetodo ? TEventoAnexado::TMetodo(nada) : nullptr);
            ADD_FAILURE() << c.texto.toStdString();
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.message(), c.texto);
        }
    }
    // Clearing needs no object.
    EXPECT_NO_THROW(AttachEventToAll(&t.janela, u"OnKeyDown"_s, nullptr, {}));
    EXPECT_TRUE(t.janela.findChildren<TEventoAnexado*>().isEmpty());
}

// The plain routines: captions, one OK button, the Mensagem* ones over the active window.
TEST(MensagensZinvoLib, CaptionsIconsAndOwners)
{
    QWidget ativa;
    ativa.show();
    QApplication::setActiveWindow(&ativa);
    QApplication::processEvents();
    struct TVisto
    {
        QString legenda;
        QString texto;
        QStringList botoes;
        QWidget* dono;
    };
    QList<TVisto> vistos;
    const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
        QStringList botoes;
        for (const QPushButton* b : d.Botoes())
            botoes << b->text();
        vistos << TVisto{d.windowTitle(), d.LabelMensagem()->text(), botoes, d.parentWidget()};
        return mrOk;
    });
    MensagemAlerta(u"Cuidado"_s);
    DialogoAlerta(u"Atenção"_s);
    MensagemInformacao(u"Pronto"_s);
    DialogoInformacao(u"Feito"_s);
    ASSERT_EQ(vistos.size(), 4);
    const QStringList ok{u"OK"_s};
    EXPECT_EQ(vistos[0].legenda, u"Alerta"_s);
    EXPECT_EQ(vistos[2].legenda, u"Informação"_s);
    EXPECT_EQ(vistos[0].texto, u"Cuidado"_s);
    EXPECT_EQ(vistos[0].dono, &ativa);
    EXPECT_EQ(vistos[2].texto, u"Pronto"_s);
    EXPECT_EQ(vistos[2].dono, &ativa);
    for (const TVisto& v : vistos)
        EXPECT_EQ(v.botoes, ok);
}
