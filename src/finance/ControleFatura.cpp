/*
 * Builds navigation and item changes over one finance module, and reloads the invoice before
 * asking for its directions.
 */
#include "finance/ControleFatura.h"

#include "finance/FinanceiroDataClient.h"

TControleFatura::TControleFatura(TDmFinanceiro& Financeiro)
    : FNavegacao(Financeiro), FAlteracaoItens(*Financeiro.FaturaItem())
{
    FAlteracaoItens.OnAposAtualizarMoverItem = [this] {
        FNavegacao.RecarregarFaturaAtual();
        FNavegacao.DefinirDirecoesDisponiveis();
    };
}
