/*
 * Applies the rules of a date period whose ends may be empty: its length, its text, its validation
 * and the way the end follows the start. The length methods go through DiaJuliano, which gives an
 * empty date a day number of its own, while the text and the checks test for emptiness first.
 */
#include "forms/Periodo.h"

#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

qint64 TPeriodo::DiaJuliano(const QDate& data)
{
    static const qint64 semData = QDate(1899, 12, 30).toJulianDay() - 700000;
    return data.isNull() ? semData : data.toJulianDay();
}

int TPeriodo::Intervalo() const
{
    // The same day on both sides gives 1, and so do two empty sides.
    return int(std::abs(DiaJuliano(fim) - DiaJuliano(inicio)) + 1);
}

// A distance of 365 days gives 1460, just under 1461, while 366 gives 1464.
bool TPeriodo::ExcedeUmAno() const
{
    // Whole days against 365.25 days, in quarters of a day to stay in integers.
    return std::abs(DiaJuliano(fim) - DiaJuliano(inicio)) * 4 >= 1461;
}

QString TPeriodo::PeriodoPorExtenso(const QLocale& locale) const
{
    const auto texto = [&](const QDate& d) { return locale.toString(d, QLocale::ShortFormat); };
    if (InicioVazio() && FimVazio())
        return {};
    if (InicioVazio())
        return u" - Até "_s + texto(fim);
    if (FimVazio())
        return u" - A partir de "_s + texto(inicio);
    return u" - "_s + texto(inicio) + u" a "_s + texto(fim);
}

void TPeriodo::Validar(bool permitirVazios, QObject* editInicio, QObject* editFim) const
{
    if (!permitirVazios) {
        if (InicioVazio())
            throw EValidationError(u"Data inválida."_s, editInicio);
        if (FimVazio())
            throw EValidationError(u"Data inválida."_s, editFim);
    }
    // An open side has nothing to compare with, so the order is checked only when both dates
    // exist.
    if (!InicioVazio() && !FimVazio() && fim < inicio)
        throw EValidationError(u"Data fim precisa ser maior ou igual a data início."_s, editFim);
    if (dataLimite.isNull())
        return;
    if (!InicioVazio() && inicio > dataLimite)
        throw EValidationError(u"Data %1 fora do limite permitido."_s.arg(u"inicial"_s), editInicio);
    if (!FimVazio() && fim > dataLimite)
        throw EValidationError(u"Data %1 fora do limite permitido."_s.arg(u"final"_s), editFim);
}

bool TPeriodo::DefinirInicio(const QDate& data)
{
    inicio = data;
    // Clearing the start leaves the end alone. With an end of 10/03, a start of 15/03 moves the
    // end to 15/03, while a start of 05/03 does not touch it.
    if (!inicio.isNull() && (fim.isNull() || fim < inicio)) {
        fim = inicio;
        return true;
    }
    return false;
}
