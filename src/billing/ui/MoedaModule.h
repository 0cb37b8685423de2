#pragma once

#include "shell/EntityModule.h"

// "Moedas" of "&Cadastros": the currency register, its list and the editor TFormMoedaMan.
class TMoedaModule : public TEntityModule
{
public:
    TMoedaModule();

    // The catalogue makes this module for "TMoedaModule" once registered (start-up, before login).
    static void Registrar();
};
