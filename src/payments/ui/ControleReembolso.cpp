/*
 * Runs the refund dialog of one side and, on its OK, writes a refund item into the sale and
 * optionally generates a financial entry for it. Adicionar notes the product key and opens the
 * form; the form's callback enters NovoReembolso, which relies on the side's overrides for the
 * item, the entry and the dataset. Value and entry key travel back through base fields that
 * Adicionar reads once the dialog has closed.
 */
#include "payments/ui/ControleReembolso.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "payments/VendaFinanceiroCliente.h"
#include "payments/VendaFinanceiroFornecedor.h"
#include "payments/ui/FormAdicionarReembolso.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"

using namespace Qt::StringLiterals;

TReembolsoResult TBaseControleReembolso::Adicionar()
{
    FProdutoID = FVenda.VP_VENDAS_PRODUTOS_ID->AsString();
    TReembolsoResult r;
    r.OK = ExecutarForm();
    // Valor and FinanceiroID are copied below even after a cancel, so a caller has to look at OK
    // first.
    if (!r.OK)
        removerItemNaoGravado();
    r.Valor = FValor;
    r.FinanceiroID = FFinanceiroID;
    return r;
}

void TBaseControleReembolso::NovoReembolso(TDadosReembolso Dados)
{
    // The form leaves the product key unset; it comes from the line that was current when
    // Adicionar began.
    Dados.ProdutoID = FProdutoID;
    // A try whose entry failed after the item was saved: only the entry is generated again.
    bool gravado = false;
    // The flag stays false both when the item is gone and when it is still a pending insert;
    // either way a fresh item is written below.
    if (FItem)
        comItem(FItem->ID, [&] { gravado = Itens().UpdateStatus() != TUpdateStatus::usInserted; });
    if (!gravado) {
        removerItemNaoGravado();
        FItem = AdicionarReembolso(Dados);
    }
    if (Dados.GerarFinanceiro) {
        try {
            FFinanceiroID = GerarLancamento(*FItem);
        } catch (...) {
            // A saved item survives this call and FItem keeps pointing at it; the rethrow then
            // lets the dialog see the failure.
            removerItemNaoGravado();
            throw;
        }
    }
    FValor = Dados.Valor;
}

bool TBaseControleReembolso::comItem(const QString& ItemID, const std::function<void()>& Proc)
{
    TQueryDataSet& itens = Itens();
    if (ItemID.isEmpty() || !itens.Active())
        return false;
    bool achou = false;
    // Locate is repeated at each product line visited until the first hit, and Proc runs inside
    // the walk, while that line is still current.
    TDataSetHelper::ForEachSemFiltro(*FVenda.cdsVendasProdutos, [&](bool& parar) {
        if (itens.Locate(u"FINANCEIRO_ITEM_ID"_s, ItemID)) {
            Proc();
            achou = parar = true;
        }
    });
    return achou;
}

void TBaseControleReembolso::removerItemNaoGravado()
{
    if (!FItem)
        return;
    bool removido = false;
    const bool existe = comItem(FItem->ID, [&] {
        if (Itens().UpdateStatus() != TUpdateStatus::usInserted)
            return;
        Itens().Delete();
        removido = true;
    });
    if (removido)
        FVenda.AtualizarSaldoPagamentos();
    // An item that exists and is already saved stays in FItem, which is what lets the next OK
    // reuse it.
    if (removido || !existe)
        FItem.reset();
}

TItemPagamento TControleReembolsoCliente::AdicionarReembolso(const TDadosReembolso& Dados)
{
    return FVenda.AdicionarReembolsoCliente(Dados);
}

bool TControleReembolsoCliente::ExecutarForm()
{
    return TFormAdicionarReembolso::Novo<TFormAdicionarReembolsoCliente>(
        FVenda, [this](const TDadosReembolso& d) { NovoReembolso(d); });
}

QString TControleReembolsoCliente::GerarLancamento(const TItemPagamento& Item)
{
    return TVendaFinanceiroCliente::GerarLancamentoReembolso(FVenda, Item);
}

TQueryDataSet& TControleReembolsoCliente::Itens() { return *FVenda.ItensCliente()->cds; }

TItemPagamento TControleReembolsoFornecedor::AdicionarReembolso(const TDadosReembolso& Dados)
{
    return FVenda.AdicionarReembolsoFornecedor(Dados);
}

bool TControleReembolsoFornecedor::ExecutarForm()
{
    return TFormAdicionarReembolso::Novo<TFormAdicionarReembolsoFornecedor>(
        FVenda, [this](const TDadosReembolso& d) { NovoReembolso(d); });
}

QString TControleReembolsoFornecedor::GerarLancamento(const TItemPagamento& Item)
{
    return TVendaFinanceiroFornecedor::GerarLancamentoReembolso(FVenda, Item);
}

TQueryDataSet& TControleReembolsoFornecedor::Itens() { return *FVenda.ItensFornecedor()->cds; }
