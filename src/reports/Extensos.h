#pragma once

#include "platform/Currency.h"

#include <QChar>
#include <QString>

// The amount of money in Brazilian Portuguese words, upper case, with the currency words of the
// real: "DOIS MIL E QUINHENTOS REAIS", "UM MILHÃO DE REAIS", "CINQUENTA CENTAVOS", "ZERO". The
// cents are the amount rounded to two decimals (half away from zero); a negative amount is
// spelled as its absolute value. Amounts of a trillion or more begin with their trillions.
QString Extenso(Currency Valor);

// The words of one group of three digits ('1', '2', '1' → "CENTO E VINTE E UM"); "000" gives
// an empty text.
QString ExtensoCentena(QChar C, QChar D, QChar U);
