/*
 * Adds passengers to the product form: a person picker, a grid of the line's passengers and a menu
 * to edit a person's record. Choosing a person appends a passenger row and opens the editor class
 * given by ClassePassageiroMan, which derived forms replace. The passenger dataset belongs to the
 * sale's product and is reached through Passageiros(), so the grid is filled on first show rather
 * than in the constructor. A passenger row still being edited is posted when the product line is
 * about to be posted.
 */
#include "sales/ui/FormProdutoVendaComPaxMan.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridSummary.h"
#include "forms/ui/GridSite.h"
#include "forms/GridTableView.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/VerticalGridRow.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "registers/ui/ConfiguradorComboPesquisaPessoa.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/PessoaModuleBase.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/ui/FormPassageiroMan.h"

#include <QAction>
#include <QFormLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Builds the picker, the grid and its menu without data. The handlers set here look up the
// passengers when they run, so they tolerate a sale that arrives later.
TFormProdutoVendaComPaxMan::TFormProdutoVendaComPaxMan(QWidget* parent) : TFormBaseProdutoVendaMan(parent)
{
    setObjectName(u"FormProdutoVendaComPaxMan"_s);
    setWindowTitle(u"Produto"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FrameSelecaoPassageiro = new TFrameSelecaoCliente(area);
    FrameSelecaoPassageiro->setObjectName(u"FrameSelecaoPassageiro"_s);
    FrameSelecaoPassageiro->setVisible(true);
    // No person chosen is an empty box here, not the filters' "[ Todos ]".
    FrameSelecaoPassageiro->Configurador()->SetDisplayEmpty(QString());
    LayoutDetalhes()->addRow(u"Adicionar Passageiro:"_s, FrameSelecaoPassageiro);

    dsPassageiros = new TDataSource(this);
    dsPassageiros->setObjectName(u"dsPassageiros"_s);
    cxGridPassageiros = new TGrid(area);
    cxGridPassageiros->setObjectName(u"cxGridPassageiros"_s);
    GridViewPassageiros = cxGridPassageiros->CreateView<TGridTableView>();
    GridViewPassageiros->setObjectName(u"GridViewPassageiros"_s);
    cxGridPassageiros->CreateLevel()->SetGridView(GridViewPassageiros);
    TGridTableView& v = *GridViewPassageiros;
    // The grid only displays: rows are added by the picker and changed in the editor opened by
    // double click.
    v.OptionsData.Editing = false;
    v.OptionsData.Inserting = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnGrouping = false;
    v.OptionsView.GroupByBox = false;
    v.OptionsView.Footer = true;
    v.OptionsView.ColumnAutoWidth = true;
    v.OptionsView.FilterBoxVisible = fvNever;
    v.OptionsSelection.MultiSelect = true;
    v.OptionsSelection.CellMultiSelect = true;
    cxGridPassageiros->setMinimumHeight(110);
    LayoutDetalhes()->addRow(cxGridPassageiros);

    ActionEditarCadastroPassageiro = new QAction(u"Editar Cadastro"_s, this);
    ActionEditarCadastroPassageiro->setObjectName(u"ActionEditarCadastroPassageiro"_s);
    connect(ActionEditarCadastroPassageiro, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionEditarCadastroPassageiroExecute(); }); });
    PopupMenuPassageiros = new QMenu(this);
    PopupMenuPassageiros->setObjectName(u"PopupMenuPassageiros"_s);
    PopupMenuPassageiros->addAction(ActionEditarCadastroPassageiro);
    cxGridPassageiros->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridPassageiros, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Decided just before the menu opens, since it depends on the current passenger.
        ActionEditarCadastroPassageiro->setVisible(EditarCadastroVisivel());
        PopupMenuPassageiros->popup(cxGridPassageiros->mapToGlobal(p));
    });
    v.OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarPassageiro(); });
    };
    // Cancelled passengers grey; the focused row keeps its own look while it is the only one selected.
    v.Styles.OnGetContentStyle = [this](TGridTableView* view, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& s) {
        // Also called while no sale is attached, when there is no cancellation field to read.
        if (!r.IsData() || !Passageiros())
            return;
        TGridDataController& dc = *view->DataController();
        // With one row selected, the focused one is left alone even if cancelled. With two
        // selected, this test no longer applies and both turn grey if they have a cancellation
        // date.
        if (dc.SelectedRecordCount() <= 1 && r.RecordIndex == dc.FocusedRecordIndex())
            return;
        if (!dc.Value(r.RecordIndex, Passageiros()->DATA_CANCELAMENTO).isNull())
            s = &TDmRepositorioDx::Instance().cxStyleCinza;
    };
    EditVencimento->Cells(0).FieldName = u"DATA_VENCIMENTO"_s;
}

TFormProdutoVendaComPaxMan::~TFormProdutoVendaComPaxMan()
{
    // The frame's event reaches this form: off before the members go.
    if (FrameSelecaoPassageiro)
        FrameSelecaoPassageiro->OnPessoaIDChanged = nullptr;
    // The grid is a child widget and is destroyed after this class's part of the object; the
    // handler captures this form and must not run by then.
    GridViewPassageiros->Styles.OnGetContentStyle = nullptr;
    // The dataset is the sale's, not the form's, so the grid lets go of it here.
    GridViewPassageiros->DataController()->SetDataSet(nullptr);
}

// Null when there is no sale or the sale has no product module. Methods that run before the data
// is attached must test for it.
TDmPassageiroVenda* TFormProdutoVendaComPaxMan::Passageiros() const
{
    TDmBaseVendaClient* v = Venda();
    return v && v->Produto() ? v->Produto()->FPassageiro : nullptr;
}

// The generic editor. A replacement must derive from TFormBasePassageiroMan and have an invokable
// constructor with the same two parameters.
const QMetaObject* TFormProdutoVendaComPaxMan::ClassePassageiroMan() const { return &TFormPassageiroMan::staticMetaObject; }

void TFormProdutoVendaComPaxMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseProdutoVendaMan::SetDataSet(ADataSet);
    // Asked only after the base has taken the new dataset, so the lookup sees the form's current
    // sale.
    if (TDmPassageiroVenda* p = Passageiros())
        dsPassageiros->SetDataSet(p->cds);
}

void TFormProdutoVendaComPaxMan::showEvent(QShowEvent* event)
{
    TFormBaseProdutoVendaMan::showEvent(event);
    // Runs once, on the first show that finds passengers. By then derived overrides such as
    // NomeViewPassageiros are in force, which they would not be in the base constructor.
    if (!FGridConfigurado && Passageiros()) {
        // Raised before the call, so a later show does not create the columns again even if this
        // one fails.
        FGridConfigurado = true;
        configurarGrid();
    }
}

void TFormProdutoVendaComPaxMan::configurarGrid()
{
    TQueryDataSet* ds = Passageiros()->cds;
    // The form's own view is made current before the columns are created; an unknown name leaves
    // the dataset's view as it is.
    if (TQueryDataSetView* view = ds->GetViewByName(NomeViewPassageiros()))
        ds->setCurrentView(view);
    TGridTableView& v = *GridViewPassageiros;
    v.BeginUpdate();
    v.DataController()->SetDataSet(ds);
    if (ds->PKField())
        v.DataController()->SetKeyFieldNames(ds->PKField()->FieldName());
    CriarColunas(&v);
    if (TGridColumn* cancelamento = v.GetColumnByFieldName(u"DATA_CANCELAMENTO"_s))
        cancelamento->setObjectName(u"GridViewPassageirosColumnDataCancelamento"_s);
    v.EndUpdate();
}

void TFormProdutoVendaComPaxMan::DoAfterShow()
{
    TFormBaseProdutoVendaMan::DoAfterShow();
    TDmBaseVendaClient* v = Venda();
    if (!v)
        return;
    cxGridPassageiros->Site()->ApplyBestFitAll();
    // Queued after the show: a failure is shown, never left to the event loop.
    ExecutarTratandoExcecao(this, [this, v] {
        FrameSelecaoPassageiro->SetTipoPessoa(tpFisica);
        FrameSelecaoPassageiro->Configurar(v->PassageirosID(), v->PAGANTE_ID->AsString());
        // Hooked up last, so that changes made while the picker is being configured do not add a
        // passenger.
        FrameSelecaoPassageiro->OnPessoaIDChanged = [this] { ExecutarTratandoExcecao(this, [this] { pessoaEscolhida(); }); };
    });
}

// Handles a choice in the picker: adds the person, records how they were found and leaves the box
// empty for the next one.
void TFormProdutoVendaComPaxMan::pessoaEscolhida()
{
    // True only while the guard below clears the box; a change reported during that is not a
    // choice.
    if (FAdicionando)
        return;
    const QString pessoa = FrameSelecaoPassageiro->PessoaID();
    if (pessoa.isEmpty())
        return;
    // Read now, while the choice is still in the box and before the editor opens.
    const bool padrao = FrameSelecaoPassageiro->IsPessoaPadraoSelecionada();
    // Clears the picker on every exit, whether the passenger was added, cancelled or failed with
    // an exception, so the same person can be chosen again.
    struct TLimpar
    {
        TFormProdutoVendaComPaxMan* f;
        ~TLimpar()
        {
            f->FAdicionando = true;
            f->FrameSelecaoPassageiro->SetPessoaID(QString());
            f->FAdicionando = false;
        }
    } limpar{this};
    if (!AdicionarPassageiro(pessoa))
        return;
    GetAnalytics().TrackEvent(u"Passageiro Adicionado na Venda"_s, padrao ? u"Por seleção"_s : u"Por pesquisa"_s);
    // Focus returns to the picker for the next passenger, but only if it can take it.
    if (QWidget* combo = FrameSelecaoPassageiro->Combo(); combo && combo->isEnabled() && combo->isVisible())
        combo->setFocus();
}

// Creates the editor from its meta-object. The caller owns the result and deletes it, although
// this form is also its parent.
TFormBasePassageiroMan* TFormProdutoVendaComPaxMan::CriarEditorPassageiro()
{
    // Gives null when no invokable constructor matches these argument types.
    QObject* o = ClassePassageiroMan()->newInstance(Q_ARG(QWidget*, this), Q_ARG(TDmBaseVendaClient*, Venda()));
    auto* editor = qobject_cast<TFormBasePassageiroMan*>(o);
    Q_ASSERT_X(editor, "TFormProdutoVendaComPaxMan", "the passenger editor class must derive from TFormBasePassageiroMan");
    // Q_ASSERT_X vanishes in release builds, so this test handles a wrong class there: the object
    // is deleted and an exception raised.
    if (!editor) {
        delete o;
        throw EAssertionFailed(u"Classe de passageiro inválida."_s);
    }
    return editor;
}

// Adds the person to the passenger dataset and opens the editor on the new row; true when
// confirmed. The sale must have a product, since Passageiros() is dereferenced untested.
bool TFormProdutoVendaComPaxMan::AdicionarPassageiro(const QString& PessoaID)
{
    TDmPassageiroVenda& p = *Passageiros();
    p.Adicionar(PessoaID);
    bool confirmado = false;
    {
        std::unique_ptr<TFormBasePassageiroMan> editor(CriarEditorPassageiro());
        confirmado = editor->NovoRegistro(p.cds, false, false);
    }
    // A cancelled editor leaves no row behind.
    if (!confirmado && p.cds->State() == TDataSetState::dsInsert)
        p.cds->Cancel();
    // Done after a cancel too, because the dataset had a row for a while.
    atualizarGrid();
    return confirmado;
}

bool TFormProdutoVendaComPaxMan::EditarPassageiro()
{
    TDmPassageiroVenda& p = *Passageiros();
    if (p.cds->IsEmpty())
        return false;
    bool confirmado = false;
    {
        std::unique_ptr<TFormBasePassageiroMan> editor(CriarEditorPassageiro());
        confirmado = editor->EditarRegistro(p.cds, false);
    }
    atualizarGrid();
    return confirmado;
}

// Brings the grid up to date after an edit: the footer totals are marked stale, the focus goes to
// the first row and the columns are fitted again.
void TFormProdutoVendaComPaxMan::atualizarGrid()
{
    TGridDataController& dc = *GridViewPassageiros->DataController();
    dc.Summary().Invalidar();
    if (dc.RecordCount() > 0)
        dc.GotoFirst();
    cxGridPassageiros->Site()->ApplyBestFitAll();
}

// The record can be edited only with an open, non-empty passenger dataset whose current row points
// to a person.
bool TFormProdutoVendaComPaxMan::EditarCadastroVisivel() const
{
    TDmPassageiroVenda* p = Passageiros();
    return p && p->cds->Active() && !p->cds->IsEmpty() && !p->PESSOA_ID->AsString().isEmpty();
}

// Edits the person behind the current passenger in a data module of its own, apart from the sale's
// datasets.
void TFormProdutoVendaComPaxMan::ActionEditarCadastroPassageiroExecute()
{
    if (!EditarCadastroVisivel())
        return;
    TPessoaModuleBase* modulo = TPessoaModuleBase::Registrado();
    if (!modulo)
        throw EValidationError(u"O cadastro de pessoas não está disponível."_s);
    const std::unique_ptr<TCustomDM> dados = modulo->CriarDadosPessoa();
    // The person is read again by key, since the sale's row may refer to one no longer there.
    if (!dados->DataSet()->TryGetRecordByPK(Passageiros()->PESSOA_ID->AsString()))
        throw EValidationError(u"Pessoa não encontrada. Pode ter sido excluída por outro usuário."_s);
    // The sale's passengers are told of the change only when the edit was confirmed.
    if (modulo->Editar(*dados))
        Passageiros()->NotificarPassageiroAtualizado();
}

// Posts a passenger row left in edit or insert, so its changes are not left pending when the
// product line is posted; in other states there is nothing to post.
void TFormProdutoVendaComPaxMan::BeforePost()
{
    TFormBaseProdutoVendaMan::BeforePost();
    if (TDmPassageiroVenda* p = Passageiros())
        if (p->cds->State() == TDataSetState::dsEdit || p->cds->State() == TDataSetState::dsInsert)
            p->cds->Post();
}
