/*
 * Changes the status of the sale's current line to deleted, active or cancelled and saves at once
 * through the shared Gravar. The static methods are the entry points: each builds a short-lived
 * object around the caller's sale, whose data sets hold all the state. The line must already be
 * the current record of cdsVendasProdutos. Gravar applies the whole sale, then refreshes its
 * finance data or discards the pending line and item changes.
 */
#include "sales/ExclusaoCancelamentoProdutoVenda.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"

using namespace Qt::StringLiterals;

void TBaseExclusaoCancelamentoProdutoVenda::cancelarAlteracoes()
{
    for (TQueryDataSet* ds : {FVenda.cdsVendasProdutos, FVenda.ItensCliente()->cds, FVenda.ItensFornecedor()->cds})
        if (ds->Active()) {
            // Cancel drops the record still being edited; CancelUpdates then drops the changes
            // already posted but not saved. Closed data sets have nothing to undo and are skipped.
            ds->Cancel();
            ds->CancelUpdates();
        }
}

void TBaseExclusaoCancelamentoProdutoVenda::Gravar()
{
    int erros = 0;
    try {
        erros = FVenda.ApplyUpdates();
    } catch (...) {
        cancelarAlteracoes();
        throw;
    }
    // The finance refresh runs only after a save without errors, and outside the try block: if it
    // throws, the changes are already saved and are not cancelled here.
    if (erros == 0)
        FVenda.AtualizarFinanceiro();
    else
        cancelarAlteracoes();
}

void TExclusaoProdutoVenda::alterarStatus(int Status)
{
    TQueryDataSet& linhas = *FVenda.cdsVendasProdutos;
    linhas.Edit();
    FVenda.VP_STATUS->setAsInteger(Status);
    if (Status == VendaConsts::StatusProdutoExcluido) {
        TDmFinanceiroItemCliente& ic = *FVenda.ItensCliente();
        // Each pass searches again after a delete, so the loop ends when no balance item is left,
        // however many there were. The supplier side does the same for its balance and then for
        // its Lei Kandir items.
        while (TDataSetHelper::LocalizarPor(*ic.cds, [&ic] { return ic.IsSaldo(); }))
            ic.cds->Delete();
        TDmFinanceiroItemFornecedor& fo = *FVenda.ItensFornecedor();
        while (fo.LocalizarSaldo())
            fo.cds->Delete();
        while (fo.LocalizarLeiKandir())
            fo.cds->Delete();
    }
    linhas.Post();
    Gravar();
}

void TExclusaoProdutoVenda::Excluir(TDmBaseVendaClient& Venda)
{
    TExclusaoProdutoVenda(Venda).alterarStatus(VendaConsts::StatusProdutoExcluido);
}

void TExclusaoProdutoVenda::Restaurar(TDmBaseVendaClient& Venda, const QString& Permissao, const QString& Evento)
{
    // Checked for the company of the sale before the line is touched, so a refusal that throws
    // leaves nothing to undo.
    Venda.Autorizacao()->CheckPermission(Permissao, Venda.EMPRESA_ID->AsString());
    TExclusaoProdutoVenda(Venda).alterarStatus(VendaConsts::StatusProdutoAtivo);
    GetAnalytics().TrackEvent(Evento, QString());
}

bool TCancelamentoProdutoVenda::Executar(TDmBaseVendaClient& Venda, const TDadosCancelamento& Dados,
                                         TOpcoesCancelarProduto Opcoes)
{
    const QDate dataVenda = Venda.DATA_VENDA->AsDate();
    // Only two valid dates are compared. A cancellation on the day of the sale is accepted, and a
    // null date passes, which lets the code below turn a cancelled line active again.
    const auto anterior = [&](const QVariant& d) {
        return d.isValid() && !d.isNull() && dataVenda.isValid() && d.toDate() < dataVenda;
    };
    bool invalida = anterior(Dados.Data);
    for (const TPassageiroCancelamento& p : Dados.Passageiros)
        invalida = invalida || anterior(p.Data);
    // Thrown before the first Edit, so one bad passenger date rejects the whole request with no
    // record changed.
    if (invalida)
        throw EValidationError(u"Data do cancelamento não pode ser anterior a data da venda."_s);

    TQueryDataSet& linhas = *Venda.cdsVendasProdutos;
    TField& data = linhas.FieldByName(u"DATA_CANCELAMENTO"_s);
    const auto definirComum = [&] {
        data.setValue(Dados.Data);
        linhas.FieldByName(u"SALDO_EXCLUIDO"_s).setValue(Dados.SaldoExcluido);
        linhas.FieldByName(u"MULTA_FORNECEDOR"_s).setValue(Dados.Multa);
    };
    linhas.Edit();
    if (Dados.Passageiros.empty()) {
        definirComum();
        Venda.VP_STATUS->setAsInteger(VendaConsts::StatusProdutoCancelado);
    } else {
        TDmPassageiroVenda& pas = *Venda.Produto()->FPassageiro;
        for (const TPassageiroCancelamento& p : Dados.Passageiros) {
            pas.cds->FindRecordByPK(p.ID);
            pas.cds->Edit();
            pas.DATA_CANCELAMENTO->setValue(p.Data);
            pas.cds->Post();
        }
        // Scans the passengers in the data set, not only those in Dados, because earlier
        // cancellations count as well. A default QDate sorts before every valid one, so the first
        // date found replaces it.
        bool algumSemData = false, algumCancelado = false;
        QDate ultima;
        TDataSetHelper::ForEach(*pas.cds, [&] {
            if (pas.DATA_CANCELAMENTO->IsNull()) {
                algumSemData = true;
                return;
            }
            algumCancelado = true;
            ultima = std::max(ultima, pas.DATA_CANCELAMENTO->AsDate());
        });
        // The line entered edit state before the passengers were posted; it is edited again only
        // if it has left that state meanwhile.
        if (linhas.State() != TDataSetState::dsEdit)
            linhas.Edit();
        definirComum();
        // Replaces the date set by definirComum. With passengers cancelled on 3 and 10 March the
        // line gets 10 March; if a third has no date, the line's date is null while
        // PASSAGEIRO_CANCELADO is true.
        data.setValue(algumSemData ? QVariant() : QVariant(ultima));
        linhas.FieldByName(u"PASSAGEIRO_CANCELADO"_s).setAsBoolean(algumCancelado);
    }
    TField& calcular = linhas.FieldByName(u"CALCULAR_COMISSAO"_s);
    TField& excluirSaldo = linhas.FieldByName(u"EXCLUIR_SALDO_FORNECEDOR"_s);
    // The line's final date decides the status: without one the line is active, its commission is
    // calculated and the supplier balance is kept, whatever Opcoes holds.
    if (data.IsNull()) {
        calcular.setAsBoolean(true);
        excluirSaldo.setAsBoolean(false);
        Venda.VP_STATUS->setAsInteger(VendaConsts::StatusProdutoAtivo);
    } else {
        calcular.setAsBoolean(Opcoes.Contem(TOpcaoCancelarProduto::ocCalcularComissao));
        excluirSaldo.setAsBoolean(Opcoes.Contem(TOpcaoCancelarProduto::ocExcluirSaldoFornecedor));
        Venda.VP_STATUS->setAsInteger(VendaConsts::StatusProdutoCancelado);
    }
    linhas.Post();
    // Read before Gravar, so that the result tells what was pending when the save began.
    const bool alterado = linhas.ChangeCount() > 0 || Venda.Produto()->FPassageiro->cds->ChangeCount() > 0;
    TCancelamentoProdutoVenda(Venda).Gravar();
    return alterado;
}
