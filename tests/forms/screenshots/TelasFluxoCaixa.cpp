// Pictures of "Fluxo de Caixa" on each of its four tabs, over a fortnight of three accounts filled
// in memory: the days with their rows, the balance chart, the per-account table and its chart.
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "billing/FluxoCaixaDataClient.h"
#include "billing/ui/FormFluxoCaixaCon.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/PeriodoFrame.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Turns one table of movements into the three datasets behind the cash flow form: the movements
// themselves, a total per day and a total per account and day. preencherFluxoTela walks the days
// in order, carrying a general balance and one balance per account from each day to the next.
// telaFluxoCaixa builds the form over that data, and once the window is shown sets the period,
// refreshes the charts and selects the tab. The four pictures differ only in the tab index they
// pass.
struct TMovimentoFluxoTela
{
    // Offset from the first day, starting at 0. A row whose offset is not below the number of days
    // asked for is left out of all three datasets.
    int dia;
    const char16_t* conta;
    const char16_t* pessoa;
    const char16_t* descricao;
    // Signed cents: a negative amount is money going out, so -420000 is a debit of 4,200.00.
    qint64 centavos;
    bool liquidado;
    // Zero means no sale, and the sale number then stays null in the detail row.
    int venda;
};

// Builds the three datasets the server would send from the rows, as its functions add them up.
void preencherFluxoTela(TDmFluxoCaixa& dm, const QDate& inicio, int dias)
{
    const TMovimentoFluxoTela movimentos[] = {
        {0, u"Banco do Brasil - Matriz", u"Marina Albuquerque", u"Pacote Nordeste - entrada", 350000, true, 1204},
        {0, u"Caixa da loja", u"Otávio Prates", u"Seguro viagem", 42000, true, 1206},
        {1, u"Banco do Brasil - Matriz", u"Imobiliária Central", u"Aluguel da loja", -420000, true, 0},
        {2, u"Itaú - Filial Praia", u"Operadora Sol e Mar", u"Fatura fornecedor - novembro", -1150000, true, 0},
        {3, u"Banco do Brasil - Matriz", u"Família Albuquerque", u"Hotel Gramado - saldo", 245000, true, 1212},
        {4, u"Caixa da loja", u"Companhia de Energia", u"Energia elétrica", -38790, true, 0},
        {5, u"Itaú - Filial Praia", u"Clube de Férias", u"Cruzeiro Caribe - parcela 1/3", 833300, false, 1205},
        {6, u"Banco do Brasil - Matriz", u"Ana Ribeiro", u"FAT", 268000, false, 1220},
        {7, u"Banco do Brasil - Matriz", u"Folha de pagamento", u"Salários", -980000, false, 0},
        {8, u"Caixa da loja", u"Otávio Prates", u"Passagens Lisboa", 612000, false, 1223},
        {9, u"Itaú - Filial Praia", u"Companhia Aérea", u"Bilhetes emitidos", -455000, false, 0},
        {11, u"Banco do Brasil - Matriz", u"Marina Albuquerque", u"Pacote Nordeste - parcela 2", 350000, false, 1204},
        {12, u"Itaú - Filial Praia", u"Hotel Atlântico", u"Diárias confirmadas", -210000, false, 0},
        {13, u"Caixa da loja", u"Turma Formatura", u"Excursão - sinal", 150000, false, 1230},
    };
    const std::pair<const char16_t*, qint64> aberturas[] = {
        {u"Banco do Brasil - Matriz", 1250000}, {u"Caixa da loja", 180000}, {u"Itaú - Filial Praia", 920000}};
    for (TQueryDataSet* ds : {dm.cdsFluxoCaixa, dm.cdsFluxoPorConta, dm.cdsDetalhe})
        ds->OpenEmpty();
    // Starts as the sum of the opening balances: 12,500.00 + 1,800.00 + 9,200.00 = 23,500.00. An
    // account missing from that list would start at zero.
    Currency saldo;
    QMap<QString, Currency> porConta;
    for (const auto& [conta, centavos] : aberturas) {
        porConta[QString::fromUtf16(conta)] = Currency::fromCents(centavos);
        saldo += Currency::fromCents(centavos);
    }
    int n = 0;
    // Each day gets a total row even without movements. Day 10 has none, so its debit and credit
    // are zero and it repeats the balance of day 9.
    for (int d = 0; d < dias; ++d) {
        Currency debito, credito;
        // Holds just the accounts that moved on this day, so an idle account gets no row in the
        // per-account dataset.
        QMap<QString, std::pair<Currency, Currency>> doDia;
        for (const TMovimentoFluxoTela& m : movimentos) {
            if (m.dia != d)
                continue;
            // The sign picks the total to add to, and debits are negated first, so both totals
            // stay positive.
            const Currency v = Currency::fromCents(m.centavos);
            (v < Currency() ? debito : credito) += v < Currency() ? Currency() - v : v;
            // The bindings refer to the map entry itself, created with zeros on first use, so the
            // addition below updates the account's totals for the day.
            auto& [deb, cred] = doDia[QString::fromUtf16(m.conta)];
            (v < Currency() ? deb : cred) += v < Currency() ? Currency() - v : v;
            dm.cdsDetalhe->Append();
            dm.cdsDetalheFINANCEIRO_ID->setAsString(u"00000000-0000-4000-9620-%1"_s.arg(++n, 12, 10, QChar(u'0')));
            dm.cdsDetalheDATA->setAsDate(inicio.addDays(d));
            dm.cdsDetalheCONTA->setAsString(QString::fromUtf16(m.conta));
            dm.cdsDetalhePESSOA->setAsString(QString::fromUtf16(m.pessoa));
            dm.cdsDetalheDESCRICAO->setAsString(QString::fromUtf16(m.descricao));
            dm.cdsDetalheVALOR_FINAL->setAsCurrency(v);
            if (m.venda)
                dm.cdsDetalheVENDA_NUMERO->setAsInteger(m.venda);
            dm.cdsDetalheLIQUIDADO->setAsString(m.liquidado ? u"1"_s : u"0"_s);
            dm.cdsDetalhe->Post();
        }
        // Day 0 has credits of 3,500.00 and 420.00, taking 23,500.00 to 27,420.00; the rent on day
        // 1 brings it down to 23,220.00.
        saldo += credito - debito;
        dm.cdsFluxoCaixa->Append();
        dm.cdsFluxoCaixaDATA->setAsDate(inicio.addDays(d));
        dm.cdsFluxoCaixaDEBITO->setAsCurrency(debito);
        dm.cdsFluxoCaixaCREDITO->setAsCurrency(credito);
        dm.cdsFluxoCaixaSALDO->setAsCurrency(saldo);
        dm.cdsFluxoCaixa->Post();
        for (auto it = doDia.cbegin(); it != doDia.cend(); ++it) {
            // A reference into the map that outlives the day, so the balance carries over. Banco
            // do Brasil - Matriz goes from 12,500.00 to 16,000.00 on day 0 and to 11,800.00 on day
            // 1.
            Currency& s = porConta[it.key()];
            s += it.value().second - it.value().first;
            dm.cdsFluxoPorConta->Append();
            // The account name serves as its key too, so names in the two tables above must match
            // exactly and be unique per account.
            dm.cdsFluxoPorContaCONTA_ID->setAsString(it.key());
            dm.cdsFluxoPorContaDESCRICAO->setAsString(it.key());
            dm.cdsFluxoPorContaDATA->setAsDate(inicio.addDays(d));
            dm.cdsFluxoPorContaDEBITO->setAsCurrency(it.value().first);
            dm.cdsFluxoPorContaCREDITO->setAsCurrency(it.value().second);
            dm.cdsFluxoPorContaSALDO->setAsCurrency(s);
            dm.cdsFluxoPorConta->Post();
        }
    }
    // Appending left each cursor on its last row; the datasets are rewound once their inserts are
    // merged.
    for (TQueryDataSet* ds : {dm.cdsFluxoCaixa, dm.cdsFluxoPorConta, dm.cdsDetalhe}) {
        ds->MergeChangeLog();
        ds->First();
    }
}

std::unique_ptr<QWidget> telaFluxoCaixa(int Aba)
{
    registrarEmpresasTela();
    GetParamManager().SetCompanyID(EmpresaTelaCentral);
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormFluxoCaixaCon;
    // Turned off before the form is shown, so that no search runs over the rows filled below.
    form->SetPesquisarOnShow(false);
    const QDate inicio = QDate::currentDate();
    // Fourteen days are offsets 0 to 13, which is why the period below ends at inicio plus 13.
    // Change both together.
    preencherFluxoTela(*form->FluxoCaixa(), inicio, 14);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1280, 620);
    // Captures by value, because the lambda runs after this function's locals are gone.
    DepoisDeExibir(abas.get(), [form, inicio, Aba] {
        form->Periodo->SetDataInicio(inicio);
        form->Periodo->SetDataFim(inicio.addDays(13));
        // The charts are refreshed explicitly, as the data was written straight into the datasets
        // without a search.
        form->AtualizarGraficos();
        form->Abas->setCurrentIndex(Aba);
        // Opens the first day, which has two movements, so the picture shows detail rows as well.
        if (Aba == 0)
            form->Grid->Site()->SetDetailExpanded(0, true);
    });
    return abas;
}

} // namespace

// Each picture builds a fresh form and fills it again, so none depends on a tab left selected by
// another.
ZINVO_SCREENSHOT(FluxoCaixaTotal, "fluxo-caixa-total") { return telaFluxoCaixa(0); }
ZINVO_SCREENSHOT(FluxoCaixaGrafico, "fluxo-caixa-grafico") { return telaFluxoCaixa(1); }
ZINVO_SCREENSHOT(FluxoCaixaPorConta, "fluxo-caixa-por-conta") { return telaFluxoCaixa(2); }
ZINVO_SCREENSHOT(FluxoCaixaGraficoPorConta, "fluxo-caixa-grafico-por-conta") { return telaFluxoCaixa(3); }
