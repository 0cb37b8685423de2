/*
 * Prepares invoices for issue and carries the printed ones through to saving and printing. The
 * preparation checks status and items over all rows before it refreshes the takers and computes
 * the approximate taxes, and it leaves the changes pending. The printed route then numbers the
 * rows, sets them to "EM" and applies them before the caller's print function runs.
 */
#include "invoices/NotaFiscalEmissao.h"

#include "data/DataSetHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalNumeracao.h"
#include "invoices/NotaFiscalPessoa.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TNotaFiscalEmissao::PrepararNotasParaEmissao()
{
    TQueryDataSet& nf = *FNF.cdsNotaFiscal;
    // A separate pass, so one row with another status refuses the whole set before any row is
    // changed.
    TDataSetHelper::ForEach(nf, [this] {
        if (FNF.SITUACAO->AsString() != QLatin1String(SituacaoNF::NaoEmitida))
            throw EValidationError(u"Não é possível emitir notas fiscais com a situação \"%1\"."_s.arg(
                TNotaFiscalUtils::DescricaoSituacao(FNF.SITUACAO->AsString())));
    });
    // The item checks and sums below need the items of every invoice loaded.
    nf.FetchAllDetails(true);
    FNFSemItens = false;
    TDataSetHelper::ForEach(nf, [this, &nf] {
        if (!FNF.cdsNotaFiscalItem->IsEmpty())
            return;
        FNFSemItens = true;
        // Marked as the list shows it; the row's own checks would refuse the post itself.
        TDataSetHelper::ExecutarSemEventosPost(nf, [this, &nf] {
            nf.Edit();
            FNF.VALIDA->setAsBoolean(false);
            FNF.ERROS->setAsString(u"Item da Nota Fiscal é obrigatório."_s);
            nf.Post();
        });
    });
    // Raised after the loop, so every invoice without items is marked, not only the first.
    if (FNFSemItens)
        throw EValidationError(u"Existem Notas Fiscais sem itens.\r\nNão é possível continuar a emissão."_s);
    TNotaFiscalPessoa::AtualizarDadosPessoaTodasNFs(FNF);
    const Currency percentual = (TNotaFiscalUtils::ParametroValor("PercAproxTributos") + TNotaFiscalUtils::ParametroValor("PercAproxTributoEstadual") +
                                 TNotaFiscalUtils::ParametroValor("PercAproxTributoFederal"));
    TDataSetHelper::ForEach(nf, [&] {
        TQueryDataSet& itens = *FNF.cdsNotaFiscalItem;
        TDataSetHelper::ForEach(itens, [&] {
            itens.Edit();
            // With rates adding up to 13.45 and an item total of 200.00, the item gets 13.45 *
            // 200.00 / 100 = 26.90.
            FNF.ITEM_VALOR_APROX_TRIBUTOS->setAsCurrency(percentual * FNF.ITEM_VALOR_TOTAL->AsCurrency() / 100);
            itens.Post();
        });
        // Edit is called only from browse, so a row already being edited keeps its edit.
        if (nf.State() == TDataSetState::dsBrowse)
            nf.Edit();
        FNF.PERCENTUAL_APROX_TRIBUTOS->setAsFloat(percentual.toDouble());
        // Summed from the items rather than computed from the invoice total, so the header matches
        // its items whatever the rounding.
        FNF.VALOR_APROX_TRIBUTOS->setAsCurrency(TDataSetHelper::Sum(itens, *FNF.ITEM_VALOR_APROX_TRIBUTOS));
        nf.Post();
    });
}

void TNotaFiscalEmissaoImpressa::PrepararNotasFiscaisParaImpressao()
{
    PrepararNotasParaEmissao();
    TNotaFiscalNumeracao::GerarNumeros(FNF);
    TQueryDataSet& nf = *FNF.cdsNotaFiscal;
    TDataSetHelper::ForEach(nf, [&] {
        nf.Edit();
        FNF.SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::Emitida));
        nf.Post();
    });
    // The server's reconcile message is preferred; the fixed text stands in when there is none.
    if (!FNF.ApplyUpdates())
        throw EValidationError(nf.ReconcileMessage().isEmpty() ? u"A nota fiscal não foi gravada."_s : nf.ReconcileMessage());
}

void TNotaFiscalEmissaoImpressa::ImprimirNotaFiscalAtual(const std::function<void()>& Imprimir)
{
    TQueryDataSet& nf = *FNF.cdsNotaFiscal;
    // Kept before filtering, to find the same invoice again once the filter is gone.
    const QString chave = FNF.NOTA_FISCAL_ID->AsString();
    const auto limpar = [&] {
        nf.setFilterDetails(false);
        nf.setFilter(QString());
        nf.setFiltered(false);
        nf.LocateRecordByPk(chave);
    };
    try {
        // The preparation, numbering and status loops walk the whole dataset; the filter narrows
        // them to this invoice.
        nf.SetFilter(FNF.NOTA_FISCAL_ID, fcEqual, chave);
        PrepararNotasFiscaisParaImpressao();
        if (Imprimir)
            Imprimir();
        // Saves what the print function changed. If that fails only these later changes are
        // dropped, as number and status were saved by the first apply.
        if (!FNF.ApplyUpdates()) {
            if (nf.State() != TDataSetState::dsBrowse)
                nf.Cancel();
            nf.CancelUpdates();
            FNF.cdsNotaFiscalItem->CancelUpdates();
        }
    } catch (...) {
        limpar();
        throw;
    }
    limpar();
}
