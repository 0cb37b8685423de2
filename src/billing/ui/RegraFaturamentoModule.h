#pragma once

#include "shell/EntityModule.h"

// "&Regras de Faturamento" of "&Cadastros": the person-rule records (TFormRegraFaturamentoCon)
// and their editor with the rules of one person (TFormRegraFaturamentoPessoaMan).
class TRegraFaturamentoModule : public TEntityModule
{
public:
    TRegraFaturamentoModule();

    static void Registrar();
};
