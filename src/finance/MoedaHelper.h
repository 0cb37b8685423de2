#pragma once

#include "forms/DecimalFixo.h"
#include "platform/Currency.h"

#include <QString>

#include <vector>

class TDataSet;
class TField;

// The display formats of amounts and exchange rates without a currency symbol, as the finance
// screens show them (money two places, rates six), and the text of a value in them.
class TMoedaHelper
{
public:
    TMoedaHelper() = delete;

    static QString FormatoMoedaSemSimbolo() { return QStringLiteral(",0.00;-,0.00"); }
    static QString FormatoCambioSemSimbolo() { return QStringLiteral(",0.000000;-,0.000000"); }
    static QString FormatoMoeda() { return QStringLiteral("R$ ,0.00;-R$ ,0.00"); }

    // Money fields shown without the currency symbol, whatever format they had.
    static void ConfigurarFormatoMoedaSemSimbolo(const std::vector<TField*>& Campos);
    // Every money field of the dataset that has no format of its own.
    static void ConfigurarFormatoMoedaSemSimbolo(TDataSet& DataSet);
    // Exchange rates: six places.
    static void ConfigurarFormatoCambioSemSimbolo(const std::vector<TField*>& Campos);
    // Every money field of the dataset back to the standard money display, with the symbol.
    static void ConfigurarFormatoMoeda(TDataSet& DataSet);

    static QString FormatarMoedaSemSimbolo(Currency Valor);
    static QString FormatarCambioSemSimbolo(const TDecimalFixo& Valor);
};
