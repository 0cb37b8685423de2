// Pictures of the NFS-e return and issue dialogs: the batch chooser with its pop-up actions, the
// question of a manual return, the batch number of a reversal and the batch editor.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalLoteDataClient.h"
#include "invoices/ui/FormNFEEditorArquivo.h"
#include "invoices/ui/FormNotaFiscalReverterEmissao.h"
#include "invoices/ui/FormNotaFiscalSelecionarLote.h"
#include "invoices/ui/FormPerguntaLoteProcessado.h"
#include "platform/Field.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// Builds four dialogs ready to be drawn and hands each back as a unique_ptr without executing it.
// Each is filled through its own accessors: the batch chooser gets rows in its dataset, the others
// a checked radio button, a batch number or an XML text. The builders share no state, so they can
// run in any order.
ZINVO_SCREENSHOT(NotaFiscalSelecionarLote, "notas-fiscais-selecionar-lote")
{
    auto d = std::make_unique<TFormNotaFiscalSelecionarLote>();
    TQueryDataSet& lotes = *d->Lotes().cdsLotesAguardandoRetorno;
    lotes.OpenEmpty();
    for (const char* lote : {"71", "72", "105", "118"}) {
        lotes.Append();
        d->Lotes().NUMERO_LOTE->setAsString(QString::fromLatin1(lote));
        lotes.Post();
    }
    // Append leaves the cursor on the last batch, 118; this makes 71 the current one.
    lotes.First();
    return d;
}

ZINVO_SCREENSHOT(NotaFiscalPerguntaLoteProcessado, "notas-fiscais-lote-processado")
{
    auto d = std::make_unique<TFormPerguntaLoteProcessado>();
    // Checked explicitly, so the picture does not depend on which answer the dialog starts with.
    d->RadioSim()->setChecked(true);
    return d;
}

ZINVO_SCREENSHOT(NotaFiscalReverterEmissao, "notas-fiscais-reverter-emissao")
{
    auto d = std::make_unique<TFormNotaFiscalReverterEmissao>();
    d->EditLote()->setText(u"118"_s);
    return d;
}

ZINVO_SCREENSHOT(NotaFiscalEditorArquivo, "notas-fiscais-editor-lote")
{
    auto d = std::make_unique<TFormNFEEditorArquivo>();
    // The adjacent pieces form one literal and the _s at the end applies to the whole of it. Lines
    // end in CR LF, and the bar after "Aereo" belongs to the text.
    d->SetTexto(u"<EnviarLoteRpsEnvio xmlns=\"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\">\r\n"
                u"  <LoteRps Id=\"Lote_91\">\r\n    <NumeroLote>91</NumeroLote>\r\n    <QuantidadeRps>1</QuantidadeRps>\r\n"
                u"    <ListaRps>\r\n      <Rps>\r\n        <InfRps>\r\n          <IdentificacaoRps><Numero>1042</Numero>"
                u"<Serie>1</Serie><Tipo>1</Tipo></IdentificacaoRps>\r\n          <DataEmissao>2027-03-15T09:00:00</DataEmissao>\r\n"
                u"          <Servico><Discriminacao>Prestacao de servico de intermediacao de venda de Aereo|</Discriminacao>"
                u"</Servico>\r\n        </InfRps>\r\n      </Rps>\r\n    </ListaRps>\r\n  </LoteRps>\r\n"
                u"</EnviarLoteRpsEnvio>"_s);
    return d;
}
