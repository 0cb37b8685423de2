#pragma once

#include "platform/Currency.h"

#include <QString>

class TDmFaturaItemClient;

// Keeps on an invoice only as many of its items as an amount covers: items of the other sign
// offset the amount and stay, the item that crosses it is cut and its rest is appended as a free
// copy, the items beyond it leave the invoice. Every change stays in the item dataset's change
// log; the caller saves them. An amount of zero has no sign: DebitoSeZero tells which side it is
// on (a payable invoice's items are negative), so nothing paid frees that side's items too.
class TRateioItensFatura
{
public:
    static void Ratear(TDmFaturaItemClient& Itens, Currency Valor, bool DebitoSeZero = false);

private:
    TRateioItensFatura(TDmFaturaItemClient& Itens, Currency Valor, bool DebitoSeZero);
    void executar();

    TDmFaturaItemClient& FItens;
    Currency FValor;
    Currency FSoma;
    Currency FSaldo;
    QString FItenClonarID;
    bool FDebito = false;
};
