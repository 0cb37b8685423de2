#pragma once

#include <QDate>

// The latest date the period filters of the finance lists and reports accept.
class TFinanceiroLimiteConsulta
{
public:
    // Today plus 60 months (29 February gives 28 February).
    static QDate DataLimite() { return DataLimite(QDate::currentDate()); }
    static QDate DataLimite(const QDate& Hoje) { return Hoje.addMonths(60); }
};
