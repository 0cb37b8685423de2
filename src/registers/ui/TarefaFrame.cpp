/*
 * Shows one person's tasks in a grid that is not edited in place, and starts creating, editing and
 * deleting them from a tool bar. The caller sets the person's key and name, then calls
 * AbrirTarefasPessoa, which fills the dataset that the grid, the actions and the edit form share.
 * Commands from the tool bar and the double click run through executar, which deals with
 * exceptions and then brings the buttons into line with the dataset. Deleting works on keys
 * gathered before the first change, and a successful save reloads the list.
 */
#include "registers/ui/TarefaFrame.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/FormBaseEditDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Exception.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/TarefaDataClient.h"
#include "registers/ui/FormTarefaMan.h"
#include "registers/ui/TarefaUtils.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTarefaFrame::TTarefaFrame(QWidget* parent) : TFrame(parent), FTarefa(TCustomDM::Criar<TDmTarefaClient>())
{
    setObjectName(u"TarefaFrame"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    BarraFerramentas = new QToolBar(this);
    BarraFerramentas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionNovo = BarraFerramentas->addAction(TAppImages::Icone(u"document-new"_s), u"Novo"_s);
    ActionNovo->setToolTip(u"Nova Tarefa"_s);
    ActionEditar = BarraFerramentas->addAction(TAppImages::Icone(u"document-properties"_s), u"Editar"_s);
    ActionEditar->setToolTip(u"Editar Tarefa"_s);
    ActionExcluir = BarraFerramentas->addAction(TAppImages::Icone(u"edit-delete"_s), u"Excluir"_s);
    ActionExcluir->setToolTip(u"Excluir Tarefa"_s);
    ActionExcluir->setShortcut(QKeySequence::Delete);
    ActionExcluir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    l->addWidget(BarraFerramentas);

    GridTarefas = new TGrid(this);
    GridTarefas->setObjectName(u"GridTarefas"_s);
    GridView = GridTarefas->CreateView<TGridTableView>();
    GridView->setObjectName(u"GridView"_s);
    GridTarefas->CreateLevel()->SetGridView(GridView);
    GridView->OptionsData.Editing = false;
    GridView->OptionsData.Inserting = false;
    GridView->OptionsData.Deleting = false;
    GridView->OptionsSelection.MultiSelect = true;
    GridView->OptionsSelection.CellMultiSelect = true;
    GridView->OptionsBehavior.IncSearch = true;
    GridView->OptionsView.GroupByBox = false;
    GridView->OptionsView.ColumnAutoWidth = true;
    l->addWidget(GridTarefas, 1);

    TDmTarefaClient& t = *FTarefa;
    t.cdsTarefa->CreateView(u"Padrão"_s, {t.NUMERO, t.CATEGORIA, t.TITULO, t.RESPONSAVEL_NOME, t.PESSOA_NOME, t.PESSOA_EMAIL, t.VENCIMENTO},
                            true);
    GridView->DataController()->SetDataSet(t.cdsTarefa);
    // The key behind GetRecordId: Excluir passes these values to LocateRecordByPk, so this must
    // stay the dataset's primary key.
    GridView->DataController()->SetKeyFieldNames(u"TAREFA_ID"_s);
    CriarColunas(GridView);
    ConfigurarColunasPelaVisao(GridView);
    // Proportions of the columns; the view stretches them over its width.
    const std::pair<const char*, int> larguras[] = {{"NUMERO", 55},         {"CATEGORIA", 100}, {"TITULO", 250},
                                                    {"RESPONSAVEL_NOME", 120}, {"PESSOA_NOME", 140}, {"PESSOA_EMAIL", 170},
                                                    {"VENCIMENTO", 85}};
    // The widths add up to 920, so TITULO with 250 takes about 27% of the view. A field without a
    // column is skipped.
    for (const auto& [campo, largura] : larguras)
        if (TGridColumn* c = GridView->GetColumnByFieldName(QString::fromLatin1(campo)))
            c->SetWidth(largura);
    // Runs for each cell being styled, so it reads the values by the row's record index and not
    // from the dataset's current record, which may be another task. Rows that hold no record, such
    // as group rows, keep their style.
    GridView->Styles.OnGetContentStyle = [this](TGridTableView* v, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& s) {
        if (!r.IsData())
            return;
        const TGridDataController* dc = v->DataController();
        TDmTarefaClient& tt = *FTarefa;
        // A null style leaves s as the grid passed it in.
        if (const TGridStyle* estilo = TTarefaUtils::ObterEstilo(dc->Value(r.RecordIndex, tt.ABERTA),
                                                                 dc->Value(r.RecordIndex, tt.VENCIMENTO),
                                                                 dc->Value(r.RecordIndex, tt.CONCLUIDA_EM)))
            s = estilo;
    };
    GridView->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        tratado = true;
        executar([this] { Editar(); });
    };
    GridView->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { AtualizarActions(); };
    // Exceptions must not leave a slot, as Qt does not carry them through its event loop; hence
    // the wrapper around each command. With this as context, the connections end with the frame.
    connect(ActionNovo, &QAction::triggered, this, [this] { executar([this] { Novo(); }); });
    connect(ActionEditar, &QAction::triggered, this, [this] { executar([this] { Editar(); }); });
    connect(ActionExcluir, &QAction::triggered, this, [this] { executar([this] { Excluir(); }); });
    AtualizarActions();
}

// Defined here because the unique_ptr needs the complete TDmTarefaClient to delete it, and the
// header only declares the class.
TTarefaFrame::~TTarefaFrame() = default;

// The actions are updated after the command because it may have filled or emptied the dataset.
void TTarefaFrame::executar(const std::function<void()>& acao)
{
    ExecutarTratandoExcecao(this, acao);
    AtualizarActions();
}

// Editing and deleting need a current record. Active is tested first, so IsEmpty is asked only of
// an open dataset. ActionNovo is left alone, since a task can be added to an empty list.
void TTarefaFrame::AtualizarActions()
{
    const bool registro = FTarefa->cdsTarefa->Active() && !FTarefa->cdsTarefa->IsEmpty();
    ActionEditar->setEnabled(registro);
    ActionExcluir->setEnabled(registro);
}

// Needs SetPessoaID first; an empty key raises instead of showing an empty list. Also serves as
// the reload after a deletion.
void TTarefaFrame::AbrirTarefasPessoa()
{
    if (FPessoaID.isEmpty())
        throw EAssertionFailed(u"TTarefaFrame: a pessoa não foi informada."_s);
    FTarefa->AbrirTarefasPorPessoa(FPessoaID, TEmpresasDisponiveis::Lista(QString::fromLatin1(TDmTarefaClient::ModuleIDTarefa)));
    // Dataset and grid are both put on the first record, so that the highlighted row is the one
    // Editar opens. An empty result leaves the grid's focus untouched.
    FTarefa->cdsTarefa->First();
    if (GridView->DataController()->RecordCount() > 0)
        GridView->DataController()->SetFocusedRecordIndex(0);
    AtualizarActions();
}

void TTarefaFrame::Novo()
{
    // Without a person the command does nothing, unlike AbrirTarefasPessoa, which raises.
    if (FPessoaID.isEmpty())
        return;
    TDmTarefaClient& t = *FTarefa;
    // Append needs an open dataset, and the list may not have been loaded yet.
    if (!t.cdsTarefa->Active())
        t.cdsTarefa->OpenEmpty();
    t.cdsTarefa->Append();
    // Filled before the form opens, so the new task already belongs to this person.
    t.PESSOA_ID->setAsString(FPessoaID);
    t.PESSOA_NOME->setAsString(FPessoaNome);
    TFormBaseEditDx::Novo<TFormTarefaMan>(static_cast<TCustomDM*>(&t));
}

void TTarefaFrame::Editar()
{
    TDmTarefaClient& t = *FTarefa;
    if (!t.cdsTarefa->Active() || t.cdsTarefa->IsEmpty())
        return;
    // The form works on this same dataset, so an ordinary change needs no reload. The list is
    // fetched again only when the form was confirmed and the record was deleted in it.
    if (TFormBaseEditDx::Editar<TFormTarefaMan>(static_cast<TCustomDM*>(&t)) && t.cdsTarefa->RegistroExcluido())
        AbrirTarefasPessoa();
}

void TTarefaFrame::Excluir()
{
    TDmTarefaClient& t = *FTarefa;
    if (!t.cdsTarefa->Active() || t.cdsTarefa->IsEmpty())
        return;
    if (!TPergunta::Perguntar(u"Confirma a exclusão deste(s) registro(s)?"_s, u"Excluir"_s, ipAviso))
        return;
    TGridDataController* dc = GridView->DataController();
    // With no selection the focused row is taken; with neither, the key list stays empty and
    // nothing is marked.
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    // Indexes become keys before anything is marked. If marking record 2 took it out of the list,
    // index 5 would then point at a different task.
    QVariantList chaves;
    for (int r : registros)
        chaves << dc->GetRecordId(r);
    // All or nothing: a failure on one task drops the marks already made, so that a later save
    // can't send half of them. The exception goes on to the caller.
    try {
        for (const QVariant& chave : chaves)
            if (t.cdsTarefa->LocateRecordByPk(chave.toString()))
                t.cdsTarefa->MarcarRegistroComoExcluido();
    } catch (...) {
        t.cdsTarefa->CancelUpdates();
        throw;
    }
    // Sends all the marks in one call. Any result other than 0 skips the reload and leaves the
    // list as it stands.
    if (t.cdsTarefa->ApplyUpdates(0) == 0)
        AbrirTarefasPessoa();
}
