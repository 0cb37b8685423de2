#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

enum class TPeriodicidade { pSemanal, pQuinzenal, pMensal, pBimestral, pTrimestral, pSemestral, pAnual };

// Date rules of the business. Business days are Monday to Friday; holidays are not considered.
struct TDateUtilsZinvo
{
    // DataInicial moved by N periods; a day beyond the target month's end becomes its last day.
    // An unknown periodicity raises Exception "Periodicidade inválida.".
    static QDate GerarDataPeriodo(TPeriodicidade periodicidade, int n, const QDate& dataInicial);
    // data when it is Monday to Friday, else the following Monday.
    static QDate ProximoDiaUtil(const QDate& data);
    // dias business days after data; dias <= 0 gives data unchanged, also on a weekend.
    static QDate IncrementarDiasUteis(int dias, const QDate& data);
    // The local date, as QDate::currentDate; the local zone is read again only when the day it
    // gave has passed (a record's calculated age asks it at every field written).
    static QDate Hoje();
    // Whole years from data to hoje.
    static int Idade(const QDate& data, const QDate& hoje = Hoje());
    // True and the date-time of v, or false when v does not convert.
    static bool TryVarToDateTime(const QVariant& v, QDateTime& value);
};

// "Zero" dates and date-times are the invalid (null) ones.
QDate ValueOrDefault(const QDate& value, const QDate& defaultValue);
QDateTime ValueOrDefault(const QDateTime& value, const QDateTime& defaultValue);
QDateTime ValueOrToday(const QDateTime& value);
// "yyyy-MM-dd".
QString ToDataISO(const QDate& value);
QString ToDataISO(const QDateTime& value);
// ISO 8601 with milliseconds and "Z": the value's fields taken as UTC, without conversion
// (1 March 2024 00:00 -> "2024-03-01T00:00:00.000Z").
QString ToISO8601(const QDateTime& value);
