/*
 * Builds the data of a sale's debit note on a copy of the sale held by the object. The constructor
 * opens that sale and refreshes its client payments. Imprimir then adds up, per product line, what
 * the open invoice payments cover, writes those sums to the lines, filters the lines down to them,
 * recomputes the totals and hands the prepared copy to the callback.
 */
#include "payments/BaseNotaDebito.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TBaseNotaDebito::TBaseNotaDebito(const QString& VendaID, TVisualizarNotaDebitoProc Proc)
    : FVenda(TCustomDM::Criar<TDmBaseVendaClient>()), FProc(std::move(Proc))
{
    if (!FVenda->AbrirVenda(VendaID))
        throw EValidationError(u"Venda não encontrada."_s);
    FVenda->AtualizarFinanceiroCliente();
}

TBaseNotaDebito::~TBaseNotaDebito() = default;

void TBaseNotaDebito::Imprimir()
{
    TDmBaseVendaClient& v = *FVenda;
    v.PermitirAlterarProduto = true;
    v.PermitirAlterarVendaFechada = true;
    TDmVendaFinanceiroCliente& pagamentos = *v.PagamentosCliente();
    pagamentos.FiltrarPagamentosFaturarEmAberto();
    TDataSet& itens = *v.ItensCliente()->cds;
    for (pagamentos.cds->First(); !pagamentos.cds->Eof(); pagamentos.cds->Next())
        v.PercorrerItensPagamento(pagamentos.ids->AsString(), [&] {
            const QString produto = v.VP_VENDAS_PRODUTOS_ID->AsString();
            // A product may be covered by several payments, so the amounts accumulate under its
            // key: 100.00 from one and 50.00 from another leave 150.00. A key seen for the first
            // time starts at zero.
            FProdutos[produto] = FProdutos.value(produto) + itens.FieldByName(u"VALOR"_s).AsCurrency();
        });
    if (FProdutos.isEmpty())
        throw EValidationError(u"Nenhum produto a faturar encontrado."_s);
    TQueryDataSet& produtos = *v.cdsVendasProdutos;
    TField& valorFaturar = produtos.FieldByName(u"VALOR_FATURAR"_s);
    TDataSetHelper::ForEachSemFiltro(produtos, [&] {
        const auto it = FProdutos.constFind(v.VP_VENDAS_PRODUTOS_ID->AsString());
        if (it == FProdutos.cend())
            return;
        produtos.Edit();
        valorFaturar.setAsCurrency(it.value());
        produtos.Post();
    });
    // Filtering waits until the amounts are posted, and First puts the cursor on a kept line
    // before the totals and the callback use it.
    produtos.FilterByKeyList(FProdutos.keys());
    produtos.First();
    DmAutorizacao().ExecuteWithFullAccess([&v] { v.AtualizarValorTotalVenda(); });
    if (FProc)
        FProc(v);
}

void TBaseNotaDebito::Imprimir(const QString& VendaID, TVisualizarNotaDebitoProc Proc)
{
    TBaseNotaDebito nota(VendaID, std::move(Proc));
    nota.Imprimir();
}
