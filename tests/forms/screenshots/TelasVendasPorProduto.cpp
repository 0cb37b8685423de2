// Pictures of the sales-by-product report and of the service-invoice rules: the report on a
// sale of every product type, the rule list and the editor of the air ticket's rule.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "invoices/RegraNotaFiscalDataClient.h"
#include "invoices/VendasPorProdutoDataClient.h"
#include "invoices/ui/FormRegraNotaFiscalCon.h"
#include "invoices/ui/FormRegraNotaFiscalMan.h"
#include "invoices/ui/FormVendasPorProduto.h"
#include "platform/Field.h"
#include "registers/DmProduto.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// One id serves for both the supplier and the representative; they live in separate sets, so it
// does not clash.
const char* const FornecedorTela = "00000000-0000-4000-9700-000000000001";

// The sale module the value-field catalogue reads its labels from, and the suppliers and
// representatives the rule editor lists, in memory.
void prepararTelasVendasPorProduto()
{
    // Has to come first: it makes sure TDmProduto is registered, which is fetched from the lookup
    // below.
    prepararTelasVendas();
    TLookup& lookup = GetLookup();
    if (!lookup.ClassesRegistradas().contains(&TDmBaseVendaClient::staticMetaObject))
        lookup.Registrar<TDmBaseVendaClient>();
    TDmProduto* produtos = lookup.Obter<TDmProduto>();
    for (TQueryDataSet* ds : {produtos->cdsFornecedoresLookup, produtos->cdsRepresentantesLookup}) {
        // A set that is already open is left alone, so when the next screen calls this again its
        // row is not added twice.
        if (ds->Active())
            continue;
        ds->OpenEmpty();
        ds->Append();
        // The fields are reached by position: the first must take the id and the second the name.
        // A change in the field order of these sets would put the values in the wrong columns.
        ds->Fields(0)->setAsString(QString::fromLatin1(FornecedorTela));
        ds->Fields(1)->setAsString(ds == produtos->cdsFornecedoresLookup ? u"Azul Celeste Linhas Aéreas"_s
                                                                         : u"Rota Sul Representações"_s);
        ds->Post();
        ds->MergeChangeLog();
    }
}

// Lets the report show the rows filled in below, since neither showing the form nor AbrirConsulta
// starts a query.
class TFormVendasPorProdutoTela : public TFormVendasPorProduto
{
public:
    TFormVendasPorProdutoTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

class TFormRegraNotaFiscalConTela : public TFormRegraNotaFiscalCon
{
public:
    TFormRegraNotaFiscalConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Opens the inherited IniciarEdicao to the screenshot, which has no user to start the editing.
class TFormRegraNotaFiscalManTela : public TFormRegraNotaFiscalMan
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// Appends and posts one rule. The texts for "all" and "none" come from TDmRegraNotaFiscal itself,
// so the rows carry the same wording as the module.
void regraTela(TDmRegraNotaFiscal& dm, int n, const QString& descricao, const QString& produto, bool existe,
               const QString& representante, const char* pagante, const char* fornecedor)
{
    dm.cds->Append();
    dm.REGRA_NOTA_FISCAL_ID->setAsString(u"00000000-0000-4000-9800-%1"_s.arg(n, 12, 10, QLatin1Char('0')));
    dm.DESCRICAO->setAsString(descricao);
    // A rule for all products leaves PRODUTO_ID unset. Any other name gets the air ticket's id,
    // whatever the name says, so a rule for another product would need its own id here.
    if (produto != TDmRegraNotaFiscal::TextoTodos())
        dm.PRODUTO_ID->setAsString(u"39476d8f-d375-4daa-94ea-4136da2be63a"_s);
    dm.PRODUTO_NOME->setAsString(produto);
    dm.FORNECEDOR_NOME->setAsString(TDmRegraNotaFiscal::TextoTodos());
    dm.EXISTE_REPRESENTANTE->setAsBoolean(existe);
    dm.REPRESENTANTE_NOME->setAsString(representante);
    dm.PAGANTE_NOME->setAsString(TDmRegraNotaFiscal::TextoTodos());
    // Only the first character is looked at, so the pointer must not be null. An empty text leaves
    // the field unset, as for the supplier side of the third rule.
    if (*pagante)
        dm.REGRA_PAGANTE->setAsString(QString::fromLatin1(pagante));
    if (*fornecedor)
        dm.REGRA_FORNECEDOR->setAsString(QString::fromLatin1(fornecedor));
    dm.CADASTRADO_POR_NOME->setAsString(u"Marcos Vieira"_s);
    // A fixed moment, so this column looks the same in each run.
    dm.CADASTRADO_EM->setAsDateTime(QDateTime(QDate(2026, 11, 3), QTime(10, 42)));
    dm.cds->Post();
}

// Creates the module under the given owner and fills it with three rules. The cursor ends on the
// first, which decides the rule the editor opens.
TDmRegraNotaFiscal* regrasTela(QObject* dono)
{
    auto* dm = TCustomDM::Criar<TDmRegraNotaFiscal>(dono);
    dm->cds->OpenEmpty();
    // The last two texts are lists of value names separated by semicolons, first for the payer and
    // then for the supplier.
    regraTela(*dm, 1, u"Passagem aérea"_s, u"Passagem Aérea"_s, false, TDmRegraNotaFiscal::TextoNenhum(),
              "TaxaDU;TaxaRAV;TotalDesconto", "ValorComissao;ValorOver");
    regraTela(*dm, 2, u"Aéreo com representante"_s, u"Passagem Aérea"_s, true, TDmRegraNotaFiscal::TextoTodos(),
              "TaxaDU", "ValorComissao");
    // This rule holds for all products, so its PRODUTO_ID stays unset, and its empty last text
    // leaves REGRA_FORNECEDOR unset too.
    regraTela(*dm, 3, u"Demais produtos"_s, TDmRegraNotaFiscal::TextoTodos(), true, TDmRegraNotaFiscal::TextoTodos(),
              "TaxaServico;TaxaServicoPassageiros", "");
    dm->cds->MergeChangeLog();
    dm->cds->First();
    return dm;
}

} // namespace

ZINVO_SCREENSHOT(VendasPorProduto, "vendas-por-produto")
{
    prepararTelasVendasPorProduto();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormVendasPorProdutoTela;
    // The report form supplies its own module, so the rows go into that one and no SetDataModule
    // call is needed.
    TDmVendasPorProduto& dm = *form->VendasPorProduto();
    TQueryDataSet& ds = *dm.cdsVendasProdutos;
    ds.OpenEmpty();
    const struct
    {
        // dias counts back and embarque forward from 19 December 2026. With 4 and 20 the sale
        // falls on 15 December 2026 and the start on 8 January 2027.
        int numero, dias, embarque, status;
        const char *situacao, *pagante, *vendedor, *produto, *fornecedor, *representante;
        double total;
    } linhas[] = {
        {99301, 4, 20, 0, "F", "Juliana Campos", "Marcos Vieira", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", 2870.00},
        {99301, 4, 20, 1, "F", "Juliana Campos", "Marcos Vieira", "Seguro Viagem", "Horizonte Seguros", "", 380.00},
        {99301, 4, 20, 0, "F", "Juliana Campos", "Marcos Vieira", "Diárias de Hospedagem", "Mar Aberto Operadora", "", 2100.00},
        {84001, 2, 20, 0, "A", "Juliana Campos", "Marcos Vieira", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", 3800.00},
        {84003, 9, 40, 0, "F", "Sabrina Castro", "Marcos Vieira", "Outros", "Mar Aberto Operadora", "Rota Sul Representações", 7200.00},
        {84004, 12, 15, 0, "F", "Construtora Horizonte Azul", "Patrícia Nunes", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "", 15740.00},
        {84005, 20, 8, 0, "C", "Juliana Campos", "Otávio Rezende", "Outros", "Mar Aberto Operadora", "", 980.00},
    };
    int i = 0;
    for (const auto& l : linhas) {
        ds.Append();
        // The line id comes from a running counter and the sale id from the number. The three
        // lines of sale 99301 thus have ids ending in 1, 2 and 3 but share one VENDAS_ID.
        dm.VENDAS_PRODUTOS_ID->setAsString(u"00000000-0000-4000-9900-%1"_s.arg(++i, 12, 10, QLatin1Char('0')));
        dm.VENDAS_ID->setAsString(u"00000000-0000-4000-9400-%1"_s.arg(l.numero, 12, 10, QLatin1Char('0')));
        ds.FieldByName(u"VENDA_NUMERO"_s).setAsInteger(l.numero);
        dm.DATA_VENDA->setAsDate(QDate(2026, 12, 19).addDays(-l.dias));
        dm.DATA_INICIO->setAsDate(QDate(2026, 12, 19).addDays(l.embarque));
        dm.SITUACAO->setAsString(QString::fromLatin1(l.situacao));
        // Only the insurance line of sale 99301 has status 1, so one sale mixes both values.
        dm.STATUS->setAsInteger(l.status);
        dm.PAGANTE->setAsString(QString::fromUtf8(l.pagante));
        ds.FieldByName(u"VENDEDOR"_s).setAsString(QString::fromUtf8(l.vendedor));
        ds.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf8(l.produto));
        ds.FieldByName(u"FORNECEDOR"_s).setAsString(QString::fromUtf8(l.fornecedor));
        ds.FieldByName(u"REPRESENTANTE"_s).setAsString(QString::fromUtf8(l.representante));
        dm.VALOR_TOTAL->setAsCurrency(Currency::fromDouble(l.total));
        dm.TOTAL_PRODUTOS->setAsCurrency(Currency::fromDouble(l.total));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
    form->PreencherFiltroPadrao();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 560);
    return abas;
}

ZINVO_SCREENSHOT(RegrasNotaFiscalLista, "regras-nota-fiscal-lista")
{
    prepararTelasVendasPorProduto();
    auto f = std::make_unique<TFormRegraNotaFiscalConTela>();
    f->SetStoreGrid(false);
    f->SetDataModule(regrasTela(f.get()));
    // Called after the module is attached, when the columns already have their rows.
    f->AjustarLarguraColunas();
    // Clears a maximized or full-screen state first, so that the size set next is the one that
    // counts.
    f->setWindowState(Qt::WindowNoState);
    f->resize(900, 420);
    return f;
}

ZINVO_SCREENSHOT(RegraNotaFiscalEditor, "regras-nota-fiscal-editor")
{
    prepararTelasVendasPorProduto();
    auto form = std::make_unique<TFormRegraNotaFiscalManTela>();
    // regrasTela leaves the cursor on the first rule, so editing starts on "Passagem aérea".
    // Reordering the rules there changes this picture.
    TDmRegraNotaFiscal* dm = regrasTela(form.get());
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}
