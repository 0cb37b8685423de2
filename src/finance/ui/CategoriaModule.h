#pragma once

#include "shell/EntityModule.h"

// "&Categorias" of "&Cadastros": the chart of finance categories (TFormCategoriaFinanceiroCon).
class TCategoriaModule : public TEntityModule
{
public:
    TCategoriaModule();

    static void Registrar();
};
