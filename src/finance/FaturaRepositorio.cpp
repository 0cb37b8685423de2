/*
 * Reopens the item dataset on a list of ids, replacing what it held.
 */
#include "finance/FaturaRepositorio.h"

#include "data/QueryDataSet.h"
#include "finance/FinanceiroItemDataClient.h"

void TFaturaRepositorio::AbrirItensFaturar(TDmFinanceiroItemClient& Itens, const QStringList& ItensIDs)
{
    TQueryDataSet& ds = *Itens.cds;
    ds.Close();
    // Settled before any condition is built, so no query runs on an empty id list.
    if (ItensIDs.isEmpty()) {
        ds.OpenEmpty();
        return;
    }
    ds.ClearConditions();
    ds.AddCondition(Itens.FINANCEIRO_ITEM_ID, ItensIDs);
    ds.Open();
}
