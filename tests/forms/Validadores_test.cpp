/*
 * Checks the input validators, the helpers for edits, buttons, combos and tab bars, and the
 * reading of local numbers. A validator is built over a list of edits, and its Validar throws
 * EValidationError at a wrong value; falha turns the throw into a string, so a case can compare
 * the expected message, or an empty one for a pass. Two tests drive the percentage validator
 * through focus changes and the OK button instead and read the mark and the balloon from
 * TValidacaoVisual. Tests that read local numbers create a TLocaleBrasil first and keep it to
 * their end.
 */
#include "FormsTestSupport.h"

#include "data/ValidationError.h"
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/FormBaseDialog.h"
#include "forms/ui/LayoutItemHelper.h"
#include "forms/ui/BalaoValidacao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "forms/ui/ValidadorCurrencyEdit.h"
#include "forms/ui/ValidadorDataMinima.h"
#include "forms/ui/ValidadorNumeroTelefone.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The message raised by f, empty when it passed.
template <class F> QString falha(F&& f, QObject** componente = nullptr)
{
    // Other exception types are not caught and so fail the test. *componente is written only on a
    // refusal, so callers set it to null beforehand.
    try {
        f();
    } catch (const EValidationError& e) {
        if (componente)
            *componente = e.component();
        return e.message();
    }
    return {};
}
} // namespace

TEST(ValidadorNumeroTelefone, ChecksChangedNumbers)
{
    QLineEdit edit;
    TValidadorNumeroTelefone validador({&edit});
    const QString erro = u"Telefone inválido.\r\nInforme o número com o DDD."_s;
    struct Caso
    {
        QString digitado;
        bool falha;
    };
    // Ten digits pass and nine fail, as does a number without the area digits; the form with "+55"
    // passes too. An empty edit is not an error here.
    const Caso casos[] = {
        {u"1234"_s, true}, {u"123456789"_s, true}, {u"1199998888"_s, false}, {u"+5511999998888"_s, false}, {{}, false},
    };
    for (const Caso& caso : casos) {
        edit.clear();
        // Typed rather than set, because setText clears the modified flag of a QLineEdit. The last
        // step of this test puts in a short number with setText, and it passes as unchanged.
        QTest::keyClicks(&edit, caso.digitado);
        QObject* componente = nullptr;
        EXPECT_EQ(falha([&] { validador.Validar(); }, &componente), caso.falha ? erro : QString())
            << caso.digitado.toStdString();
        if (caso.falha) {
            EXPECT_EQ(componente, &edit);
        }
    }
    // Letters and a "+" in the middle cannot be typed.
    edit.clear();
    // Both refused characters are dropped one by one while the digits around them stay, so
    // "11a+99" ends as "1199".
    QTest::keyClicks(&edit, u"11a+99"_s);
    EXPECT_EQ(edit.text(), u"1199"_s);
    // An old short number nobody changed passes.
    edit.setText(u"3333"_s);
    EXPECT_TRUE(falha([&] { validador.Validar(); }).isEmpty());
}

TEST(ValidadorCurrencyEdit, BoundsAreInclusiveAndAWrongValueStays)
{
    const TLocaleBrasil locale;
    QWidget form;
    auto* percentual = new QLineEdit(&form);
    auto* positivo = new QLineEdit(&form);
    auto* vp = TValidadorCurrencyEdit::NovoValidadorPercentual(&form, {percentual});
    auto* vpos = TValidadorCurrencyEdit::NovoValidadorPositivo(&form, {positivo});
    struct Caso
    {
        QLineEdit* edit;
        TValidadorCurrencyEdit* validador;
        QString texto;
        QString erro;
    };
    const QString entre = u"Digite um valor válido entre 0,00 e 100,00."_s;
    // An empty erro means the value must pass. The bounds are tried on the value itself and just
    // outside it: 100 passes and 100,01 does not, 0 passes and -0,01 does not.
    const Caso casos[] = {
        {percentual, vp, u"100,01"_s, entre}, {percentual, vp, u"100"_s, {}}, {percentual, vp, u"0"_s, {}},
        {percentual, vp, u"-1"_s, entre},     {positivo, vpos, u"0"_s, {}},   {positivo, vpos, u"1.234,56"_s, {}},
        {positivo, vpos, u"-0,01"_s, u"Digite um valor maior que 0,00."_s},
        // Read as 25 or 1.050, these passed: refused with the usual message instead.
        {percentual, vp, u"2.5"_s, entre},    {positivo, vpos, u"10.50"_s, u"Digite um valor maior que 0,00."_s},
        {positivo, vpos, u"1.2.3"_s, u"Digite um valor maior que 0,00."_s},
    };
    for (const Caso& caso : casos) {
        // Records 5 as the initial value, which no case uses, so the text set next differs from it
        // like a value the user has changed.
        caso.edit->setText(u"5"_s);
        MarcarValorInicial(caso.edit);
        caso.edit->setText(caso.texto);
        EXPECT_EQ(falha([&] { caso.validador->Validar(); }), caso.erro) << caso.texto.toStdString();
        EXPECT_EQ(caso.edit->text(), caso.texto); // also when refused: the user sees what is wrong
    }
}

TEST(ValidadorCurrencyEdit, LeavingTheEditForCancelShowsNothing)
{
    const TLocaleBrasil locale;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit(&form);
    auto* outro = new QLineEdit(&form);
    auto* cancelar = new QPushButton(u"Cancelar"_s, &form);
    layout->addWidget(edit);
    layout->addWidget(outro);
    layout->addWidget(cancelar);
    // The last argument names the button the user may leave for without being stopped by a wrong
    // value.
    TValidadorCurrencyEdit::NovoValidadorPercentual(&form, {edit}, cancelar);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Selecting all first makes the typed 150 replace the 50 instead of extending it. The mouse
    // reason imitates a click on the next control without pressing it.
    const auto digitar = [&](QWidget* proximo) {
        edit->setText(u"50"_s);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, u"150"_s);
        proximo->setFocus(Qt::MouseFocusReason);
    };
    digitar(cancelar);
    EXPECT_FALSE(TValidacaoVisual::Marcado(edit));
    EXPECT_EQ(edit->text(), u"150"_s);

    // The same wrong value, left for an ordinary edit this time: the validator marks it and pulls
    // the focus back.
    digitar(outro);
    EXPECT_TRUE(TValidacaoVisual::Marcado(edit));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), u"150"_s); // the refused text stays to be corrected
    ASSERT_NE(TValidacaoVisual::Balao(edit), nullptr);
    EXPECT_EQ(TValidacaoVisual::Balao(edit)->text(), u"Digite um valor válido entre 0,00 e 100,00."_s);
}

// OK with 100,01 in a percentage: the dialog stays open with 100,01 marked beside the message,
// and takes the value once it is corrected.
TEST(ValidadorCurrencyEdit, RefusedOnOkTheTypedValueStaysMarked)
{
    const TLocaleBrasil locale;
    // A small dialog with one validated edit. The edit is created before the validator, which
    // receives it in its list.
    struct TDialogoComissao : TFormBaseDialog
    {
        TDialogoComissao()
        {
            Comissao = new QLineEdit(u"12,50"_s, TabDetalhes());
            LayoutDetalhes()->addRow(u"Comissão (%):"_s, Comissao);
            Percentual = TValidadorCurrencyEdit::NovoValidadorPercentual(this, {Comissao}, ButtonCancelar());
        }
        void ValidarEntradas() override
        {
            // The base checks run first. A throw from either line reaches the OK handling, which
            // then leaves the dialog open.
            TFormBaseDialog::ValidarEntradas();
            Percentual->Validar();
        }
        QLineEdit* Comissao;
        TValidadorCurrencyEdit* Percentual;
    } dialogo;
    QString texto, balao;
    bool aberto = false, marcado = false;
    // Set up before exec(), which blocks until the dialog closes. The steps run inside its loop
    // and copy what they see to locals, checked once exec() has returned.
    AoAbrirModal([&](QWidget*) {
        dialogo.Comissao->setFocus();
        dialogo.Comissao->selectAll();
        QTest::keyClicks(dialogo.Comissao, u"100,01"_s);
        QTest::mouseClick(dialogo.ButtonOK(), Qt::LeftButton);
        aberto = dialogo.isVisible();
        texto = dialogo.Comissao->text();
        marcado = TValidacaoVisual::Marcado(dialogo.Comissao);
        // With no balloon the text stays empty, and the comparison after exec() fails without a
        // null pointer being followed.
        if (const auto* b = TValidacaoVisual::Balao(dialogo.Comissao))
            balao = b->text();
        dialogo.Comissao->selectAll();
        // 100 is the upper bound itself and so is accepted; the click that follows ends exec()
        // with Accepted.
        QTest::keyClicks(dialogo.Comissao, u"100"_s);
        QTest::mouseClick(dialogo.ButtonOK(), Qt::LeftButton);
    });
    EXPECT_EQ(dialogo.exec(), QDialog::Accepted);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(texto, u"100,01"_s);
    EXPECT_TRUE(marcado);
    EXPECT_EQ(balao, u"Digite um valor válido entre 0,00 e 100,00."_s);
    EXPECT_EQ(dialogo.Comissao->text(), u"100"_s);
}

TEST(ValidadorDataMinima, DatesBefore1800Fail)
{
    QDateEdit edit;
    TValidadorDataMinima validador({&edit});
    // A QDateEdit keeps dates from going below its minimum, by default 14/09/1752, so it is
    // lowered for the 05/05/1750 set further down.
    edit.setMinimumDate(QDate(1700, 1, 1));
    const QString erro = u"Data inválida.\r\nInforme uma data superior a 01/01/1800."_s;
    struct Caso
    {
        QDate data;
        bool falha;
    };
    // Tried on both sides of the limit: 31/12/1799 is refused and 01/01/1800 itself passes.
    for (const Caso caso : {Caso{QDate(1799, 12, 31), true}, Caso{QDate(1800, 1, 1), false},
                            Caso{QDate(2024, 2, 29), false}}) {
        edit.setDate(caso.data);
        EXPECT_EQ(falha([&] { validador.Validar(); }), caso.falha ? erro : QString()) << caso.data.toString().toStdString();
    }
    // The "no date" state of an edit passes.
    edit.setSpecialValueText(u" "_s);
    // A QDateEdit shows its special text when it stands at the minimum date, so 01/01/1700 now
    // means "no date" and not a date before 1800.
    edit.setDate(edit.minimumDate());
    EXPECT_TRUE(falha([&] { validador.Validar(); }).isEmpty());
    // An old record keeps its unchanged date.
    edit.setSpecialValueText({});
    edit.setDate(QDate(1750, 5, 5));
    // The function tells whether an edit has changed. Its false lets 1750 through, a date the
    // first validator would refuse.
    TValidadorDataMinima antigo({&edit}, [](const QDateEdit*) { return false; });
    EXPECT_TRUE(falha([&] { antigo.Validar(); }).isEmpty());
}

TEST(ControlHelpers, RequiredCaptionLosesColonAndShortcut)
{
    QLineEdit edit;
    QLabel rotulo(u"&Nome do cliente:"_s);
    // The buddy ties the caption to its edit: ValidarObrigatorio gets only the label, and takes
    // the name for the message from it and the value and component from the buddy.
    rotulo.setBuddy(&edit);
    QObject* componente = nullptr;
    EXPECT_EQ(falha([&] { ValidarObrigatorio(&rotulo); }, &componente), u"Nome do cliente é obrigatório."_s);
    EXPECT_EQ(componente, &edit);
    // Blanks alone count as empty.
    edit.setText(u"   "_s);
    EXPECT_FALSE(falha([&] { ValidarObrigatorio(&rotulo); }).isEmpty());
    edit.setText(u"Ana"_s);
    EXPECT_TRUE(falha([&] { ValidarObrigatorio(&rotulo); }).isEmpty());
}

TEST(ControlHelpers, ValueWithinLimitsAcceptsBothBounds)
{
    const TLocaleBrasil locale;
    QLineEdit edit;
    // The value 10,01 fails by one cent, while "abc" fails because it is no number at all.
    for (const auto& [texto, passa] : {std::pair{u"1"_s, true}, {u"10"_s, true}, {u"0"_s, false}, {u"10,01"_s, false},
                                       {u"abc"_s, false}}) {
        edit.setText(texto);
        EXPECT_EQ(falha([&] { ValidarValorEntreLimites(&edit, 1, 10); }).isEmpty(), passa) << texto.toStdString();
    }
    edit.setText(u"11"_s);
    EXPECT_EQ(falha([&] { ValidarValorEntreLimites(&edit, 1, 10); }), u"Valor inválido."_s);
}

TEST(ControlHelpers, ResetWithoutValidationEmitsNothing)
{
    QLineEdit edit(u"10"_s);
    MarcarValorInicial(&edit);
    edit.setText(u"99"_s);
    // Created after the change to 99, so it counts only what the reset emits.
    QSignalSpy mudancas(&edit, &QLineEdit::textChanged);
    ResetarEditSemValidacao(&edit);
    EXPECT_EQ(edit.text(), u"10"_s);
    EXPECT_EQ(mudancas.count(), 0);
    // The reset must lift any block it set, or the edit would stay mute for whoever listens to it
    // later.
    EXPECT_FALSE(edit.signalsBlocked());
}

TEST(ControlHelpers, ButtonIsWidenedToItsCaptionButNeverNarrowed)
{
    QPushButton estreito(u"Gerar boletos de cobrança"_s);
    estreito.resize(20, 24);
    AjustarLarguraBotao(&estreito);
    // The wanted width is that of the caption in the button's own font plus 24 pixels.
    EXPECT_EQ(estreito.width(), LarguraTexto(estreito.text(), estreito.font(), &estreito) + 24);

    QPushButton largo(u"OK"_s);
    largo.resize(400, 24);
    AjustarLarguraBotao(&largo);
    EXPECT_EQ(largo.width(), 400);

    QComboBox combo;
    // The key comes before the text: "F" is stored as the item's data and "Feminino" is shown.
    AdicionarItem(&combo, u"F"_s, u"Feminino"_s);
    EXPECT_EQ(combo.itemText(0), u"Feminino"_s);
    EXPECT_EQ(combo.itemData(0).toString(), u"F"_s);
}

TEST(ControlHelpers, LocalNumbers)
{
    const TLocaleBrasil locale;
    struct Caso
    {
        QString texto;
        // No value means refused, which is not the same as zero; an empty text is refused too.
        std::optional<Currency> valor;
    };
    // The currency sign and the percent sign are dropped without scaling: "12,5%" is 1250 cents,
    // that is 12,50 and not 0,125. One decimal digit counts as tenths, so "1.234.567,8" gives
    // 123456780 cents.
    const Caso casos[] = {
        {u"1.234,56"_s, Currency::fromCents(123456)}, {u"R$ 10,00"_s, Currency::fromUnits(10)},
        {u"-R$ 5,50"_s, Currency::fromCents(-550)},    {u"12,5%"_s, Currency::fromCents(1250)},
        {u"abc"_s, std::nullopt},                      {{}, std::nullopt},
        // A '.' only groups thousands, as pt_BR reads it; anything else is refused, never scaled.
        {u"1.234"_s, Currency::fromUnits(1234)},       {u"R$ 1.234.567,8"_s, Currency::fromCents(123456780)},
        {u"2.5"_s, std::nullopt},                      {u"10.50"_s, std::nullopt},
        {u"1.2.3"_s, std::nullopt},                    {u"R$ 1.23"_s, std::nullopt},
        {u"12.34,5"_s, std::nullopt},                  {u".5"_s, std::nullopt},
        {u"1.234."_s, std::nullopt},                   {u"2.5%"_s, std::nullopt},
        {u",5"_s, Currency::fromCents(50)},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(LerNumeroLocal(caso.texto), caso.valor) << caso.texto.toStdString();
    EXPECT_EQ(FormatarNumeroLocal(Currency::fromCents(123456789)), u"1.234.567,89"_s);
}

// With the bar's last tab hidden, choosing a tab already in view must not slide the tabs right;
// choosing one beyond the bar's end still scrolls it whole into view.
TEST(ControlHelpers, TabBarKeepsItsStartWhenTheLastTabIsHidden)
{
    QTabWidget abas;
    abas.resize(780, 300);
    const QStringList nomes{u"Detalhes"_s, u"Campos Personalizados"_s, u"Dados Adicionais"_s, u"Vendas"_s,
                            u"Marcadores"_s, u"Dados Financeiros"_s, u"Contatos"_s, u"Usuário"_s, u"Anexos"_s,
                            u"Tarefas"_s, u"Campos Adicionais"_s, u"Histórico"_s, u"Log"_s};
    for (const QString& nome : nomes)
        abas.addTab(new QLabel(nome), nome);
    CorrigirRolagemAbas(&abas);
    // Hidden tabs keep their index, so 10 still means "Campos Adicionais", now the last tab in
    // view.
    abas.setTabVisible(1, false);
    abas.setTabVisible(11, false);
    abas.setTabVisible(12, false);
    QSignalSpy trocas(&abas, &QTabWidget::currentChanged);
    abas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&abas));
    QTabBar* barra = abas.tabBar();
    // If the tabs fitted in the bar, nothing would scroll and the checks below would pass without
    // proving anything.
    ASSERT_GT(barra->tabRect(10).right(), barra->width()); // the bar has to scroll

    for (int i : {3, 4, 0, 2}) {
        abas.setCurrentIndex(i);
        EXPECT_EQ(barra->tabRect(0).left(), 0) << i;
    }
    abas.setCurrentIndex(10);
    EXPECT_LE(barra->tabRect(10).right(), barra->width()) << "the chosen tab is whole";
    EXPECT_GE(barra->tabRect(10).left(), 0);
    // The choices 3, 4, 0, 2 and 10 each differ from the tab before them, starting from 0, so five
    // signals are due; more would mean that the correction switches tabs by itself.
    EXPECT_EQ(trocas.count(), 5) << "one change signal per choice";
}
