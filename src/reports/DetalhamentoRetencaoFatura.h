#pragma once

#include "reports/RetencaoFaturaProdutos.h"

#include <QStringList>

class TDataSet;

// The totals block of a client invoice: labels and amounts, one line each per row.
struct TDetalhamento
{
    QStringList Descricoes;
    QStringList Valores;
};

class TDetalhamentoRetencaoFatura
{
public:
    // Financeiro: the invoice's finance entry (VALOR, VALOR_FINAL), current on it.
    static TDetalhamento Detalhamento(const TTotalRetencaoFaturaProdutos& TotalRetencao, TDataSet& Financeiro);
};
