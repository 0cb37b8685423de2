#pragma once

#include "finance/FaturaAlteracaoItens.h"
#include "finance/FaturaNavegacao.h"

// What the entry editor holds for an invoice: its navigation and its item changes, tied so that
// after every change the API took the invoice is read again and its neighbours asked anew.
class TControleFatura
{
public:
    explicit TControleFatura(TDmFinanceiro& Financeiro);

    TFaturaNavegacao& Navegacao() { return FNavegacao; }
    TFaturaAlteracaoItens& AlteracaoItens() { return FAlteracaoItens; }

private:
    TFaturaNavegacao FNavegacao;
    TFaturaAlteracaoItens FAlteracaoItens;
};
