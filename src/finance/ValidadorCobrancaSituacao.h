#pragma once

#include "finance/CobrancaConsts.h"

// What the billing state of an entry's boleto allows.
class TValidadorCobrancaSituacao
{
public:
    // Whether the entry's billing account may still change: never once a boleto was issued;
    // before that, only while nothing is under way at the bank.
    static bool PermitirAlterarConta(TCobrancaSituacao Situacao, bool Emitido);
    // A boleto is issued only without registration or once registered; any other state refuses.
    static void ValidarEmissao(TCobrancaSituacao Situacao);
};
