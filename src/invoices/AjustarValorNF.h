#pragma once

#include "platform/Currency.h"

#include <QStringList>

class TDmNotaFiscal;

// Raises or lowers the item values of the listed invoices by a percentage, to the cent, and
// saves them; 0 changes nothing.
class TAjustarValorNF
{
public:
    TAjustarValorNF() = delete;

    static void Executar(TDmNotaFiscal& NF, const QStringList& NFs, Currency Valor);
    // The item value after the adjustment.
    static Currency Ajustar(Currency ValorItem, Currency Percentual);
};
