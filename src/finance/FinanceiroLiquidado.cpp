/*
 * Deletes entries along with their settlement, staging the changes locally before one save.
 * ExcluirRegistro removes the date and payments and then marks the record as deleted; Excluir
 * repeats this over the entries after fetching their details. Both save through finLiqGravar,
 * which undoes the local changes on failure and reports a refusal as text, turned into false by
 * the first and into an exception by the second.
 */
#include "finance/FinanceiroLiquidado.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"

using namespace Qt::StringLiterals;

namespace {

void finLiqCancelar(TDmFinanceiro& f)
{
    for (TQueryDataSet* ds : {f.Movimentacoes()->cds, f.cdsFinanceiro}) {
        if (!ds->Active())
            continue;
        if (ds->State() != TDataSetState::dsBrowse)
            ds->Cancel();
        ds->CancelUpdates();
    }
}

// Saves the module; a refusal leaves nothing pending here. The server's message, empty on success.
QString finLiqGravar(TDmFinanceiro& f)
{
    bool ok = false;
    try {
        ok = f.ApplyUpdates();
    } catch (...) {
        finLiqCancelar(f);
        throw;
    }
    if (ok)
        return {};
    // The message is read before cancelling so that the cancellation cannot affect it. An empty
    // one is replaced by a general text, because callers take empty as success.
    const QString mensagem = f.cdsFinanceiro->ReconcileMessage();
    finLiqCancelar(f);
    return mensagem.isEmpty() ? u"Não foi possível excluir os lançamentos."_s : mensagem;
}

} // namespace

bool TFinanceiroLiquidado::ExcluirRegistro(TDmFinanceiro& Financeiro, bool ApplyUpdates)
{
    try {
        Financeiro.RemoverDadosLiquidacao();
        Financeiro.cdsFinanceiro->MarcarRegistroComoExcluido();
    } catch (...) {
        finLiqCancelar(Financeiro);
        throw;
    }
    // Without ApplyUpdates the result is true and the changes stay pending until the caller saves
    // them, for example with Gravar.
    return !ApplyUpdates || finLiqGravar(Financeiro).isEmpty();
}

void TFinanceiroLiquidado::Excluir(TDmFinanceiro& Financeiro)
{
    TDmFinanceiro& f = Financeiro;
    const QList<TQueryDataSet*> detalhes{f.Categorias()->cds, f.Movimentacoes()->cds, f.DadosPagamento()->cds};
    const auto fechar = [&] {
        for (TQueryDataSet* d : detalhes)
            d->Close();
    };
    try {
        f.cdsFinanceiro->FetchAllDetails(detalhes, true);
        TDataSetHelper::ForEach(*f.cdsFinanceiro, [&] { ExcluirRegistro(f, false); });
        if (const QString recusa = finLiqGravar(f); !recusa.isEmpty())
            throw EValidationError(recusa);
    } catch (...) {
        fechar();
        throw;
    }
    fechar();
}

QString TFinanceiroLiquidado::Gravar(TDmFinanceiro& Financeiro) { return finLiqGravar(Financeiro); }

bool TFinanceiroLiquidado::ExisteContaLiquidadaNaSelecao(TDmFinanceiro& Financeiro)
{
    TDmFinanceiro& f = Financeiro;
    // A cancelled entry does not count, even if it still has a settlement date.
    return TDataSetHelper::Existe(*f.cdsFinanceiro, [&] { return !f.LIQUIDACAO->IsNull() && !f.IsCancelado(); });
}
