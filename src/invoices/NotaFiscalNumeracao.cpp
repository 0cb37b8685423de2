/*
 * Gives invoices their number and series, or takes both away. numerarAtual fills one row and
 * leaves it in edit; GerarNumeros posts each row itself, while PreencherNumeroSerieNFAtual leaves
 * the post to its caller. The server is asked once per run and the counter then advances locally.
 */
#include "invoices/NotaFiscalNumeracao.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalProximoNumeroDataClient.h"

#include <memory>

using namespace Qt::StringLiterals;

QString TNotaFiscalNumeracao::SerieRPS() { return GetParamManager().ValorOuPadrao(u"SerieRPS"_s, 1).toString(); }

int TNotaFiscalNumeracao::ProximoNumero()
{
    const std::unique_ptr<TDmNotaFiscalProximoNumeroClient> dm(TCustomDM::Criar<TDmNotaFiscalProximoNumeroClient>());
    return dm->ObterProximoNumero();
}

void TNotaFiscalNumeracao::numerarAtual(TDmNotaFiscal& NF, int& Proximo)
{
    if (NF.cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        NF.cdsNotaFiscal->Edit();
    // The counter moves only when it is used: starting at 101, rows with no number, 57 and no
    // number end as 101, 57 and 102.
    if (NF.NUMERO->IsNull())
        NF.NUMERO->setAsInteger(Proximo++);
    // Filled independently of the number, so a numbered row with a blank series still receives
    // one.
    if (NF.SERIE->AsString().trimmed().isEmpty())
        NF.SERIE->setAsString(SerieRPS());
}

void TNotaFiscalNumeracao::GerarNumeros(TDmNotaFiscal& NF)
{
    int proximo = ProximoNumero();
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    // Earlier dates must get lower numbers, so the index is switched for the loop and restored on
    // both exits. The loop does not write the indexed field, so posting does not move rows.
    const QString indice = ds.IndexFieldNames();
    try {
        ds.setIndexFieldNames(u"DATA_EMISSAO"_s);
        TDataSetHelper::ForEach(ds, [&] {
            numerarAtual(NF, proximo);
            ds.Post();
        });
    } catch (...) {
        ds.setIndexFieldNames(indice);
        throw;
    }
    ds.setIndexFieldNames(indice);
}

void TNotaFiscalNumeracao::PreencherNumeroSerieNFAtual(TDmNotaFiscal& NF)
{
    // The 0 is never written, because numerarAtual skips a filled number; this saves the server
    // request.
    int proximo = NF.NUMERO->IsNull() ? ProximoNumero() : 0;
    numerarAtual(NF, proximo);
}

void TNotaFiscalNumeracao::RemoverNumeracao(TDmNotaFiscal& NF)
{
    TQueryDataSet& ds = *NF.cdsNotaFiscal;
    const auto fechar = [&] {
        ds.CloseDetails();
        ds.setFilterDetails(false);
    };
    try {
        ds.FetchAllDetails(false);
        try {
            TDataSetHelper::ForEach(ds, [&] {
                ds.Edit();
                NF.NUMERO->Clear();
                NF.SERIE->Clear();
                ds.Post();
            });
        } catch (const EValidationError&) {
            if (ds.State() != TDataSetState::dsBrowse)
                ds.Cancel();
            ds.CancelUpdates();
            throw;
        }
        NF.ApplyUpdates();
    } catch (...) {
        fechar();
        throw;
    }
    fechar();
}
