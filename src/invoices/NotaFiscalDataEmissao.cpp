/*
 * Writes one date into every invoice row the dataset holds and sends them in a single
 * ApplyUpdates. A validation error in the loop, or a failed apply, drops the pending invoice
 * changes.
 */
#include "invoices/NotaFiscalDataEmissao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"

using namespace Qt::StringLiterals;

void TNotaFiscalDataEmissao::AlterarDataEmissao(TDmNotaFiscal& NFs, const QDate& DataEmissao)
{
    DBHELPERS_ASSERT(NFs.cdsNotaFiscalItem->Active(), u"AlterarDataEmissao: os itens devem estar abertos."_s);
    TQueryDataSet& ds = *NFs.cdsNotaFiscal;
    const auto desfazer = [&ds] {
        // A Post that raised leaves its row in edit; that edit ends before the log is dropped.
        if (ds.State() != TDataSetState::dsBrowse)
            ds.Cancel();
        ds.CancelUpdates();
    };
    try {
        TDataSetHelper::ForEach(ds, [&] {
            ds.Edit();
            NFs.DATA_EMISSAO->setAsDate(DataEmissao);
            ds.Post();
        });
    } catch (const EValidationError&) {
        desfazer();
        throw;
    }
    if (!NFs.ApplyUpdates())
        desfazer();
}
