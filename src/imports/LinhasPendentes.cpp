/*
 * Drops unsaved changes from the sale's product lines and their dependent datasets, skipping those
 * that are not open.
 */
#include "imports/LinhasPendentes.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"

void CancelarLinhasPendentes(TDmBaseVendaClient& Venda)
{
    // Dependent rows go first and the product lines last.
    for (TQueryDataSet* ds : {Venda.Produto()->FPassageiro->cds, Venda.TrechoAereo()->cds, Venda.ItensCliente()->cds,
                              Venda.ItensFornecedor()->cds, Venda.cdsVendasProdutos})
        if (ds->Active()) {
            // Ends an edit in progress before the posted but unsaved changes are dropped.
            ds->Cancel();
            ds->CancelUpdates();
        }
}
