#pragma once

#include "platform/Currency.h"

#include <QFlags>

class TDmFinanceiro;

// What issuing a boleto writes on the current entry of the finance module besides the boleto's
// own data: the billing fee, the issued flag, and the apply to the server.
class TFinanceiroBoleto
{
public:
    enum TOpcao { oeCobrarTaxaBoleto = 0x1, oeEmitir = 0x2, oeApplyUpdates = 0x4 };
    Q_DECLARE_FLAGS(TOpcoes, TOpcao)

    // The entry's final value (in its currency) with the fee (in reais) at the boleto's rate, at
    // four decimals, ties to even. An empty or zero rate is refused, never divided by.
    static Currency ValorFinalComTaxa(Currency ValorFinal, Currency Taxa, double Cambio);
    static void ConfigurarBoleto(TDmFinanceiro& Financeiro, Currency TaxaBoleto, TOpcoes Opcoes);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFinanceiroBoleto::TOpcoes)
