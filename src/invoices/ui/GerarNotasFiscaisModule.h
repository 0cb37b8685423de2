#pragma once

#include "shell/VisualModule.h"

// "Gerar Notas Fiscais" of "&Financeiro" (TFormGerarNotasFiscaisCon).
class TGerarNotasFiscaisModule : public TVisualModule
{
public:
    TGerarNotasFiscaisModule();

    static void Registrar();
};
