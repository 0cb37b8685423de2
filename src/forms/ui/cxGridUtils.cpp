/*
 * Gives forms ready-made operations on grid views: running code over chosen records, keeping a
 * view's state across a change, and setting up columns, bands and summaries. The record and state
 * routines share one pattern: a keeper stores the view, the work runs, and the keeper restores it.
 * ExecutarComRegistrosSelecionados also filters and may re-sort the dataset in between, so its
 * steps depend on their order. The column routines mostly take fields and reach the columns
 * through colunasDosCampos, which passes over fields the view doesn't show.
 */
#include "forms/ui/cxGridUtils.h"

#include "data/QueryDataSet.h"
#include "forms/ArrayUtils.h"
#include "forms/DataControllerHelper.h"
#include "forms/GridBand.h"
#include "forms/GridBandedColumn.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/cxGridDBBandedTableStatus.h"
#include "forms/cxGridDBTableStatus.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemData.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGrid.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

TQueryDataSet* queryDataSet(TGridTableView* view)
{
    // Null both when the view has no dataset and when its dataset is of another class, so callers
    // test once for the two cases.
    return dynamic_cast<TQueryDataSet*>(view->DataController()->DataSet());
}

// Columns of the view bound to the fields, in the fields' order.
std::vector<TGridColumn*> colunasDosCampos(TGridTableView* view, const std::vector<TField*>& campos)
{
    // Null fields and fields without a column are left out, so the result can be shorter than
    // campos and its positions do not match.
    std::vector<TGridColumn*> r;
    for (TField* f : campos)
        if (f)
            if (TGridColumn* c = view->GetColumnByFieldName(f->FieldName()))
                r.push_back(c);
    return r;
}

bool campoDeIndice(const TField* f)
{
    // Blobs, nested structures, object references and cursors have no simple value to order by, so
    // they are kept out of index definitions.
    const TFieldType t = f->DataType();
    return !isBlobType(t) && t != TFieldType::ftADT && t != TFieldType::ftArray && t != TFieldType::ftReference &&
           t != TFieldType::ftDataSet && t != TFieldType::ftVariant && t != TFieldType::ftInterface &&
           t != TFieldType::ftIDispatch && t != TFieldType::ftObject && t != TFieldType::ftStream &&
           t != TFieldType::ftOraBlob && t != TFieldType::ftOraClob && t != TFieldType::ftParadoxOle &&
           t != TFieldType::ftDBaseOle && t != TFieldType::ftCursor;
}

// A keeper of the view's kind.
std::unique_ptr<TcxCustomGridStatus> criarKeeper(TGridTableView* view)
{
    // The banded test comes first because a banded view also passes as a plain TGridTableView and
    // would otherwise get the plain keeper.
    if (auto* banded = qobject_cast<TGridBandedTableView*>(view)) {
        auto k = std::make_unique<TcxGridDBBandedTableStatus>();
        k->SetGridView(banded);
        return k;
    }
    auto k = std::make_unique<TcxGridDBTableStatus>();
    k->SetGridView(view);
    return k;
}

} // namespace

QString NomeIndiceOrdenacaoGrid() { return u"GridSort"_s; }

// ---- selected rows and state ------------------------------------------------------------------------

QStringList ObterChavesSelecionadas(TGridDataController* DataController, bool SomenteSelecionados)
{
    TDataControllerHelper helper(DataController);
    return helper.ColetarChaves(SomenteSelecionados);
}

std::pair<QString, QString> CamposIndiceOrdenacaoGrid(TGridTableView* View)
{
    // Sorting by A ascending and then B descending gives "A;B" and "B": the first list holds every
    // usable field in sort order, the second just the descending ones.
    QStringList campos, descendentes;
    for (TGridColumn* c : View->DataController()->SortingColumns()) {
        const TField* f = c->Field();
        // A sorted column is dropped if it has no field, a type that can't be indexed, or a lookup
        // field. The remaining columns still form the index, so its order can be coarser than the
        // grid's.
        if (!f || !campoDeIndice(f) || f->FieldKind() == TFieldKind::fkLookup)
            continue;
        campos << f->FieldName();
        if (c->SortOrder() == soDescending)
            descendentes << f->FieldName();
    }
    return {campos.join(u';'), descendentes.join(u';')};
}

bool CriarIndiceOrdenacaoGrid(TGridTableView* View)
{
    TClientDataSet* ds = View->DataController()->DataSet();
    const auto [campos, descendentes] = CamposIndiceOrdenacaoGrid(View);
    // False means the dataset's index settings were not touched, so the caller has nothing to put
    // back.
    if (!ds || campos.isEmpty())
        return false;
    // These calls overwrite the current index settings; a caller that needs them later must save
    // them first, as ExecutarComRegistrosSelecionados does.
    ds->setIndexFieldNames(campos);
    ds->setIndexDescFields(descendentes);
    ds->setIndexCaseInsFields(campos);
    return true;
}

void ExecutarComRegistrosSelecionados(TGridTableView* View, const std::function<void()>& Proc, unsigned Opcoes)
{
    TGridDataController* dc = View->DataController();
    TQueryDataSet* ds = queryDataSet(View);
    GridVerificar(ds && ds->Active(), u"ExecutarComRegistrosSelecionados: o dataset da grade não é um TQueryDataSet aberto"_s);
    // The whole key setting is looked up as one field name, because the filter below works on a
    // single field.
    const QString chave = dc->KeyFieldNames().trimmed();
    TField* campoChave = chave.isEmpty() ? nullptr : ds->FindField(chave);
    GridVerificar(campoChave != nullptr, u"ExecutarComRegistrosSelecionados: o dataset não tem o campo de KeyFieldNames"_s);

    const bool somenteSelecionados = Opcoes & orsSomenteSelecionados;
    // The grid shows the same rows and selection afterwards.
    auto keeper = criarKeeper(View);
    // Stored before the groups are expanded and the dataset is filtered, so that Restore brings
    // back the view as the user had it.
    keeper->Store();
    if (!somenteSelecionados)
        dc->FullExpand();
    // The keys are read from the grid, so this has to happen before the controls are disabled and
    // the filter changes the rows.
    const QStringList chaves = ObterChavesSelecionadas(dc, somenteSelecionados);

    ds->DisableControls();
    const TBookmark marcador = ds->GetBookmark();
    // Read before the next line, which may replace all three index settings.
    const QString indice = ds->IndexFieldNames(), desc = ds->IndexDescFields(), ci = ds->IndexCaseInsFields();
    // True only if the option was given and an index was really made; the settings are put back
    // below in that case alone.
    const bool gridSort = (Opcoes & orsManterOrdenacaoGrid) && CriarIndiceOrdenacaoGrid(View);
    ds->FilterByList(campoChave, chaves);
    try {
        Proc();
    } catch (...) {
        // The exception stops here, so the filter, index and position are still put back below.
        // The caller is not told that Proc failed.
        TratarExcecaoTela(std::current_exception(), View->SiteWidget());
    }
    // Proc must post or cancel its own changes before it returns.
    GridVerificar(ds->State() == TDataSetState::dsBrowse,
                  u"ExecutarComRegistrosSelecionados: o dataset não voltou ao modo de navegação"_s);
    ds->setFiltered(false);
    if (gridSort) {
        ds->setIndexFieldNames(indice);
        ds->setIndexDescFields(desc);
        ds->setIndexCaseInsFields(ci);
    }
    // Proc may have deleted the bookmarked record, so the bookmark is tested before it is used.
    if (ds->BookmarkValid(marcador))
        ds->GotoBookmark(marcador);
    ds->EnableControls();
    // The controller reloads its rows once the controls are back, and only then can the keeper
    // find the rows to restore.
    dc->Refresh();
    keeper->Restore();
}

bool RegistrosSelecionadosExcluidos(TGridTableView* View)
{
    TQueryDataSet* ds = queryDataSet(View);
    GridVerificar(ds && ds->Active(), u"RegistrosSelecionadosExcluidos: o dataset da grade não é um TQueryDataSet aberto"_s);
    // Holds until a row that isn't deleted is met, so an empty dataset answers true.
    bool todosExcluidos = true;
    auto percorrer = [&] {
        for (ds->First(); !ds->Eof(); ds->Next())
            if (!ds->RegistroExcluido()) {
                todosExcluidos = false;
                // One such row settles the answer, so the walk ends early.
                return;
            }
    };
    // With 5 of 5 records selected no filter is needed and the dataset is walked directly; with 2
    // of 5 the walk runs over the filtered selection.
    if (View->DataController()->SelectedRecordCount() == ds->RecordCount()) {
        // Every row: a walk of the dataset itself; the grid shows the same afterwards.
        auto keeper = criarKeeper(View);
        keeper->Store();
        const TBookmark marcador = ds->GetBookmark();
        ds->DisableControls();
        percorrer();
        if (ds->BookmarkValid(marcador))
            ds->GotoBookmark(marcador);
        ds->EnableControls();
        keeper->Restore();
    } else {
        ExecutarComRegistrosSelecionados(View, percorrer, orsSomenteSelecionados);
    }
    return todosExcluidos;
}

void PreservarEstadoGrid(TGridTableView* View, const std::function<void()>& Proc, const QString& KeyFieldNames)
{
    TGridDataController* dc = View->DataController();
    const QString anteriores = dc->KeyFieldNames();
    // The keeper works with the caller's key fields for the whole run, Restore included; the
    // former names return only afterwards.
    dc->SetKeyFieldNames(KeyFieldNames);
    std::unique_ptr<TcxCustomGridStatus> keeper;
    try {
        keeper = criarKeeper(View);
        keeper->Store();
        Proc();
        keeper->Restore();
    } catch (...) {
        // If Proc throws, the key names are put back but the view's state is not restored.
        dc->SetKeyFieldNames(anteriores);
        throw;
    }
    dc->SetKeyFieldNames(anteriores);
}

void PreservarEstadoGrids(const std::vector<TGridTableView*>& Views, const std::function<void()>& Proc,
                          const QStringList& KeyFieldNames)
{
    struct TEstado
    {
        TGridTableView* view;
        QString chaves;
        TClientDataSet* ds;
        std::unique_ptr<TcxCustomGridStatus> keeper;
    };
    std::vector<TEstado> estados;
    auto terminar = [&] {
        // Every dataset's controls come back before the restores: the rows to restore are the
        // new ones, and a dataset shared by two views has refreshed both.
        for (TEstado& e : estados)
            if (e.ds)
                e.ds->EnableControls();
        // A failing Restore is handled for its own view, so the other views still get their key
        // names back and their EndUpdate.
        for (TEstado& e : estados) {
            if (e.keeper)
                ExecutarTratandoExcecao(e.view->SiteWidget(), [&] { e.keeper->Restore(); });
            e.view->DataController()->SetKeyFieldNames(e.chaves);
            e.view->EndUpdate();
        }
        estados.clear();
    };
    try {
        for (size_t i = 0; i < Views.size(); ++i) {
            TGridTableView* v = Views[i];
            // The old key names are captured before the next line replaces them.
            TEstado e{v, v->DataController()->KeyFieldNames(), v->DataController()->DataSet(), nullptr};
            // Names and views are matched by position; value() yields an empty string for a view
            // beyond the end of the list, with no out-of-range access.
            v->DataController()->SetKeyFieldNames(KeyFieldNames.value(qsizetype(i)));
            // Called once per view, not per dataset: two views on one dataset disable it twice,
            // and terminar enables it twice.
            if (e.ds)
                e.ds->DisableControls();
            v->BeginUpdate();
            // Recorded before the keeper is made, so that if criarKeeper throws, terminar still
            // undoes this view and skips its null keeper.
            estados.push_back(std::move(e));
            estados.back().keeper = criarKeeper(v);
            estados.back().keeper->Store();
        }
        Proc();
    } catch (...) {
        // Unlike PreservarEstadoGrid, this restores the views even when Proc fails, and then
        // passes the exception on.
        terminar();
        throw;
    }
    terminar();
}

void PreservarRegistroFocado(TGridTableView* View, const std::function<void()>& Proc)
{
    TGridDataController* dc = View->DataController();
    // The focus is kept by index, not by key: if Proc reorders or removes records, whichever
    // record then has this index is focused.
    const int registro = dc->FocusedRecordIndex();
    try {
        Proc();
    } catch (...) {
        dc->SetFocusedRecordIndex(registro);
        throw;
    }
    dc->SetFocusedRecordIndex(registro);
}

// ---- columns, rows and summaries --------------------------------------------------------------------

bool ObterValorRodape(TGridColumn* Column, QVariant& Value)
{
    const TGridSummary& s = Column->GridView()->DataController()->Summary();
    // Searched from the end, so for a column with several footer items the one with the highest
    // index supplies the value.
    for (int i = s.FooterSummaryItemCount() - 1; i >= 0; --i)
        if (s.FooterSummaryItem(i)->Column() == Column) {
            Value = s.FooterSummaryValue(i);
            return true;
        }
    Value = QVariant();
    return false;
}

void DefinirColunasCustomizaveis(TGridTableView* View, const std::vector<TField*>& Fields)
{
    if (!queryDataSet(View))
        return;
    View->BeginUpdate();
    // All columns are withdrawn first, so the given fields replace the earlier choice. Whether a
    // column is currently shown does not change.
    for (int i = 0; i < View->ColumnCount(); ++i)
        View->Columns(i)->SetVisibleForCustomization(false);
    for (TGridColumn* c : colunasDosCampos(View, Fields))
        if (c->Field() && c->Field()->Visible())
            c->SetVisibleForCustomization(true);
    View->EndUpdate();
}

void OcultarColunas(TGridTableView* View, const std::vector<TField*>& Fields)
{
    if (!queryDataSet(View))
        return;
    View->BeginUpdate();
    for (TGridColumn* c : colunasDosCampos(View, Fields)) {
        // Both flags are needed: the first hides the column, the second keeps it out of the
        // customization choices.
        c->SetVisible(false);
        c->SetVisibleForCustomization(false);
    }
    View->EndUpdate();
}

void OcultarColunasBanda(TGridBand* Band, const std::vector<TField*>& Fields)
{
    // Goes through the band's own columns, so a field shown in another band stays visible there.
    // Unbound columns are left alone.
    for (TGridBandedColumn* c : Band->Columns())
        if (c->Field() && TArrayUtils::Contains(c->Field(), Fields)) {
            c->SetVisible(false);
            c->SetVisibleForCustomization(false);
        }
}

void RemoverColunas(TGridTableView* View, const std::vector<TField*>& Fields)
{
    // The columns are gathered before the first delete, so the view's column list is not walked
    // while it shrinks. Pointers held elsewhere to these columns become invalid.
    for (TGridColumn* c : colunasDosCampos(View, Fields))
        delete c;
}

void PermitirEdicaoColunas(TGridTableView* View, const std::vector<TGridColumn*>& Columns, TGridShowEditButtons Mode)
{
    View->BeginUpdate();
    View->OptionsData.Editing = true;
    // Every column is closed first and the listed ones are opened next, so a second call with
    // other columns replaces the first call's choice.
    for (int i = 0; i < View->ColumnCount(); ++i) {
        TGridColumn* c = View->Columns(i);
        c->SetReadOnly(true);
        c->SetShowEditButtons(isebNever);
    }
    for (TGridColumn* c : Columns) {
        c->SetReadOnly(false);
        c->SetEditing(true);
        c->SetShowEditButtons(Mode);
        c->SetVisibleForCustomization(false);
    }
    View->Changed(gcStructure);
    View->EndUpdate();
}

void ConfigurarColunasMoeda(const std::vector<TGridColumn*>& Columns)
{
    for (TGridColumn* c : Columns) {
        auto* item = new TEditItemMoeda(TFormatoNumero::Moeda(), c);
        // An amount cannot be left null in these columns.
        item->SetNullable(false);
        item->SetImmediatePost(true);
        c->SetProperties(item);
    }
}

void ConfigurarColunasCheckBox(const std::vector<TGridColumn*>& Columns)
{
    for (TGridColumn* c : Columns) {
        // A Boolean field takes true/false; a text one, the program's "1"/"0".
        const bool booleano = c->Field() && c->Field()->DataType() == TFieldType::ftBoolean;
        // A column without a field also takes the text pair.
        auto* item = booleano ? new TEditItemCheckBox(true, false, c) : new TEditItemCheckBox(u"1"_s, u"0"_s, c);
        item->SetImmediatePost(true);
        c->SetProperties(item);
    }
}

void ConfigurarColunasData(const std::vector<TGridColumn*>& Columns)
{
    for (TGridColumn* c : Columns) {
        auto* item = new TEditItemData(c);
        item->SetImmediatePost(true);
        c->SetProperties(item);
    }
}

void AdicionarSumarioGrupo(TGridTableView* View, TGridColumn* Column, const QString& Format, TGridSummaryKind Kind)
{
    View->DataController()->Summary().AddDefaultGroupSummaryItem(Column, Kind, Format);
}

void AdicionarSumarioRodape(TGridTableView* View, const std::vector<TField*>& Fields, TGridSummaryKind Kind)
{
    // Items are added without a look at existing ones, so calling this twice for the same field
    // asks for two footer items.
    for (TGridColumn* c : colunasDosCampos(View, Fields))
        View->DataController()->Summary().AddFooterSummaryItem(c, Kind);
}

void LimparOrdenacao(TGridTableView* View) { View->ClearSorting(false); }

void DefinirDicaColuna(TGridTableView* View, TField* Field, const QString& Hint)
{
    // A null Field, or one the view has no column for, changes nothing.
    for (TGridColumn* c : colunasDosCampos(View, {Field}))
        c->SetHeaderHint(Hint);
}

void DefinirTempoDica(TGridTableView* View, int Milliseconds) { View->OptionsBehavior.HintHidePause = Milliseconds; }

TField* CampoDaColuna(TGridTableView* View, int ColumnIndex)
{
    // With 4 columns, indexes 0 to 3 are accepted; -1 and 4 give null, as does a column without a
    // field.
    if (ColumnIndex < 0 || ColumnIndex >= View->ColumnCount())
        return nullptr;
    return View->Columns(ColumnIndex)->Field();
}

bool LinhaFocadaEhGrupo(TGridTableView* View) { return View->DataController()->FocusedRow().IsGroup(); }

void IrParaPrimeiro(TGridTableView* View)
{
    if (View->DataController()->RowCount() > 0)
        View->DataController()->GotoFirst();
}

void SelecionarPrimeiraLinha(TGridTableView* View)
{
    TGridDataController* dc = View->DataController();
    const int n = dc->RowCount();
    for (int i = 0; i < n; ++i) {
        // Group rows are passed over: with two group rows on top and data in row 2, row 2 is
        // chosen. If no data row is shown, focus and selection stay as they are.
        if (!dc->Row(i).IsData())
            continue;
        View->BeginUpdate();
        dc->SetFocusedRowIndex(i);
        // Cleared after the focus has moved, so that row i ends up as the only one selected.
        dc->ClearSelection();
        dc->ChangeRowSelection(i, true);
        View->EndUpdate();
        return;
    }
}

void ExibirBandas(TGridBandedTableView* View, const std::vector<TGridBand*>& Bands)
{
    View->BeginUpdate();
    // Band headers appear only when the list is as long as the view's bands: with 3 bands, a list
    // of 3 shows them and a list of 2 hides them.
    View->OptionsBands.BandHeaders = int(Bands.size()) >= View->BandCount();
    for (int i = 0; i < View->BandCount(); ++i)
        View->Bands(i)->SetVisible(false);
    for (TGridBand* b : Bands)
        b->SetVisible(true);
    View->Changed(gcStructure);
    View->EndUpdate();
}

void ExibirColunasBanda(TGridBand* Band)
{
    for (TGridBandedColumn* c : Band->Columns())
        c->SetVisible(true);
}

void AjustarAlturaVerticalGrid(TVerticalGrid* Grid)
{
    // Three rows of 20 pixels with a 1-pixel border and horizontal lines give 2 + 4 + 60 = 66, so
    // one band sets a height of 76 and two bands 33 + 10 = 43.
    int total = Grid->HasBorder() ? 2 * Grid->BorderSize() : 0;
    const auto linhas = Grid->VisibleRows();
    const int visiveis = int(linhas.size());
    const TGridLines gl = Grid->OptionsView.GridLines;
    if (gl == glHorizontal || gl == glBoth)
        total += visiveis < 2 ? 2 : visiveis + 1;
    for (TVerticalGridRow* r : linhas)
        total += std::max(r->Height(), Grid->DefaultRowHeight());
    if (Grid->HorzScrollBarVisible())
        total += Grid->HorzScrollBarHeight();
    // At least 1, so the division below is valid for a grid that reports no bands.
    const int bandas = std::max(1, Grid->BandCount());
    Grid->setFixedHeight(qRound(double(total) / bandas) + 10);
}
