#pragma once

#include "shell/EntityModule.h"

// "Regras da &Nota Fiscal" of "&Cadastros": the service-invoice rules (TFormRegraNotaFiscalCon,
// TFormRegraNotaFiscalMan); the generation screen opens a rule through it.
class TRegraNotaFiscalModule : public TEntityModule
{
public:
    TRegraNotaFiscalModule();

    static void Registrar();
};
