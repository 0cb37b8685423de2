/*
 * Shows the finance categories as a two-level tree, where group level 0 is the kind and level 1
 * the category group. SetDataSet builds the grid configurator once, AplicarVisao runs it again
 * over each view the base applies, and AposPesquisar opens the kinds. Creating and editing read
 * the focused row through valorFocado and open the editor inside PreservarEstadoGrid. The row
 * levels also decide what may be edited or deleted.
 */
#include "finance/ui/FormCategoriaFinanceiroCon.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ui/ConfiguradorGridCategoriaFinanceiro.h"
#include "finance/ui/FormCategoriaFinanceiroMan.h"
#include "finance/ui/FormSelecaoUnificadorCategoriaFinanceiro.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormCategoriaFinanceiroCon::TFormCategoriaFinanceiroCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setObjectName(u"FormCategoriaFinanceiroCon"_s);
    setWindowTitle(u"Categorias"_s);
    ActionNovaDespesa = new QAction(u"Categoria Despesa"_s, this);
    ActionNovaDespesa->setObjectName(u"ActionNovaDespesa"_s);
    ActionNovaReceita = new QAction(u"Categoria Receita"_s, this);
    ActionNovaReceita->setObjectName(u"ActionNovaReceita"_s);
    MenuNovo = new QMenu(this);
    MenuNovo->addAction(ActionNovaDespesa);
    MenuNovo->addAction(ActionNovaReceita);
    dxBarButton1->setMenu(MenuNovo);
    // With InstantPopup a press opens the menu at once and the button's own action does not fire,
    // so the kind is chosen before anything is created.
    dxBarButton1->setPopupMode(QToolButton::InstantPopup);
    connect(ActionNovaDespesa, &QAction::triggered, this, [this] { Executar([this] { NovaCategoria(u"D"_s); }); });
    connect(ActionNovaReceita, &QAction::triggered, this, [this] { Executar([this] { NovaCategoria(u"R"_s); }); });
}

TDmCategoriaFinanceiro* TFormCategoriaFinanceiroCon::categorias() const
{
    return qobject_cast<TDmCategoriaFinanceiro*>(DataModule());
}

void TFormCategoriaFinanceiroCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    TDmCategoriaFinanceiro* dm = categorias();
    // The configurator doubles as the mark that the grid is set up: a later dataset goes to the
    // base but does not configure the columns again.
    if (!Value || !dm || FConfiguradorGrid)
        return;
    // New rows are placed by the search, not where the grid would put them.
    GridView->DataController()->SetKeyFieldNames(u"CATEGORIA_FINANCEIRO_ID"_s);
    FConfiguradorGrid = new TConfiguradorGridCategoriaFinanceiro(GridView, true, dm);
    FColunaGrupo = GridView->GetColumnByFieldName(u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s);
    FColunaTipo = FConfiguradorGrid->ColunaTipo();
    // Hiding the column does not hinder valorFocado, which reads the record by dataset field and
    // not by column.
    if (FColunaGrupo)
        FColunaGrupo->SetVisible(false);
}

void TFormCategoriaFinanceiroCon::AplicarVisao(int Indice)
{
    TFormBaseConsultaCadastro::AplicarVisao(Indice);
    // Runs after the base so that the grouping is laid over the view just applied. The
    // configurator is still null if a view is applied before SetDataSet has finished.
    if (FConfiguradorGrid)
        FConfiguradorGrid->Configurar();
}

void TFormCategoriaFinanceiroCon::AposPesquisar()
{
    TFormBaseConsultaCadastro::AposPesquisar();
    // The kinds open, their groups stay closed.
    TGridDataController* dc = GridView->DataController();
    // RowCount is read again on each pass because expanding a kind adds rows. If the first kind at
    // row 0 opens to 4 groups, the second moves from row 1 to row 5 and is still reached.
    for (int i = 0; i < dc->RowCount(); ++i) {
        const TGridRowInfo r = dc->Row(i);
        if (r.IsGroup() && r.Level == 0 && !dc->Expanded(i))
            dc->Expand(i, false);
    }
}

bool TFormCategoriaFinanceiroCon::FocadoEhTipo() const
{
    // A level 1 group row and a category row both give false.
    const TGridRowInfo r = GridView->DataController()->FocusedRow();
    return r.IsGroup() && r.Level == 0;
}

QString TFormCategoriaFinanceiroCon::valorFocado(const QString& Campo) const
{
    TGridDataController* dc = GridView->DataController();
    const TGridRowInfo r = dc->FocusedRow();
    TDmCategoriaFinanceiro* dm = categorias();
    // Group rows, a missing data module and an unknown field all give an empty string, which
    // callers take as "no value".
    if (!r.IsData() || !dm)
        return {};
    TField* campo = dm->cds->FindField(Campo);
    return campo ? dc->Value(r.RecordIndex, campo).toString() : QString();
}

void TFormCategoriaFinanceiroCon::ActionListUpdate()
{
    TFormBaseConsultaCadastro::ActionListUpdate();
    TGridDataController* dc = GridView->DataController();
    const bool registros = PossuiRegistro();
    // The editor works on one record, so the focus must be on a category and nothing else may be
    // selected.
    ActionEditar->setEnabled(registros && dc->FocusedRow().IsData() && dc->SelectedRowCount() == 1);
    // One kind row anywhere in the selection blocks the delete. A level 1 group row does not,
    // since Excluir turns it into its categories.
    bool tipoSelecionado = false;
    for (int linha : dc->SelectedRowIndexes()) {
        const TGridRowInfo r = dc->Row(linha);
        tipoSelecionado = tipoSelecionado || (r.IsGroup() && r.Level == 0);
    }
    ActionExcluir->setEnabled(registros && !tipoSelecionado);
}

bool TFormCategoriaFinanceiroCon::NovaCategoria(const QString& Tipo)
{
    TQueryDataSet* ds = DataSet();
    TDmCategoriaFinanceiro* dm = categorias();
    Q_ASSERT_X(ds && dm, "TFormCategoriaFinanceiroCon", "the categories must be set");
    // A category can be added before any search: the dataset is opened without rows, and the step
    // that normally follows a search is run by hand.
    if (!ds->Active()) {
        ds->OpenEmpty();
        AposPesquisar();
    }
    // Only a proposal, empty when a group row is focused. The editor drops it if the group is of
    // the other kind, as when an expense is added while a revenue category has the focus.
    const QString grupo = valorFocado(u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s);
    bool ok = false;
    PreservarEstadoGrid(GridView, [&] { ok = TFormCategoriaFinanceiroMan::Novo(dm, Tipo, grupo); },
                        u"CATEGORIA_FINANCEIRO_ID"_s);
    return ok;
}

bool TFormCategoriaFinanceiroCon::NovoRegistro() { return NovaCategoria(u"D"_s); }

bool TFormCategoriaFinanceiroCon::EditarRegistro()
{
    TDmCategoriaFinanceiro* dm = categorias();
    const QString tipo = valorFocado(u"TIPO"_s);
    // On a group row the kind comes back empty, so this also stops an edit with no category
    // focused.
    if (!dm || (tipo != u"R"_s && tipo != u"D"_s))
        return false;
    const QString grupo = valorFocado(u"GRUPO_CATEGORIA_FINANCEIRO_ID"_s);
    // Moves the dataset to the category focused in the grid before the editor opens on that same
    // data module.
    dm->cds->Locate(u"CATEGORIA_FINANCEIRO_ID"_s, valorFocado(u"CATEGORIA_FINANCEIRO_ID"_s));
    bool ok = false;
    PreservarEstadoGrid(GridView, [&] { ok = TFormCategoriaFinanceiroMan::Editar(dm, tipo, grupo); },
                        u"CATEGORIA_FINANCEIRO_ID"_s);
    return ok;
}

void TFormCategoriaFinanceiroCon::Excluir()
{
    if (FocadoEhTipo())
        throw EValidationError(u"Selecione um grupo ou categoria para excluir"_s);
    TGridDataController* dc = GridView->DataController();
    const std::vector<int> linhas = dc->SelectedRowIndexes();
    // Only a group row selected alone is widened to its categories: a group of 3 adds 3 records to
    // the selection. The record indexes are collected before the expansion, which shifts rows but
    // not records.
    if (linhas.size() == 1) {
        const TGridRowInfo r = dc->Row(linhas.front());
        if (r.IsGroup() && r.Level == 1) {
            // The delete takes the selected rows: the group's categories must show to be taken.
            const std::vector<int> registros = dc->GroupRecordIndexes(r.Index);
            dc->Expand(r.Index, false);
            for (int registro : registros)
                dc->ChangeRecordSelection(registro, true);
        }
    }
    TFormBaseConsultaCadastro::Excluir();
}

TFormSelecaoBase* TFormCategoriaFinanceiroCon::CriarSelecao(const QMetaObject* LookupClass)
{
    // The requested class makes no difference: a merge from this list always gets the selection
    // form for categories.
    Q_UNUSED(LookupClass)
    return new TFormSelecaoUnificadorCategoriaFinanceiro(parentWidget() ? parentWidget() : this);
}
