// Typing times as a clerk does: digits left to right over "HH:mm" wherever the click landed, the
// whole time selected when the edit takes the focus, Tab to the next control.
#include "forms/ui/HoraEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TJanelaHoras
{
    TJanelaHoras()
    {
        auto* l = new QVBoxLayout(&janela);
        for (THoraEdit** e : {&primeira, &segunda}) {
            *e = new THoraEdit(&janela);
            l->addWidget(*e);
        }
        janela.show();
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }
    QWidget janela;
    THoraEdit* primeira = nullptr;
    THoraEdit* segunda = nullptr;
};

} // namespace

TEST(HoraEdit, DigitsGoLeftToRightWhereverTheClickLanded)
{
    struct Caso
    {
        const char* nome;
        QTime antes;
        bool clique; // on the minutes, else the focus by Tab
        QString digitos;
        QTime depois;
    };
    const Caso casos[] = {
        {"by Tab over midnight", QTime(0, 0), false, u"0930"_s, QTime(9, 30)},
        {"a click on the minutes", QTime(8, 15), true, u"1745"_s, QTime(17, 45)},
        {"only the hours", QTime(8, 15), true, u"07"_s, QTime(7, 15)},
        {"an hour the minutes wait for", QTime(8, 15), false, u"2359"_s, QTime(23, 59)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TJanelaHoras j;
        j.primeira->setTime(c.antes);
        if (c.clique) {
            QTest::mouseClick(j.primeira, Qt::LeftButton, {}, QPoint(j.primeira->width() / 2, j.primeira->height() / 2));
        } else {
            j.primeira->setFocus(Qt::TabFocusReason);
        }
        QApplication::processEvents();
        for (const QChar d : c.digitos)
            QTest::keyClicks(QApplication::focusWidget(), QString(d));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(j.primeira->time(), c.depois);
        // Tab left the time for the next control.
        EXPECT_TRUE(j.segunda->hasFocus());
    }
}

TEST(HoraEdit, TheFocusSelectsTheWholeTime)
{
    TJanelaHoras j;
    j.primeira->setTime(QTime(14, 5));
    j.primeira->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    auto* linha = j.primeira->findChild<QLineEdit*>();
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->selectedText(), u"14:05"_s);
}
