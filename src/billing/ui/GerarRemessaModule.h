#pragma once

#include "shell/EntityModule.h"

// "Gerar Remessa" of "&Financeiro": the remittance list over the finance entries, whose rows open
// in the finance entry editor.
class TGerarRemessaModule : public TEntityModule
{
public:
    TGerarRemessaModule();

    // The catalogue makes this module for "TGerarRemessaModule" once registered.
    static void Registrar();
};
