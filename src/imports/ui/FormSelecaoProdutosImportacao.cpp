/*
 * Shows the products of a sale in a grid over an in-memory dataset and lets the user tick which
 * ones to import. The constructor creates the fields and an empty dataset; the caller fills it
 * through cdsDadosGrid() and then calls ConfigurarGrid, which sizes the grid from the row count.
 * ValidarEntradas demands at least one ticked row, and the ticks stay in the dataset for the
 * caller to read.
 */
#include "imports/ui/FormSelecaoProdutosImportacao.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QFormLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::StringLiterals;

TFormSelecaoProdutosImportacao::TFormSelecaoProdutosImportacao(QWidget* parent)
    : TFormBaseDialog(parent), FDados(std::make_unique<TClientDataSet>())
{
    setObjectName(u"FormSelecaoProdutosImportacao"_s);
    setWindowTitle(u"Confirmar produtos a serem importados"_s);
    TClientDataSet& ds = *FDados;
    Importar = ds.CreateField(u"Importar"_s, TFieldType::ftBoolean);
    Produto = ds.CreateField(u"Produto"_s, TFieldType::ftString, 25);
    Passageiro = ds.CreateField(u"Passageiro"_s, TFieldType::ftString, 50);
    Situacao = ds.CreateField(u"Situacao"_s, TFieldType::ftString, 15);
    Pagamento = ds.CreateField(u"Pagamento"_s, TFieldType::ftString, 10);
    Index = ds.CreateField(u"Index"_s, TFieldType::ftInteger);
    Situacao->setDisplayLabel(u"Situação"_s);
    Index->setVisible(false);
    ds.CreateDataSet();

    FLabelTitulo = new QLabel(u"Confirme os produtos a serem importados"_s, TabDetalhes());
    FLabelTitulo->setObjectName(u"LabelTitulo"_s);
    FGrid = new TGrid(TabDetalhes());
    FGrid->setObjectName(u"Grid"_s);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    LayoutDetalhes()->addRow(FLabelTitulo);
    LayoutDetalhes()->addRow(FGrid);
}

// Detaches the view first: FDados is destroyed with the members, before the base class deletes the
// child widgets, so the grid would otherwise still point at a destroyed dataset.
TFormSelecaoProdutosImportacao::~TFormSelecaoProdutosImportacao()
{
    FGridView->DataController()->SetDataSet(nullptr);
}

// Must run after the rows are filled, because both the best fit and the height depend on them.
void TFormSelecaoProdutosImportacao::ConfigurarGrid()
{
    TGridTableView& v = *FGridView;
    v.OptionsView.GroupByBox = false;
    v.OptionsView.ColumnAutoWidth = true;
    v.OptionsData.Inserting = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnGrouping = false;
    v.OptionsCustomize.ColumnFiltering = false;
    v.DataController()->SetDataSet(FDados.get());
    CriarColunas(&v);
    // Locks every column first, then opens only "Importar" again below.
    for (int i = 0; i < v.ColumnCount(); ++i)
        v.Columns(i)->SetEditing(false);
    if (TGridColumn* c = v.GetColumnByFieldName(u"Importar"_s)) {
        auto* caixa = new TEditItemCheckBox(true, false, c);
        caixa->SetImmediatePost(true);
        caixa->SetNullable(false);
        c->SetProperties(caixa);
        c->SetEditing(true);
    }
    FGrid->Site()->ApplyBestFitAll();
    // Room for 1 to 10 rows plus one more line of 22 and a margin of 14, before scaling: 3 rows
    // give 22 * 4 + 14 = 102, an empty dataset 58, and 25 rows stop at 256.
    const int linhas = std::clamp(FDados->RecordCount(), 1, 10);
    FGrid->setMinimumWidth(Escalar(520));
    FGrid->setFixedHeight(Escalar(22) * (linhas + 1) + Escalar(14));
}

void TFormSelecaoProdutosImportacao::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    TClientDataSet& ds = *FDados;
    // A row still in edit is posted first, so that its tick counts in the search below.
    if (ds.State() == TDataSetState::dsEdit)
        ds.Post();
    if (!TDataSetHelper::Existe(ds, [this] { return Importar->AsBoolean(); }))
        throw EValidationError(u"Selecione ao menos um produto para importar."_s);
}
