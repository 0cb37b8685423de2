#pragma once

#include "forms/DecimalFixo.h"
#include "platform/Currency.h"

#include <QString>

// The display formats of amounts and exchange rates without a currency symbol, as the finance
// screens show them (money two places, rates six), and the text of a value in them.
class TMoedaHelper
{
public:
    TMoedaHelper() = delete;

    static QString FormatoMoedaSemSimbolo() { return QStringLiteral(",0.00;-,0.00"); }
    static QString FormatoCambioSemSimbolo() { return QStringLiteral(",0.000000;-,0.000000"); }

    static QString FormatarMoedaSemSimbolo(Currency Valor);
    static QString FormatarCambioSemSimbolo(const TDecimalFixo& Valor);
};
