#pragma once

#include "platform/Currency.h"

// The Lei Kandir retentions of a sale line, read by the sales and by the invoice documents.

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
