/*
 * Drives the value dialogs as a user would and checks what the caller gets back. digitar books a
 * callback for the next modal window, then calls Executar; from inside the modal loop the callback
 * types, presses Enter and, if the dialog stays open, keeps the balloon text and cancels. Display
 * is checked without the modal loop, through SetValor, the edit's text and Valor. Each test holds
 * a TLocaleBrasil while it runs, since the expected texts use comma for decimals and point for
 * thousands.
 */
#include "FormsTestSupport.h"

#include "forms/ui/FormInputDinheiro.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/ValidacaoVisual.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
struct Resultado
{
    bool aceito = false;
    Currency valor;
    QString recusa; // the balloon of the first OK, when it was refused
};

// Types texto into the dialog and presses Enter; a refused value is then cancelled.
template <class D>
Resultado digitar(const QString& texto, TValoresPermitidosSet permitidos, Currency inicial = Currency::fromUnits(7))
{
    Resultado r;
    // No case types the default 7, so a refused dialog that still wrote its value would show: "-1"
    // under vpPositivo must leave 7.
    r.valor = inicial;
    AoAbrirModal([&](QWidget* w) {
        auto* dialogo = qobject_cast<TFormBaseInputValor*>(w);
        dialogo->Edit()->clear();
        QTest::keyClicks(dialogo->Edit(), texto);
        QTest::keyClick(dialogo->Edit(), Qt::Key_Return);
        // Still visible after Enter means the value was refused. The balloon is read first; the
        // cancel then ends the modal loop, without which Executar would keep waiting.
        if (dialogo->isVisible()) {
            if (auto* balao = TValidacaoVisual::Balao(dialogo->Edit()))
                r.recusa = balao->text();
            QTest::mouseClick(dialogo->ButtonCancelar(), Qt::LeftButton);
        }
    });
    r.aceito = D::Executar(u"Informe o valor"_s, r.valor, permitidos);
    return r;
}
} // namespace

TEST(FormBaseInputValor, ReturnsTheTypedValueOrRefusesIt)
{
    const TLocaleBrasil locale;
    struct Caso
    {
        QString texto;
        TValoresPermitidosSet permitidos;
        bool aceito;
        Currency valor;
        QString recusa;
    };
    // A point counts only as a thousands separator: "1.000" gives 1000, while "2.5" and "10.50"
    // are refused instead of turning into 25 or 1050. Refused rows expect the untouched 7.
    const Caso casos[] = {
        {u"12,50"_s, vpPositivo, true, Currency::fromCents(1250), {}},
        {u"1.000"_s, vpPositivo, true, Currency::fromUnits(1000), {}},
        {u"0"_s, vpPositivo, false, Currency::fromUnits(7), u"Valor precisa ser diferente de zero."_s},
        {u"-1"_s, vpPositivo, false, Currency::fromUnits(7), u"Valor precisa ser positivo."_s},
        {u"0"_s, vpPositivo | vpZero, true, Currency(), {}},
        {u"-1"_s, vpPositivo | vpNegativo, true, Currency::fromUnits(-1), {}},
        {{}, vpPositivo, false, Currency::fromUnits(7), u"Valor inválido."_s},
        {u"2.5"_s, vpPositivo, false, Currency::fromUnits(7), u"Valor inválido."_s},
        {u"10.50"_s, vpPositivo, false, Currency::fromUnits(7), u"Valor inválido."_s},
    };
    for (const Caso& caso : casos) {
        const Resultado r = digitar<TFormBaseInputValor>(caso.texto, caso.permitidos);
        EXPECT_EQ(r.aceito, caso.aceito) << caso.texto.toStdString();
        EXPECT_EQ(r.valor, caso.valor) << caso.texto.toStdString();
        EXPECT_EQ(r.recusa, caso.recusa) << caso.texto.toStdString();
    }
}

// A count shows as a count; other numbers keep their decimals.
TEST(FormBaseInputValor, WholeNumbersShowNoDecimals)
{
    const TLocaleBrasil locale;
    TFormBaseInputValor dialogo;
    // parse takes a point for decimals even under the Brazilian locale, so "0.125" goes in and
    // "0,125" is shown.
    const std::pair<Currency, QString> casos[] = {
        {Currency::fromUnits(3), u"3"_s},         {Currency::fromUnits(-12), u"-12"_s},
        {Currency::fromUnits(1500), u"1.500"_s},  {Currency::fromCents(1250), u"12,50"_s},
        {*Currency::parse(u"0.125"), u"0,125"_s}, {*Currency::parse(u"1234.5678"), u"1.234,5678"_s},
        {Currency(), u"0"_s},
    };
    for (const auto& [valor, texto] : casos) {
        dialogo.SetValor(valor);
        EXPECT_EQ(dialogo.Edit()->text(), texto) << texto.toStdString();
        EXPECT_EQ(dialogo.Valor(), valor) << texto.toStdString();
    }
    // Money keeps its two decimals even when whole: 3 shows as "R$ 3,00", not "3".
    TFormInputDinheiro dinheiro;
    dinheiro.SetValor(Currency::fromUnits(3));
    EXPECT_EQ(dinheiro.Edit()->text(), u"R$ 3,00"_s);
}

TEST(FormBaseInputValor, MoneyDialogShowsTheSymbolAndReadsItBack)
{
    const TLocaleBrasil locale;
    TFormInputDinheiro dialogo;
    dialogo.SetValor(Currency::fromCents(123456));
    EXPECT_EQ(dialogo.Edit()->text(), u"R$ 1.234,56"_s);
    EXPECT_EQ(dialogo.Valor(), Currency::fromCents(123456));

    const Resultado r = digitar<TFormInputDinheiro>(u"R$ 99,90"_s, vpPositivo);
    EXPECT_TRUE(r.aceito);
    EXPECT_EQ(r.valor, Currency::fromCents(9990));
}
