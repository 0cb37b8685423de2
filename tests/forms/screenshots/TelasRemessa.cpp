// The picture of "Remessa" after a refused run: receivables of a service wallet in the states a
// remittance takes, two of them with the service's complaints in the validity column.
#include "ContasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/ui/FormRemessaCon.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

#include <memory>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

// Shows a receivables form in a tab widget, fed from memory and not by a search. The combo of
// charging accounts is configured over a small accounts dataset, and six rows are written into a
// data module made for the form. While they are written, the field handlers, required flags and
// new-record handler are lifted; they go back before the form receives the module. Choosing the
// account and widening a column wait until the tabs are on screen.
ZINVO_SCREENSHOT(Remessa, "remessa")
{
    prepararTelasFinanceiroTela();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormRemessaCon;
    form->SetStoreGrid(false);
    TQueryDataSet* contas = contasTela(form, {{u"sicredi", u"Sicredi - Matriz 748"}});
    contas->First();
    TConfiguradorLookupComboBox::Executar(form->ComboContaCobranca, contas, ocComboListaFixa);
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(form);
    TQueryDataSet& cds = *dm->cdsFinanceiro;
    cds.OpenEmpty();
    const struct
    {
        const char16_t *numero, *pessoa, *descricao;
        // Days from today to the due date; -12 gives a receivable that fell due twelve days ago.
        int dias;
        // Amount in whole cents, so 83333 stands for 833.33.
        qint64 centavos;
        int boleto, situacao;
        // Null leaves ERRO_REMESSA unset in that row. Two complaints share one value, split by a
        // line break.
        const char16_t* erro;
    } linhas[] = {
        {u"1301", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 12, 150000, 8101, 0, nullptr},
        {u"1302-1", u"Otávio Prates", u"Cruzeiro Caribe - parcela 1/3", 20, 83333, 8102, 1, u"CEP do sacado inválido."},
        {u"1302-2", u"Otávio Prates", u"Cruzeiro Caribe - parcela 2/3", 50, 83333, 8103, 1, u"CEP do sacado inválido."},
        {u"1305", u"Família Albuquerque", u"Hotel Gramado - saldo", 9, 245000, 8104, 4, nullptr},
        {u"1288", u"Marcos Vieira", u"Seguro viagem", -12, 18900, 8088, 6, nullptr},
        {u"1307", u"Imobiliária Central", u"Passagens grupo escolar", 30, 310000, 8105, 8,
         u"Nome do sacado não informado.\r\nCEP do sacado não informado."},
    };
    // Rows as fetched: no field rules while they are filled.
    std::vector<std::tuple<TField*, decltype(dm->EMPRESA_ID->OnChange), bool>> eventos;
    // Handler and flag are saved before they are cleared, because the loop after the filling has
    // no other source for them. With the flags left on, Post could refuse rows that fill only part
    // of the fields.
    for (int i = 0; i < cds.FieldCount(); ++i) {
        TField* f = cds.Fields(i);
        eventos.emplace_back(f, f->OnChange, f->Required());
        f->OnChange = nullptr;
        f->setRequired(false);
    }
    // Append would otherwise run this handler, which could write its own defaults into the row.
    const auto novo = cds.OnNewRecord;
    cds.OnNewRecord = nullptr;
    TDataSetHelper::ExecutarSemEventosPost(cds, [&] {
        int n = 0;
        for (const auto& l : linhas) {
            cds.Append();
            // The counter is raised first and padded to twelve digits, so the ids end in
            // 000000000001 to 000000000006.
            dm->FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9812-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            dm->EMPRESA_ID->setAsString(EmpresaTelaCentral);
            dm->NUMERO->setAsString(QString::fromUtf16(l.numero));
            dm->PESSOA_NOME->setAsString(QString::fromUtf16(l.pessoa));
            dm->DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
            // Counted from the current day, so a row stays overdue or ahead by the same number of
            // days whenever the picture is taken.
            dm->VENCIMENTO->setAsDate(QDate::currentDate().addDays(l.dias));
            dm->EMISSAO->setAsDate(QDate::currentDate().addDays(-20));
            dm->MOVIMENTO->setAsString(u"C"_s);
            dm->VALOR->setAsCurrency(Currency::fromCents(l.centavos));
            dm->VALOR_FINAL->setAsCurrency(Currency::fromCents(l.centavos));
            dm->MOEDA->setAsString(u"BRL"_s);
            dm->TIPO->setAsString(u"normal"_s);
            dm->CANCELADO->setAsString(u"0"_s);
            dm->BOLETO_NUMERO->setAsInteger(l.boleto);
            dm->COBRANCA_SITUACAO->setAsInteger(l.situacao);
            dm->CONTA_BOLETO_ID->setAsString(u"sicredi"_s);
            if (l.erro)
                dm->ERRO_REMESSA->setAsString(QString::fromUtf16(l.erro));
            cds.Post();
        }
    });
    // Runs after the last Post and before the form gets the module, so the form meets the fields
    // with their usual rules.
    for (auto& [f, e, obrigatorio] : eventos) {
        f->OnChange = e;
        f->setRequired(obrigatorio);
    }
    cds.OnNewRecord = novo;
    // Folds the appended rows into the base data, so they no longer count as pending inserts.
    cds.MergeChangeLog();
    cds.First();
    form->SetDataModule(dm);
    // Called directly, with the module set and the cursor on the first row, since the rows did not
    // come from a search.
    form->AposPesquisar();
    form->MostrarColunaValido(true);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 460);
    DepoisDeExibir(abas.get(), [form, contas] {
        // Takes the account under the cursor, which First left on the first one.
        form->ComboContaCobranca->setValue(contas->FieldByName(u"CONTA_ID"_s).AsString());
        // The lookup by field name can give null, so the width is set only on a column that was
        // found.
        if (TGridColumn* c = form->GridView->GetColumnByFieldName(u"DESCRICAO"_s))
            c->SetWidth(260);
        form->ActionListUpdate();
    });
    return abas;
}
