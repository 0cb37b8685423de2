/*
 * Computes due dates, business days and ages, and converts dates to and from variants and ISO
 * text. IncrementarDiasUteis steps through ProximoDiaUtil, and Idade uses Hoje as its default
 * reference day. The only state kept is Hoje's cached date, one per thread, so no lock is needed.
 */
#include "data/DateUtilsZinvo.h"

#include "platform/Exception.h"

using namespace Qt::StringLiterals;

QDate TDateUtilsZinvo::GerarDataPeriodo(TPeriodicidade periodicidade, int n, const QDate& dataInicial)
{
    // The move is made in one step from dataInicial, so clamping does not build up: monthly from
    // 31 January 2024, n = 1 gives 29 February and n = 2 gives 31 March. Chaining single months
    // would give 29 March.
    switch (periodicidade) {
    case TPeriodicidade::pSemanal: return dataInicial.addDays(7LL * n);
    case TPeriodicidade::pQuinzenal: return dataInicial.addDays(14LL * n);
    // QDate::addMonths clamps to the last day of a shorter month.
    case TPeriodicidade::pMensal: return dataInicial.addMonths(n);
    case TPeriodicidade::pBimestral: return dataInicial.addMonths(2 * n);
    case TPeriodicidade::pTrimestral: return dataInicial.addMonths(3 * n);
    case TPeriodicidade::pSemestral: return dataInicial.addMonths(6 * n);
    case TPeriodicidade::pAnual: return dataInicial.addMonths(12 * n);
    }
    throw Exception(u"Periodicidade inválida."_s);
}

QDate TDateUtilsZinvo::ProximoDiaUtil(const QDate& data)
{
    const int dow = data.dayOfWeek();
    // Saturday is day 6 and moves 2 days, Sunday is 7 and moves 1. An invalid date has day 0 and
    // comes back unchanged.
    return dow >= Qt::Saturday ? data.addDays(8 - dow) : data;
}

QDate TDateUtilsZinvo::IncrementarDiasUteis(int dias, const QDate& data)
{
    QDate result = data;
    // Each step lands on a business day: from a Friday, 2 gives Monday, then Tuesday. From a
    // Saturday, 1 gives Monday.
    for (int i = 0; i < dias; ++i)
        result = ProximoDiaUtil(result.addDays(1));
    return result;
}

QDate TDateUtilsZinvo::Hoje()
{
    thread_local QDate hoje;
    thread_local qint64 ate = 0;
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (!hoje.isValid() || agora >= ate) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(agora);
        hoje = local.date();
        // The cached date expires at the first instant of the next local day.
        ate = QDateTime(hoje.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
        // Keeps the expiry ahead of now when that midnight does not fall later, so the date is
        // then held for a single millisecond.
        if (ate <= agora)
            ate = agora + 1;
    }
    return hoje;
}

int TDateUtilsZinvo::Idade(const QDate& data, const QDate& hoje)
{
    int anos = hoje.year() - data.year();
    // The birthday has not come yet this year: born 10 June 1990, on 9 June 2024 the 34 becomes
    // 33. Someone born on 29 February turns a year older on 1 March in common years.
    if (hoje.month() < data.month() || (hoje.month() == data.month() && hoje.day() < data.day()))
        --anos;
    return anos;
}

bool TDateUtilsZinvo::TryVarToDateTime(const QVariant& v, QDateTime& value)
{
    if (!v.isValid() || v.isNull())
        return false;
    QDateTime dt;
    switch (v.typeId()) {
    case QMetaType::QDateTime: dt = v.toDateTime(); break;
    case QMetaType::QDate: dt = v.toDate().startOfDay(); break;
    case QMetaType::QString:
        // ISO is tried first, then day-first with time, then day-first alone, which gives the
        // start of that day. A failed parse leaves dt invalid, so the next format gets its turn.
        dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), u"dd/MM/yyyy HH:mm:ss"_s);
        if (!dt.isValid())
            dt = QDate::fromString(v.toString(), u"dd/MM/yyyy"_s).startOfDay();
        break;
    default:
        if (v.canConvert<QDateTime>())
            dt = v.toDateTime();
        break;
    }
    // On failure value is left untouched.
    if (!dt.isValid())
        return false;
    value = dt;
    return true;
}

QDate ValueOrDefault(const QDate& value, const QDate& defaultValue)
{
    return value.isValid() ? value : defaultValue;
}

QDateTime ValueOrDefault(const QDateTime& value, const QDateTime& defaultValue)
{
    return value.isValid() ? value : defaultValue;
}

QDateTime ValueOrToday(const QDateTime& value)
{
    return value.isValid() ? value : QDate::currentDate().startOfDay();
}

QString ToDataISO(const QDate& value)
{
    return value.toString(u"yyyy-MM-dd"_s);
}

QString ToDataISO(const QDateTime& value)
{
    return ToDataISO(value.date());
}

QString ToISO8601(const QDateTime& value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC).toString(Qt::ISODateWithMs);
}
