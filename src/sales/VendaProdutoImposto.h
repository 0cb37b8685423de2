#pragma once

#include "data/Retencao.h"
#include "platform/Currency.h"

#include <QStringList>

class TDmBaseVendaClient;

// Lei Kandir retentions of sale lines: the IR, CSLL, PIS and COFINS a paying client withholds over
// four bases of an air-ticket, travel-insurance or transport line, by the payer's tax rules.

// What a sale retains, per base.
struct TTotalRetencao
{
    Currency SobreValor, SobreTaxaEmbarque, SobreTxDURAV, SobreTxServico;

    void Iniciar() { *this = TTotalRetencao(); }
    Currency Total() const { return SobreValor + SobreTaxaEmbarque + SobreTxDURAV + SobreTxServico; }
};

// The built-in air-ticket, travel-insurance and transport products.
QStringList ProdutosLeiKandir();

class TVendaProdutoImposto
{
public:
    // Fills or clears the retention fields of the current line (in edit or insert).
    static void AtualizarRetencao(TDmBaseVendaClient& Venda);
    // Some line of the sale that is not deleted is subject to the retention.
    static bool PossuiRetencaoLeiKandir(TDmBaseVendaClient& Venda);
    // The retained amounts of the sale's lines that are not deleted.
    static TTotalRetencao TotalRetencaoVenda(TDmBaseVendaClient& Venda);
    // The current line is subject to the retention; the payer's rule is then current.
    static bool ProdutoSujeitoRetencao(TDmBaseVendaClient& Venda);
};
