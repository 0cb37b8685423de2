/*
 * Scans the invoices already loaded in the list for a given status: one check answers with a flag,
 * the other stops the caller with a validation error.
 */
#include "invoices/VerificarConsultaNF.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

bool TVerificarConsultaNF::ExistemNFsImpressas(TDmNotaFiscal& NF)
{
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    const TBookmark marca = ds.GetBookmark();
    if (TDataSetHelper::LocalizarPor(ds, [&NF] { return NF.SITUACAO->AsString() == QLatin1String(SituacaoNF::Emitida); }))
        return true;
    // The search has moved the cursor, so a miss goes back to the row the user was on, if the
    // bookmark still names one.
    if (ds.BookmarkValid(marca))
        ds.GotoBookmark(marca);
    return false;
}

void TVerificarConsultaNF::VerificarExistenciaDeNotasCanceladas(TDmNotaFiscal& NF)
{
    if (TDataSetHelper::Existe(*NF.cdsNotaFiscal,
                               [&NF] { return NF.SITUACAO->AsString() == QLatin1String(SituacaoNF::Cancelada); }))
        throw EValidationError(u"Existem notas fiscais excluídas na consulta.\r\nRealize nova consulta para trazer somente "
                               "notas fiscais não excluídas."_s);
}
