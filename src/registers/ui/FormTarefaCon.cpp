/*
 * Task list whose filters become conditions on the task dataset. The constructor builds the filter
 * row, PreencherFiltroPadrao sets its defaults and AdicionarCondicoes turns the current choices
 * into conditions for a search. After the dataset opens, a callback counts the unseen rows and
 * writes the number into the window title and the tab. The data module is fetched through
 * tarefa(), which returns null when there is none of the expected type, so most display code
 * checks it first.
 */
#include "registers/ui/FormTarefaCon.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/LayoutFluxo.h"
#include "forms/ui/PeriodoFrame.h"
#include "registers/DmCategoriaTarefa.h"
#include "registers/TarefaDataClient.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "registers/ui/ConfiguradorCheckComboSituacaoTarefa.h"
#include "registers/ui/TarefaUtils.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ui/FormTabSheet.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TodasTarefa = u"[ Todas ]"_s;

} // namespace

TFormTarefaCon::TFormTarefaCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(Titulo(0));
    SetPesquisarOnShow(true);

    ComboTipoTarefa = new QComboBox;
    ComboTipoTarefa->setObjectName(u"ComboTipoTarefa"_s);
    // The order must match TTipoTarefa, because AdicionarCondicoes compares the current index with
    // its values: index 1 is ttMinhasTarefas.
    ComboTipoTarefa->addItems({TodasTarefa, u"Minhas Tarefas"_s, u"Criadas por Mim"_s});
    ComboTipoTarefa->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboDataDe = new QComboBox;
    ComboDataDe->setObjectName(u"ComboDataDe"_s);
    // The order must match the campos array in AdicionarCondicoes; index 2, the due date, is the
    // default.
    ComboDataDe->addItems({u"Cadastro"_s, u"Conclusão"_s, u"Vencimento"_s});
    ComboDataDe->setCurrentIndex(2);
    PeriodoFrameData = new TPeriodoFrame;
    PeriodoFrameData->setObjectName(u"PeriodoFrameData"_s);
    ComboCategoria = new QComboBox;
    ComboCategoria->setObjectName(u"ComboCategoria"_s);
    ComboCategoria->setMinimumWidth(140);
    ComboEmpresa = new TCheckComboBox;
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(160);
    ComboSituacao = new TCheckComboBox;
    ComboSituacao->setObjectName(u"ComboSituacao"_s);
    ComboSituacao->setMinimumWidth(150);

    auto* grupo = new QWidget(dxLayoutGroupFiltros);
    grupo->setObjectName(u"GrupoFiltrosTarefa"_s);
    // Wraps rather than widening the window.
    auto* linha = new TLayoutFluxo(grupo);
    linha->addWidget(ItemFiltro("LayoutItemTipoTarefa", u"Tarefas:"_s, ComboTipoTarefa));
    linha->addWidget(ItemFiltro("LayoutItemPeriodo", u"Período:"_s, PeriodoFrameData));
    linha->addWidget(ItemFiltro("LayoutItemDataDe", u"Data de:"_s, ComboDataDe));
    linha->addWidget(ItemFiltro("LayoutItemCategoria", u"Categoria:"_s, ComboCategoria));
    LayoutItemEmpresa = ItemFiltro("LayoutItemEmpresa", u"Empresa:"_s, ComboEmpresa);
    linha->addWidget(LayoutItemEmpresa);
    linha->addWidget(ItemFiltro("LayoutItemSituacao", u"Situação:"_s, ComboSituacao));
    // Two lines: the task filters above the text search.
    FiltrosEmDuasLinhas(grupo, true);

    FComboSituacaoTarefa = TCheckComboHelper::Criar<TConfiguradorCheckComboSituacaoTarefa>(ComboSituacao);
    FComboEmpresa = TComboEmpresaHelper::Criar(ComboEmpresa, QString::fromLatin1(TDmTarefaClient::ModuleIDTarefa));
    carregarCategorias();

    // Tasks are deleted from the editor.
    ActionExcluir->setVisible(false);
    ActionExcluir->setEnabled(false);
    dxBarButton3->hide();
}

TFormTarefaCon::~TFormTarefaCon()
{
    // The callback set in FormShow captures this form. It is cleared here so that a data module
    // that outlives the form can't call into a destroyed object.
    if (TDmTarefaClient* t = tarefa())
        t->OnAfterOpen = nullptr;
}

void TFormTarefaCon::carregarCategorias()
{
    ComboCategoria->clear();
    ComboCategoria->addItem(TodasTarefa);
    // Without the registered lookup class the combo keeps just the entry for all categories, and
    // no category filter can be chosen.
    if (!GetLookup().ClassesRegistradas().contains(&TDmCategoriaTarefa::staticMetaObject))
        return;
    QStringList categorias = GetLookup().Obter<TDmCategoriaTarefa>()->Descricoes();
    // The filter compares the description text, not an id, so two categories with the same
    // description would be the same choice.
    categorias.removeDuplicates();
    ComboCategoria->addItems(categorias);
}

TDmTarefaClient* TFormTarefaCon::tarefa() const { return qobject_cast<TDmTarefaClient*>(DataModule()); }

QString TFormTarefaCon::Titulo(int NaoVisualizadas)
{
    // Three unseen tasks give "Tarefas (3)"; zero gives the plain "Tarefas".
    return NaoVisualizadas > 0 ? u"Tarefas (%1)"_s.arg(NaoVisualizadas) : u"Tarefas"_s;
}

void TFormTarefaCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    // Null when the dataset has no such column; OrdenarPor then leaves the sort alone.
    GridViewColumnVencimento = GridView->GetColumnByFieldName(u"VENCIMENTO"_s);
    // The unseen mark gets a column of its own if the grid has none, hidden from the user and from
    // the column chooser in both cases.
    if (!GridView->GetColumnByFieldName(u"ABERTA"_s)) {
        GridViewColumnAberta = GridView->CreateColumn();
        GridViewColumnAberta->setObjectName(u"GridViewColumnAberta"_s);
        GridViewColumnAberta->SetFieldName(u"ABERTA"_s);
    } else {
        GridViewColumnAberta = GridView->GetColumnByFieldName(u"ABERTA"_s);
    }
    GridViewColumnAberta->SetVisible(false);
    GridViewColumnAberta->SetVisibleForCustomization(false);
}

void TFormTarefaCon::ActionListUpdate()
{
    TFormBaseConsultaCadastro::ActionListUpdate();
    // Repeated after the base call, which may show or enable the action again.
    ActionExcluir->setVisible(false);
    ActionExcluir->setEnabled(false);
}

void TFormTarefaCon::FormShow()
{
    TFormBaseConsultaCadastro::FormShow();
    // Each opening of the dataset, and so each new search result, refreshes the count. The
    // destructor removes this callback.
    if (TDmTarefaClient* t = tarefa())
        t->OnAfterOpen = [this](TDataSet&) { AtualizarContador(); };
}

void TFormTarefaCon::DoAfterShow()
{
    TFormBaseConsultaCadastro::DoAfterShow();
    // With a single company there is nothing to choose, so the filter is shown from two companies
    // on.
    LayoutItemEmpresa->setVisible(FComboEmpresa->QuantidadeEmpresasDisponiveis() > 1);
}

void TFormTarefaCon::PreencherFiltroPadrao()
{
    TFormBaseConsultaCadastro::PreencherFiltroPadrao();
    FComboSituacaoTarefa->PreencherFiltroPadrao();
    // The default view is the user's own tasks, of any category and company, with the period
    // applied to the due date.
    ComboTipoTarefa->setCurrentIndex(ttMinhasTarefas);
    ComboDataDe->setCurrentIndex(2);
    ComboCategoria->setCurrentIndex(0);
    FComboEmpresa->SelecionarOpcaoTodas();
}

void TFormTarefaCon::AdicionarCondicoes()
{
    TFormBaseConsultaCadastro::AdicionarCondicoes();
    // The module is dereferenced without a check: a search needs the task data module to be set
    // already.
    TDmTarefaClient& t = *tarefa();
    TQueryDataSet& ds = *t.cdsTarefa;
    const QString eu = TDmTarefaClient::UsuarioAtualID();
    // 1 kind
    t.SetFiltroMinhasTarefas(false);
    // The own-tasks flag has just been reset, as an earlier search may have left it on. Only the
    // "Minhas Tarefas" case sets it again.
    switch (ComboTipoTarefa->currentIndex()) {
    case ttTodas:
        // Seeing everyone's tasks is the one choice that goes through a permission check; the
        // other two limit the result to the current user.
        t.Autorizacao()->CheckPermission(QString::fromLatin1(TDmTarefaClient::PermissaoVerTarefasOutrosUsuarios), QString());
        break;
    case ttMinhasTarefas:
        t.SetFiltroMinhasTarefas(true);
        // Own tasks are those the user is responsible for; the case below matches the user who
        // registered them instead.
        ds.AddCondition(t.RESPONSAVEL_ID, qcEqual, eu);
        break;
    case ttCriadasPorMim: ds.AddCondition(t.CADASTRADO_POR, qcEqual, eu); break;
    default: throw Exception(u"Tipo de Tarefa inválido."_s);
    }
    // 2 situation
    FComboSituacaoTarefa->AdicionarCondicoes(ds, t.CONCLUIDA_EM, t.EXCLUIDO);
    // 3 period; without a field chosen the due date is the one filtered
    TField* campos[] = {t.CADASTRADO_EM, t.CONCLUIDA_EM, t.VENCIMENTO};
    // The clamp keeps the array access in range: with no selection the index is -1, which becomes
    // 0, and the next test then replaces that field with the due date.
    TField* campoData = campos[std::clamp(ComboDataDe->currentIndex(), 0, 2)];
    if (ComboDataDe->currentIndex() < 0)
        campoData = t.VENCIMENTO;
    // Each end of the period is optional. Both days count in full: a period from the 5th to the
    // 7th runs from the 5th at 00:00 to the 7th at 23:59:59.999.
    if (!PeriodoFrameData->InicioVazio())
        ds.AddCondition(campoData, qcMajorOrEqual, QDateTime(PeriodoFrameData->DataInicio(), QTime(0, 0)));
    if (!PeriodoFrameData->FimVazio())
        ds.AddCondition(campoData, qcLessOrEqual, QDateTime(PeriodoFrameData->DataFim(), QTime(23, 59, 59, 999)));
    // 4 category
    if (ComboCategoria->currentIndex() > 0)
        ds.AddCondition(t.CATEGORIA, qcEqual, ComboCategoria->currentText());
    // 5 companies: tasks of no company are always listed
    FComboEmpresa->Validar();
    // The group makes the two company tests one unit: no company, or one of the selected ones.
    // Without it the OR would mix with the conditions above and let through tasks that fail them.
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    ds.AddCondition(t.EMPRESA_ID, qcIsNull);
    ds.AddCondition(t.EMPRESA_ID, FComboEmpresa->Selecionadas(TValidarSelecionadas::vsNaoValidar), true);
    // Restored before the group is closed, so that conditions added later are joined with AND
    // again.
    ds.DefaultOperator = qoAND;
    ds.EndGroupConditions();
}

void TFormTarefaCon::OrdenarPor()
{
    TFormBaseConsultaCadastro::OrdenarPor();
    if (!GridViewColumnVencimento)
        return;
    // Ascending order puts the earliest due date first; sort index 0 makes it the leading sort
    // column.
    GridViewColumnVencimento->SetSortOrder(soAscending);
    GridViewColumnVencimento->SetSortIndex(0);
}

bool TFormTarefaCon::RegistroCancelado(const TGridRowInfo& ARecord)
{
    TDmTarefaClient* t = tarefa();
    // A deleted task counts as a cancelled row; without a data module no row does.
    return t && GridView->DataController()->Value(ARecord.RecordIndex, t->EXCLUIDO).toBool();
}

void TFormTarefaCon::GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                                   const TGridStyle*& AStyle)
{
    // Group and other non-data rows have no task values to read, so they skip the task style.
    if (TDmTarefaClient* t = tarefa(); t && ARecord.IsData()) {
        const TGridDataController* dc = Sender->DataController();
        // The style depends on the seen mark, the due date and the completion date. A null result
        // leaves AStyle as it came in, and the base call below receives whatever was chosen here.
        if (const TGridStyle* estilo = TTarefaUtils::ObterEstilo(dc->Value(ARecord.RecordIndex, t->ABERTA),
                                                                 dc->Value(ARecord.RecordIndex, t->VENCIMENTO),
                                                                 dc->Value(ARecord.RecordIndex, t->CONCLUIDA_EM)))
            AStyle = estilo;
    }
    TFormBaseConsultaCadastro::GridViewStylesGetContentStyle(Sender, ARecord, AItem, AStyle);
}

void TFormTarefaCon::AtualizarContador()
{
    TDmTarefaClient* t = tarefa();
    // Unseen rows are those whose ABERTA equals "0". The count covers the loaded result, not every
    // task in the database, and is zero while the dataset is closed.
    FNaoVisualizadas = t && t->cdsTarefa->Active() ? TDataSetHelper::ContarPorValor(*t->cdsTarefa, *t->ABERTA, u"0"_s) : 0;
    const QString titulo = Titulo(FNaoVisualizadas);
    setWindowTitle(titulo);
    // The form may sit several widgets deep in its tab, so the parents are walked up to the
    // nearest tab sheet. Outside a tab the loop ends at the top and only the window title changes.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* aba = qobject_cast<TFormTabSheet*>(w)) {
            // indexOf gives -1 for a sheet that isn't in the page control, and then no tab text is
            // set.
            if (QTabWidget* pc = aba->PageControl(); pc && pc->indexOf(aba) >= 0)
                pc->setTabText(pc->indexOf(aba), titulo);
            break;
        }
}

bool TFormTarefaCon::EditarRegistro()
{
    const bool editado = TFormBaseConsultaCadastro::EditarRegistro();
    // Recounted whatever the base returned, since a row's seen mark can differ after the editor
    // was open even if nothing was saved.
    AtualizarContador();
    return editado;
}
