/*
 * Shows two grids side by side: the rows a search finds and the rows the user has chosen from
 * them. Both datasets come from the same data module class, so they share fields and views, but
 * the second starts empty and is filled in memory by copying rows field by field. Buttons and
 * double clicks lead to AdicionarSelecionados and RemoverSelecionados, which change only the
 * second dataset. AplicarVisao keeps both grids on the same view.
 */
#include "commissions/ui/FormCustomDualGridConsulta.h"

#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/ZinvoLibTela.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QAction>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QToolButton* botao(QWidget* pai, QAction* acao)
{
    auto* b = new QToolButton(pai);
    b->setDefaultAction(acao);
    b->setMinimumSize(32, 28);
    return b;
}

// The view of the copy with the same place in its list as the search's current view.
void mesmaVisao(TQueryDataSet& origem, TQueryDataSet& copia)
{
    // Views are matched by position because each dataset has view objects of its own. If the copy
    // has fewer views and the position is missing, its current view stays.
    for (int i = 0; i < origem.ViewCount() && i < copia.ViewCount(); ++i)
        if (origem.GetView(i) == origem.CurrentView())
            copia.setCurrentView(copia.GetView(i));
}

} // namespace

TFormCustomDualGridConsulta::TFormCustomDualGridConsulta(TClasseDataModule ClasseDataModule, QWidget* parent)
    : TFormBaseConsultaGrid(parent)
{
    ActionAdicionar = new QAction(u"+"_s, this);
    ActionAdicionar->setObjectName(u"ActionAdicionar"_s);
    ActionAdicionarTodos = new QAction(u"="_s, this);
    ActionAdicionarTodos->setObjectName(u"ActionAdicionarTodos"_s);
    ActionRemover = new QAction(u"-"_s, this);
    ActionRemover->setObjectName(u"ActionRemover"_s);
    connect(ActionAdicionar, &QAction::triggered, this, [this] { Executar([this] { AdicionarSelecionados(); }); });
    connect(ActionAdicionarTodos, &QAction::triggered, this, [this] { Executar([this] { AdicionarTodos(); }); });
    connect(ActionRemover, &QAction::triggered, this, [this] { Executar([this] { RemoverSelecionados(); }); });

    // The found grid, the buttons and the chosen grid side by side.
    auto* lado = new QWidget(LayoutControlConteudo);
    lado->setObjectName(u"LayoutGrids"_s);
    auto* linha = new QHBoxLayout(lado);
    linha->setContentsMargins(0, 0, 0, 0);
    // The grid leaves the base form's layout and moves into the new row, which is then put into
    // that layout in its place.
    LayoutConteudo->removeWidget(Grid);
    Grid->setParent(lado);
    linha->addWidget(Grid, 1);
    auto* botoes = new QWidget(lado);
    botoes->setObjectName(u"LayoutBotoes"_s);
    auto* coluna = new QVBoxLayout(botoes);
    coluna->setContentsMargins(2, 0, 2, 0);
    coluna->addStretch(1);
    for (QAction* a : {ActionAdicionar, ActionAdicionarTodos, ActionRemover})
        coluna->addWidget(botao(botoes, a));
    coluna->addStretch(1);
    linha->addWidget(botoes, 0);
    GridSelecionados = new TGrid(lado);
    GridSelecionados->setObjectName(u"GridSelecionados"_s);
    GridViewSelecionados = GridSelecionados->CreateView<TGridTableView>();
    GridViewSelecionados->setObjectName(u"GridViewSelecionados"_s);
    TGridLevel* nivel = GridSelecionados->CreateLevel();
    nivel->setObjectName(u"GridLevelSelecionados"_s);
    nivel->SetGridView(GridViewSelecionados);
    GridSelecionados->SetActiveLevel(nivel);
    GridViewSelecionados->OptionsData.Editing = false;
    GridViewSelecionados->OptionsSelection.MultiSelect = true;
    GridViewSelecionados->OptionsBehavior.IncSearch = true;
    GridViewSelecionados->OptionsCustomize.ColumnsQuickCustomization = true;
    GridViewSelecionados->OptionsView.Footer = true;
    GridViewSelecionados->OptionsView.GroupByBox = false;
    linha->addWidget(GridSelecionados, 1);
    LayoutConteudo->addWidget(lado, 1);

    // The factory is called twice, here for the search and below for the chosen rows, giving two
    // independent modules.
    FDataModule = ClasseDataModule(this);
    SetDataSet(FDataModule->DataSet());
    GridView->OptionsSelection.MultiSelect = true;
    FDMCopia = ClasseDataModule(this);
    FDataSetCopia = FDMCopia->DataSet();
    // Rows are appended to and deleted from this dataset, so it has to accept changes.
    FDataSetCopia->setReadOnly(false);
    GridViewSelecionados->DataController()->SetDataSet(FDataSetCopia);
    // The view is matched before the columns are made, so that they are built with the same view
    // current in both datasets.
    mesmaVisao(*DataSet(), *FDataSetCopia);
    CriarColunas(GridViewSelecionados);
    // Opens without rows, since Append needs an open dataset.
    FDataSetCopia->OpenEmpty();
    GridViewSelecionados->DataController()->SetKeyFieldNames(GridView->DataController()->KeyFieldNames());

    // A double click adds in the found grid and removes in the chosen one.
    const auto abrir = GridView->OnCellDblClick;
    GridView->OnCellDblClick = [this, abrir](TGridTableView* v, const TGridRowInfo& r, TGridColumn* c, bool& h) {
        if (abrir)
            abrir(v, r, c, h);
        Executar([this] { AdicionarSelecionados(); });
        h = true;
    };
    GridViewSelecionados->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& h) {
        Executar([this] { RemoverSelecionados(); });
        h = true;
    };
}

TFormCustomDualGridConsulta::~TFormCustomDualGridConsulta() = default;

void TFormCustomDualGridConsulta::AplicarVisao(int Indice)
{
    TFormBaseConsultaGrid::AplicarVisao(Indice);
    mesmaVisao(*DataSet(), *FDataSetCopia);
    ConfigurarColunasPelaVisao(GridViewSelecionados);
    GridSelecionados->Site()->ApplyBestFitAll();
}

void TFormCustomDualGridConsulta::resizeEvent(QResizeEvent* event)
{
    TFormBaseConsultaGrid::resizeEvent(event);
    // Half of the form, rounded: a width of 801 gives 401. The chosen grid gets what the buttons
    // leave of the rest.
    Grid->setFixedWidth(qRound(width() / 2.0));
}

void TFormCustomDualGridConsulta::AdicionarTodos()
{
    GridView->DataController()->SelectAll();
    // Goes the same way as a manual selection, so the duplicate check applies here too.
    AdicionarSelecionados();
}

void TFormCustomDualGridConsulta::AdicionarSelecionados()
{
    TGridDataController* dc = GridView->DataController();
    if (!DataSet() || !DataSet()->Active())
        return;
    // The focused row stands in only when nothing is selected: selection 2 and 5 gives both, no
    // selection with focus on 3 gives 3, and no focus gives nothing.
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    bool incompleto = false;
    FDataSetCopia->DisableControls();
    try {
        for (int r : registros) {
            // Emptied for each row so that no value of the previous one is carried over. Columns
            // without a field in the dataset are left out.
            FAdicionar.clear();
            for (int i = 0; i < GridView->ColumnCount(); ++i) {
                const TGridColumn* coluna = GridView->Columns(i);
                if (!coluna->FieldName().isEmpty() && DataSet()->FindField(coluna->FieldName()))
                    FAdicionar.insert(coluna->FieldName(), dc->Value(r, coluna));
            }
            // A duplicate is a row whose collected values all match one already chosen, not merely
            // one with the same key.
            if (!FPermitirDuplicados && !FAdicionar.isEmpty()) {
                const QStringList campos = FAdicionar.keys();
                QVariantList valores;
                for (const QString& c : campos)
                    valores << FAdicionar.value(c);
                // Fields A and B are sought as "A;B" with a list of two values in the same order;
                // a single field passes its bare value. A duplicate is skipped and the remaining
                // rows still go in.
                if (FDataSetCopia->Locate(campos.join(u';'), campos.size() == 1 ? valores.first() : QVariant(valores))) {
                    incompleto = true;
                    continue;
                }
            }
            FDataSetCopia->Append();
            for (auto it = FAdicionar.cbegin(); it != FAdicionar.cend(); ++it)
                if (TField* f = FDataSetCopia->FindField(it.key()))
                    f->setValue(it.value());
            FDataSetCopia->Post();
        }
    } catch (...) {
        // Every DisableControls needs its EnableControls, also when a row fails; otherwise the
        // chosen grid would stop updating.
        FDataSetCopia->EnableControls();
        throw;
    }
    FDataSetCopia->EnableControls();
    // Shown once after the loop, however many rows were skipped.
    if (incompleto)
        MensagemAlerta(u"Alguns itens duplicados não foram adicionados."_s);
}

void TFormCustomDualGridConsulta::RemoverSelecionados()
{
    TGridDataController* dc = GridViewSelecionados->DataController();
    // As when adding, the focused row is used if nothing is selected.
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    // Deleting moves the records after; go from the last.
    std::sort(registros.begin(), registros.end(), std::greater<>());
    FDataSetCopia->DisableControls();
    for (int r : registros) {
        // Record indexes start at 0 and record numbers at 1, so index 4 is record 5. With 1 and 4
        // selected, 4 goes first and index 1 still points to the same row.
        FDataSetCopia->setRecNo(r + 1);
        FDataSetCopia->Delete();
    }
    FDataSetCopia->EnableControls();
}
