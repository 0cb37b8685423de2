#include "finance/FinanceiroRelatorio.h"

#include "finance/FaturaItemDataClient.h"
#include "finance/FaturaUtils.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"

TQueryDataSet* TFinanceiroRelatorio::DataSet() { return FFinanceiro.cdsFinanceiro; }

bool TFinanceiroRelatorio::IsContaReceber() { return FFinanceiro.IsContaReceber(); }

bool TFinanceiroRelatorio::IsFaturaCliente() { return FFinanceiro.IsFaturaCliente(); }

bool TFinanceiroRelatorio::IsFaturaCartao() { return FFinanceiro.IsFaturaCartao(); }

Currency TFinanceiroRelatorio::ValorTotalCategoriasSemTaxas()
{
    return FFinanceiro.Categorias()->ValorTotalCategoriasSemTaxas();
}

TQueryDataSet* TFinanceiroRelatorio::ItensFatura() { return FFinanceiro.FaturaItem()->cds; }

TQueryDataSet* TFinanceiroRelatorio::Movimentacoes() { return FFinanceiro.Movimentacoes()->cds; }

QString TFinanceiroRelatorio::TextoTipoFatura() { return TFaturaUtils::ObterTextoTipoFatura(FFinanceiro); }
