/*
 * Loads the invoices of one batch that still wait for the city's answer, completes their XML and
 * lets the engine process the return on them. ProcessarRetorno wires the events first, then loads,
 * and calls the engine only if rows were found. The details fetched while loading are closed on
 * every exit.
 */
#include "invoices/NotaFiscalEletronicaRetorno.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"

using namespace Qt::StringLiterals;

void TNotaFiscalEletronicaRetorno::ConfigurarEventosNFE()
{
    TOperacaoNotaFiscalEletronica::ConfigurarEventosNFE();
    // The two questions are opposite: the engine asks whether there were errors, the user whether
    // the batch succeeded. A yes from the user therefore becomes false here.
    FNFE->OnRetornoManualComErros = [this] { return !OnPerguntarLoteProcessadoSucesso(); };
    FNFE->OnSolicitarArquivoDeRetorno = [this] {
        const QString arquivo = OnSolicitarArquivoDeRetorno ? OnSolicitarArquivoDeRetorno() : QString();
        if (arquivo.isEmpty())
            throw EAbort(QString());
        return arquivo;
    };
}

QString TNotaFiscalEletronicaRetorno::ObterMensagemSucesso() const { return u"Notas emitidas e processadas com sucesso."_s; }

void TNotaFiscalEletronicaRetorno::carregarLote(const QString& Lote)
{
    TDmNotaFiscal& nf = FNotaFiscal;
    TQueryDataSet& ds = *nf.cdsNotaFiscal;
    ds.Close();
    // Conditions left from an earlier query would narrow the batch, so they go before the new ones
    // are added.
    ds.ClearConditions();
    ds.AddCondition(nf.SITUACAO, qcEqual, QString::fromLatin1(SituacaoNF::AguardandoRetorno));
    ds.AddCondition(nf.NFSE_LOTE, qcEqual, Lote);
    ds.Open();
    ds.FetchAllDetails(true);
    // The list brings the XML cut short: the whole text is read for each invoice that has one,
    // and is not a change of the row.
    bool copiou = false;
    TDataSetHelper::ForEach(ds, [&] {
        if (nf.NFSE_XML->AsString().isEmpty())
            return;
        TQueryDataSet& xml = *nf.cdsNotaFiscalXML;
        xml.Close();
        xml.ClearConditions();
        xml.AddCondition(nf.XML_NOTA_FISCAL_ID, qcEqual, nf.NOTA_FISCAL_ID->AsString());
        xml.Open();
        // If the invoice is no longer found by the XML query, the shortened text is replaced by an
        // empty one.
        const QString texto = xml.IsEmpty() ? QString() : nf.XML_NFSE_XML->AsString();
        xml.Close();
        // Only the text is being completed, so the row's post events are kept out.
        TDataSetHelper::ExecutarSemEventosPost(ds, [&] {
            ds.Edit();
            nf.NFSE_XML->setAsString(texto);
            ds.Post();
        });
        copiou = true;
    });
    // Merging makes the copied texts part of the original rows, so a later apply does not send
    // them. It must come before the engine edits the invoices, or their changes would be merged
    // too.
    if (copiou)
        ds.MergeChangeLog();
}

void TNotaFiscalEletronicaRetorno::ProcessarRetorno(const QString& Lote, TTipoProcessamentoRetorno TipoProcessamento)
{
    Q_ASSERT(OnPerguntarLoteProcessadoSucesso);
    Q_ASSERT(!Lote.isEmpty());
    TQueryDataSet& ds = *FNotaFiscal.cdsNotaFiscal;
    const auto fecharItens = [&ds] {
        ds.CloseDetails();
        ds.setFilterDetails(false);
    };
    try {
        ConfigurarEventosNFE();
        MensagemProgresso(u"Consultando lote de notas fiscais..."_s);
        carregarLote(Lote);
        // Nothing of the batch waits any more (another user processed it): nothing to ask the city.
        if (!ds.IsEmpty()) {
            FNFE->ProcessarRetorno(TipoProcessamento);
            ExibirResultadoOperacao();
        }
    } catch (...) {
        fecharItens();
        throw;
    }
    fecharItens();
}
