#pragma once

#include "data/Retencao.h"
#include "platform/Currency.h"

#include <functional>

class IFaturaClienteRelatorio;
class TDataSet;

// The products of one client invoice added up: retentions per base, their bases, and the totals.
struct TTotalRetencaoFaturaProdutos
{
    // Amounts summed; rates those of the last product that had one.
    TRetencao Retencao;
    Currency BaseSobreValor;
    Currency BaseSobreTaxaEmbarque;
    Currency BaseSobreTaxaDURAV;
    Currency BaseSobreTaxaServico;
    Currency TotalProdutos;
    Currency TotalTaxaDURAV;
    Currency TotalDescontoTaxaDURAV;
    Currency TotalOutrasTaxas;
    Currency TotalDescontos;
    Currency TotalFaturado;
    Currency TotalReembolso;
    Currency TotalLiquidoValor;
    Currency TotalLiquidoTaxaEmbarque;
    Currency TotalLiquidoTxDURAV;
    Currency TotalLiquidoTxServico;
    Currency TotalLiquido;
    Currency RetencaoISS;
};

class TRetencaoFaturaProdutos
{
public:
    // Walks every product row (the last stays current). Refund rows (VALOR_FATURADO below zero)
    // add only to TotalReembolso.
    static TTotalRetencaoFaturaProdutos DefinirRetencao(IFaturaClienteRelatorio& Fatura);
    // ACadaProduto runs on every row, refunds included, for sums of the caller's own in the same
    // walk: it gets the row's VALOR_FATURADO and, unless a refund, its TOTAL_PRODUTOS.
    using TACadaProduto = std::function<void(Currency ValorFaturado, Currency TotalProdutos)>;
    static TTotalRetencaoFaturaProdutos DefinirRetencao(TDataSet& Produtos, TDataSet* Passageiros,
                                                        const TACadaProduto& ACadaProduto = {});
};
