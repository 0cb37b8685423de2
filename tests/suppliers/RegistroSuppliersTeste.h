#pragma once

#include "data/ParamManager.h"
#include "imports/RegistrarImports.h"
#include "imports/ui/RegistrarTelasImportacao.h"
#include "suppliers/RegistrarSuppliers.h"
#include "suppliers/ui/RegistrarTelasSuppliers.h"

// What the program registers at start-up for an import from a built-in supplier: the import
// framework and its screens, the suppliers and theirs (their settings kept off the server).
inline void registrarImportacaoSuppliers()
{
    RegistrarImports();
    RegistrarTelasImportacao();
    TParamManager semServidor;
    RegistrarSuppliers(semServidor);
    RegistrarTelasSuppliers();
}
