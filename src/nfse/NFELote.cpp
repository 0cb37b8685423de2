/*
 * Cuts an operation's notes into consecutive batches and keeps each batch's totals; TotalNFs must
 * be set before a batch is requested, since the indexes derive from it.
 */
#include "nfse/NFELote.h"

#include "nfse/NFENotaFiscal.h"

#include <algorithm>

void TNFELote::AtualizarTotais(const TNFENotaFiscal& NF)
{
    FValorTotal += NF.ValorTotal;
    FValorTotalServico += NF.ValorTotalServico;
    FValorTotalISS += NF.ValorISS;
    ++FQuantidadeNFs;
}

TNFELote& TNFELotes::ObterNovoLote()
{
    // Appended before the indexes are read, because they take Count() as the current batch's
    // 1-based number.
    FLotes.push_back(std::make_unique<TNFELote>());
    TNFELote& lote = *FLotes.back();
    lote.IndicePrimeiraNF = IndicePrimeiraNotaLoteAtual();
    lote.IndiceUltimaNF = IndiceUltimaNotaLoteAtual();
    return lote;
}

int TNFELotes::TotalLotes() const { return std::max(1, (TotalNFs + FLimitePorLote - 1) / FLimitePorLote); }

int TNFELotes::IndicePrimeiraNotaLoteAtual() const { return (Count() - 1) * FLimitePorLote; }

// With 120 notes and a limit of 50, the third batch covers 100 to min(149, 119) = 119, 20 notes.
int TNFELotes::IndiceUltimaNotaLoteAtual() const { return std::min(Count() * FLimitePorLote - 1, TotalNFs - 1); }

int TNFELotes::QuantidadeRPSLoteAtual() const
{
    return IndiceUltimaNotaLoteAtual() + 1 - (Count() - 1) * FLimitePorLote;
}
