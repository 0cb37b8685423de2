/*
 * Checks the date helpers against fixed calendar dates: adding periods, skipping weekends,
 * counting age, and converting to and from variants and ISO text. Rule-heavy helpers are driven by
 * tables of input and expected date, and the rest by direct calls. Apart from the checks on
 * today's date, results don't depend on the day of the run.
 */
#include "data/DateUtilsZinvo.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DateUtilsZinvo, GerarDataPeriodo)
{
    using P = TPeriodicidade;
    // Month-based periods keep the day of the month and fall back to the last day when the target
    // month is shorter. Two quarters from 31 May are six months, giving 31 November, which becomes
    // 30 November. A negative n counts backwards by the same rule, so 31 March minus one month is
    // 29 February 2024.
    const struct
    {
        P periodicidade;
        int n;
        QDate inicio;
        QDate esperado;
    } cases[] = {
        {P::pSemanal, 2, QDate(2024, 1, 1), QDate(2024, 1, 15)},
        {P::pQuinzenal, 1, QDate(2024, 1, 20), QDate(2024, 2, 3)},
        {P::pMensal, 1, QDate(2024, 1, 31), QDate(2024, 2, 29)}, // leap year: last day
        {P::pMensal, 1, QDate(2023, 1, 31), QDate(2023, 2, 28)},
        {P::pMensal, 0, QDate(2023, 1, 31), QDate(2023, 1, 31)},
        {P::pBimestral, 1, QDate(2024, 12, 31), QDate(2025, 2, 28)},
        {P::pTrimestral, 2, QDate(2024, 5, 31), QDate(2024, 11, 30)},
        {P::pSemestral, 1, QDate(2024, 8, 31), QDate(2025, 2, 28)},
        {P::pAnual, 1, QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {P::pMensal, -1, QDate(2024, 3, 31), QDate(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TDateUtilsZinvo::GerarDataPeriodo(c.periodicidade, c.n, c.inicio), c.esperado)
            << int(c.periodicidade) << " n=" << c.n << " " << c.inicio.toString(Qt::ISODate).toStdString();
    }
    // The cast makes a value outside the enumeration. The exception is caught by hand because the
    // message text is compared too, and FAIL ends the test if nothing was thrown.
    try {
        TDateUtilsZinvo::GerarDataPeriodo(static_cast<TPeriodicidade>(99), 1, QDate(2024, 1, 1));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Periodicidade inválida."_s);
    }
}

TEST(DateUtilsZinvo, BusinessDays)
{
    const QDate fri(2024, 3, 1), sat(2024, 3, 2), sun(2024, 3, 3), mon(2024, 3, 4);
    EXPECT_EQ(TDateUtilsZinvo::ProximoDiaUtil(sat), mon);
    EXPECT_EQ(TDateUtilsZinvo::ProximoDiaUtil(sun), mon);
    EXPECT_EQ(TDateUtilsZinvo::ProximoDiaUtil(fri), fri);

    // Only Monday to Friday are counted, and the start day itself is not. Six days from Friday 1
    // March run over 4 to 8 March (five) and end on Monday 11 March. A zero or negative count
    // returns the date as given.
    const struct
    {
        int dias;
        QDate data;
        QDate esperado;
    } cases[] = {
        {1, fri, mon},
        {1, sat, mon},
        {5, mon, QDate(2024, 3, 11)},
        {6, fri, QDate(2024, 3, 11)},
        {0, sat, sat}, // no days: unchanged even on a weekend
        {-3, sun, sun},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDateUtilsZinvo::IncrementarDiasUteis(c.dias, c.data), c.esperado) << c.dias;
}

TEST(DateUtilsZinvo, Idade)
{
    const QDate nascimento(1990, 6, 15);
    EXPECT_EQ(TDateUtilsZinvo::Idade(nascimento, QDate(2024, 6, 15)), 34);
    EXPECT_EQ(TDateUtilsZinvo::Idade(nascimento, QDate(2024, 6, 14)), 33);
    // The day number 31 is past 15, but May is before June, so month and day must be compared
    // together.
    EXPECT_EQ(TDateUtilsZinvo::Idade(nascimento, QDate(2024, 5, 31)), 33);
    // born on 29 February: the birthday counts from 1 March in other years
    EXPECT_EQ(TDateUtilsZinvo::Idade(QDate(2000, 2, 29), QDate(2023, 2, 28)), 22);
    EXPECT_EQ(TDateUtilsZinvo::Idade(QDate(2000, 2, 29), QDate(2023, 3, 1)), 23);
}

// The kept date is the local one, asked again and again (unless the day turns meanwhile).
TEST(DateUtilsZinvo, Hoje)
{
    // The clock is read on both sides of the call, so a midnight between the readings still leaves
    // one of them equal to the result.
    for (int i = 0; i < 3; ++i) {
        const QDate antes = QDate::currentDate();
        const QDate hoje = TDateUtilsZinvo::Hoje();
        const QDate depois = QDate::currentDate();
        EXPECT_TRUE(hoje == antes || hoje == depois) << hoje.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(TDateUtilsZinvo::Idade(TDateUtilsZinvo::Hoje().addYears(-30)), 30);
}

TEST(DateUtilsZinvo, TryVarToDateTime)
{
    QDateTime out;
    EXPECT_TRUE(TDateUtilsZinvo::TryVarToDateTime(QVariant(QDate(2024, 3, 1)), out));
    EXPECT_EQ(out, QDate(2024, 3, 1).startOfDay());
    EXPECT_TRUE(TDateUtilsZinvo::TryVarToDateTime(QVariant(u"2024-03-01T10:20:30"_s), out));
    EXPECT_EQ(out.time(), QTime(10, 20, 30));
    EXPECT_TRUE(TDateUtilsZinvo::TryVarToDateTime(QVariant(u"01/03/2024"_s), out));
    EXPECT_EQ(out.date(), QDate(2024, 3, 1));

    // The successful calls above left 1 March in the variable. It is emptied here so that the last
    // check can tell whether a failed call wrote to it.
    out = QDateTime();
    EXPECT_FALSE(TDateUtilsZinvo::TryVarToDateTime(QVariant(u"amanhã"_s), out));
    EXPECT_FALSE(TDateUtilsZinvo::TryVarToDateTime(QVariant(), out));
    // This variant has the date-time type but holds no value, so a check of the type alone would
    // wrongly accept it.
    EXPECT_FALSE(TDateUtilsZinvo::TryVarToDateTime(QVariant(QMetaType(QMetaType::QDateTime)), out));
    EXPECT_FALSE(out.isValid()) << "a failed conversion leaves the output alone";
}

TEST(DateUtilsZinvo, Helpers)
{
    const QDate d(2024, 3, 1);
    EXPECT_EQ(ValueOrDefault(QDate(), d), d);
    EXPECT_EQ(ValueOrDefault(QDate(2020, 1, 1), d), QDate(2020, 1, 1));
    EXPECT_EQ(ValueOrToday(QDateTime()).date(), QDate::currentDate());
    EXPECT_EQ(ToDataISO(QDateTime(d, QTime(23, 59))), u"2024-03-01"_s);
    // the fields are taken as UTC whatever the value's time spec: no shift by the local zone
    EXPECT_EQ(ToISO8601(QDateTime(d, QTime(0, 0), Qt::LocalTime)), u"2024-03-01T00:00:00.000Z"_s);
    // The offset is one hour in seconds. Converting to UTC would give 12:05:07, so the expected
    // 13:05:07 proves that the fields are copied unshifted.
    EXPECT_EQ(ToISO8601(QDateTime(d, QTime(13, 5, 7, 89), Qt::OffsetFromUTC, 3600)),
              u"2024-03-01T13:05:07.089Z"_s);
}
