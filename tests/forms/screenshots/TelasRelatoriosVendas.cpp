// Pictures of the sales lists of the commissions screens, in memory: the passenger list of a
// March of travels, the sales by salesperson with its two charts, the sales by company and the
// payment items of the sales by payment form, the refunds, the client ranking and the
// salespeople register.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/ListaPassageirosDataClient.h"
#include "commissions/ui/FormListaPassageiros.h"
#include "commissions/ui/FormRankingClientesCon.h"
#include "commissions/ui/FormReembolsoConsulta.h"
#include "commissions/ui/FormVendasPorFormaPagamento.h"
#include "commissions/ui/FormVendasPorVendedor.h"
#include "commissions/ui/GraficoVendas.h"
#include "commissions/ui/VendedorModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/FormaPagamentoDataClient.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "registers/DmVendedor.h"
#include "forms/ui/PeriodoFrame.h"
#include "shell/ui/FormTabSheet.h"

#include <QCheckBox>

#include <QCoreApplication>
#include <QTabWidget>

#include <functional>

using namespace Qt::StringLiterals;

// Declared outside the unnamed namespace because it is defined in another source file; inside, it
// would name a different, local function.
void prepararTelasMarketing();

namespace {

// The passenger list without its search, so the rows typed in by the picture are the ones shown.
class TFormListaPassageirosTela : public TFormListaPassageiros
{
public:
    TFormListaPassageirosTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// The same treatment for the totals, refunds and ranking forms, written once as a template over
// the form class.
template<class TForm>
class TFormTotaisTela : public TForm
{
public:
    // The call goes through this because the base depends on TForm, and an unqualified name would
    // not be looked up there.
    TFormTotaisTela() { this->SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Each picture in this file calls this first, directly or through a helper. It may run many times
// in one process: the payment methods are added only when the shared lookup does not have them
// yet.
void prepararTelasRelatoriosVendas()
{
    prepararTelasVendas();
    prepararTelasMarketing();
    // The payment methods in memory, unless another picture put them there.
    TLookup& lookup = GetLookup();
    // Compares the exact class through its meta object. A match returns from the whole function,
    // so the methods are never registered or filled twice.
    for (const auto& instancia : lookup.Instancias())
        if (instancia->metaObject() == &TDmFormaPagamento::staticMetaObject)
            return;
    auto dm = std::unique_ptr<TDmFormaPagamento>(TCustomDM::Criar<TDmFormaPagamento>());
    dm->cds->OpenEmpty();
    // The reference is taken before the move. Afterwards dm is empty, but the module itself has
    // not moved, so formas can still be filled while the lookup holds it.
    TDmFormaPagamento& formas = *dm;
    lookup.Registrar(std::move(dm));
    // The ids matter beyond this list: the credit card and cheque ids are the module's own
    // constants, and the supplier method's id appears again in the rows of the payment form
    // picture.
    const std::pair<const char*, const char*> lista[] = {
        {TDmFormaPagamento::Cheque, "Cheque"}, {TDmFormaPagamento::CartaoCredito, "Cartão de Crédito"},
        {"f8e5441d-2082-4f3f-a507-38d6ad031654", "Boleto"}, {"dc944cc7-9bc3-40a3-b3d6-237c61e72d70", "Outros (fornecedor)"}};
    for (const auto& [id, nome] : lista) {
        formas.cds->Append();
        formas.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(id));
        formas.NOME->setAsString(QString::fromUtf8(nome));
        formas.USO_INTERNO->setAsBoolean(false);
        formas.cds->Post();
    }
    formas.cds->MergeChangeLog();
}

} // namespace

ZINVO_SCREENSHOT(ListaPassageiros, "lista-passageiros")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    // The form is a bare pointer until TFormTabSheet::Criar places it in the tab widget, which is
    // what the picture returns.
    auto* form = new TFormListaPassageirosTela;
    TDmListaPassageiros& l = *form->ListaPassageiros();
    TQueryDataSet& ds = *l.cdsListaPassageiros;
    ds.OpenEmpty();
    // venda, inicio and fim are day numbers counted from 1 March 2019, where 1 is that day itself.
    // Zero and negative numbers fall in February, and numbers above 31 in April.
    const struct
    {
        int numero, venda, inicio, fim;
        const char *situacao, *nome, *produto, *fornecedor, *telefone, *email;
        int nascimento;
        double total;
        bool cancelado;
    } linhas[] = {
        {99401, 1, 20, 36, "F", "Ana Beatriz Lima", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "1133334444", "ana.lima@example.com", 1990, 1420.00, false},
        {99401, 1, 20, 36, "F", "Bruno Lima", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", "", 0, 1420.00, false},
        {99402, 5, -4, 2, "A", "Carla Mendes", "Diárias de Hospedagem", "Mar Aberto Operadora", "", "carla.mendes@example.com", 1985, 1500.00, false},
        {99402, 5, -9, 10, "A", "Davi Rocha", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", "davi.rocha@example.com", 0, 1350.00, false},
        {99403, 3, 15, 22, "F", "Eva Santos", "Pacote Turístico", "Mar Aberto Operadora", "11988887777", "eva.santos@example.com", 2001, 1200.00, false},
        {99403, 3, 15, 22, "F", "Eva Santos", "Seguro Viagem", "Horizonte Seguros", "11988887777", "eva.santos@example.com", 2001, 380.00, true},
    };
    // With this base, inicio 20 and fim 36 give 20 March to 5 April, while inicio -4 and fim 2
    // give 24 February to 2 March. Every trip thus touches March, though some start before it or
    // end after it.
    const QDate marco(2019, 3, 1);
    int i = 0;
    for (const auto& r : linhas) {
        ds.Append();
        // The counter is raised here, once per row, so each passenger row has its own id even when
        // sale, name and dates repeat.
        l.VENDAS_PRODUTOS_PASSAGEIROS_ID->setAsString(u"00000000-0000-4000-9910-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        l.VENDA_NUMERO->setAsInteger(r.numero);
        l.DATA_VENDA->setAsDate(marco.addDays(r.venda - 1));
        l.DATA_INICIO->setAsDate(marco.addDays(r.inicio - 1));
        l.DATA_FIM->setAsDate(marco.addDays(r.fim - 1));
        l.SITUACAO->setAsString(QString::fromLatin1(r.situacao));
        l.NOME->setAsString(QString::fromUtf8(r.nome));
        ds.FieldByName(u"PRODUTO_NOME"_s).setAsString(QString::fromUtf8(r.produto));
        ds.FieldByName(u"FORNECEDOR_NOME"_s).setAsString(QString::fromUtf8(r.fornecedor));
        // All rows share one payer, and the payer's name and PAGANTE_ID are set together so that
        // they agree.
        ds.FieldByName(u"PAGANTE"_s).setAsString(u"Juliana Campos"_s);
        l.PAGANTE_ID->setAsString(u"00000000-0000-4000-9920-000000000001"_s);
        ds.FieldByName(u"TAXA_RAV"_s).setAsCurrency(Currency());
        ds.FieldByName(u"TELEFONE"_s).setAsString(QString::fromLatin1(r.telefone));
        l.EMAIL->setAsString(QString::fromLatin1(r.email));
        // A birth year of 0 means unknown and leaves the date unset. Any other year becomes 15
        // June, so 1990 gives 15 June 1990.
        if (r.nascimento)
            l.DATA_NASCIMENTO->setAsDate(QDate(r.nascimento, 6, 15));
        l.VALOR_TOTAL->setAsCurrency(Currency::fromDouble(r.total));
        // Only the last row is cancelled, on 4 March, one day after its sale.
        if (r.cancelado)
            l.DATA_CANCELAMENTO->setAsDate(marco.addDays(3));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    // The period is set by hand to match the rows. No query runs, so the dates here do not filter
    // the data, and both must be changed together.
    form->Periodo->SetDataInicio(marco);
    form->Periodo->SetDataFim(QDate(2019, 3, 31));
    // Checked to agree with the cancelled row among the data.
    form->CheckBoxCancelados->setChecked(true);
    form->AplicarVisao(0);
    abas->resize(1366, 600);
    return abas;
}

namespace {

// The rows in place, the summary on its tab and the charts drawn from the rows.
void mostrarTotaisTela(QTabWidget& Abas, TFormBaseVendasTotais& Form, TQueryDataSet& DataSet, int Aba)
{
    // The rows must all be posted before this call: they are merged, and the cursor returns to the
    // first one before the form and charts use them.
    DataSet.MergeChangeLog();
    DataSet.First();
    TFormTabSheet::Criar(&Form, &Abas);
    Form.AplicarVisao(0);
    Abas.resize(1100, 560);
    // Aba is the page index: the salesperson pictures use 0 for the summary, 1 for the pie and 2
    // for the columns.
    Form.PageControl->setCurrentIndex(Aba);
    // The charts are drawn by an explicit call, since no search runs here to bring them up to
    // date. Every chart is refreshed, not just the one on the chosen page.
    for (const auto& g : Form.Graficos)
        g->Atualizar(&DataSet);
    // The chart lays its axes out on the next pass of the event loop.
    Abas.show();
    QCoreApplication::processEvents();
}

// The salespeople's March: name and, per total, sold, billed, revenue.
std::unique_ptr<QWidget> vendasPorVendedorTela(int Aba)
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    // Ownership works as in the passenger list: mostrarTotaisTela puts the form in the tab widget.
    auto* form = new TFormTotaisTela<TFormVendasPorVendedor>;
    TDmVendasPorVendedor& d = *form->VendasPorVendedor();
    TQueryDataSet& ds = *d.cdsVendasPorVendedor;
    ds.OpenEmpty();
    // The rows are in falling order of sales, and in each one sold is above billed and billed
    // above revenue, which keeps the three totals easy to tell apart in the charts.
    const struct
    {
        const char* nome;
        double vendido, faturado, receitas;
    } linhas[] = {
        {"Marcos Vieira", 18420.00, 16980.00, 1874.50},
        {"Patrícia Nunes", 12830.00, 12120.00, 1215.00},
        {"Otávio Rezende", 6410.00, 6050.00, 598.20},
        {"Luana Prado", 2380.00, 2300.00, 241.00},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        d.VENDEDOR_ID->setAsString(u"00000000-0000-4000-9930-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        // All salespeople belong to one company, with the same id as the first row of the sales by
        // company.
        d.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        d.VENDEDOR_NOME->setAsString(QString::fromUtf8(l.nome));
        d.VALOR_TOTAL_VENDAS->setAsCurrency(Currency::fromDouble(l.vendido));
        d.FATURAMENTO->setAsCurrency(Currency::fromDouble(l.faturado));
        d.RECEITAS->setAsCurrency(Currency::fromDouble(l.receitas));
        ds.Post();
    }
    mostrarTotaisTela(*abas, *form, ds, Aba);
    return abas;
}

} // namespace

// The three pictures share rows and setup and differ only in the page they open.
ZINVO_SCREENSHOT(VendasPorVendedor, "vendas-por-vendedor") { return vendasPorVendedorTela(0); }

ZINVO_SCREENSHOT(VendasPorVendedorPizza, "vendas-por-vendedor-pizza") { return vendasPorVendedorTela(1); }

ZINVO_SCREENSHOT(VendasPorVendedorColunas, "vendas-por-vendedor-colunas") { return vendasPorVendedorTela(2); }

ZINVO_SCREENSHOT(VendasPorEmpresa, "vendas-por-empresa")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormTotaisTela<TFormVendasPorEmpresa>;
    TDmVendasPorEmpresa& d = *form->VendasPorEmpresa();
    TQueryDataSet& ds = *d.cdsVendasPorEmpresa;
    ds.OpenEmpty();
    // The ids are written out in full, because the first one is the company id that the other
    // sales pictures also use.
    const struct
    {
        const char *id, *nome;
        double vendido, faturado, receitas;
    } linhas[] = {
        {"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11", "Agência Central", 33630.00, 31150.00, 3330.70},
        {"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22", "Filial Praia", 9860.00, 9310.00, 948.00},
    };
    for (const auto& l : linhas) {
        ds.Append();
        d.EMPRESA_ID->setAsString(QString::fromLatin1(l.id));
        d.EMPRESA->setAsString(QString::fromUtf8(l.nome));
        d.VALOR_TOTAL_VENDAS->setAsCurrency(Currency::fromDouble(l.vendido));
        d.FATURAMENTO->setAsCurrency(Currency::fromDouble(l.faturado));
        d.RECEITAS->setAsCurrency(Currency::fromDouble(l.receitas));
        ds.Post();
    }
    // Opens on page 1, a chart, and not on the summary.
    mostrarTotaisTela(*abas, *form, ds, 1);
    return abas;
}

ZINVO_SCREENSHOT(VendasPorFormaPagamento, "vendas-por-forma-pagamento")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormTotaisTela<TFormVendasPorFormaPagamento>;
    TDmVendasPorFormaPagamento& d = *form->VendasPorFormaPagamento();
    TQueryDataSet& ds = *d.cds;
    ds.OpenEmpty();
    // lado is C for the client side and F for the supplier side. Amounts are signed: sale 99401
    // has 2840.00 from the client and -2300.00 for the supplier, which add up to 540.00.
    const struct
    {
        int numero, dia;
        const char *situacao, *pagante, *produto, *lado, *forma, *tipo, *detalhes;
        double valor;
        int parcelas;
        const char *operadora, *final;
    } linhas[] = {
        {99401, 1, "F", "Juliana Campos", "Passagem Aérea", "C", "348e3bd9-7e6a-47cf-a387-8e685996a56f", "FAT", "", 2840.00, 3, "Visa", "4242"},
        {99401, 1, "F", "Juliana Campos", "Passagem Aérea", "F", "dc944cc7-9bc3-40a3-b3d6-237c61e72d70", "FAT", "Cartão X\r\nfatura de abril", -2300.00, 1, "", ""},
        {99402, 5, "A", "Ricardo Fontes", "Diárias de Hospedagem", "C", "253484f0-ebce-4db0-ac21-7e221cd49a2b", "FAT", "", 600.00, 1, "", ""},
        {99402, 5, "A", "Ricardo Fontes", "Passagem Aérea", "C", "", "REI", "", 72.00, 1, "", ""},
        {99403, 3, "F", "Sabrina Castro", "Pacote Turístico", "C", "", "FAT", "", 1200.00, 1, "", ""},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        // The item id comes from the row counter, so two payments of one sale remain separate
        // rows.
        ds.FieldByName(u"FINANCEIRO_ITEM_ID"_s).setAsString(u"00000000-0000-4000-9940-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        d.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        // The sale id comes from the sale number, so both rows of 99401 share the id ending in
        // 000000099401.
        d.VENDA_ID->setAsString(u"00000000-0000-4000-9941-%1"_s.arg(l.numero, 12, 10, QLatin1Char('0')));
        d.VENDA_NUMERO->setAsInteger(l.numero);
        d.DATA_VENDA->setAsDate(QDate(2019, 3, l.dia));
        d.SITUACAO->setAsString(QString::fromLatin1(l.situacao));
        ds.FieldByName(u"PAGANTE"_s).setAsString(QString::fromUtf8(l.pagante));
        ds.FieldByName(u"PRODUTOS"_s).setAsString(QString::fromUtf8(l.produto));
        d.CLIENTE_FORNECEDOR->setAsString(QString::fromLatin1(l.lado));
        // Rows without a method leave the id unset instead of storing empty text.
        if (*l.forma)
            d.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(l.forma));
        // The name is picked by the first character of the id: 3 gives the credit card and 2 the
        // cheque. Anything else, including the id starting with d and the empty id, gives no name.
        // A new method in the table needs its own case here.
        d.FORMA_PAGAMENTO->setAsString(*l.forma == '3' ? u"Cartão de Crédito"_s : *l.forma == '2' ? u"Cheque"_s : QString());
        d.TIPO->setAsString(QString::fromLatin1(l.tipo));
        d.DETALHES->setAsString(QString::fromUtf8(l.detalhes).replace(u"\\r\\n"_s, u"\r\n"_s));
        // Only sale 99403 has a financial record and a boleto number; in the other rows both
        // fields stay unset.
        if (l.numero == 99403) {
            d.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9942-000000000001"_s);
            d.BOLETO_NUMERO->setAsInteger(501);
        }
        d.VALOR->setAsCurrency(Currency::fromDouble(l.valor));
        ds.FieldByName(u"PARCELAS"_s).setAsInteger(l.parcelas);
        d.VENCIMENTO->setAsDate(QDate(2019, 3, 30));
        ds.FieldByName(u"CARTAO_OPERADORA"_s).setAsString(QString::fromLatin1(l.operadora));
        ds.FieldByName(u"CARTAO_FINAL"_s).setAsString(QString::fromLatin1(l.final));
        ds.Post();
    }
    // Runs after the last Post, when all rows are in, and relies on the payment methods that
    // prepararTelasRelatoriosVendas put in the lookup.
    d.AtualizarFormasPagamento();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    form->AplicarVisao(0);
    abas->resize(1366, 520);
    return abas;
}

namespace {

// The register list without its search, so it shows the rows of vendedoresTela.
class TFormVendedorConTela : public TFormVendedorCon
{
public:
    TFormVendedorConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Gives the picture a public call that starts the form in edit mode.
class TFormVendedorManTela : public TFormVendedorMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// Builds the register shared by the list and the editor pictures. The module is created for the
// given owner, so the caller gets a plain pointer and must not delete it.
TDmVendedor* vendedoresTela(QObject* Dono)
{
    auto* dm = TCustomDM::Criar<TDmVendedor>(Dono);
    dm->cds->OpenEmpty();
    // The second person is active and the third is not, so the list shows both states. dia is a
    // day of November 2026 and must be a valid one for that month.
    const struct
    {
        const char* nome;
        bool ativo;
        int dia;
    } lista[] = {{"Marcos Vieira", true, 3}, {"Patrícia Nunes", true, 10}, {"Otávio Rezende", false, 21}};
    int i = 0;
    for (const auto& v : lista) {
        dm->cds->Append();
        dm->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9950-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        dm->NOME->setAsString(QString::fromUtf8(v.nome));
        dm->ATIVO->setAsBoolean(v.ativo);
        dm->CADASTRADO_POR_NOME->setAsString(u"Administrador"_s);
        dm->CADASTRADO_EM->setAsDateTime(QDateTime(QDate(2026, 11, v.dia), QTime(9, 30)));
        dm->cds->Post();
    }
    dm->cds->MergeChangeLog();
    // The cursor ends on the first salesperson, which is the record the editor picture opens.
    dm->cds->First();
    return dm;
}

} // namespace

ZINVO_SCREENSHOT(VendedoresLista, "vendedores-lista")
{
    prepararTelasRelatoriosVendas();
    auto f = std::make_unique<TFormVendedorConTela>();
    f->SetStoreGrid(false);
    f->SetDataModule(vendedoresTela(f.get()));
    f->setWindowState(Qt::WindowNoState);
    f->resize(760, 380);
    return f;
}

ZINVO_SCREENSHOT(VendedorEditor, "vendedor-editor")
{
    prepararTelasRelatoriosVendas();
    auto f = std::make_unique<TFormVendedorManTela>();
    TDmVendedor* dm = vendedoresTela(f.get());
    f->SetDataModule(dm);
    // The record is put in edit state before the form starts its own editing, and after the form
    // has received the module.
    dm->cds->Edit();
    f->Iniciar();
    return f;
}

ZINVO_SCREENSHOT(Reembolsos, "reembolsos")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormTotaisTela<TFormReembolsoConsulta>;
    TDmReembolsoClient& d = *form->Reembolsos();
    TQueryDataSet& ds = *d.cds;
    ds.OpenEmpty();
    // The rows cover the three stages of a refund: not billed, billed but open, and billed and
    // settled. Client amounts are negative here and the supplier's is positive.
    const struct
    {
        int venda, dia;
        const char *produto, *lado, *pessoa;
        double valor;
        bool faturado, liquidado;
    } linhas[] = {
        {99403, 3, "Pacote Turístico", "C", "Sabrina Castro", -0.40, false, false},
        {99402, 5, "Diárias de Hospedagem", "F", "Mar Aberto Operadora", 120.00, true, false},
        {99403, 3, "Pacote Turístico", "C", "Sabrina Castro", -80.00, true, true},
        {99401, 1, "Passagem Aérea", "C", "Juliana Campos", -310.00, true, false},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        // This line must stay ahead of the other uses of i, because the document number and the
        // financial id below reuse the raised value. The first row becomes RV1.
        ds.FieldByName(u"financeiro_item_id"_s).setAsString(u"00000000-0000-4000-9960-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        d.vendas_id->setAsString(u"00000000-0000-4000-9961-%1"_s.arg(l.venda, 12, 10, QLatin1Char('0')));
        d.venda->setAsInteger(l.venda);
        d.data_venda->setAsDate(QDate(2019, 3, l.dia));
        ds.FieldByName(u"produto"_s).setAsString(QString::fromUtf8(l.produto));
        ds.FieldByName(u"documento"_s).setAsString(u"RV%1"_s.arg(i));
        d.cliente_fornecedor->setAsString(QString::fromLatin1(l.lado));
        ds.FieldByName(u"pessoa"_s).setAsString(QString::fromUtf8(l.pessoa));
        d.vencimento->setAsDate(QDate(2019, 3, 30));
        // An unbilled refund has neither a financial id nor an issue date, so the two are set
        // together or not at all.
        if (l.faturado) {
            d.financeiro_id->setAsString(u"00000000-0000-4000-9962-%1"_s.arg(i, 12, 10, QLatin1Char('0')));
            d.emissao->setAsDate(QDate(2019, 3, 10));
        }
        // The settled row is paid on 2 April, after its due date of 30 March. An unset date marks
        // the others as open.
        if (l.liquidado)
            d.liquidacao->setAsDate(QDate(2019, 4, 2));
        d.valor->setAsCurrency(Currency::fromDouble(l.valor));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    form->AplicarVisao(0);
    abas->resize(1200, 420);
    return abas;
}

ZINVO_SCREENSHOT(RankingClientes, "ranking-clientes")
{
    prepararTelasRelatoriosVendas();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormTotaisTela<TFormRankingClientesCon>;
    TDmRankingClientesDataClient& d = *form->Ranking();
    TQueryDataSet& ds = *d.cds;
    ds.OpenEmpty();
    // The rows are typed in falling order of billing, from 15740.00 to 2730.00. The last client
    // has no telephone and a negative revenue, so the picture also covers an empty cell and a
    // minus sign.
    const struct
    {
        const char *nome, *telefone, *email;
        double faturamento, receitas;
    } linhas[] = {
        {"Construtora Horizonte Azul", "1140028922", "viagens@horizonteazul.com.br", 15740.00, 1574.00},
        {"Sabrina Castro", "11988887777", "sabrina.castro@example.com", 8920.00, 812.40},
        {"Juliana Campos", "1133334444", "juliana.campos@example.com", 4380.00, 402.00},
        {"Ricardo Fontes", "", "ricardo.fontes@example.com", 2730.00, -35.00},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        d.PAGANTE_ID->setAsString(u"00000000-0000-4000-9970-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        d.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        d.NOME->setAsString(QString::fromUtf8(l.nome));
        // Fields without a member in use here are reached by name, so a changed column name shows
        // up only at run time.
        ds.FieldByName(u"TELEFONE"_s).setAsString(QString::fromLatin1(l.telefone));
        d.EMAIL->setAsString(QString::fromLatin1(l.email));
        d.FATURAMENTO->setAsCurrency(Currency::fromDouble(l.faturamento));
        d.RECEITAS->setAsCurrency(Currency::fromDouble(l.receitas));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    TFormTabSheet::Criar(form, abas.get());
    form->AplicarVisao(0);
    // The ranking is ordered by the billing field once the rows are merged and the view is
    // applied. It takes the field itself, so another total can be ranked by passing its field.
    form->OrdenarPorTotal(d.FATURAMENTO);
    abas->resize(1100, 420);
    return abas;
}
