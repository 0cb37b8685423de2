// Typing dates as a clerk does: digits left to right over the mask, the whole date selected when
// the edit takes the focus, Tab to the next control, the empty date's calendar on today.
#include "forms/ui/DateEditNulo.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TJanelaDatas
{
    TJanelaDatas()
    {
        auto* l = new QVBoxLayout(&janela);
        for (TDateEditNulo** e : {&primeira, &segunda}) {
            *e = new TDateEditNulo(&janela);
            (*e)->setDisplayFormat(u"dd/MM/yyyy"_s);
            (*e)->setCalendarPopup(true);
            l->addWidget(*e);
        }
        janela.show();
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }
    // Focus as Tab gives it, then the keys one by one to whoever holds the focus.
    static void digitar(TDateEditNulo* e, const QString& texto)
    {
        e->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (const QChar c : texto)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    QWidget janela;
    TDateEditNulo* primeira = nullptr;
    TDateEditNulo* segunda = nullptr;
};

} // namespace

TEST(DateEditNulo, DigitsGoLeftToRightOverTheMask)
{
    struct Caso
    {
        const char* nome;
        QDate antes;
        QString digitos;
        QDate depois;
    };
    const QDate hoje = QDate::currentDate();
    const Caso casos[] = {
        {"empty", QDate(), u"10012027"_s, QDate(2027, 1, 10)},
        {"over a filled date", QDate(2026, 5, 20), u"11022027"_s, QDate(2027, 2, 11)},
        {"only the day over a filled date", QDate(2026, 5, 20), u"03"_s, QDate(2026, 5, 3)},
        {"only the day when empty", QDate(), u"07"_s, QDate(hoje.year(), hoje.month(), 7)},
        {"a day the month waits for", QDate(2027, 2, 10), u"31032027"_s, QDate(2027, 3, 31)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TJanelaDatas j;
        j.primeira->setData(c.antes);
        TJanelaDatas::digitar(j.primeira, c.digitos);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(j.primeira->data(), c.depois);
        // Tab left the date for the next control.
        EXPECT_TRUE(j.segunda->hasFocus());
    }
}

TEST(DateEditNulo, TheFocusSelectsTheWholeDateAndTheEmptyCalendarOpensOnToday)
{
    TJanelaDatas j;
    j.primeira->setData(QDate(2026, 5, 20));
    j.primeira->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    auto* linha = j.primeira->findChild<QLineEdit*>();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->selectedText(), linha->text());

    ASSERT_TRUE(j.segunda->vazio());
    QTest::mouseClick(j.segunda, Qt::LeftButton, {}, QPoint(j.segunda->width() - 5, j.segunda->height() / 2));
    QApplication::processEvents();
    ASSERT_NE(j.segunda->calendarWidget(), nullptr);
    EXPECT_EQ(j.segunda->calendarWidget()->selectedDate(), QDate::currentDate());
    EXPECT_EQ(j.segunda->calendarWidget()->yearShown(), QDate::currentDate().year());
    // Looking at the calendar picks nothing.
    EXPECT_TRUE(j.segunda->vazio());
}
