/*
 * Runs a list window around one grid: the search box and the field chooser become conditions on
 * the dataset, and the rows that return are sorted, positioned and offered for copying, exporting
 * and deleting. Setting the dataset prepares the key, the view menu and the chooser; showing the
 * window fills the chooser again and takes a snapshot of the visible columns. A search then goes
 * through AdicionarCondicoes before the fetch and AposPesquisar after it, the two sharing the
 * user's saved sort in FOrdenacaoAnterior. Descendants refine it through hooks such as
 * RegistroCancelado and RastrearColuna.
 */
#include "forms/ui/BaseConsultaGrid.h"

#include "data/Analytics.h"
#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/EventoAnexado.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridFilter.h"
#include "forms/GridLevel.h"
#include "forms/GridBandedTableView.h"
#include "forms/GridTableView.h"
#include "forms/TotalEmpresas.h"
#include "forms/dxControlsSkin.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/ItemFiltro.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/ZinvoLibTela.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/DataSetTypes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QSplitter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// DoShow looks this field up by name; a dataset without it gives a null FCadastradoPorNomeField,
// and the handling of system records is skipped.
const QString CampoCadastradoPorNome = u"CADASTRADO_POR_NOME"_s;

// A caption and its editor side by side, as one item of the filter area.
QWidget* itemFiltro(QWidget* pai, const char* nome, QLabel*& rotulo, const QString& legenda, QWidget* editor)
{
    auto* item = new QWidget(pai);
    item->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    rotulo = new QLabel(legenda, item);
    // As the label's buddy the editor receives the focus from the label's shortcut, if the caption
    // has one.
    rotulo->setBuddy(editor);
    // The callers create the editor without a parent; from here on the item owns it and deletes it
    // together with itself.
    editor->setParent(item);
    l->addWidget(rotulo);
    // The stretch gives spare width to the editor, while the label stays at its natural size.
    l->addWidget(editor, 1);
    return item;
}

// Copies the events of the views' context menus to the form (the grid paints, the form decides
// which menu shows).
class TMenuGridFiltro : public QObject
{
public:
    // The callback receives the position in the coordinates of the widget this filter is installed
    // on, and it runs inside the event, so whatever it captures has to live as long as the filter.
    TMenuGridFiltro(QObject* parent, std::function<void(const QPoint&)> menu) : QObject(parent), m_menu(std::move(menu)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        m_menu(static_cast<QContextMenuEvent*>(event)->pos());
        // True consumes the event, so the watched widget does not handle the same click a second
        // time; other events pass through untouched.
        return true;
    }

private:
    std::function<void(const QPoint&)> m_menu;
};

} // namespace

QString TFormBaseConsultaGrid::TextoTodos() { return u"[ Todos ]"_s; }
QString TFormBaseConsultaGrid::ParamNaoPerguntarExportarDetalhes() { return u"NaoPerguntarExportarDetalhes"_s; }
QString TFormBaseConsultaGrid::ParamExportarDetalhes() { return u"ExportarDetalhes"_s; }

// Both parameters start as false, so ExpandirDetalhesExportacao asks its question until the user
// chooses not to be asked again. The second one holds the answer and is read only once the first
// is true.
void TFormBaseConsultaGrid::RegistrarParametros(TParamManager& Params)
{
    Params.RegisterParam(ParamNaoPerguntarExportarDetalhes(), false, TParamSystemScope::ssCompany,
                         TParamPersistenceScope::psRemote);
    Params.RegisterParam(ParamExportarDetalhes(), false, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
}

TFormBaseConsultaGrid::TFormBaseConsultaGrid(QWidget* parent) : TFormBaseConsultaGrid(parent, false) {}

// Bandas decides just the class of the view; everything after that works through the common view
// type. The grid has to exist before the styles, the skin and the signal connections, since all of
// them reach into it.
TFormBaseConsultaGrid::TFormBaseConsultaGrid(QWidget* parent, bool Bandas) : TFormBaseConsulta(parent)
{
    // Read when the chooser is filled, not here, so it can still be changed between construction
    // and the moment the dataset is set or the window shows.
    PermitirPesquisarTodos = true;

    // The search: "Pesquisar:" and "em:", shown by the lists that search by text.
    GrupoPesquisarEm = new QWidget(dxLayoutGroupFiltros);
    GrupoPesquisarEm->setObjectName(u"GrupoPesquisarEm"_s);
    auto* pesquisarEm = new QHBoxLayout(GrupoPesquisarEm);
    pesquisarEm->setContentsMargins(0, 0, 0, 0);
    pesquisarEm->setSpacing(12);
    EditPesquisar = new QLineEdit;
    EditPesquisar->setObjectName(u"EditPesquisar"_s);
    EditPesquisar->setMinimumWidth(320);
    EditPesquisar->setClearButtonEnabled(true);
    LayoutItemEditPesquisar = itemFiltro(GrupoPesquisarEm, "LayoutItemEditPesquisar", LabelPesquisar, u"Pesquisar:"_s,
                                         EditPesquisar);
    ComboCampos = new QComboBox;
    ComboCampos->setObjectName(u"ComboCampos"_s);
    ComboCampos->setMinimumWidth(200);
    ComboCampos->setMaxVisibleItems(16);
    LayoutItemEm = itemFiltro(GrupoPesquisarEm, "LayoutItemEm", LabelEm, u"em:"_s, ComboCampos);
    // Stretch 3 to 1: with 1200 pixels to share, the text gets about 900 and the chooser about
    // 300, as long as both minimum widths fit.
    pesquisarEm->addWidget(LayoutItemEditPesquisar, 3);
    pesquisarEm->addWidget(LayoutItemEm, 1);
    LayoutGrupoFiltros->addWidget(GrupoPesquisarEm, 1);
    // Hidden does not mean out of use: the search still reads both controls, which is why the code
    // that sets the focus checks first that the box is visible.
    GrupoPesquisarEm->hide();

    // The grid: one level, one table view over the data source.
    Grid = new TGrid(LayoutControlConteudo);
    Grid->setObjectName(u"Grid"_s);
    GridView = Bandas ? Grid->CreateView<TGridBandedTableView>() : Grid->CreateView<TGridTableView>();
    GridView->setObjectName(u"GridView"_s);
    GridLevel1 = Grid->CreateLevel();
    GridLevel1->setObjectName(u"GridLevel1"_s);
    GridLevel1->SetGridView(GridView);
    Grid->SetActiveLevel(GridLevel1);
    LayoutConteudo->addWidget(Grid, 1);

    TGridDataController* dc = GridView->DataController();
    dc->SetCaseInsensitive(true);
    dc->SetSaveExpanding(true);
    // Lets the footer add up just the selected records; ActionListUpdate takes this option away
    // again while fewer than two are selected.
    dc->Summary().SetOptions(soMultipleSelectedRecords);
    GridView->OptionsBehavior.IncSearch = true;
    GridView->OptionsBehavior.CellHints = true;
    GridView->OptionsCustomize.ColumnsQuickCustomization = true;
    GridView->OptionsData.Editing = false;
    GridView->OptionsData.Inserting = false;
    GridView->OptionsData.Deleting = false;
    GridView->OptionsSelection.MultiSelect = true;
    GridView->OptionsSelection.CellMultiSelect = true;
    GridView->OptionsView.ColumnAutoWidth = true;
    GridView->OptionsView.Footer = true;
    GridView->OptionsView.GroupByBox = false;
    GridView->OnCellDblClick = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn* c, bool& h) {
        Executar([&] { GridViewCellDblClick(v, r, c, h); });
    };
    GridView->OnColumnPosChanged = [this](TGridTableView* v, TGridColumn* c) {
        Executar([&] { GridViewColumnPosChanged(v, c); });
    };
    GridView->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn* c,
                                                const TGridStyle*& s) { GridViewStylesGetContentStyle(v, r, c, s); };

    // Row numbers: a position, so neither sorted, grouped nor filtered by.
    GridViewColumnNumeroLinha = GridView->CreateColumn();
    GridViewColumnNumeroLinha->setObjectName(u"GridViewColumnNumeroLinha"_s);
    GridViewColumnNumeroLinha->SetCaption(u"#"_s);
    GridViewColumnNumeroLinha->SetVisible(false);
    GridViewColumnNumeroLinha->SetWidth(50);
    GridViewColumnNumeroLinha->SetSortable(false);
    GridViewColumnNumeroLinha->SetGroupable(false);
    GridViewColumnNumeroLinha->SetFilterable(false);
    GridViewColumnNumeroLinha->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GridViewColumnNumeroLinha->OnGetDisplayText = [this](TGridColumn* c, int r, QString& t) {
        GridViewColumnNumeroLinhaGetDisplayText(c, r, t);
    };
    // The place matters to OrdenarPor: while this unsortable column is the first one, the fallback
    // of sorting by the first column does nothing and the rows keep the dataset's order.
    GridViewColumnNumeroLinha->SetIndex(0);

    // No background of its own, just grey text, so a cancelled row that is also focused can still
    // take the highlight behind it.
    FCanceledStyle = TGridStyle(std::nullopt, QColor(128, 128, 128));
    recalcularEstilos();
    // The callback renews the cached colours first and asks for the redraw second; the other way
    // round the rows could be painted with the old ones.
    ControlsSkin = new TdxControlsSkin(
        GridView,
        [this](TGridTableView*) {
            recalcularEstilos();
            GridView->Changed(gcLayout);
        },
        this);
    GridView->ClearSorting(false);
    DefinirTempoDica(GridView, 10000);
    // Taken after the options were set above, so soMultipleSelectedRecords is included.
    // ActionListUpdate restores exactly this value, so a summary option added later on the
    // controller alone is lost at the second selected record.
    FOpcoesPadraoSumario = dc->Summary().Options();

    // The grid follows the data source, not SetDataSet directly. A dataset that is not a
    // TClientDataSet becomes null in the cast, and the grid is then left without one.
    connect(DataSource(), &TDataSource::DataSetTrocado, this, [this] {
        GridView->DataController()->SetDataSet(dynamic_cast<TClientDataSet*>(DataSource()->DataSet()));
    });
    // The argument is a set of bits, and one notification can carry several changes; a single bit
    // in common is enough to schedule the update of the actions.
    connect(dc, &TGridDataController::changed, this, [this](unsigned what) {
        if (what & (gcSelection | gcLayout | gcStructure | gcFocus))
            AgendarAtualizacaoAcoes();
    });
    new TEventoAnexado(Grid->Site(), u"OnEnter"_s, this, [this](QObject*, QEvent*) {
        Executar([this] { GridEnter(); });
        return false;
    });

    // "Visualização": the views of the dataset, on the right of the tool bar.
    dxBarDireita = new QToolBar(DockControl);
    dxBarDireita->setObjectName(u"dxBarDireita"_s);
    dxBarDireita->setWindowTitle(u"Barra direita"_s);
    dxBarDireita->setMovable(false);
    // Starts empty; ConfigurarVisualizacoes fills it from the dataset's views whenever a dataset
    // is set.
    MenuVisualizacao = new QMenu(this);
    MenuVisualizacao->setObjectName(u"MenuVisualizacao"_s);
    dxBarListVisualizacao = new QToolButton(dxBarDireita);
    dxBarListVisualizacao->setObjectName(u"dxBarListVisualizacao"_s);
    dxBarListVisualizacao->setText(u"Visualização"_s);
    dxBarListVisualizacao->setToolTip(u"Altera a visualização das colunas"_s);
    dxBarListVisualizacao->setIcon(TAppImages::Icone(u"view-list-details"_s));
    dxBarListVisualizacao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own, so a plain click opens the menu at once.
    dxBarListVisualizacao->setPopupMode(QToolButton::InstantPopup);
    dxBarListVisualizacao->setMenu(MenuVisualizacao);
    dxBarDireita->addWidget(dxBarListVisualizacao);
    LayoutDock->addWidget(dxBarDireita, 0, Qt::AlignRight);

    ActionExpandirTodos = new QAction(u"Expandir Todos"_s, this);
    ActionExpandirTodos->setObjectName(u"ActionExpandirTodos"_s);
    ActionRecolherTodos = new QAction(u"Recolher Todos"_s, this);
    ActionRecolherTodos->setObjectName(u"ActionRecolherTodos"_s);
    connect(ActionExpandirTodos, &QAction::triggered, this, [this] { Executar([this] { ActionExpandirTodosExecute(); }); });
    connect(ActionRecolherTodos, &QAction::triggered, this, [this] { Executar([this] { ActionRecolherTodosExecute(); }); });
    connect(ActionExportarExcel, &QAction::triggered, this, [this] { Executar([this] { ActionExportarExcelExecute(); }); });
    connect(ActionExportarTxt, &QAction::triggered, this, [this] { Executar([this] { ActionExportarTxtExecute(); }); });

    dxBarPopupMenuExpandirRecolher = new QMenu(this);
    dxBarPopupMenuExpandirRecolher->setObjectName(u"dxBarPopupMenuExpandirRecolher"_s);
    dxBarPopupMenuExpandirRecolher->addAction(ActionExpandirTodos);
    dxBarPopupMenuExpandirRecolher->addAction(ActionRecolherTodos);
    // Created without actions. dxBarPopupMenuPopup keeps it from opening until a visible one has
    // been added.
    dxBarPopupMenu = new QMenu(this);
    dxBarPopupMenu->setObjectName(u"dxBarPopupMenu"_s);
    // Installed on the viewport and not on the grid, so the point that arrives is in the same
    // coordinates as the row and cell rectangles menuGrid compares it with.
    Grid->Site()->viewport()->installEventFilter(new TMenuGridFiltro(this, [this](const QPoint& p) { menuGrid(p); }));
}

TFormBaseConsultaGrid::~TFormBaseConsultaGrid()
{
    // Before the layouts are stored: the user's sort goes back on a grid the server had sorted.
    if (GridView && GridView->SortedColumns().empty()) {
        for (const auto& [coluna, ordem] : FOrdenacaoAnterior)
            if (coluna)
                coluna->SetSortOrder(ordem);
    }
    // Deleted by hand although it was given this window at creation: its callback uses the grid
    // view and the cached styles, and must not be able to run while the members are being
    // destroyed.
    delete ControlsSkin;
    ControlsSkin = nullptr;
    FColunas.clear();
}

// The service is looked up at the first permission check and kept from then on, so it has to be
// registered before that check; the callers use the result without testing it.
std::shared_ptr<IAutorizacao> TFormBaseConsultaGrid::Autorizacao()
{
    if (!FAutorizacao)
        FAutorizacao = TAppRegistry::Instance().Get<IAutorizacao>();
    return FAutorizacao;
}

// Text made of blanks counts as empty, matching the trimming in AdicionarCondicoes. Filters
// outside the search box are not considered.
bool TFormBaseConsultaGrid::PesquisaVazia() const { return EditPesquisar->text().trimmed().isEmpty(); }

// ---- dataset and chooser -----------------------------------------------------------------------------------

void TFormBaseConsultaGrid::SetDataSet(TQueryDataSet* Value)
{
    // The base goes first because the calls below read DataSet() and not Value.
    TFormBaseConsulta::SetDataSet(Value);
    TGridDataController* dc = GridView->DataController();
    // A key that is already set stays, so a list can name its own before the dataset arrives.
    // Without a primary key field the key is left empty.
    if (Value && dc->KeyFieldNames().isEmpty() && Value->PKField())
        dc->SetKeyFieldNames(Value->PKField()->FieldName());
    removerColunaEmpresa();
    ConfigurarVisualizacoes();
    // A list searched before it shows (made by a module for a caller of its own) has its chooser.
    if (Value && ComboCampos->count() == 0) {
        // Fill first, then remove the company entry: filling rebuilds the whole list and would
        // bring it back.
        preencherComboCampos();
        removerCampoEmpresaDoCombo();
    }
}

// Null stands for several cases: no dataset, nothing chosen, the entry for all fields (whose data
// is empty), or a name the dataset does not have. Callers read it as "no single field".
TField* TFormBaseConsultaGrid::campoEscolhido() const
{
    if (!DataSet() || ComboCampos->currentIndex() < 0)
        return nullptr;
    const QString nome = ComboCampos->currentData().toString();
    return nome.isEmpty() ? nullptr : DataSet()->FindField(nome);
}

void TFormBaseConsultaGrid::preencherComboCampos()
{
    Q_ASSERT_X(DataSet(), "TFormBaseConsultaGrid", "the dataset must be set");
    struct TItem
    {
        QString legenda;
        QString campo;
    };
    std::vector<TItem> itens;
    for (TField* f : DataSet()->CamposPesquisaveis())
        itens.push_back({f->DisplayLabel(), f->FieldName()});
    // Compares captions by Brazilian Portuguese rules: "Água" comes before "Bairro", while a plain
    // comparison of character codes would put it after "Z".
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so fields with equal captions keep the order in which CamposPesquisaveis gave them.
    std::stable_sort(itens.begin(), itens.end(),
                     [&](const TItem& a, const TItem& b) { return collator.compare(a.legenda, b.legenda) < 0; });
    // Clearing, adding and selecting would each announce a new current entry; listeners would then
    // react to a half-filled list. The block lasts to the end of the method and so covers
    // selecionarCampoPadrao too.
    const QSignalBlocker bloqueio(ComboCampos);
    ComboCampos->clear();
    // Added after the sort, which keeps it on top whatever the captions are. Its empty data is
    // what campoEscolhido recognises.
    if (PermitirPesquisarTodos)
        ComboCampos->addItem(TextoTodos(), QString());
    for (const TItem& item : itens)
        ComboCampos->addItem(item.legenda, item.campo);
    // Replaces the 16 of the constructor so the popup opens without scrolling: 24 entries give 24
    // lines. An empty chooser still asks for one.
    ComboCampos->setMaxVisibleItems(std::max(1, ComboCampos->count()));
    selecionarCampoPadrao();
}

// The first entry is the one for all fields when the list allows it, otherwise the first field in
// alphabetical order.
void TFormBaseConsultaGrid::selecionarCampoPadrao()
{
    if (ComboCampos->count() > 0)
        ComboCampos->setCurrentIndex(0);
}

// With a single company its name would be the same on each row. AplicarVisao calls this again,
// since setting the columns from a view can make the column visible or create it anew.
void TFormBaseConsultaGrid::removerColunaEmpresa()
{
    TQueryDataSet* ds = DataSet();
    if (!ds || !ds->EmpresaNomeField() || !TTotalEmpresas::EmpresaUnica())
        return;
    if (TGridColumn* c = GridView->GetColumnByFieldName(ds->EmpresaNomeField()->FieldName())) {
        // The snapshot is keyed by the column's pointer, so the entry has to go before the column
        // does; otherwise it would keep the address of a deleted object.
        FColunas.remove(c);
        delete c;
    }
}

void TFormBaseConsultaGrid::removerCampoEmpresaDoCombo()
{
    TQueryDataSet* ds = DataSet();
    if (!ds || !ds->EmpresaNomeField() || !TTotalEmpresas::EmpresaUnica())
        return;
    // The entries carry field names as data, so this does not depend on the caption. The result is
    // -1 when the company is not among the searchable fields.
    const int i = ComboCampos->findData(ds->EmpresaNomeField()->FieldName());
    if (i >= 0)
        ComboCampos->removeItem(i);
}

// ---- showing ---------------------------------------------------------------------------------------------

void TFormBaseConsultaGrid::DoShow()
{
    TFormBaseConsulta::DoShow();
    // Looked up at each show from the dataset of that moment. AdicionarCondicoes compares the
    // chosen field with this pointer, so both must come from the same dataset.
    FCadastradoPorNomeField = DataSet() ? DataSet()->FindField(CampoCadastradoPorNome) : nullptr;
    if (FCadastradoPorNomeField) {
        if (TGridColumn* c = GridView->GetColumnByFieldName(FCadastradoPorNomeField->FieldName())) {
            c->SetBlanksCaption(u"Sistema"_s);
            c->SetNonBlanksCaption(u"Não Sistema"_s);
        }
    }
    // Columns that show a text of their own ("Sistema" for no name) sort by what they show;
    // numbers and dates keep sorting by value.
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        if (TField* f = c->Field(); f && f->OnGetText)
            c->SetSortByDisplayText(true);
    }
}

void TFormBaseConsultaGrid::FormShow()
{
    TFormBaseConsulta::FormShow();
    // Rebuilding the chooser at each show puts it back on the default entry, even when SetDataSet
    // had filled it already.
    preencherComboCampos();
    removerCampoEmpresaDoCombo();
    // The previous text stays but is selected, so typing replaces it.
    EditPesquisar->selectAll();
}

void TFormBaseConsultaGrid::DoAfterShow()
{
    TFormBaseConsulta::DoAfterShow();
    if (EditPesquisar->isVisible() && EditPesquisar->isEnabled())
        EditPesquisar->setFocus();
    // From here on column changes count as the user's. GridViewColumnPosChanged ignores everything
    // while the snapshot is empty, which keeps the changes made while the window is being prepared
    // out of the usage events.
    registrarVisibilidadeColunas();
    for (int i = 0; i < GridView->ColumnCount(); ++i) {
        TGridColumn* c = GridView->Columns(i);
        // RastrearColuna answers false in this class, so these events appear just for lists that
        // override it.
        if (c->Visible() && RastrearColuna(c))
            GetAnalytics().TrackEvent(u"Coluna Habilitada"_s, c->Caption(), 1, windowTitle());
    }
}

// Starting from an empty map drops columns that no longer exist, instead of leaving their pointers
// behind as keys.
void TFormBaseConsultaGrid::registrarVisibilidadeColunas()
{
    FColunas.clear();
    for (int i = 0; i < GridView->ColumnCount(); ++i)
        FColunas.insert(GridView->Columns(i), GridView->Columns(i)->Visible());
}

// ---- search ------------------------------------------------------------------------------------------------

void TFormBaseConsultaGrid::AdicionarCondicoes()
{
    // The base's conditions come first and the text is added to them. Blank text adds no condition
    // but still gets the row limit; otherwise the text goes to one field, or to all of them when
    // none is chosen.
    TFormBaseConsulta::AdicionarCondicoes();
    TQueryDataSet* ds = DataSet();
    const QString texto = EditPesquisar->text().trimmed();
    // The dataset keeps its limit between searches, so it is removed first; -1 means no limit, the
    // value AposPesquisar tests for.
    ds->setLimit(-1);
    if (LimitarRegistros()) {
        // "*" asks for every row, with no condition at all.
        if (texto == u"*"_s) {
            // Leaving at this point keeps the limit at -1. When the list does not limit its rows,
            // "*" is not special and is searched for like other text.
            RastrearEventoPesquisaEfetuadaComTodosOsRegistros();
            return;
        }
        ds->setLimit(LimiteRegistros);
    }
    if (texto.isEmpty())
        return;

    TField* campo = campoEscolhido();
    // The whole word has to be there: "sistema" finds names that match it or are null, while "sis"
    // is an ordinary search in the field.
    if (campo && campo == FCadastradoPorNomeField && texto.contains(u"Sistema"_s, Qt::CaseInsensitive)) {
        // Records the system registered have no name there.
        ds->StartGroupConditions(gcmNone);
        ds->DefaultOperator = qoOR;
        try {
            ds->AddCondition(campo, qcAuto, texto);
            ds->AddCondition(campo, qcIsNull);
        } catch (...) {
            // The group and the operator belong to the dataset and outlive this call. Without
            // this, an exception would leave the group open and join the conditions of the next
            // search with OR.
            ds->EndGroupConditions();
            ds->DefaultOperator = qoAND;
            throw;
        }
        ds->EndGroupConditions();
        ds->DefaultOperator = qoAND;
    } else if (campo) {
        ds->AddCondition(campo, qcAuto, texto, false);
    } else {
        // "[ Todos ]", or a list searched before it was ever shown: every field, never none.
        Q_ASSERT_X(ComboCampos->currentData().toString().isEmpty(), "TFormBaseConsultaGrid",
                   "the chooser names a field of the dataset");
        // The length matters just for the search in all fields, where the text is tested against
        // many of them; a text of exactly the maximum still passes.
        if (texto.size() > TamanhoMaximoPesquisa)
            throw EValidationError(u"O texto a ser pesquisado é muito longo."_s, EditPesquisar);
        // The full-text index is preferred where the dataset has one; otherwise the text becomes a
        // condition on each field.
        if (ds->SupportsFTS())
            ds->AddMatchCondition(texto);
        else
            ds->AddConditionForAllFields(texto);
    }

    // The server's order shows; the user's sort comes back with the next search without one.
    if (ds->ContainsSorting()) {
        // Saved only when the grid has a sort. A second search ordered by the server finds the
        // grid already cleared, and overwriting then would lose the user's sort kept by the first.
        const std::vector<TGridColumn*> ordenadas = GridView->SortedColumns();
        if (!ordenadas.empty()) {
            FOrdenacaoAnterior.clear();
            for (TGridColumn* c : ordenadas)
                FOrdenacaoAnterior.emplace_back(c, c->SortOrder());
        }
        GridView->ClearSorting();
    }
}

void TFormBaseConsultaGrid::AposPesquisar()
{
    TFormBaseConsulta::AposPesquisar();
    TQueryDataSet* ds = DataSet();
    // Sorts only when neither side has an order yet: a sort the user chose stays, and so does the
    // ranking that came from the server.
    if (GridView->SortedColumns().empty() && !ds->ContainsSorting()) {
        // Groups clearing and sorting into one redraw. EndUpdate has to run on both ways out, or
        // the view would stay frozen.
        GridView->BeginUpdate();
        try {
            GridView->ClearSorting();
            OrdenarPor();
        } catch (...) {
            GridView->EndUpdate();
            throw;
        }
        GridView->EndUpdate();
    }
    GridView->DataController()->GotoFirst();
    // The focus moves to the rows only if there are some; after an empty result it stays where it
    // was, ready for another text.
    if (PossuiRegistro() && Grid->isVisible() && Grid->isEnabled())
        FocarGrade();
    // A full result is taken as a cut one: with a limit of 500, 500 records bring the notice and
    // 499 do not. The first test excludes searches without a limit, where the value is -1.
    if (ds->Limit() >= 0 && ds->RecordCount() == ds->Limit()) {
        TMensagem::Alerta(u"Não foi possível trazer todos os registros"_s,
                          u"Essa consulta retornou muitos registros. Serão exibidos os %1 primeiros."_s.arg(ds->Limit()));
        RastrearEventoQuantidadeDeRegistrosExcedidaNaConsulta();
    }
}

void TFormBaseConsultaGrid::PosicionarAposPesquisa()
{
    if (GridView->DataController()->RowCount() > 0)
        GridView->DataController()->GotoFirst();
}

void TFormBaseConsultaGrid::OrdenarPor()
{
    // The order of preference is the sort saved before a server-ordered search, then the searched
    // field, then the first column. The saved sort is not cleared, so it can serve again and in
    // the destructor.
    if (GridView->SortedColumns().empty() && !FOrdenacaoAnterior.empty()) {
        for (const auto& [coluna, ordem] : FOrdenacaoAnterior)
            if (coluna)
                coluna->SetSortOrder(ordem);
        return;
    }
    // A chosen field settles the matter even if it has no column in the grid; the rows then stay
    // in the dataset's order.
    if (TField* campo = campoEscolhido()) {
        if (TGridColumn* c = GridView->GetColumnByFieldName(campo->FieldName()))
            c->SetSortOrder(soAscending);
        return;
    }
    // The first column; the row numbers are the rows' own order already.
    if (GridView->ColumnCount() > 0 && GridView->Columns(0)->Sortable())
        GridView->Columns(0)->SetSortOrder(soAscending);
}

void TFormBaseConsultaGrid::LimparFiltros()
{
    TFormBaseConsulta::LimparFiltros();
    selecionarCampoPadrao();
    EditPesquisar->clear();
    TGridFilter& filtro = GridView->DataController()->Filter();
    // Switching the filter off and emptying it are joined in one update, so the rows are not
    // filtered again in between. The sort is left alone.
    filtro.BeginUpdate();
    filtro.SetActive(false);
    filtro.Clear();
    filtro.EndUpdate();
    if (EditPesquisar->isVisible() && EditPesquisar->isEnabled())
        EditPesquisar->setFocus();
}

// ---- views -------------------------------------------------------------------------------------------------

void TFormBaseConsultaGrid::ConfigurarVisualizacoes()
{
    TQueryDataSet* ds = DataSet();
    if (!ds)
        return;
    // Guarantees at least one entry in the menu, also for a dataset that declares no views.
    if (ds->ViewCount() == 0)
        ds->CriarViewPadrao();
    // The entries hold positions in the dataset's list of views, so they are rebuilt from nothing
    // rather than adjusted.
    MenuVisualizacao->clear();
    auto* grupo = new QActionGroup(MenuVisualizacao);
    grupo->setExclusive(true);
    const TQueryDataSetView* atual = ds->CurrentView();
    for (int i = 0; i < ds->ViewCount(); ++i) {
        QAction* a = MenuVisualizacao->addAction(ds->ViewNames().value(i));
        a->setCheckable(true);
        a->setChecked(ds->GetView(i) == atual);
        grupo->addAction(a);
        // The index is captured by value, since the loop variable is gone when the click comes.
        // AplicarVisao checks the range again in case the dataset has changed by then.
        connect(a, &QAction::triggered, this, [this, i] { Executar([this, i] { AplicarVisao(i); }); });
    }
}

// Puts the list and a new grid one above the other in a splitter. The new grid comes back through
// Grade and its view as the result; the caller still has to give that view its data and columns.
TGridTableView* TFormBaseConsultaGrid::CriarGradeDetalhes(TGrid*& Grade, int ProporcaoLista, int ProporcaoDetalhes)
{
    auto* divisor = new QSplitter(Qt::Vertical);
    divisor->setObjectName(u"SplitterDetalhes"_s);
    // The list leaves the content layout before the splitter takes it, because the splitter itself
    // takes its place there at the end.
    LayoutConteudo->removeWidget(Grid);
    divisor->addWidget(Grid);
    Grade = new TGrid(divisor);
    Grade->setObjectName(u"GridDetalhes"_s);
    auto* view = Grade->CreateView<TGridTableView>();
    view->setObjectName(u"GridViewDetalhes"_s);
    TGridLevel* nivel = Grade->CreateLevel();
    nivel->SetGridView(view);
    Grade->SetActiveLevel(nivel);
    divisor->addWidget(Grade);
    // The factors share out the spare height: 2 and 1 give the list two thirds of it. The user can
    // still drag the divider.
    divisor->setStretchFactor(0, ProporcaoLista);
    divisor->setStretchFactor(1, ProporcaoDetalhes);
    LayoutConteudo->addWidget(divisor, 1);
    return view;
}

// An index outside the list of views is ignored, so a choice from an outdated menu does nothing.
void TFormBaseConsultaGrid::AplicarVisao(int Indice)
{
    TQueryDataSet* ds = DataSet();
    if (!ds || Indice < 0 || Indice >= ds->ViewCount())
        return;
    // The current view is changed before the columns are set from it; the best fit comes last,
    // when the final columns are known.
    ds->setCurrentView(ds->GetView(Indice));
    ConfigurarColunasPelaVisao(GridView);
    removerColunaEmpresa();
    Grid->Site()->ApplyBestFitAll();
    const QList<QAction*> acoes = MenuVisualizacao->actions();
    // Menu entries and views share the same order, so the index finds the entry. This also keeps
    // the mark right when the view is applied from code instead of the menu.
    for (int i = 0; i < acoes.size(); ++i)
        acoes[i]->setChecked(i == Indice);
}

// ---- grid --------------------------------------------------------------------------------------------------

bool TFormBaseConsultaGrid::GradeFocada()
{
    QWidget* foco = QApplication::focusWidget();
    // The focus normally sits on the site inside the grid, and a widget does not count as its own
    // ancestor, hence the two tests.
    return foco && (foco == Grid || Grid->isAncestorOf(foco));
}

void TFormBaseConsultaGrid::FocarGrade() { Grid->Site()->setFocus(Qt::OtherFocusReason); }

TPrintControlWrapper* TFormBaseConsultaGrid::ObterControleImpressao()
{
    // Created at the first request and reused afterwards, so ImprimirEmPaisagem is asked just once
    // and a later change in its answer has no effect.
    if (!FPrintControl) {
        FPrintControl = new TPrintControlWrapper(this, Grid);
        FPrintControl->SetOrientation(ImprimirEmPaisagem() ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    return FPrintControl;
}

// A hook: lists with cancelled records answer true for those rows, and
// GridViewStylesGetContentStyle greys them.
bool TFormBaseConsultaGrid::RegistroCancelado(const TGridRowInfo& ARecord)
{
    Q_UNUSED(ARecord)
    return false;
}

// A hook that chooses the columns whose showing and hiding become usage events; none by default.
bool TFormBaseConsultaGrid::RastrearColuna(TGridColumn* Column)
{
    Q_UNUSED(Column)
    return false;
}

// Entering the grid with nothing selected selects the focused row, so that actions on the
// selection have something to work on. In an empty grid the focused index is negative and nothing
// happens.
void TFormBaseConsultaGrid::GridEnter()
{
    TGridDataController* dc = GridView->DataController();
    if (dc->SelectedRowCount() == 0 && dc->FocusedRowIndex() >= 0)
        dc->ChangeRowSelection(dc->FocusedRowIndex(), true);
}

void TFormBaseConsultaGrid::GridViewCellDblClick(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                                 bool& AHandled)
{
    Q_UNUSED(Sender)
    Q_UNUSED(ARecord)
    // A check box flips with the click; it does not open the record.
    if (AItem && dynamic_cast<TEditItemCheckBox*>(AItem->Properties()))
        return;
    AbrirRegistro(Grid);
    // Tells the view that the double click has been used; for a check box it stays unset, and the
    // view goes on with its own handling.
    AHandled = true;
}

void TFormBaseConsultaGrid::GridViewColumnNumeroLinhaGetDisplayText(TGridColumn* Sender, int ARecordIndex, QString& AText)
{
    // The number is the position on screen, not the record's: if record 7 is sorted to the top,
    // its row index is 0 and it shows 1. A record without a row gives a negative index and an
    // empty cell.
    const int linha = Sender->GridView()->DataController()->GetRowIndexByRecordIndex(ARecordIndex, false);
    AText = linha >= 0 ? QString::number(linha + 1) : QString();
}

void TFormBaseConsultaGrid::GridViewColumnPosChanged(TGridTableView* Sender, TGridColumn* AColumn)
{
    Q_UNUSED(Sender)
    if (FColunas.isEmpty())
        return;
    if (AColumn && RastrearColuna(AColumn)) {
        // A column not yet in the snapshot takes its present visibility as the earlier one, so it
        // counts as unchanged. A column that was merely moved produces no event either.
        const bool antes = FColunas.value(AColumn, AColumn->Visible());
        if (!antes && AColumn->Visible())
            GetAnalytics().TrackEvent(u"Coluna Adicionada"_s, AColumn->Caption(), 1, windowTitle());
        else if (antes && !AColumn->Visible())
            GetAnalytics().TrackEvent(u"Coluna Removida"_s, AColumn->Caption(), 1, windowTitle());
    }
    // The next change is measured from this state; without the renewal, hiding a column just added
    // would not be seen as a removal.
    registrarVisibilidadeColunas();
}

void TFormBaseConsultaGrid::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord,
                                                          TGridColumn* AItem, const TGridStyle*& AStyle)
{
    if (!ARecord.IsData())
        return;
    if (RegistroCancelado(ARecord))
        AStyle = &FCanceledStyle;
    const TGridDataController* dc = Sender->DataController();
    // The highlight is drawn here for a single selected record, on its focused row. With several
    // selected, or while FImprimindo is set for an export, the styles stay as chosen above.
    if (FImprimindo || dc->SelectedRecordCount() != 1 || ARecord.RecordIndex != dc->FocusedRecordIndex())
        return;
    // The focused row keeps its highlight while the focus is elsewhere (the search box); a cell
    // with a look of its own keeps its text colour and font on it.
    const TGridStyle* celula = AStyle;
    if (!celula && AItem && !AItem->Style().Vazio())
        celula = &AItem->Style();
    if (celula) {
        // Joins the highlight's background with the cell's text colour and font: a cancelled
        // focused row shows its grey text on the highlight. The view receives a pointer, so the
        // result lives in a member; it is overwritten at the next such cell and must be used
        // before then.
        FEstiloSelecionadoClone = TGridStyle(FEstiloSelecionadoPadrao.Color(),
                                             celula->TextColor() ? celula->TextColor() : FEstiloSelecionadoPadrao.TextColor(),
                                             celula->Font());
        AStyle = &FEstiloSelecionadoClone;
    } else {
        AStyle = &FEstiloSelecionadoPadrao;
    }
}

void TFormBaseConsultaGrid::recalcularEstilos()
{
    // The active colours are asked for by name, so the row looks the same whether or not the grid
    // has the focus.
    const QPalette pal = Grid->Site()->palette();
    FEstiloSelecionadoPadrao = TGridStyle(pal.color(QPalette::Active, QPalette::Highlight),
                                          pal.color(QPalette::Active, QPalette::HighlightedText));
    FEstiloSelecionadoClone.SetColor(pal.color(QPalette::Active, QPalette::Highlight));
}

void TFormBaseConsultaGrid::ActionExpandirTodosExecute() { GridView->DataController()->FullExpand(); }

void TFormBaseConsultaGrid::ActionRecolherTodosExecute() { GridView->DataController()->FullCollapse(); }

// Without a selected row, or with nothing but separators and hidden actions, there is no menu to
// open.
bool TFormBaseConsultaGrid::dxBarPopupMenuPopup()
{
    if (GridView->DataController()->SelectedRowCount() == 0)
        return false;
    const QList<QAction*> acoes = dxBarPopupMenu->actions();
    return std::any_of(acoes.begin(), acoes.end(), [](const QAction* a) { return a->isVisible() && !a->isSeparator(); });
}

void TFormBaseConsultaGrid::menuGrid(const QPoint& pos)
{
    TGridSite* site = Grid->Site();
    TGridDataController* dc = GridView->DataController();
    const int primeira = GridView->TopRowIndex();
    // One row more than fits is included for the one cut off at the bottom: with the top row at
    // 40, 20 visible and 100 in all, the loop runs to 61. An empty grid gives -1 and skips the
    // loop.
    const int ultima = std::min(dc->RowCount() - 1, primeira + site->VisibleRowCount() + 1);
    for (int i = primeira; i <= ultima; ++i) {
        const QRect linha = site->RowRect(i);
        if (!linha.contains(pos))
            continue;
        // Left of the first cell is the row's expand button.
        const std::vector<TGridColumn*> visiveis = GridView->VisibleColumns();
        const int inicioCelulas = visiveis.empty() ? linha.left() : site->CellRect(i, visiveis.front()).left();
        const QPoint global = site->viewport()->mapToGlobal(pos);
        if (dc->Row(i).IsGroup() || pos.x() < inicioCelulas) {
            dxBarPopupMenuExpandirRecolher->popup(global);
        } else if (dxBarPopupMenuPopup()) {
            dxBarPopupMenu->popup(global);
        }
        // The click belongs to one row, so the search ends here even when that row had no menu to
        // show.
        return;
    }
    // Reached by clicks outside the rows. PopupMenuSempre allows the menu there, but
    // dxBarPopupMenuPopup still requires a selected row.
    if (PopupMenuSempre && dxBarPopupMenuPopup())
        dxBarPopupMenu->popup(site->viewport()->mapToGlobal(pos));
}

// ---- actions -----------------------------------------------------------------------------------------------

void TFormBaseConsultaGrid::ActionListUpdate()
{
    TFormBaseConsulta::ActionListUpdate();
    // Footer sums follow the selection: all rows, or the selected ones from two on.
    TGridSummary& sumario = GridView->DataController()->Summary();
    const TGridSummaryOptions opcoes = GridView->DataController()->SelectedRecordCount() < 2
                                           ? (sumario.Options() & ~TGridSummaryOptions(soMultipleSelectedRecords))
                                           : FOpcoesPadraoSumario;
    // Set only on a real change: this runs at each update of the actions, and setting the options
    // can make the controller notify again and schedule another one.
    if (opcoes != sumario.Options())
        sumario.SetOptions(opcoes);
}

// Does the checks and deletes nothing itself. A refusal leaves as EAbort, so a descendant that
// calls this first goes on to delete only when it returns normally.
void TFormBaseConsultaGrid::Excluir()
{
    TFormBaseConsulta::Excluir();
    if (!ExigeSelecaoParaExcluir())
        return;
    const int selecionados = GridView->DataController()->SelectedRecordCount();
    if (selecionados == 0)
        throw EAbort(u"Nenhum registro selecionado"_s);
    QString texto;
    // A single selected record is judged by the dataset's current one, several by the grid's
    // selection.
    if (selecionados == 1 && DataSet()->RegistroExcluido())
        texto = u"Este registro já foi excluído."_s;
    else if (selecionados > 1 && RegistrosSelecionadosExcluidos(GridView))
        texto = u"Os registros selecionados já foram excluídos."_s;
    if (!texto.isEmpty()) {
        MensagemInformacao(texto);
        // The user has already read the message; the exception is there to stop the caller.
        throw EAbort(texto);
    }
}

// Copying one record is free, while two or more count as an export and need the same permission.
void TFormBaseConsultaGrid::ValidarCopia()
{
    if (GridView->DataController()->SelectedRecordCount() > 1)
        VerificarPermissaoExportacao();
}

// False means the focus was elsewhere and the clipboard was not touched, so the caller can leave
// the copy to the focused control.
bool TFormBaseConsultaGrid::CopiarSelecao()
{
    if (!GradeFocada())
        return false;
    copiarSelecao();
    return true;
}

void TFormBaseConsultaGrid::copiarSelecao()
{
    TGridDataController* dc = GridView->DataController();
    std::vector<TGridColumn*> colunas;
    for (int i = 0; i < GridView->SelectedColumnCount(); ++i)
        colunas.push_back(GridView->SelectedColumns(i));
    // Without selected columns the visible ones are taken, and without selected records the
    // focused one, so a copy from a single cell's row still gives the full line.
    if (colunas.empty())
        colunas = GridView->VisibleColumns();
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    QStringList linhas;
    for (int r : registros) {
        QStringList celulas;
        for (TGridColumn* c : colunas)
            celulas << dc->DisplayText(r, c).replace(u'\t', u' ').replace(u'\n', u' ');
        linhas << celulas.join(u'\t');
    }
    QApplication::clipboard()->setText(linhas.join(u'\n'));
}

void TFormBaseConsultaGrid::VerificarPermissaoImpressao()
{
    // Without a module, or when the module names no permission, printing is not checked at all.
    const QString permissao = FModule ? FModule->PrintPermissionID() : QString();
    if (!permissao.isEmpty())
        Autorizacao()->CheckPermission(permissao, QString());
}

// Unlike printing, the check is made even with an empty ID, and the authorisation service decides
// what that means.
void TFormBaseConsultaGrid::VerificarPermissaoExportacao()
{
    Autorizacao()->CheckPermission(FModule ? FModule->ExportarPermissionID() : QString(), QString());
}

// Asks for a redraw, so the focused row is styled again once printing is over.
void TFormBaseConsultaGrid::AposImprimir() { GridView->Changed(gcFocus); }

bool TFormBaseConsultaGrid::ExpandirDetalhesExportacao()
{
    TGridTableView* foco = Grid->FocusedView();
    // The question makes sense only where there are details: the focused view is on a master
    // level, or is itself a detail showing a subset of the records.
    const bool comDetalhes =
        foco && ((foco->Level() && foco->Level()->IsMaster()) || foco->DataController()->RecordSubset().has_value());
    if (!comDetalhes)
        return false;
    TParamManager& params = GetParamManager();
    if (params.GetParamValue(ParamNaoPerguntarExportarDetalhes()).toBool())
        return params.GetParamValue(ParamExportarDetalhes()).toBool();
    TInfoPergunta info;
    info.Texto = u"Deseja expandir todos os detalhes na exportação?"_s;
    info.BotaoSim = u"Expandir Todos"_s;
    info.BotaoNao = u"Não Expandir"_s;
    info.Icone = ipPergunta;
    info.BotaoPadrao = bpSim;
    info.ParamNaoPerguntarNovamente = ParamNaoPerguntarExportarDetalhes();
    const bool expandir = TPergunta::Perguntar(info);
    // Stored after each answer, although it is read only once the question is switched off; the
    // answer remembered is then the last one given.
    params.SetParamValue(ParamExportarDetalhes(), expandir);
    return expandir;
}

void TFormBaseConsultaGrid::exportar(int Tipo)
{
    VerificarPermissaoExportacao();
    const bool expandir = ExpandirDetalhesExportacao();
    // The usage event is sent only when ExportarGrid reports success.
    if (ExportarGrid(Grid, Tipo, expandir))
        RastrearExportacao(Tipo);
}

void TFormBaseConsultaGrid::ActionExportarExcelExecute()
{
    // Checked before the view is frozen, so a refusal leaves nothing to undo.
    VerificarPermissaoExportacao();
    // The spreadsheet takes the rows without the selection highlight, the view redrawn once.
    FImprimindo = true;
    GridView->BeginUpdate();
    try {
        const bool expandir = ExpandirDetalhesExportacao();
        const bool gravou = ExportarGrid(Grid, teExcel, expandir);
        // The flag falls before EndUpdate, so the redraw that follows already paints the highlight
        // again.
        FImprimindo = false;
        GridView->EndUpdate();
        GridView->Changed(gcFocus);
        if (gravou)
            RastrearExportacao(teExcel);
    } catch (...) {
        // The same steps in the same order on failure; otherwise the view would stay frozen and
        // without its highlight.
        FImprimindo = false;
        GridView->EndUpdate();
        GridView->Changed(gcFocus);
        throw;
    }
}

void TFormBaseConsultaGrid::ActionExportarTxtExecute() { exportar(teTexto); }

void TFormBaseConsultaGrid::RastrearPesquisa()
{
    // The event carries the caption of the chosen field, not the text the user typed.
    if (PesquisaVazia())
        GetAnalytics().TrackEvent(u"Pesquisa Efetuada"_s, windowTitle(), 1, QVariant());
    else
        GetAnalytics().TrackEvent(u"Pesquisa Efetuada"_s, windowTitle(), 1, u"Campo: %1"_s.arg(ComboCampos->currentText()));
}

void TFormBaseConsultaGrid::RastrearEventoPesquisaEfetuadaComTodosOsRegistros()
{
    GetAnalytics().TrackEvent(u"Pesquisa Efetuada com Todos os Registros"_s, windowTitle(), 1, QVariant());
}

void TFormBaseConsultaGrid::RastrearEventoQuantidadeDeRegistrosExcedidaNaConsulta()
{
    GetAnalytics().TrackEvent(u"Quantidade de Registros Excedida na Consulta"_s, windowTitle(), 1, QVariant());
}

QWidget* TFormBaseConsultaGrid::ItemFiltro(const char* Nome, const QString& Legenda, QWidget* Editor)
{
    return NovoItemFiltro(Nome, Legenda, Editor);
}

void TFormBaseConsultaGrid::FiltrosEmDuasLinhas(QWidget* LinhaFiltros, bool FiltrosAcima)
{
    auto* coluna = new QWidget(dxLayoutGroupFiltros);
    coluna->setObjectName(QStringLiteral("GrupoFiltrosColuna"));
    auto* linhas = new QVBoxLayout(coluna);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(6);
    // Remembered because changing a widget's parent hides it. isHidden is asked instead of the
    // visible state, since before the window shows nothing is visible, even what is meant to be.
    const bool pesquisaVisivel = !GrupoPesquisarEm->isHidden();
    LayoutGrupoFiltros->removeWidget(GrupoPesquisarEm);
    LinhaFiltros->setParent(coluna);
    GrupoPesquisarEm->setParent(coluna);
    GrupoPesquisarEm->setVisible(pesquisaVisivel);
    linhas->addWidget(FiltrosAcima ? LinhaFiltros : GrupoPesquisarEm);
    linhas->addWidget(FiltrosAcima ? GrupoPesquisarEm : LinhaFiltros);
    // Takes the first place in the filter area with the same stretch the search group had there,
    // so other filters keep their position after it.
    LayoutGrupoFiltros->insertWidget(0, coluna, 1);
}
