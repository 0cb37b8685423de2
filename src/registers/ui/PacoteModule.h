#pragma once

#include "shell/EntityModule.h"

// "&Pacotes": the tour packages (data module "TDmPacote" of the sales, found by its registered
// class name), not in the menu; its list is docked in the package product form.
class TPacoteModule : public TEntityModule
{
public:
    static constexpr const char* ModuleIDPacote = "{E7FEAF75-306B-4B83-B409-8BC119DE2D70}";
    static constexpr const char* ClasseDataModule = "TDmPacote";

    explicit TPacoteModule(const QMetaObject* DataModule);

    // Builds the module of the catalogue entry "TPacoteModule" once the sales register the
    // packages' data module; until then the entry stays unavailable.
    static void Registrar();
};
