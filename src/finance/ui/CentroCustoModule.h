#pragma once

#include "shell/EntityModule.h"

// "Centros de Custo" of "&Cadastros": the cost centres on the generic registry list.
class TCentroCustoModule : public TEntityModule
{
public:
    TCentroCustoModule();

    static void Registrar();
};
