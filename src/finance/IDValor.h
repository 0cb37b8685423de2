#pragma once

#include "platform/Currency.h"

#include <QString>

// One selected invoice item: its id, value and conference mark.
struct TIDValor
{
    QString ID;
    Currency Valor;
    bool Conferido = false;

    static TIDValor Create(const QString& ID, bool Conferido, Currency Valor) { return {ID, Valor, Conferido}; }
};
