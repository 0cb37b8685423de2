/*
 * Moves the current invoice from issued to cancelled and saves it at once, refusing another status
 * before the dataset is touched.
 */
#include "invoices/CancelarNotaFiscal.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TCancelarNotaFiscal::Executar(TDmNotaFiscal& NF)
{
    if (NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::Emitida))
        throw EValidationError(u"Só é possível cancelar Notas Fiscais emitidas."_s);
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    // A dataset already in edit is used as it is, so its pending changes are saved with the new
    // status.
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    NF.SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::Cancelada));
    ds.Post();
    if (!NF.ApplyUpdates())
        throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"A nota fiscal não foi gravada."_s : ds.ReconcileMessage());
}
