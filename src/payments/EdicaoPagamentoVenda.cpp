/*
 * Runs the edit of one finance entry of a sale and decides how the result is saved. Editar opens
 * the entry, lets the supplied editor change it, and compares its cancelled state before and
 * after. A change of state goes to the delete or restore operation of the client or supplier side,
 * which the subclasses select; otherwise the finance module applies its own updates.
 */
#include "payments/EdicaoPagamentoVenda.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "sales/BaseVendaDataClient.h"

using namespace Qt::StringLiterals;

TEdicaoPagamentoVenda::TEdicaoPagamentoVenda(TDmBaseVendaClient& Venda, TEditarLancamento OnEditar)
    : FVenda(Venda), FFinanceiro(TCustomDM::Criar<TDmFinanceiro>()), FOnEditarLancamento(std::move(OnEditar))
{
    FFinanceiro->setEditandoPelaVenda(true);
    FFinanceiro->cdsFinanceiro->OnValidarRestauracao = [this] { ValidarRestauracao(); };
}

// The handler captures this object, so it is detached before the finance module is destroyed.
TEdicaoPagamentoVenda::~TEdicaoPagamentoVenda() { FFinanceiro->cdsFinanceiro->OnValidarRestauracao = {}; }

void TEdicaoPagamentoVenda::ValidarRestauracao()
{
    if (!FVenda.Excluida())
        return;
    // Once a restore has been validated on a deleted sale, the flag stays false for the rest of
    // this object's life, and Editar will not call the restore operation.
    FPermiteRestaurar = false;
    if (FEstavaCancelado && !FFinanceiro->IsCancelado())
        throw EValidationError(QString::fromUtf8(MensagemRestauracaoVendaExcluida));
}

TResultadoEdicao TEdicaoPagamentoVenda::Editar(const QString& FinanceiroID)
{
    if (!FOnEditarLancamento)
        throw EAssertionFailed(u"Evento de edição não definido"_s);
    if (!FFinanceiro->cdsFinanceiro->OnValidarRestauracao)
        throw EAssertionFailed(u"Evento de restauração não definido"_s);
    FFinanceiro->AbrirComCategoriasEMovimentacoes(FinanceiroID);
    // This must be read after the entry is opened and before the editor runs, since it is the
    // state the outcome is judged against.
    FEstavaCancelado = FFinanceiro->IsCancelado();
    // When the editor returns false nothing is saved here and neither hook runs; a client or
    // supplier invoice is still reported as edited.
    if (!FOnEditarLancamento(*FFinanceiro))
        return FFinanceiro->IsFaturaClienteFornecedor() ? TResultadoEdicao::reEditado
                                                         : TResultadoEdicao::reEdicaoCancelada;
    if (FBeforeApplyUpdates)
        FBeforeApplyUpdates();
    // This value stands when an entry came back from cancelled but restoring is not permitted.
    TResultadoEdicao resultado = TResultadoEdicao::reErroAoGravar;
    try {
        const bool cancelado = FFinanceiro->IsCancelado();
        if (!FEstavaCancelado && cancelado) {
            ExcluirPagamentoSelecionado(FVenda, *FFinanceiro);
            resultado = TResultadoEdicao::reExcluido;
        } else if (FEstavaCancelado && !cancelado) {
            if (FPermiteRestaurar) {
                RestaurarPagamentoSelecionado(FVenda, *FFinanceiro);
                resultado = TResultadoEdicao::reRestaurado;
            }
        } else {
            resultado = FFinanceiro->ApplyUpdates() ? TResultadoEdicao::reEditado : TResultadoEdicao::reErroAoGravar;
        }
    } catch (...) {
        // The after hook also runs on failure, so whatever the before hook started is closed
        // before the exception goes on to the caller.
        if (FAfterApplyUpdates)
            FAfterApplyUpdates();
        throw;
    }
    if (FAfterApplyUpdates)
        FAfterApplyUpdates();
    return resultado;
}

void TEdicaoPagamentoVendaCliente::ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroCliente::ExcluirPagamentoSelecionado(Venda, Financeiro);
}

void TEdicaoPagamentoVendaCliente::RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroCliente::RestaurarPagamentoSelecionado(Venda, Financeiro);
}

void TEdicaoPagamentoVendaFornecedor::ExcluirPagamentoSelecionado(TDmBaseVendaClient& Venda, TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroFornecedor::ExcluirPagamentoSelecionado(Venda, Financeiro);
}

void TEdicaoPagamentoVendaFornecedor::RestaurarPagamentoSelecionado(TDmBaseVendaClient& Venda,
                                                                    TDmFinanceiro& Financeiro)
{
    TVendaFinanceiroFornecedor::RestaurarPagamentoSelecionado(Venda, Financeiro);
}
