/*
 * Reopens a batch by loading its invoices into a data module of its own, changing their status in
 * memory and sending the changes together. The checks come before the first edit, so a refused
 * batch is left untouched.
 */
#include "invoices/NotaFiscalReverterEmissao.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

TNotaFiscalReverterEmissao::TNotaFiscalReverterEmissao() : FNotaFiscal(TCustomDM::Criar<TDmNotaFiscal>()) {}

TNotaFiscalReverterEmissao::~TNotaFiscalReverterEmissao() = default;

void TNotaFiscalReverterEmissao::Execute(const QString& Lote)
{
    TDmNotaFiscal& nf = *FNotaFiscal;
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    if (Lote.trimmed().isEmpty() || !nf.CarregarNFsLote(Lote.trimmed()))
        throw EValidationError(u"Lote não encontrado."_s);
    ds.FetchAllDetails(true);
    ds.First();
    // The first row's status decides for the whole batch; the other rows are not looked at.
    const QString situacao = nf.SITUACAO->AsString();
    if (situacao == QLatin1String(SituacaoNF::AguardandoRetorno) || situacao == QLatin1String(SituacaoNF::Cancelada))
        throw EValidationError(u"Não é possível reverter lotes com situação %1."_s.arg(TNotaFiscalUtils::DescricaoSituacao(situacao)));
    TDataSetHelper::ForEach(ds, [&] {
        ds.Edit();
        nf.SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::AguardandoRetorno));
        ds.Post();
    });
    if (!nf.ApplyUpdates()) {
        // The reason is read before the pending edits are dropped, and a fixed text stands in when
        // there is none.
        const QString motivo = ds.ReconcileMessage();
        ds.CancelUpdates();
        throw EValidationError(motivo.isEmpty() ? u"O lote não foi revertido."_s : motivo);
    }
    if (OnExibirMensagem)
        OnExibirMensagem(u"Operação concluída com sucesso."_s);
}
