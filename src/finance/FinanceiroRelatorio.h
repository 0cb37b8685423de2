#pragma once

#include "reports/DadosRelatorioIntf.h"

class TDmFinanceiro;

// A finance entry as the printed documents read it (receipt, simplified invoice), over the entry
// data module the caller keeps positioned on the entry.
class TFinanceiroRelatorio : public IFinanceiroRelatorio
{
public:
    explicit TFinanceiroRelatorio(TDmFinanceiro& Financeiro) : FFinanceiro(Financeiro) {}

    TQueryDataSet* DataSet() override;
    bool IsContaReceber() override;
    bool IsFaturaCliente() override;
    bool IsFaturaCartao() override;
    Currency ValorTotalCategoriasSemTaxas() override;
    TQueryDataSet* ItensFatura() override;
    TQueryDataSet* Movimentacoes() override;
    QString TextoTipoFatura() override;

private:
    TDmFinanceiro& FFinanceiro;
};

// Start-up: the documents fetch the finance entries they print through it.
void InstalarLancamentosRelatorio();
