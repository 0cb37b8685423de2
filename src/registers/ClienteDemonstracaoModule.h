#pragma once

#include "shell/EntityModule.h"

// "Clientes (demonstração)" in the registers menu: the customers of the local server's
// demonstration data as a register list (new, edit, delete, merge of duplicates). Offered only
// when the environment asks for it (ZINVO_CADASTROS_DEMONSTRACAO=1, set by scripts/run for its
// local server); a deployment's server has no such provider.
class TClienteDemonstracaoModule : public TEntityModule
{
public:
    static constexpr const char* ModuleID = "{A3E9C1D4-7B25-4F08-9E6A-2C4D8B1F3E57}";

    TClienteDemonstracaoModule();

    // Adds the module after login when the environment asks for it.
    static void Registrar();
    static bool Ativo();
};
