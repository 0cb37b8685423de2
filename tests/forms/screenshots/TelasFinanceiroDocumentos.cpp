// The documents of the entry editor: the "Boleto" page of a boleto the bank rejected, and the
// "Imprimir" menu of a client invoice.
#include "FinanceiroTela.h"
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ui/FormFinanceiroMan.h"
#include "platform/Field.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Fills a receivable entry through EditorFinanceiroReceberTela and photographs it twice, once on
// the boleto page and once with the print menu open. Each picture prepares the shared data, then
// passes two lambdas: one writes fields of the record, the other adjusts the form. The boleto
// picture also puts a billing account in the shared list before the editor is built, because its
// record refers to that account by this key.
const QString ContaCobrancaTela = u"00000000-0000-4000-9000-00000000cb01"_s;

// The billing account of the pictures in the shared list, once.
void contaCobrancaTela()
{
    // Opened empty only while inactive, so rows another picture already put in the shared list are
    // kept.
    TDmContaCobrancaClient& c = *GetLookup().Obter<TDmContaCobrancaClient>();
    if (!c.cds->Active())
        c.cds->OpenEmpty();
    // A repeated call stops here and does not append a second row under the same key.
    if (c.cds->LocateRecordByPk(ContaCobrancaTela))
        return;
    c.cds->Append();
    c.CONTA_COBRANCA_ID->setAsString(ContaCobrancaTela);
    c.CONTA_ID->setAsString(u"00000000-0000-4000-9000-00000000cb02"_s);
    c.TIPO->setAsString(u"pjbank"_s);
    c.ATIVA->setAsBoolean(true);
    c.REGISTRADA->setAsBoolean(true);
    c.CONTA_DESCRICAO->setAsString(u"Banco Digital - Cobrança"_s);
    c.cds->Post();
    // Folds the insert into the base data, so the row reads as fetched and not as a pending
    // change.
    c.cds->MergeChangeLog();
}

} // namespace

ZINVO_SCREENSHOT(EditorFinanceiroBoleto, "financeiro-editor-boleto")
{
    PrepararFinanceiroTela();
    contaCobrancaTela();
    return EditorFinanceiroReceberTela(
        u"normal"_s, u"Pacote Bonito - 2ª parcela"_s, 600,
        [](TDmFinanceiro& f) {
            f.CONTA_BOLETO_ID->setAsString(ContaCobrancaTela);
            f.BOLETO_EMITIDO->setAsString(u"1"_s);
            f.BOLETO_NUMERO->setAsInteger(81005);
            f.BOLETO_NOSSO_NUMERO->setAsString(u"0081005-7"_s);
            // The rejected status goes with the rejection text below, whose line break separates
            // two reasons.
            f.COBRANCA_SITUACAO->setAsInteger(int(TCobrancaSituacao::csRejeitado));
            f.REGISTRO_REJEICAO->setAsString(u"CPF/CNPJ do pagador inválido.\nEndereço do pagador incompleto."_s);
            f.BOLETO_DEMONSTRATIVO->setAsString(u"Referente à 2ª parcela do pacote Bonito - saída em 10/02/2027."_s);
        },
        [](TFormFinanceiroMan& form) { form.cxPageControl()->setCurrentWidget(form.TabBoleto); });
}

ZINVO_SCREENSHOT(EditorFinanceiroMenuImprimir, "financeiro-editor-menu-imprimir")
{
    PrepararFinanceiroTela();
    return EditorFinanceiroReceberTela(
        u"fatura_cliente"_s, u"Fatura de viagem - família Moraes"_s, 2150,
        [](TDmFinanceiro& f) {
            f.GERADO_SISTEMA->setAsBoolean(true);
            f.FATURA_NUMERO->setAsInteger(8105);
            f.FATURA_FECHADA->setAsBoolean(true);
        },
        [](TFormFinanceiroMan& form) {
            // Above the footer button, as it opens at the bottom of the screen.
            QToolButton* b = form.ButtonImprimir;
            // In the button's coordinates, a menu 120 pixels high starts at y = -120, so its
            // bottom edge meets the button's top. mapTo needs the form to be an ancestor of the
            // button.
            FixarMenuAberto(&form, b->menu(), b->mapTo(&form, QPoint(0, -b->menu()->sizeHint().height())));
        });
}
