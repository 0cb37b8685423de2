/*
 * Shows percentages per product in a read-only grid, with actions to add, edit and delete the
 * rows. SetDataSet ties the grid and the actions to a dataset supplied from outside; until then
 * the actions stay disabled. Adding and editing go through a separate edit form, while deletion
 * works directly on the dataset. AtualizarActions is called after these operations and when the
 * focused row changes, so that the buttons match the dataset's state.
 */
#include "registers/ui/PessoaProdutoImpostoFrame.h"

#include "data/QueryDataSet.h"
#include "forms/FormatoNumero.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/Grid.h"
#include "registers/ui/FormPessoaProdutoImpostoMan.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TPessoaProdutoImpostoFrame::TPessoaProdutoImpostoFrame(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"PessoaProdutoImpostoFrame"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FBarra = new QToolBar(this);
    FActionNovo = FBarra->addAction(u"Novo"_s);
    FActionEditar = FBarra->addAction(u"Editar"_s);
    FActionExcluir = FBarra->addAction(u"Excluir"_s);
    FGrid = new TGrid(this);
    FGrid->setObjectName(u"GridRetencoes"_s);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGrid->CreateLevel()->SetGridView(FGridView);
    // The grid itself changes no data; changes go through the three actions. MultiSelect is what
    // lets Excluir take several rows at once.
    FGridView->OptionsData.Editing = false;
    FGridView->OptionsData.Inserting = false;
    FGridView->OptionsData.Deleting = false;
    FGridView->OptionsSelection.MultiSelect = true;
    FGridView->OptionsView.GroupByBox = false;
    FGridView->OptionsView.ColumnAutoWidth = true;
    const std::pair<const char*, const char*> colunas[] = {
        {"PRODUTO_NOME", "Produto"},
        {"PERCENTUAL_VALOR_NACIONAL", "Valor Nacional"},
        {"PERCENTUAL_VALOR_INTER", "Valor Internacional"},
        {"PERCENTUAL_TX_EMB_NACIONAL", "Tx Emb Nacional"},
        {"PERCENTUAL_TX_EMB_INTER", "Tx Emb Internacional"},
        {"PERCENTUAL_TX_DURAV_NACIONAL", "Tx DU/RAV Nacional"},
        {"PERCENTUAL_TX_DURAV_INTER", "Tx DU/RAV Internacional"},
        {"PERCENTUAL_TX_SERVICO_NACIONAL", "Tx Serviço Nacional"},
        {"PERCENTUAL_TX_SERVICO_INTER", "Tx Serviço Internacional"},
    };
    // Field names are plain ASCII, but captions such as "Tx Serviço Nacional" hold accented
    // letters and must be read as UTF-8.
    for (const auto& [campo, titulo] : colunas) {
        TGridColumn* c = FGridView->CreateColumn();
        c->SetFieldName(QString::fromLatin1(campo));
        c->SetCaption(QString::fromUtf8(titulo));
        // Every column of the table except the product name holds a percentage and gets the
        // two-decimal format. The column is passed as the owner of its editor item.
        if (c->FieldName() != u"PRODUTO_NOME"_s)
            c->SetProperties(new TEditItemMoeda(TFormatoNumero::PercentualDuasDecimais(), c));
    }
    TGridColumn* produto = FGridView->CreateColumn();
    produto->SetFieldName(u"PRODUTO_ID"_s);
    produto->SetVisible(false);
    layout->addWidget(FBarra);
    layout->addWidget(FGrid, 1);

    connect(FActionNovo, &QAction::triggered, this, &TPessoaProdutoImpostoFrame::Novo);
    connect(FActionEditar, &QAction::triggered, this, &TPessoaProdutoImpostoFrame::Editar);
    connect(FActionExcluir, &QAction::triggered, this, &TPessoaProdutoImpostoFrame::Excluir);
    // Marks the double click as handled and opens the edit form in its place. Editar checks for
    // itself that there is a row to edit.
    FGridView->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        Editar();
    };
    FGridView->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { AtualizarActions(); };
    AtualizarActions();
}

void TPessoaProdutoImpostoFrame::SetDataSet(TQueryDataSet* DataSet)
{
    FDataSet = DataSet;
    FGridView->DataController()->SetDataSet(DataSet);
    // Excluir takes record ids from the grid and looks them up as primary keys, so the grid's key
    // field has to be the dataset's primary key. Without a dataset or a key field the previous key
    // names stay.
    if (DataSet && DataSet->PKField())
        FGridView->DataController()->SetKeyFieldNames(DataSet->PKField()->FieldName());
    AtualizarActions();
}

void TPessoaProdutoImpostoFrame::AtualizarActions()
{
    // Editing and deleting need a current row, while adding needs just a dataset, even a closed
    // one, because Novo opens it.
    const bool atual = FDataSet && FDataSet->Active() && !FDataSet->IsEmpty();
    FActionNovo->setEnabled(FDataSet != nullptr);
    FActionEditar->setEnabled(atual);
    FActionExcluir->setEnabled(atual);
}

void TPessoaProdutoImpostoFrame::Novo()
{
    if (!FDataSet)
        return;
    // A closed dataset is opened without rows so that the form has something to insert into; one
    // already open keeps its rows.
    if (!FDataSet->Active())
        FDataSet->OpenEmpty();
    TFormBaseEditDx::Novo<TFormPessoaProdutoImpostoMan>(FDataSet, false);
    AtualizarActions();
}

void TPessoaProdutoImpostoFrame::Editar()
{
    // The same conditions that enable the action are tested again, since this method is public and
    // is also reached by double click.
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty())
        return;
    TFormBaseEditDx::Editar<TFormPessoaProdutoImpostoMan>(FDataSet, false);
    AtualizarActions();
}

void TPessoaProdutoImpostoFrame::Excluir()
{
    if (!FDataSet || !FDataSet->Active() || FDataSet->IsEmpty())
        return;
    TGridDataController* dc = FGridView->DataController();
    std::vector<int> registros = dc->SelectedRecordIndexes();
    // With no row selected, the focused one is deleted; a negative index means that no row has the
    // focus, and then nothing is deleted.
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    // By key: the record numbers move as rows go.
    QVariantList chaves;
    for (int r : registros)
        chaves << dc->GetRecordId(r);
    // Keeps the bound controls from following every single deletion. The keys are collected before
    // this point, while the grid still shows all the rows.
    FDataSet->DisableControls();
    try {
        // A key that can no longer be found is skipped, so the dataset never deletes whatever row
        // happens to be current instead.
        for (const QVariant& chave : chaves)
            if (FDataSet->LocateRecordByPk(chave.toString()))
                FDataSet->Delete();
    } catch (...) {
        // Controls have to be enabled again on the failure path too, or the grid would stay
        // detached from the dataset. The exception then goes on to the caller.
        FDataSet->EnableControls();
        throw;
    }
    FDataSet->EnableControls();
    AtualizarActions();
}
