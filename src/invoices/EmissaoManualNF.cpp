/*
 * Records on the current invoice an issue that took place elsewhere: status, city number and
 * manual mark are set, old errors cleared, and the row saved at once. Both checks come before the
 * first change, so a refused call leaves the invoice as it was.
 */
#include "invoices/EmissaoManualNF.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TEmissaoManualNF::Executar(TDmNotaFiscal& NF, const QString& NFSENumero)
{
    // Not only asserted: a release build would record the issue over any status.
    if (NF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
        throw EValidationError(u"Não é possível emitir notas fiscais com a situação \"%1\"."_s.arg(
            TNotaFiscalUtils::DescricaoSituacao(NF.SITUACAO->AsString())));
    if (NFSENumero.trimmed().isEmpty())
        throw EValidationError(u"É necessário informar o número da NFS-e gerado pela prefeitura."_s);
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    NF.EMISSAO_MANUAL->setAsString(u"1"_s);
    NF.SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::Emitida));
    NF.NFSE_NUMERO->setAsString(NFSENumero.trimmed());
    NF.ERROS->Clear();
    // An invoice that already has a number keeps it along with its series. A new number is drawn
    // only here, after the checks, so a refused call uses none.
    if (NF.NUMERO->IsNull()) {
        NF.NUMERO->setAsInteger(TNotaFiscalNumeracao::ProximoNumero());
        NF.SERIE->setAsString(TNotaFiscalNumeracao::SerieRPS());
    }
    ds.Post();
    if (!NF.ApplyUpdates())
        throw EValidationError(ds.ReconcileMessage().isEmpty() ? u"A nota fiscal não foi gravada."_s : ds.ReconcileMessage());
}
