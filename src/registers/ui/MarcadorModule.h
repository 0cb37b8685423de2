#pragma once

#include "shell/EntityModule.h"

// "Marcadores" of "&Cadastros", kept out of the menu (the person screens open it): the tag
// register in the list TFormMarcadorCon, edited in the generated editor.
class TMarcadorModule : public TEntityModule
{
public:
    TMarcadorModule();

    // The catalogue makes this module for "TMarcadorModule" once registered (start-up, before login).
    static void Registrar();
};
