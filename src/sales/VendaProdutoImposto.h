#pragma once

#include "platform/Currency.h"

#include <QStringList>

class TDmBaseVendaClient;

// Lei Kandir retentions of sale lines: the IR, CSLL, PIS and COFINS a paying client withholds over
// four bases of an air-ticket, travel-insurance or transport line, by the payer's tax rules.

// One value per tax and base.
struct TValoresRetencao
{
    Currency SobreValor, IRSobreValor, CSLLSobreValor, PISSobreValor, COFINSSobreValor;
    Currency SobreTaxaEmbarque, IRSobreTaxaEmbarque, CSLLSobreTaxaEmbarque, PISSobreTaxaEmbarque,
        COFINSSobreTaxaEmbarque;
    Currency SobreTxDURAV, IRSobreTxDURAV, CSLLSobreTxDURAV, PISSobreTxDURAV, COFINSSobreTxDURAV;
    Currency SobreTxServico, IRSobreTxServico, CSLLSobreTxServico, PISSobreTxServico, COFINSSobreTxServico;

    void Iniciar() { *this = TValoresRetencao(); }
};

// Amounts (Valor) and rates in percent (Percentual) of one line.
struct TRetencao
{
    TValoresRetencao Valor;
    TValoresRetencao Percentual;

    void Iniciar();
    Currency TotalIR() const;
    Currency TotalCSLL() const;
    Currency TotalPIS() const;
    Currency TotalCOFINS() const;
    Currency RetencaoTotalSobreValor() const;
    Currency RetencaoTotalSobreTxEmbarque() const;
    Currency RetencaoTotalSobreTxDURAV() const;
    Currency RetencaoTotalSobreTxServico() const;
    // The four totals of Valor; rates never enter a sum.
    Currency RetencaoTotal() const;
};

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
