#pragma once

#include "shell/EntityModule.h"

// "Informações das Formas de Pagamento" of "&Cadastros", out of the menu: the payment forms of
// other means reach it from their lookup of ready-made instructions.
class TFormaPagamentoGenericaModule : public TEntityModule
{
public:
    TFormaPagamentoGenericaModule();

    static void Registrar();
};
