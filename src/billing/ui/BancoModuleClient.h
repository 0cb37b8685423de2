#pragma once

#include "shell/EntityModule.h"

// "Bancos" of "&Cadastros": the bank register, its list and the bank editor TFormBancoMan.
class TBancoModule : public TEntityModule
{
public:
    TBancoModule();

    // The catalogue makes this module for "TBancoModule" once registered (start-up, before login).
    static void Registrar();
};
