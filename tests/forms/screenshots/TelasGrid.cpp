// Pictures of the grid control: a grouped list with summaries and a selection, a banded view and
// a vertical grid.
#include "ScreenshotRegistry.h"

#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridHelper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A screen that keeps its sample records.
class TTelaGridExemplo : public QWidget
{
public:
    // A layout built with the widget as parent installs itself, so the screens can call
    // layout()->addWidget without keeping a pointer to it.
    TTelaGridExemplo() { new QVBoxLayout(this); }
    TClientDataSet Vendas;
};

// Everything is kept as text and converted when the packet is written: dates in ISO form, amounts
// with a decimal point, and the paid flag as "1" or "0".
struct TVendaExemplo
{
    const char* data;
    const char* cliente;
    const char* mes;
    const char* produto;
    const char* fornecedor;
    const char* valor;
    const char* comissao;
    const char* pago;
};

// The grouped picture selects rows by index, so adding, removing or redating a sale of Ana Souza
// changes which rows end up selected. The groups hold one, two or three sales, which shows both
// the singular and the plural count text.
const TVendaExemplo VendasExemplo[] = {
    {"2026-03-02", "Ana Souza", "Março", "Passagem aérea GRU-LIS", "Aérea Atlântica", "4890.00", "6.00", "1"},
    {"2026-03-09", "Ana Souza", "Março", "Hotel Alfama 5 noites", "Hotéis Tejo", "2315.50", "10.00", "1"},
    {"2026-03-09", "Ana Souza", "Março", "Seguro viagem 10 dias", "Segura Viagens", "189.90", "20.00", "0"},
    {"2026-04-14", "Ana Souza", "Abril", "Cruzeiro Mediterrâneo", "Mar Azul Cruzeiros", "12400.00", "8.00", "0"},
    {"2026-03-05", "Bruno Lima", "Março", "Pacote Gramado 4 dias", "Serra Tour", "3150.00", "12.00", "1"},
    {"2026-03-20", "Bruno Lima", "Março", "Locação de carro 4 dias", "Rodar Locadora", "612.40", "10.00", "1"},
    {"2026-04-01", "Bruno Lima", "Abril", "Passagem aérea POA-REC", "Voe Bem", "1288.73", "6.00", "0"},
    {"2026-04-03", "Bruno Lima", "Abril", "Hotel Boa Viagem 3 noites", "Hotéis Recife", "967.00", "10.00", "0"},
    {"2026-03-11", "Carla Mendes", "Março", "Pacote Bariloche 7 dias", "Andes Turismo", "8740.10", "12.00", "1"},
    {"2026-04-22", "Carla Mendes", "Abril", "Seguro viagem 7 dias", "Segura Viagens", "142.35", "20.00", "1"},
};

// The fields of a sample packet.
struct TCamposExemplo
{
    std::vector<TPacketField> campos;
    // Appends one field description per call, so the order of the calls is the order of the
    // columns. The size stays 0 for dates and amounts, which have no text length.
    void operator()(const QString& nome, TFieldType t, int tamanho = 0)
    {
        TPacketField f;
        f.name = nome;
        f.dataType = t;
        f.size = tamanho;
        campos.push_back(f);
    }
};

// Builds a complete data packet and loads it in one go, instead of appending records one by one.
// The write calls pass bare values without field names, so each row must follow the header's field
// order, with the writer method that fits each type.
void carregarVendas(TClientDataSet& ds)
{
    QByteArray pacote;
    TDataPacketWriter w(pacote);
    TCamposExemplo campo;
    campo(u"DATA"_s, TFieldType::ftDate);
    campo(u"CLIENTE"_s, TFieldType::ftString, 60);
    campo(u"MES"_s, TFieldType::ftString, 20);
    campo(u"PRODUTO"_s, TFieldType::ftString, 60);
    campo(u"FORNECEDOR"_s, TFieldType::ftString, 60);
    campo(u"VALOR"_s, TFieldType::ftBCD);
    campo(u"COMISSAO"_s, TFieldType::ftBCD);
    campo(u"PAGO"_s, TFieldType::ftString, 1);
    w.writeHeader(campo.campos);
    for (const TVendaExemplo& v : VendasExemplo) {
        // Latin-1 is enough for the plain digits of dates, amounts and flags; the names go through
        // UTF-8 because they carry accents.
        w.writeDate(QDate::fromString(QString::fromLatin1(v.data), Qt::ISODate));
        w.writeText(QString::fromUtf8(v.cliente));
        w.writeText(QString::fromUtf8(v.mes));
        w.writeText(QString::fromUtf8(v.produto));
        w.writeText(QString::fromUtf8(v.fornecedor));
        // The parse result is dereferenced without a test, so every sample amount has to be a
        // valid number.
        w.writeCurrency(*Currency::parse(QString::fromLatin1(v.valor)));
        w.writeCurrency(*Currency::parse(QString::fromLatin1(v.comissao)));
        w.writeText(QString::fromLatin1(v.pago));
    }
    // The packet is closed before the dataset reads it.
    w.finish();
    ds.setData(pacote);
}

// Returns the new column so that the caller can chain SetProperties or keep it for a summary. The
// object name is built from the field, for example GridViewColumnVALOR, which stays unique as long
// as a field appears once in the view.
TGridColumn* coluna(TGridTableView* view, const QString& campo, const QString& titulo, int largura)
{
    TGridColumn* c = view->CreateColumn();
    c->setObjectName(u"GridViewColumn"_s + campo);
    c->SetFieldName(campo);
    c->SetCaption(titulo);
    c->SetWidth(largura);
    return c;
}

} // namespace

ZINVO_SCREENSHOT(GridAgrupado, "grid-agrupado")
{
    auto tela = std::make_unique<TTelaGridExemplo>();
    tela->setWindowTitle(u"Vendas por cliente"_s);
    carregarVendas(tela->Vendas);
    auto* grid = new TGrid(tela.get());
    tela->layout()->addWidget(grid);
    auto* view = grid->CreateView<TGridTableView>();
    // The view was only created so far; the level is what puts it into the grid.
    grid->CreateLevel()->SetGridView(view);
    TDmRepositorioDx& repo = TDmRepositorioDx::Instance();
    coluna(view, u"CLIENTE"_s, u"Cliente"_s, 120);
    coluna(view, u"MES"_s, u"Mês"_s, 70);
    coluna(view, u"DATA"_s, u"Data"_s, 80)->SetProperties(repo.cxEditRepositoryDateItem);
    coluna(view, u"PRODUTO"_s, u"Produto"_s, 190);
    coluna(view, u"FORNECEDOR"_s, u"Fornecedor"_s, 130);
    TGridColumn* valor = coluna(view, u"VALOR"_s, u"Valor"_s, 100);
    valor->SetProperties(repo.cxEditRepositoryCurrencyItemDinheiro);
    coluna(view, u"COMISSAO"_s, u"Comissão"_s, 80)->SetProperties(repo.cxEditRepositoryCurrencyItemPercentual);
    coluna(view, u"PAGO"_s, u"Pago"_s, 45)->SetProperties(repo.cxEditRepositoryCheckBoxItem);
    TGridDataController* dc = view->DataController();
    dc->SetDataSet(&tela->Vendas);
    view->OptionsSelection.MultiSelect = true;
    view->OptionsView.Footer = true;
    view->OptionsView.GroupByBox = true;
    view->OptionsView.Indicator = true;
    view->OptionsCustomize.ColumnsQuickCustomization = true;
    // Customer is the outer group and month the inner one. Inside a month the sales run by
    // ascending date.
    view->GetColumnByFieldName(u"CLIENTE"_s)->SetGroupIndex(0);
    view->GetColumnByFieldName(u"MES"_s)->SetGroupIndex(1);
    view->GetColumnByFieldName(u"DATA"_s)->SetSortOrder(soAscending);
    TGridSummary& s = dc->Summary();
    // The count arrives as a value and as text already formatted. A count of 1 replaces the whole
    // text with "1 venda"; a count of 3 keeps the "3" and gives "3 vendas". The same function
    // serves the group rows and the footer.
    auto vendas = [](TGridSummaryItem*, const QVariant& v, QString& texto) {
        texto = v.toLongLong() == 1 ? u"1 venda"_s : texto + u" vendas"_s;
    };
    // The count belongs to the group as a whole, so it is given no column, while the sum below is
    // tied to the amount column.
    s.AddDefaultGroupSummaryItem(nullptr, skCount, u"0"_s)->OnGetText = vendas;
    s.AddDefaultGroupSummaryItem(valor, skSum, u"R$ ,0.00"_s);
    s.AddFooterSummaryItem(view->GetColumnByFieldName(u"PRODUTO"_s), skCount, u"0"_s)->OnGetText = vendas;
    s.AddFooterSummaryItem(valor, skSum);
    // With this option the footer follows the selection made below: two selected sales of 4890.00
    // and 2315.50 give 7205.50 instead of the total of all ten.
    s.SetOptions(soMultipleSelectedRecords);
    // Everything is expanded first, so that the row indexes used below count every group and sale.
    dc->FullExpand();
    // Closing the last group shows a collapsed one in the picture and leaves the indexes of the
    // rows above it unchanged.
    dc->Collapse(dc->GetRowIndexByGroup(dc->GroupCount() - 1), false);
    // Two sales of Ana in March selected: the footer sums them.
    dc->SetFocusedRowIndex(5);
    // Group rows count too, from 0: Ana Souza is 0, her April group 1, its one sale 2 and her
    // March group 3. Rows 4 and 5 are thus her first two March sales by date. Two of them share 9
    // March, so row 5 is the hotel only while ties keep the packet's order.
    dc->ChangeRowSelection(4, true);
    dc->ChangeRowSelection(5, true);
    view->SetFocusedColumn(view->GetColumnByFieldName(u"PRODUTO"_s));
    tela->resize(860, 470);
    // Focus is requested only after display. The grid is a child of the screen, so the captured
    // pointer stays valid when the screen is returned.
    DepoisDeExibir(tela.get(), [grid] { grid->setFocus(); });
    return tela;
}

ZINVO_SCREENSHOT(GridBandas, "grid-bandas")
{
    auto tela = std::make_unique<TTelaGridExemplo>();
    tela->setWindowTitle(u"Vendas em bandas"_s);
    carregarVendas(tela->Vendas);
    auto* grid = new TGrid(tela.get());
    tela->layout()->addWidget(grid);
    auto* view = grid->CreateView<TGridBandedTableView>();
    grid->CreateLevel()->SetGridView(view);
    TDmRepositorioDx& repo = TDmRepositorioDx::Instance();
    // Columns refer to bands by position, so the order of creation matters: 0 is the sale, 1 the
    // supply and 2 the amounts.
    TGridBand* venda = view->CreateBand();
    venda->SetCaption(u"Venda"_s);
    TGridBand* fornecimento = view->CreateBand();
    fornecimento->SetCaption(u"Fornecimento"_s);
    TGridBand* valores = view->CreateBand();
    valores->SetCaption(u"Valores"_s);
    // Does for a banded view what coluna does for a plain one, with the band's index added. The
    // band must exist before a column is put into it.
    auto banded = [&](int banda, const QString& campo, const QString& titulo, int largura) {
        TGridBandedColumn* c = view->CreateBandedColumn(banda);
        c->SetFieldName(campo);
        c->SetCaption(titulo);
        c->SetWidth(largura);
        return c;
    };
    banded(0, u"DATA"_s, u"Data"_s, 80)->SetProperties(repo.cxEditRepositoryDateItem);
    banded(0, u"CLIENTE"_s, u"Cliente"_s, 120);
    banded(1, u"PRODUTO"_s, u"Produto"_s, 190);
    banded(1, u"FORNECEDOR"_s, u"Fornecedor"_s, 130);
    TGridBandedColumn* valor = banded(2, u"VALOR"_s, u"Valor"_s, 100);
    valor->SetProperties(repo.cxEditRepositoryCurrencyItemDinheiro);
    banded(2, u"COMISSAO"_s, u"Comissão"_s, 80)->SetProperties(repo.cxEditRepositoryCurrencyItemPercentual);
    banded(2, u"PAGO"_s, u"Pago"_s, 45)->SetProperties(repo.cxEditRepositoryCheckBoxItem);
    view->DataController()->SetDataSet(&tela->Vendas);
    view->OptionsView.Footer = true;
    // The ten sample amounts add up to 34695.98.
    view->DataController()->Summary().AddFooterSummaryItem(valor, skSum);
    // The largest amount comes first, so row 0, focused and selected below, is the cruise of
    // 12400.00. There is no grouping here, so row indexes count sales only.
    view->GetColumnByFieldName(u"VALOR"_s)->SetSortOrder(soDescending);
    view->DataController()->SetFocusedRowIndex(0);
    view->DataController()->ChangeRowSelection(0, true);
    tela->resize(800, 330);
    return tela;
}

namespace {
// One customer as an editor shows it.
class TTelaClienteVertical : public QWidget
{
public:
    TTelaClienteVertical() { new QVBoxLayout(this); }
    TClientDataSet Cliente;
};

// Loads a single customer record. The values are written in three text runs broken by the date and
// the amount, because each type has its own writer method and the header's order must be kept.
void carregarCliente(TClientDataSet& ds)
{
    QByteArray pacote;
    TDataPacketWriter w(pacote);
    TCamposExemplo campo;
    campo(u"NOME"_s, TFieldType::ftString, 60);
    campo(u"SEXO"_s, TFieldType::ftString, 1);
    campo(u"NASCIMENTO"_s, TFieldType::ftDate);
    campo(u"DDD"_s, TFieldType::ftString, 2);
    campo(u"TELEFONE"_s, TFieldType::ftString, 11);
    campo(u"RAMAL"_s, TFieldType::ftString, 5);
    campo(u"CEP"_s, TFieldType::ftString, 8);
    campo(u"RUA"_s, TFieldType::ftString, 60);
    campo(u"NUMERO"_s, TFieldType::ftString, 10);
    campo(u"CIDADE"_s, TFieldType::ftString, 40);
    campo(u"LIMITE"_s, TFieldType::ftBCD);
    campo(u"VIP"_s, TFieldType::ftString, 1);
    w.writeHeader(campo.campos);
    // These two values fill NOME and SEXO.
    for (const char* v : {"Ana Souza", "F"})
        w.writeText(QString::fromUtf8(v));
    w.writeDate(QDate(1990, 5, 10));
    // Seven texts fill DDD through CIDADE in order. The phone and the postal code are bare digits
    // that fit the declared sizes of 11 and 8.
    for (const char* v : {"11", "987654321", "204", "01310100", "Avenida Paulista", "1578", "São Paulo"})
        w.writeText(QString::fromUtf8(v));
    w.writeCurrency(*Currency::parse(u"15000"));
    w.writeText(u"1"_s);
    w.finish();
    ds.setData(pacote);
}
} // namespace

ZINVO_SCREENSHOT(GridVertical, "grid-vertical")
{
    auto tela = std::make_unique<TTelaClienteVertical>();
    tela->setWindowTitle(u"Cliente"_s);
    carregarCliente(tela->Cliente);
    auto* grid = new TVerticalGrid(tela.get());
    tela->layout()->addWidget(grid);
    TDmRepositorioDx& repo = TDmRepositorioDx::Instance();
    grid->OptionsView.RowHeaderWidth = 130;
    // The category is passed as the parent of the rows that follow, which places them under its
    // heading.
    TVerticalGridRow* pessoais = grid->AddCategory(u"Dados pessoais"_s);
    grid->AddEditorRow(u"Nome"_s, u"NOME"_s, nullptr, pessoais);
    grid->AddEditorRow(u"Sexo"_s, u"SEXO"_s, repo.cxEditRepositoryImageComboBoxItemSexo, pessoais);
    grid->AddEditorRow(u"Nascimento"_s, u"NASCIMENTO"_s, repo.cxEditRepositoryDateItem, pessoais);
    // A phone in three fields under one caption (the helper's single-caption drawing).
    TVerticalGridRow* telefone = grid->AddMultiEditorRow(pessoais);
    // AddCell returns a reference to the new cell, so its width can be set on the spot. The three
    // cells stand at 1:3:1, leaving most of the row to the phone number.
    telefone->AddCell(u"Telefone"_s, u"DDD"_s).Width = 1;
    telefone->AddCell(u"Número"_s, u"TELEFONE"_s).Width = 3;
    telefone->AddCell(u"Ramal"_s, u"RAMAL"_s).Width = 1;
    TVerticalGridRow* endereco = grid->AddCategory(u"Endereço"_s);
    grid->AddEditorRow(u"CEP"_s, u"CEP"_s, repo.cxEditRepositoryMaskItemCEP, endereco);
    TVerticalGridRow* rua = grid->AddMultiEditorRow(endereco);
    rua->AddCell(u"Rua"_s, u"RUA"_s).Width = 4;
    rua->AddCell(u"Número"_s, u"NUMERO"_s).Width = 1;
    grid->AddEditorRow(u"Cidade"_s, u"CIDADE"_s, nullptr, endereco);
    TVerticalGridRow* credito = grid->AddCategory(u"Crédito"_s);
    grid->AddEditorRow(u"Limite"_s, u"LIMITE"_s, repo.cxEditRepositoryCurrencyItemDinheiro, credito);
    grid->AddEditorRow(u"Cliente VIP"_s, u"VIP"_s, repo.cxEditRepositoryCheckBoxItem, credito);
    grid->SetDataSet(&tela->Cliente);
    grid->OptionsBehavior.GoToNextCellOnTab = true;
    new TVerticalGridHelper(tela.get(), vgoSingleCaptionInMultiEditor);
    tela->resize(460, 300);
    // Called after the rows are in place and after the resize, so a height set here is not
    // overwritten by the 300 above.
    AjustarAlturaVerticalGrid(grid);
    // The row is focused before the cell, since the cell index counts within the focused row.
    // Index 1 is the second cell, the phone number between the area code and the extension.
    DepoisDeExibir(tela.get(), [grid, telefone] {
        grid->setFocus(Qt::TabFocusReason);
        grid->SetFocusedRow(telefone);
        grid->SetFocusedCellIndex(1);
    });
    return tela;
}
