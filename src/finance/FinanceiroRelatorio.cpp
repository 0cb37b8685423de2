/*
 * Lets printed documents read a finance entry through interfaces, in two ways.
 * TFinanceiroRelatorio looks at a data module that the caller owns and positions, and forwards the
 * questions to it. TLancamentoRelatorio owns its module, loads an entry by key and answers through
 * a TFinanceiroRelatorio laid over it. InstalarLancamentosRelatorio registers the factory for
 * these, so it has to run before a document asks for one.
 */
#include "finance/FinanceiroRelatorio.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"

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

// The dataset still belongs to the data module and must not be used after the module is gone; the
// same holds for Movimentacoes.
TQueryDataSet* TFinanceiroRelatorio::ItensFatura() { return FFinanceiro.FaturaItem()->cds; }

TQueryDataSet* TFinanceiroRelatorio::Movimentacoes() { return FFinanceiro.Movimentacoes()->cds; }

QString TFinanceiroRelatorio::TextoTipoFatura() { return TFaturaUtils::ObterTextoTipoFatura(FFinanceiro); }

namespace {

// An entry of its own, fetched by key, for a document that prints it.
class TLancamentoRelatorio : public ILancamentoRelatorio
{
public:
    // FFinanceiro must stay declared before FDados, which is built on a reference to it.
    TLancamentoRelatorio() : FFinanceiro(TCustomDM::Criar<TDmFinanceiro>()), FDados(*FFinanceiro) {}

    // To be called before the other methods, which read whatever entry the module holds.
    void Abrir(const QString& FinanceiroID) override { FFinanceiro->cdsFinanceiro->GetRecordByPK(FinanceiroID); }
    TQueryDataSet* DataSet() override { return FDados.DataSet(); }
    bool IsContaReceber() override { return FDados.IsContaReceber(); }
    bool IsFaturaCliente() override { return FDados.IsFaturaCliente(); }
    bool IsFaturaCartao() override { return FDados.IsFaturaCartao(); }
    Currency ValorTotalCategoriasSemTaxas() override { return FDados.ValorTotalCategoriasSemTaxas(); }
    TQueryDataSet* ItensFatura() override { return FDados.ItensFatura(); }
    TQueryDataSet* Movimentacoes() override { return FDados.Movimentacoes(); }
    QString TextoTipoFatura() override { return FDados.TextoTipoFatura(); }

private:
    std::unique_ptr<TDmFinanceiro> FFinanceiro;
    TFinanceiroRelatorio FDados;
};

class TLancamentosRelatorio : public ILancamentosRelatorio
{
public:
    // Each call gives a module of its own, so documents open together do not move each other's
    // entry.
    std::unique_ptr<ILancamentoRelatorio> NovoLancamento() override { return std::make_unique<TLancamentoRelatorio>(); }
};

} // namespace

void InstalarLancamentosRelatorio()
{
    TAppRegistry::Instance().Add<ILancamentosRelatorio>(std::make_shared<TLancamentosRelatorio>(), true);
}
