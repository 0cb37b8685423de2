#pragma once

#include <QDate>

class QComboBox;

// The fixed lists of the card combos: expiry month and year, instalments.
class TCartaoCreditoDXUtils
{
public:
    TCartaoCreditoDXUtils() = delete;

    // "01" … "12".
    static void PreencherComboMesVencimento(QComboBox* Combo);
    // The year of Hoje and the 19 following (20 items).
    static void PreencherComboAnoVencimento(QComboBox* Combo, const QDate& Hoje = QDate::currentDate());
    // "01" … Maximo, two digits.
    static void PreencherComboParcelas(QComboBox* Combo, int Maximo);
};
