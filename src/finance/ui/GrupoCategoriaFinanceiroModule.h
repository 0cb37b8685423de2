#pragma once

#include "shell/EntityModule.h"

// "Grupo de Categorias": the category groups on the generic registry list, opened from the
// category editor's group lookup; not in the menu.
class TGrupoCategoriaFinanceiroModule : public TEntityModule
{
public:
    TGrupoCategoriaFinanceiroModule();

    static void Registrar();
};
