// Pictures of the sales entry's lists, in memory: the sales list with the final value's formula as
// the hint of its column, and the consolidator's list right after a fare-spreadsheet import.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "commissions/ui/VendaModule.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "platform/Currency.h"
#include "platform/Field.h"
#include "sales/VendaConsolidadorDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Wraps either list form of this file so that it keeps the rows written in memory: AbrirConsulta
// does nothing, so opening the screen cannot replace them with a query's result.
template<class TForm>
class TFormListaVendaTela : public TForm
{
public:
    // The explicit this-> is needed because the base class depends on the template parameter;
    // without it the name would not be looked up there.
    TFormListaVendaTela() { this->SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// One sale to show. dias counts days back from today, and intermediario may be null, while pagante
// and situacao are read without a check.
struct TVendaTela
{
    int numero, dias;
    const char *pagante, *intermediario, *situacao;
    double total, receitas;
};

// Writes the sales straight into the data module's set, one posted row per entry, and leaves the
// cursor on the first. It is called before the form gets the module, so the list meets a finished
// set.
void preencher(TDmBaseVendaClient& dm, std::initializer_list<TVendaTela> Vendas)
{
    TQueryDataSet& ds = *dm.cdsVendas;
    // Set before any row is written, since several of the sales get situation "F" while their
    // other fields are still being filled.
    dm.PermitirAlterarVendaFechada = true;
    ds.OpenEmpty();
    for (const TVendaTela& v : Vendas) {
        ds.Append();
        // The number is padded to twelve digits to make a well-formed id that is the same on each
        // run: 85001 gives 00000000-0000-4000-9410-000000085001. Two sales with the same number
        // would share an id.
        dm.ID->setAsString(u"00000000-0000-4000-9410-%1"_s.arg(v.numero, 12, 10, QLatin1Char('0')));
        dm.NUMERO->setAsInteger(v.numero);
        dm.PAGANTE_ID->setAsString(u"00000000-0000-4000-9510-%1"_s.arg(v.numero, 12, 10, QLatin1Char('0')));
        dm.VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
        dm.EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
        dm.DATA_VENDA->setAsDate(QDate::currentDate().addDays(-v.dias));
        // Departure and return hang on the sale date, 20 and 25 days after it. With dias 11 the
        // sale was 11 days ago, departure is in 9 days and return in 14.
        ds.FieldByName(u"DATA_EMBARQUE"_s).setAsDate(QDate::currentDate().addDays(20 - v.dias));
        ds.FieldByName(u"DATA_RETORNO"_s).setAsDate(QDate::currentDate().addDays(25 - v.dias));
        ds.FieldByName(u"PAGANTE_NOME"_s).setAsString(QString::fromUtf8(v.pagante));
        // A null intermediary leaves the field unset instead of storing an empty text.
        if (v.intermediario)
            ds.FieldByName(u"INTERMEDIARIO"_s).setAsString(QString::fromUtf8(v.intermediario));
        ds.FieldByName(u"VENDEDOR_NOME"_s).setAsString(u"Marcos Vieira"_s);
        dm.SITUACAO->setAsString(QString::fromLatin1(v.situacao));
        dm.RECIBO_IMPRESSO->setAsString(u"0"_s);
        dm.LOJA_NOME->setAsString(u"Agência Central"_s);
        ds.FieldByName(u"TOTAL_PRODUTOS"_s).setAsCurrency(Currency::fromDouble(v.total));
        ds.FieldByName(u"VALOR_FINAL"_s).setAsCurrency(Currency::fromDouble(v.total));
        ds.FieldByName(u"RECEITAS"_s).setAsCurrency(Currency::fromDouble(v.receitas));
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

// Puts the form in a tab of a new tab widget and returns only the widget. The fixed size keeps the
// pictures of the lists equally large.
std::unique_ptr<QWidget> emAba(QWidget* form)
{
    auto abas = std::make_unique<QTabWidget>();
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 560);
    return abas;
}

} // namespace

// The hint a pause over the final value's header shows, drawn where the tooltip opens.
ZINVO_SCREENSHOT(ListaVendasDica, "vendas-lista-dica")
{
    prepararTelasVendas();
    auto* form = new TFormListaVendaTela<TFormVendaCon>;
    auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(form);
    // Two sales are "F" and one is "A", with nullptr for the intermediary, so that field stays
    // unset in all three.
    preencher(*dm, {{85001, 2, "Juliana Campos", nullptr, "A", 4380.00, 312.40},
                    {85002, 6, "Ricardo Fontes", nullptr, "F", 1250.50, 98.10},
                    {85003, 11, "Construtora Horizonte Azul", nullptr, "F", 15740.00, 1420.00}});
    form->SetDataModule(dm);
    auto abas = emAba(form);
    // The window is shown and its events handled here already, so the grid has been laid out
    // before the label is placed on it.
    abas->show();
    QCoreApplication::processEvents();
    TGridColumn* coluna = form->GridView->GetColumnByFieldName(u"VALOR_FINAL"_s);
    // If the column is not found the label is just empty, so the picture is still made, without
    // the hint's text.
    auto* dica = new QLabel(coluna ? coluna->HeaderHint() : QString(), form->Grid);
    dica->setObjectName(u"DicaValorFinal"_s);
    dica->setWordWrap(true);
    dica->setPalette(QToolTip::palette());
    // A label does not paint its background by default; without this the grid would show through
    // the tooltip colours.
    dica->setAutoFillBackground(true);
    dica->setFrameShape(QFrame::Box);
    dica->setMargin(4);
    // The width is fixed before adjustSize, so the wrapped text decides only the height.
    dica->setFixedWidth(520);
    dica->adjustSize();
    dica->move(640, 32);
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    dica->show();
    return abas;
}

// The consolidator's list as the import leaves it: the bookings' closed sales of the agencies.
ZINVO_SCREENSHOT(ListaVendasConsolidadorImportadas, "vendas-consolidador-importadas")
{
    prepararTelasVendas();
    auto* form = new TFormListaVendaTela<TFormVendaConsolidadorCon>;
    auto* dm = TCustomDM::Criar<TDmVendaConsolidadorClient>(form);
    // With dias 0 the sales are dated today, departing in 20 days and returning in 25. Each agency
    // stands both as payer and as intermediary.
    preencher(*dm, {{86001, 0, "Rota Certa Turismo", "Rota Certa Turismo", "F", 1300.00, 130.00},
                    {86002, 0, "Rota Certa Turismo", "Rota Certa Turismo", "F", 230.00, 30.00},
                    {86003, 0, "Viagens Horizonte", "Viagens Horizonte", "F", 2100.00, 210.00},
                    {86004, 0, "Mar Aberto Viagens", "Mar Aberto Viagens", "F", 860.00, 60.00}});
    form->SetDataModule(dm);
    return emAba(form);
}
