#pragma once

#include "finance/FaturaAPIIntf.h"

#include <functional>
#include <set>

class TDmFinanceiro;

enum class TFaturaMovimentacaoDirecao { fdPrevious, fdNext };
using TFaturaMovimentacaoDirecoes = std::set<TFaturaMovimentacaoDirecao>;

// The previous and next invoice of the one the entry module holds (same person, kind, company and
// currency, by due date), as the web API tells them, and loading them into the module.
class TFaturaNavegacao
{
public:
    // Financeiro: the entry module; not owned.
    explicit TFaturaNavegacao(TDmFinanceiro& Financeiro);

    // Asks the API about the current invoice and tells OnDirecoesDisponiveisAtualizadas.
    void DefinirDirecoesDisponiveis();
    // Loads the invoice in that direction (it must be available), then the directions anew.
    void Navegar(TFaturaMovimentacaoDirecao Direcao);
    void RecarregarFaturaAtual();

    const TFaturaNavegacaoInfo& Info() const { return FFaturaNavegacaoInfo; }

    std::function<void(const TFaturaMovimentacaoDirecoes&)> OnDirecoesDisponiveisAtualizadas;
    std::function<void()> OnFaturaCarregada;

private:
    void carregarFatura(const QString& FaturaID);

    TDmFinanceiro& FFinanceiro;
    TFaturaNavegacaoInfo FFaturaNavegacaoInfo;
};
