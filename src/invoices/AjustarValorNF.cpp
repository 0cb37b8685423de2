/*
 * Applies one percentage to the items of a list of invoices and saves them together. Executar
 * loads the invoices and their items, passes each item value through Ajustar and applies the
 * updates, and its cleanup runs after success and failure alike.
 */
#include "invoices/AjustarValorNF.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"

using namespace Qt::StringLiterals;

// With four decimals in raw, 100.00 at 10 % is 1000000 × 1100000 ÷ 10^8 = 11000 cents, or 110.00.
Currency TAjustarValorNF::Ajustar(Currency ValorItem, Currency Percentual)
{
    // value × (1 + rate ÷ 100) exactly (raw × (10^6 + raw rate) carries 10^10), rounded once to
    // the cent; a negative rate is the same formula, value − value × |rate| ÷ 100.
    const int64_t centavos =
        divRoundHalfAway(__int128(ValorItem.raw()) * (__int128(1000000) + Percentual.raw()), __int128(100000000));
    return Currency::fromCents(centavos);
}

void TAjustarValorNF::Executar(TDmNotaFiscal& NF, const QStringList& NFs, Currency Valor)
{
    if (Valor.isZero())
        return;
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    TQueryDataSet& itens = *NF.cdsNotaFiscalItem;
    // The item dataset is cancelled before its invoice, and the key filter set below is lifted
    // again for the caller.
    const auto limpar = [&] {
        if (itens.Active() && itens.State() != TDataSetState::dsBrowse)
            itens.Cancel();
        if (itens.Active())
            itens.CancelUpdates();
        if (ds.State() != TDataSetState::dsBrowse)
            ds.Cancel();
        ds.CancelUpdates();
        ds.CloseDetails();
        ds.setFiltered(false);
        ds.setFilterDetails(false);
    };
    try {
        ds.FilterByKeyList(NFs);
        ds.FetchAllDetails(true);
        TDataSetHelper::ForEach(ds, [&] {
            TDataSetHelper::ForEach(itens, [&] {
                itens.Edit();
                NF.ITEM_VALOR_TOTAL->setAsCurrency(Ajustar(NF.ITEM_VALOR_TOTAL->AsCurrency(), Valor));
                itens.Post();
            });
            // An invoice still in edit after its items were changed is posted before the loop
            // moves on.
            if (ds.State() != TDataSetState::dsBrowse)
                ds.Post();
        });
        if (!NF.ApplyUpdates())
            throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"O ajuste não foi gravado."_s : ds.ReconcileMessage());
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}
