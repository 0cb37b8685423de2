#pragma once

#include <QVariant>
#include <QtGlobal>
#include <utility>

// Document numbers with a check digit after "-" ("100-1", "12-10"): compared by number, then
// by digit, so that 100-1 comes after 99-9 and 12-3 before 12-10. Fields with Tag 25 sort so.
class TComparadorNumeroComDigito
{
public:
    TComparadorNumeroComDigito() = delete;

    // -1, 0 or 1.
    static int Comparar(const QVariant& ValorA, const QVariant& ValorB);
    // The number and the digit of a value's text; a part that is no number reads as 0.
    static std::pair<qint64, qint64> Partes(const QVariant& Valor);
};
