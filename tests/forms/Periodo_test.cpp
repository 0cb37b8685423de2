/*
 * Checks date periods from the plain value up to the widgets. TPeriodo is tested through tables
 * for its length, wording and validation; TPeriodoFrame is tested for keeping its end date from
 * preceding its start. The date edit is then driven by key presses, which needs a shown, active
 * window and a second widget to take the focus. The last test covers the display format chosen for
 * editing.
 */
#include "data/ValidationError.h"
#include "forms/Periodo.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/PeriodoFrame.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the day first, as the expected texts are written; QDate wants the year first.
QDate d(int dia, int mes, int ano) { return QDate(ano, mes, dia); }

TEST(TPeriodo, IntervalAndYear)
{
    struct Caso { QDate inicio, fim; int intervalo; bool excede; };
    // Both end days count. 1 January to 31 December 2024 is 365 days apart and gives 366, still
    // within a year; 1 January 2024 to 1 January 2025 is 366 apart and gives 367, which exceeds
    // it. The last row goes through DiaJuliano for the empty date, because the Julian day of a
    // null QDate is a huge negative number.
    const Caso casos[] = {
        {d(1, 1, 2023), d(31, 12, 2023), 365, false},
        {d(1, 1, 2024), d(31, 12, 2024), 366, false},  // 365 days apart
        {d(1, 1, 2023), d(1, 1, 2024), 366, false},
        {d(1, 1, 2024), d(1, 1, 2025), 367, true},
        {d(1, 1, 2025), d(1, 1, 2024), 367, true},     // either order
        {d(5, 3, 2024), d(5, 3, 2024), 1, false},
        {QDate(), QDate(), 1, false},
        {QDate(), d(1, 1, 2024), int(d(1, 1, 2024).toJulianDay() - TPeriodo::DiaJuliano(QDate()) + 1), true},
    };
    for (const auto& c : casos) {
        const TPeriodo p{c.inicio, c.fim, {}};
        SCOPED_TRACE(c.inicio.toString().toStdString() + " " + c.fim.toString().toStdString());
        EXPECT_EQ(p.Intervalo(), c.intervalo);
        EXPECT_EQ(p.ExcedeUmAno(), c.excede);
    }
}

TEST(TPeriodo, PeriodInWords)
{
    // A fixed locale keeps the expected texts independent of the machine's settings.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    struct Caso { QDate inicio, fim; const char16_t* texto; };
    // The leading " - " belongs to the result, and a period without dates gives an empty string,
    // so a caller can append it to a title as it is.
    const Caso casos[] = {
        {d(1, 2, 2024), d(29, 2, 2024), u" - 01/02/2024 a 29/02/2024"},
        {d(1, 2, 2024), QDate(), u" - A partir de 01/02/2024"},
        {QDate(), d(29, 2, 2024), u" - Até 29/02/2024"},
        {QDate(), QDate(), u""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TPeriodo({c.inicio, c.fim, {}}).PeriodoPorExtenso(br), QString::fromUtf16(c.texto));
}

TEST(TPeriodo, Validation)
{
    // Plain objects are enough in place of edits, because the test only compares which address the
    // error carries.
    QObject inicio;
    QObject fim;
    struct Caso { TPeriodo periodo; bool permitirVazios; const char16_t* mensagem; QObject* edit; };
    const QDate limite = d(31, 12, 2024);
    // The rows also fix the order of the checks: with both dates missing, or both past the limit,
    // the start is the one reported. The limit itself is allowed, as the last row ends exactly on
    // it. A null mensagem means that no error is expected.
    const Caso casos[] = {
        {{QDate(), QDate(), {}}, true, nullptr, nullptr},
        {{QDate(), QDate(), {}}, false, u"Data inválida.", &inicio},
        {{d(1, 1, 2024), QDate(), {}}, false, u"Data inválida.", &fim},
        {{d(2, 1, 2024), d(1, 1, 2024), {}}, true, u"Data fim precisa ser maior ou igual a data início.", &fim},
        {{d(1, 1, 2025), d(2, 1, 2025), limite}, true, u"Data inicial fora do limite permitido.", &inicio},
        {{d(1, 1, 2024), d(1, 1, 2025), limite}, true, u"Data final fora do limite permitido.", &fim},
        {{QDate(), QDate(), limite}, true, nullptr, nullptr},  // empty dates never pass the limit
        {{d(1, 1, 2024), limite, limite}, false, nullptr, nullptr},
    };
    for (const auto& c : casos) {
        if (!c.mensagem) {
            EXPECT_NO_THROW(c.periodo.Validar(c.permitirVazios, &inicio, &fim));
            continue;
        }
        try {
            c.periodo.Validar(c.permitirVazios, &inicio, &fim);
            // Without this line a Validar that throws nothing would let the case pass.
            ADD_FAILURE() << "no error for " << QString::fromUtf16(c.mensagem).toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.mensagem));
            EXPECT_EQ(e.component(), c.edit);
        }
    }
}

TEST(TPeriodoFrame, EndFollowsTheStart)
{
    TPeriodoFrame frame;
    int inicios = 0;
    int fins = 0;
    frame.OnDataInicioChanged = [&] { ++inicios; };
    frame.OnDataFimChanged = [&] { ++fins; };
    EXPECT_TRUE(frame.Vazio());

    // One call must notify twice, once for the start and once for the end it fills in.
    frame.SetDataInicio(d(10, 3, 2024));
    EXPECT_EQ(frame.DataFim(), d(10, 3, 2024));  // empty end takes the start
    EXPECT_EQ(inicios, 1);
    EXPECT_EQ(fins, 1);

    frame.SetDataFim(d(20, 3, 2024));
    frame.SetDataInicio(d(15, 3, 2024));
    EXPECT_EQ(frame.DataFim(), d(20, 3, 2024));  // a later end stays
    frame.SetDataInicio(d(25, 3, 2024));
    EXPECT_EQ(frame.DataFim(), d(25, 3, 2024));  // an earlier end follows
    frame.SetDataFim(d(1, 3, 2024));
    EXPECT_EQ(frame.DataFim(), d(25, 3, 2024));  // nor can it be set before the start

    frame.EditInicio->limpar();
    EXPECT_TRUE(frame.InicioVazio());
    frame.SetDataFim(d(1, 3, 2024));
    EXPECT_EQ(frame.DataFim(), d(1, 3, 2024));  // no minimum without a start
    // The frame writes dates in the default locale, so the expected text is built from that locale
    // too.
    EXPECT_EQ(frame.PeriodoPorExtenso(),
              u" - Até "_s + QLocale().toString(d(1, 3, 2024), QLocale::ShortFormat));
    try {
        // False forbids empty dates, and the start was cleared above, so the error must point to
        // EditInicio.
        frame.Validar(false);
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.component(), frame.EditInicio);
    }
}

TEST(TDateEditNulo, ClearsWithDelete)
{
    TDateEditNulo edit;
    edit.setData(d(1, 2, 2024));
    EXPECT_FALSE(edit.vazio());
    QTest::keyClick(&edit, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(edit.vazio());
    // A cleared edit reports a null date, which a plain QDateEdit cannot hold.
    EXPECT_EQ(edit.data(), QDate());
    EXPECT_EQ(edit.text().trimmed(), QString());
}

// A typed date is the edit's value once, when typing ends, and never the dates it passes through
// digit by digit (nor today, where typing into an empty edit starts).
TEST(TDateEditNulo, TypedDateCountsOnceWhenTypingEnds)
{
    QWidget janela;
    auto* edit = new TDateEditNulo(&janela);
    // With this format eight digits fill day, month and year in that order.
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    // Gives the focus somewhere to go, which is how typing ends in the cases without Return.
    auto* outro = new QLineEdit(&janela);
    outro->move(0, 40);
    QList<QDate> avisos;
    QObject::connect(edit, &TDateEditNulo::dataAlterada, [&] { avisos << edit->data(); });
    janela.show();
    janela.activateWindow();
    // Focus changes reach the edits reliably only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

    struct Caso { QDate inicial; QString digitos; bool comReturn; QDate esperada; };
    const QDate hoje = QDate::currentDate();
    // An esperada that is null means no notice is expected. The third row types today into an
    // empty edit, which must still be reported even though typing starts from today.
    const Caso casos[] = {
        {QDate(), u"05012027"_s, true, d(5, 1, 2027)},
        {d(18, 12, 2026), u"10112026"_s, false, d(10, 11, 2026)},
        {QDate(), hoje.toString(u"ddMMyyyy"_s), false, hoje},
        {d(18, 12, 2026), u"18122026"_s, false, QDate()},  // the same date: nothing to tell
    };
    for (const Caso& c : casos) {
        outro->setFocus();
        edit->setData(c.inicial);
        // Drops any notice caused by setData, so that only typing is counted.
        avisos.clear();
        edit->setFocus();
        // Starts at the day, so the first two digits replace it and not another section.
        if (!edit->vazio())
            edit->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(edit, c.digitos);
        // Typing 10112026 over 18/12/2026 passes through 10/12/2026 and then 10/11/2026, both
        // valid dates, and neither may be announced yet.
        EXPECT_TRUE(avisos.isEmpty()) << c.digitos.toStdString() << " while typing: " << avisos.size();
        if (c.comReturn)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            outro->setFocus();
        if (c.esperada.isNull()) {
            EXPECT_TRUE(avisos.isEmpty()) << c.digitos.toStdString();
            continue;
        }
        // Must stop the test here, because front() on an empty list is undefined.
        ASSERT_EQ(avisos.size(), 1) << c.digitos.toStdString();
        EXPECT_EQ(avisos.front(), c.esperada) << c.digitos.toStdString();
        EXPECT_EQ(edit->data(), c.esperada);
    }

    // Confirmed without leaving the edit (a save by shortcut), today typed into an empty edit.
    outro->setFocus();
    edit->limpar();
    avisos.clear();
    edit->setFocus();
    QTest::keyClicks(edit, hoje.toString(u"ddMMyyyy"_s));
    // Ends the typing as Return or a loss of focus would, while the focus stays in the edit.
    edit->confirmar();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos.front(), hoje);
}

TEST(TConfiguradorEdit, DatesEditWithFourDigitYears)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);   // "M/d/yy"
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);      // "dd/MM/yyyy"
    // The test needs a locale whose short format has a two-digit year, otherwise the last step
    // would have nothing to widen.
    ASSERT_FALSE(us.dateFormat(QLocale::ShortFormat).contains(u"yyyy"_s));
    QDateEdit edit;
    edit.setDisplayFormat(u"dd.MM.yy"_s);
    // Without the option the format stays. With it, the Brazilian locale changes nothing either,
    // since its short format already has four digits; only the American one replaces it, turning
    // "M/d/yy" into "M/d/yyyy".
    TConfiguradorEdit::Data(&edit, {}, us);
    EXPECT_EQ(edit.displayFormat(), u"dd.MM.yy"_s);
    TConfiguradorEdit::Data(&edit, oeAnoComQuatroDigitosAoEditar, br);
    EXPECT_EQ(edit.displayFormat(), u"dd.MM.yy"_s);
    TConfiguradorEdit::Data(&edit, oeAnoComQuatroDigitosAoEditar, us);
    EXPECT_EQ(edit.displayFormat(), us.dateFormat(QLocale::ShortFormat).replace(u"yy"_s, u"yyyy"_s));
    EXPECT_TRUE(edit.displayFormat().contains(u"yyyy"_s));
}

} // namespace
