/*
 * Carries the save, the undo and the bulk edits shared by the builders of a sale's finance
 * entries. The constructor prepares the datasets and notes where the items stood, the derived
 * class edits items and entries in memory, and Salvar applies the sale with the entries attached
 * or rolls the items back. The destructor undoes the constructor's set-up, so a builder should
 * live no longer than one operation. AtualizarEmpresa and AtualizarPagante run that whole path by
 * themselves.
 */
#include "payments/VendaFinanceiro.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FinanceiroItemDataClient.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/DmLogClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TVendaFinanceiro::TVendaFinanceiro(TDmBaseVendaClient& Venda, TDmFinanceiro* Financeiro)
    : FVenda(Venda), FItensCliente(Venda.ItensCliente()), FItensFornecedor(Venda.ItensFornecedor()),
      FFinanceiro(Financeiro)
{
    // Paired with EnableControls in the destructor, since the builders move through the product
    // lines while they work.
    FVenda.cdsVendasProdutos->DisableControls();
    if (!FFinanceiro) {
        FFinanceiroProprio.reset(TCustomDM::Criar<TDmFinanceiro>());
        FFinanceiro = FFinanceiroProprio.get();
    }
    // AbrirFinanceiros can change this setting, so the destructor gives a borrowed module its old
    // value back.
    FFiltravaDetalhes = FFinanceiro->cdsFinanceiro->FilterDetails();
    FFinanceiro->setAllowApplyUpdates(true);
    FFinanceiro->setEditandoPelaVenda(true);
    // A dataset that is closed here keeps -1, which reverter treats as having no point to return
    // to.
    if (FItensCliente->cds->Active())
        FSavePointCliente = FItensCliente->cds->SavePoint();
    if (FItensFornecedor->cds->Active())
        FSavePointFornecedor = FItensFornecedor->cds->SavePoint();
    // The log rows written here are saved with the sale.
    FLog.reset(TCustomDM::Criar<TDmLogClient>());
    FVenda.cdsVendas->AddDependency(FLog->cdsLog);
}

TVendaFinanceiro::~TVendaFinanceiro()
{
    FVenda.cdsVendas->RemoveDependency(FLog->cdsLog);
    // With the flag set, the sale's later save still needs this link to carry the entries.
    if (!FManterDependencia)
        FItensCliente->cds->RemoveDependency(FFinanceiro->cdsFinanceiro);
    if (!FFinanceiroProprio) {
        // A borrowed module may go on applying updates after the builder is gone only when its
        // entries still wait for the sale's save.
        FFinanceiro->setAllowApplyUpdates(FManterDependencia);
        if (FFinanceiro->cdsFinanceiro->Active())
            FFinanceiro->cdsFinanceiro->setFilterDetails(FFiltravaDetalhes);
    }
    FVenda.cdsVendasProdutos->EnableControls();
}

void TVendaFinanceiro::Salvar(bool ReverterTudo)
{
    TQueryDataSet& itens = *FItensCliente->cds;
    // Linked just for this apply and unlinked on both outcomes, so that a later save of the sale
    // does not pick up these entries.
    itens.AddDependency(FFinanceiro->cdsFinanceiro);
    int erros = 0;
    try {
        erros = FVenda.ApplyUpdates();
    } catch (...) {
        // The server's refusal raised by the apply is its message: shown once, after the revert.
        itens.RemoveDependency(FFinanceiro->cdsFinanceiro);
        reverter(ReverterTudo);
        throw;
    }
    itens.RemoveDependency(FFinanceiro->cdsFinanceiro);
    if (erros == 0)
        return;
    reverter(ReverterTudo);
    // Errors that were counted but not thrown end here with an empty EAbort, so callers see a
    // failure in either case.
    throw EAbort(QString());
}

void TVendaFinanceiro::reverter(bool ReverterTudo)
{
    const auto voltar = [ReverterTudo](TQueryDataSet& ds, int SavePoint) {
        if (!ds.Active())
            return;
        // CancelUpdates also drops changes made before the builder existed; the save point keeps
        // those.
        if (ReverterTudo || SavePoint < 0)
            ds.CancelUpdates();
        else
            ds.setSavePoint(SavePoint);
    };
    voltar(*FItensCliente->cds, FSavePointCliente);
    voltar(*FItensFornecedor->cds, FSavePointFornecedor);
    FVenda.cdsVendasProdutos->CancelUpdates();
    FVenda.cdsVendas->CancelUpdates();
}

void TVendaFinanceiro::AbrirFinanceiros(const QStringList& IDs)
{
    QStringList ids;
    // Keys can repeat, as several items may point to one entry; each goes into the condition once.
    for (const QString& id : IDs)
        if (!id.trimmed().isEmpty() && !ids.contains(id))
            ids << id;
    TDmFinanceiro& f = *FFinanceiro;
    TQueryDataSet& ds = *f.cdsFinanceiro;
    const QList<TQueryDataSet*> detalhes{f.Categorias()->cds, f.Movimentacoes()->cds, f.DadosPagamento()->cds};
    // Every entry keeps its own details in view: a new one must not fetch over the others'.
    if (ids.isEmpty()) {
        ds.Close();
        ds.OpenEmpty();
        for (TQueryDataSet* d : detalhes) {
            d->Close();
            d->OpenEmpty();
        }
        ds.setFilterDetails(true);
    } else {
        ds.Close();
        ds.ClearConditions();
        ds.AddCondition(f.FINANCEIRO_ID, ids);
        ds.Open();
        // The details of all loaded entries are fetched in one go, so moving between entries needs
        // no further fetch.
        ds.FetchAllDetails(detalhes, true);
    }
}

void TVendaFinanceiro::AtualizarEmpresaItens(TDmFinanceiroItemClient& Itens, const QString& EmpresaID)
{
    TQueryDataSet& ds = *Itens.cds;
    if (!ds.Active())
        return;
    TDataSetHelper::ForEachSemFiltro(ds, [&] {
        ds.Edit();
        Itens.EMPRESA_ID->setAsString(EmpresaID);
        ds.Post();
    });
}

QStringList TVendaFinanceiro::FinanceiroIDsItens(TDmFinanceiroItemClient& Itens)
{
    QStringList ids;
    TQueryDataSet& ds = *Itens.cds;
    if (!ds.Active())
        return ids;
    // The filter is off, so items hidden on screen count too. Repeated keys stay in the list.
    TDataSetHelper::ForEachSemFiltro(ds, [&] {
        if (!Itens.FINANCEIRO_ID->AsString().isEmpty())
            ids << Itens.FINANCEIRO_ID->AsString();
    });
    return ids;
}

void TVendaFinanceiro::AtualizarEmpresa(const QString& EmpresaID)
{
    AtualizarEmpresaDoFinanceiroItem(EmpresaID);
    TDmFinanceiro& f = *FFinanceiro;
    alterarLancamentos([&f](bool v) { f.setPermitirAlterarEmpresa(v); }, *f.EMPRESA_ID, EmpresaID);
}

void TVendaFinanceiro::AtualizarPagante(const QString& PessoaID)
{
    TDmFinanceiro& f = *FFinanceiro;
    alterarLancamentos([&f](bool v) { f.setPermitirAlterarPagante(v); }, *f.PESSOA_ID, PessoaID);
}

void TVendaFinanceiro::alterarLancamentos(const std::function<void(bool)>& Permitir, TField& Campo,
                                          const QString& Valor)
{
    const QStringList ids = FinanceiroIDs();
    if (ids.isEmpty())
        return;
    AbrirFinanceiros(ids);
    TQueryDataSet& ds = *FFinanceiro->cdsFinanceiro;
    // Two locks are lifted together: the one on the field and the one on deleted entries. Both
    // must be closed again on failure, because a borrowed module outlives this builder.
    const auto liberar = [&](bool v) {
        Permitir(v);
        ds.PermitirAlterarRegistroExcluido = v;
    };
    liberar(true);
    try {
        DmAutorizacao().ExecuteWithFullAccess([&] {
            for (ds.First(); !ds.Eof(); ds.Next()) {
                ds.Edit();
                Campo.setAsString(Valor);
                ds.Post();
            }
        });
    } catch (...) {
        liberar(false);
        throw;
    }
    liberar(false);
    // Saved after the locks are closed; a refusal drops every pending item change.
    Salvar(true);
}
