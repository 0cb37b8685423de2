#pragma once

#include "shell/EntityModule.h"

// "C&idades" of "&Cadastros": the city register, its list and the city editor TFormCidadeMan.
class TCidadeModule : public TEntityModule
{
public:
    TCidadeModule();

    // The catalogue makes this module for "TCidadeModule" once registered (start-up, before login).
    static void Registrar();
};
