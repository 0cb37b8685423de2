/*
 * Adds creating, editing, deleting, importing and picking records to a searchable grid list. The
 * actions run through Executar into their Execute methods, which work on the bound dataset and
 * open either the entity module's own editor or a form made from FManFormClass. Deleting marks the
 * chosen rows or removes them and sends the change; a refused removal leads to an offer to merge
 * the record into another. The data module, the dataset and the view model must stay on the same
 * rows, so binding goes through SetDataModule, or through SetDataSet when there is no data module.
 */
#include "forms/ui/BaseConsultaCadastro.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/BaseConsultaCadastroViewModel.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ImportadorDados.h"
#include "forms/IEntityModule.h"
#include "forms/UnificadorDadosClient.h"
#include "forms/cxGridDBTableStatus.h"
#include "forms/ui/AppImages.h"
#include "data/CursorEspera.h"
#include "forms/ui/FormAutoEdit.h"
#include "forms/ui/FormImportarDados.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/SelecaoForm.h"
#include "forms/ui/cxGridUtils.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The button takes its text, icon and enabled state from the action, so later changes to the
// action reach it. It is only made a child of the bar here and gets its position when the caller
// inserts it.
QToolButton* botaoCadastro(QToolBar* barra, const char* nome, QAction* acao)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setDefaultAction(acao);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

TFormBaseConsultaCadastro::TFormBaseConsultaCadastro(QWidget* parent) : TFormBaseConsultaGrid(parent)
{
    // The form is the parent, so Qt deletes the view model with it.
    FViewModel = new TBaseConsultaCadastroViewModel(this);
    FViewModel->setObjectName(u"ViewModel"_s);
    // The generic editor is the default; a list with its own edit form replaces this class before
    // the first new or edit.
    FManFormClass = &TFormAutoEdit::staticMetaObject;
    PopupMenuSempre = true;

    auto acao = [this](const char* nome, const QString& texto, const QString& dica, const QString& icone,
                       const QKeySequence& atalho) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        if (!dica.isEmpty())
            a->setToolTip(dica);
        if (!icone.isEmpty())
            a->setIcon(TAppImages::Icone(icone));
        if (!atalho.isEmpty())
            a->setShortcut(atalho);
        // The key works only while the focus is in this window or one of its children, so two open
        // lists can both use Ctrl+N. The shortcut also needs the action added to the form, which
        // the next step does.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    ActionNovo = acao("ActionNovo", u"Novo"_s, u"Novo Registro"_s, u"document-new"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionEditar = acao("ActionEditar", u"Editar"_s, u"Editar Registro Atual"_s, u"document-properties"_s,
                        QKeySequence(Qt::CTRL | Qt::Key_E));
    // Its key is the list's Delete key.
    ActionExcluir = acao("ActionExcluir", u"Excluir"_s, u"Excluir Registro(s) Selecionado(s) (Delete)"_s,
                         u"edit-delete"_s, QKeySequence());
    ActionSelecionar = acao("ActionSelecionar", u"Selecionar"_s, QString(), u"dialog-ok"_s, QKeySequence());
    ActionImportarDados = acao("ActionImportarDados", u"Importar Dados"_s, QString(), QString(),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F1));
    ActionRefreshDataSet = acao("ActionRefreshDataSet", u"Atualizar"_s, QString(), u"view-refresh"_s, QKeySequence());
    // Both start hidden: Selecionar appears when the list runs as a picker, Atualizar when
    // HideFilterBar takes the normal search controls away.
    ActionSelecionar->setVisible(false);
    ActionRefreshDataSet->setVisible(false);

    // The handlers raise on failure. Executar catches inside the slot, because an exception must
    // not travel through Qt's signal delivery.
    connect(ActionNovo, &QAction::triggered, this, [this] { Executar([this] { ActionNovoExecute(); }); });
    connect(ActionEditar, &QAction::triggered, this, [this] { Executar([this] { ActionEditarExecute(); }); });
    connect(ActionExcluir, &QAction::triggered, this, [this] { Executar([this] { ActionExcluirExecute(); }); });
    connect(ActionSelecionar, &QAction::triggered, this, [this] { Executar([this] { ActionSelecionarExecute(); }); });
    connect(ActionImportarDados, &QAction::triggered, this,
            [this] { Executar([this] { ActionImportarDadosExecute(); }); });
    connect(ActionRefreshDataSet, &QAction::triggered, this,
            [this] { Executar([this] { ActionRefreshDataSetExecute(); }); });

    // Novo, Editar, Excluir first; then Exportar and Imprimir; then Pesquisar.
    QAction* primeira = dxBarManagerBar1->actions().value(0);
    dxBarButtonSelecionar = botaoCadastro(dxBarManagerBar1, "dxBarButtonSelecionar", ActionSelecionar);
    dxBarButton1 = botaoCadastro(dxBarManagerBar1, "dxBarButton1", ActionNovo);
    dxBarButton2 = botaoCadastro(dxBarManagerBar1, "dxBarButton2", ActionEditar);
    dxBarButton3 = botaoCadastro(dxBarManagerBar1, "dxBarButton3", ActionExcluir);
    // The button follows its action's visibility through the tool bar's own action.
    dxBarManagerBar1->insertWidget(primeira, dxBarButtonSelecionar)->setVisible(false);
    // The tool bar shows or hides a widget through the action insertWidget made for it, not
    // through the button, so that action is looked up by its widget.
    connect(ActionSelecionar, &QAction::changed, this, [this] {
        for (QAction* a : dxBarManagerBar1->actions())
            if (dxBarManagerBar1->widgetForAction(a) == dxBarButtonSelecionar)
                a->setVisible(ActionSelecionar->isVisible());
    });
    // Each call inserts before the same first item, so the order of the calls is the order on the
    // bar: Selecionar, Novo, Editar, Excluir, then the separator. On an empty bar the first item
    // is null and Qt appends instead. The item is also the context of the connection, which
    // therefore ends with it.
    auto inserir = [&](QToolButton* botao, QAction* acaoBotao) {
        QAction* item = dxBarManagerBar1->insertWidget(primeira, botao);
        connect(acaoBotao, &QAction::changed, item, [item, acaoBotao] { item->setVisible(acaoBotao->isVisible()); });
    };
    inserir(dxBarButton1, ActionNovo);
    inserir(dxBarButton2, ActionEditar);
    inserir(dxBarButton3, ActionExcluir);
    dxBarManagerBar1->insertSeparator(primeira);

    // Atualizar, on the right bar before the views.
    dxBarButtonAtualizarDataset = botaoCadastro(dxBarDireita, "dxBarButtonAtualizarDataset", ActionRefreshDataSet);
    QAction* itemAtualizar = dxBarDireita->insertWidget(dxBarDireita->actions().value(0), dxBarButtonAtualizarDataset);
    // The action was hidden before the connection below existed, so its item has to be hidden once
    // by hand.
    itemAtualizar->setVisible(false);
    connect(ActionRefreshDataSet, &QAction::changed, itemAtualizar,
            [this, itemAtualizar] { itemAtualizar->setVisible(ActionRefreshDataSet->isVisible()); });

    // The search by text shows in the registry lists.
    GrupoPesquisarEm->show();

    // A selection change can be reported by the view or by its controller. Both lead to the same
    // method, which only writes the current count, so being told twice does no harm.
    GridView->OnSelectionChanged = [this](TGridTableView*) { GridViewSelectionChanged(); };
    connect(GridView->DataController(), &TGridDataController::changed, this, [this](unsigned what) {
        if (what & gcSelection)
            GridViewSelectionChanged();
    });
}

TFormBaseConsultaCadastro::~TFormBaseConsultaCadastro() = default;

// ---- binding ------------------------------------------------------------------------------------------------

void TFormBaseConsultaCadastro::SetDataModule(TCustomDM* Value)
{
    // The assertion stops a debug build; in a release build it compiles to nothing and the
    // exception below does the refusing, before any member has changed.
    Q_ASSERT_X(Value && Value->DataSet(), "TFormBaseConsultaCadastro::SetDataModule", "the data module needs a dataset");
    if (!Value || !Value->DataSet())
        throw EAssertionFailed(u"TFormBaseConsultaCadastro: o data module não tem dataset."_s);
    // Stored before the dataset is bound, so an override of SetDataSet already finds the new data
    // module.
    FDataModule = Value;
    SetDataSet(Value->DataSet());
    // A read-only dataset hides the three editing actions. Incluir and Excluir test this
    // visibility, so it also governs calls that do not come through the actions.
    const bool editavel = !Value->DataSet()->ReadOnly();
    ActionNovo->setVisible(editavel);
    ActionExcluir->setVisible(editavel);
    ActionEditar->setVisible(editavel);
}

void TFormBaseConsultaCadastro::SetModule(IVisualModule* Value)
{
    TFormBaseConsultaGrid::SetModule(Value);
    // Null when the module is not an entity module; new and edit then fall back to the form made
    // by criarEditor.
    FEntityModule = dynamic_cast<IEntityModule*>(Value);
}

void TFormBaseConsultaCadastro::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaGrid::SetDataSet(Value);
    FViewModel->SetDataSet(Value);
}

void TFormBaseConsultaCadastro::HideFilterBar()
{
    SetPesquisarOnShow(false);
    LayoutControlFiltros->hide();
    dxBarManagerBar1->hide();
    // With the tool bar gone there is no search button left, so Atualizar takes its place when the
    // dataset can refresh. Call this after binding: without a dataset the action stays hidden.
    ActionRefreshDataSet->setVisible(DataSet() && DataSet()->CanRefresh());
}

void TFormBaseConsultaCadastro::AtualizarConsulta() { FViewModel->Refresh(); }

// ---- search and actions ------------------------------------------------------------------------------------

void TFormBaseConsultaCadastro::AposPesquisar()
{
    TFormBaseConsultaGrid::AposPesquisar();
    // Also runs when NovoRegistro opens an empty dataset, so the callback must not assume that
    // rows exist. Its argument is null when only a dataset was bound.
    if (OnAfterOpen)
        OnAfterOpen(FDataModule);
}

void TFormBaseConsultaCadastro::ActionListUpdate()
{
    TFormBaseConsultaGrid::ActionListUpdate();
    // Novo is left out because it needs no current row, not even an open dataset.
    const bool registro = PossuiRegistro();
    ActionEditar->setEnabled(registro);
    ActionExcluir->setEnabled(registro);
}

void TFormBaseConsultaCadastro::GridViewSelectionChanged()
{
    if (FDataModule)
        FDataModule->setRegistrosSelecionados(GridView->DataController()->SelectedRecordCount());
}

void TFormBaseConsultaCadastro::Incluir()
{
    if (ActionNovo->isVisible() && ActionNovo->isEnabled())
        ActionNovoExecute();
}

void TFormBaseConsultaCadastro::AbrirRegistro(QObject* Sender)
{
    Q_UNUSED(Sender)
    if (FSelecionando) {
        // In a picker, opening a row is choosing it: the result ends the modal run and Selecionar
        // returns true.
        SetModalResult(mrOk);
        return;
    }
    if (ActionEditar->isEnabled())
        ActionEditarExecute();
}

// ---- new and edit ------------------------------------------------------------------------------------------

void TFormBaseConsultaCadastro::descartarPendencias()
{
    if (DataSet() && DataSet()->ChangeCount() > 0)
        DataSet()->CancelUpdates();
}

void TFormBaseConsultaCadastro::ActionNovoExecute()
{
    // Whatever the editor leaves unsent is dropped, on a normal return as well as on an error.
    // Otherwise an abandoned new row would stay in the list and go out with the next ApplyUpdates,
    // for example that of a later delete.
    try {
        NovoRegistro();
    } catch (...) {
        descartarPendencias();
        throw;
    }
    descartarPendencias();
}

void TFormBaseConsultaCadastro::ActionEditarExecute()
{
    try {
        EditarRegistro();
    } catch (...) {
        descartarPendencias();
        throw;
    }
    descartarPendencias();
}

TFormBaseEditDx* TFormBaseConsultaCadastro::criarEditor()
{
    Q_ASSERT_X(FManFormClass, "TFormBaseConsultaCadastro", "ManFormClass must be set");
    QObject* objeto = FManFormClass ? TFormBaseCore::Criar(*FManFormClass) : nullptr;
    // The cast gives null for a missing class, a failed creation and a form of another type, so
    // one test covers all three. Deleting a null object is harmless.
    auto* editor = qobject_cast<TFormBaseEditDx*>(objeto);
    if (!editor) {
        delete objeto;
        throw EAssertionFailed(u"TFormBaseConsultaCadastro: ManFormClass não é um editor que se possa criar."_s);
    }
    // Over the list, as its own window.
    editor->setParent(this, editor->windowFlags() | Qt::Window);
    if (qobject_cast<TFormAutoEdit*>(editor))
        editor->setWindowTitle(windowTitle());
    return editor;
}

bool TFormBaseConsultaCadastro::NovoRegistro()
{
    TQueryDataSet* ds = DataSet();
    Q_ASSERT_X(ds, "TFormBaseConsultaCadastro::NovoRegistro", "the dataset must be set");
    // Before the first search the dataset is closed and cannot take a new row. It is opened
    // without records, and the after-search hooks run as they would after a real search.
    if (!ds->Active()) {
        ds->OpenEmpty();
        AposPesquisar();
    }
    if (FEntityModule)
        return FEntityModule->Novo(FDataModule, true);
    // The editor is also a child of the list, but the pointer deletes it at the end of the method
    // and Qt then removes it from its parent, so there is no double delete and closed editors do
    // not pile up.
    const std::unique_ptr<TFormBaseEditDx> editor(criarEditor());
    if (FDataModule)
        return editor->NovoRegistro(FDataModule.data(), true, true);
    return editor->NovoRegistro(ds, true, true);
}

bool TFormBaseConsultaCadastro::EditarRegistro()
{
    // The module's editor needs a data module to work on. Without one the form is made here and
    // works directly on the dataset.
    if (FEntityModule && FDataModule)
        return FEntityModule->Editar(FDataModule.data(), true);
    const std::unique_ptr<TFormBaseEditDx> editor(criarEditor());
    if (FDataModule)
        return editor->EditarRegistro(FDataModule.data(), true);
    return editor->EditarRegistro(DataSet(), true);
}

// ---- delete ------------------------------------------------------------------------------------------------

void TFormBaseConsultaCadastro::TextoConfirmacaoExclusao(QString& Texto)
{
    Texto = u"Confirma a exclusão deste(s) registro(s)?"_s;
}

bool TFormBaseConsultaCadastro::ConfirmarExclusao()
{
    QString texto;
    TextoConfirmacaoExclusao(texto);
    return TPergunta::Perguntar(texto, u"Excluir"_s, u"Cancelar"_s, ipAviso, bpNao);
}

void TFormBaseConsultaCadastro::RastrearExclusao(int Quantidade)
{
    GetAnalytics().TrackEvent(u"Registro Excluído"_s, windowTitle(), Quantidade, QVariant());
}

void TFormBaseConsultaCadastro::Excluir()
{
    // A read-only register deletes nothing, also from the Delete key.
    if (!ActionExcluir->isVisible())
        return;
    TFormBaseConsultaGrid::Excluir();
    if (!ConfirmarExclusao())
        return;
    // A dataset with a deletion field keeps its rows and only marks them. The other path really
    // removes them, and only that one can end in the merge offer.
    if (DataSet()->ExcluidoField())
        MarcarRegistrosExcluidos();
    else
        ExcluirRegistros();
}

void TFormBaseConsultaCadastro::MarcarRegistrosExcluidos()
{
    // Counted before the marking, since the selection may differ afterwards, and the usage event
    // needs the number the user chose.
    const int quantidade = GridView->DataController()->SelectedRecordCount();
    if (quantidade == 0)
        throw EValidationError(u"Você precisa selecionar um ou mais registros para executar esta operação."_s);
    // Stays false unless the view model reports success, so a failed marking sends no usage event.
    bool marcados = false;
    {
        const TCursorEspera cursor;
        ExecutarComRegistrosSelecionados(
            GridView, [&] { marcados = FViewModel->MarcarComoExcluidos(); }, orsSomenteSelecionados);
    }
    if (marcados)
        RastrearExclusao(quantidade);
}

void TFormBaseConsultaCadastro::ExcluirRegistros()
{
    TQueryDataSet* ds = DataSet();
    TGridDataController* dc = GridView->DataController();
    // Both outlive the block below, so the merge dialogs open only after the wait cursor is gone
    // and the grid is restored.
    bool recusado = false;
    QString recusada;
    {
        const TCursorEspera cursor;
        const int quantidade = dc->SelectedRecordCount();
        // The keys are copied first because each deletion shifts the rows and would upset a walk
        // over the selection itself.
        const QStringList chaves = ObterChavesSelecionadas(dc, true);
        TField* chave = ds->FindField(dc->KeyFieldNames());
        Q_ASSERT_X(chave, "TFormBaseConsultaCadastro::ExcluirRegistros", "the grid needs its key field");
        if (!chave)
            throw EAssertionFailed(u"TFormBaseConsultaCadastro: a grade não tem o campo-chave."_s);
        TcxGridDBTableStatus estado;
        estado.SetGridView(GridView);
        estado.Store();
        dc->BeginUpdate();
        // Runs once on either way out, success or error, to match BeginUpdate. The order matters:
        // the focus and selection can only be restored on rows that have been reloaded.
        auto terminar = [&] {
            dc->EndUpdate();
            // The rows as they are now (back after a refusal), then the user's focus and selection.
            dc->Refresh();
            estado.Restore();
        };
        try {
            // A key that is no longer in the dataset is skipped. The deletions are local until
            // ApplyUpdates sends them together.
            for (const QString& valor : chaves)
                if (ds->Locate(chave->FieldName(), valor))
                    ds->Delete();
            // Any result other than zero counts as a refusal, and all the local deletions are
            // undone. With one row chosen, say key 15, the key is kept so that the row can be made
            // current again before the merge offer; with three rows chosen no key is kept.
            if (ds->ApplyUpdates(0) != 0) {
                ds->CancelUpdates();
                recusado = true;
                if (chaves.size() == 1)
                    recusada = chaves.front();
            } else {
                RastrearExclusao(quantidade);
            }
        } catch (...) {
            // A refusal the server explains comes back as an error: no deleted row stays behind.
            ds->CancelUpdates();
            terminar();
            throw;
        }
        terminar();
    }
    if (!recusado)
        return;
    // The merge is of the refused row: it is the current one.
    if (!recusada.isEmpty())
        ds->Locate(dc->KeyFieldNames(), recusada);
    OferecerUnificacao();
}

// ---- merge of duplicates -----------------------------------------------------------------------------------

TFormSelecaoBase* TFormBaseConsultaCadastro::CriarSelecao(const QMetaObject* LookupClass)
{
    Q_ASSERT_X(LookupClass, "TFormBaseConsultaCadastro::CriarSelecao", "the lookup class must be given");
    if (!LookupClass)
        throw EAssertionFailed(u"TFormBaseConsultaCadastro: a classe da seleção não foi informada."_s);
    // The caller owns the dialog and deletes it, here through a unique pointer.
    return new TFormSelecao(parentWidget() ? parentWidget() : this, *LookupClass);
}

void TFormBaseConsultaCadastro::SelecionarNoControle(TFormSelecaoBase* Selecao)
{
    TField* chave = DataSet() ? DataSet()->PKField() : nullptr;
    // The key comes from the current row, the one to be merged away, so the dataset must already
    // stand on it.
    if (Selecao && chave)
        Selecao->SetItemOcultarID(chave->AsString());
}

QString TFormBaseConsultaCadastro::TextoOfertaUnificacao()
{
    return u"Esse cadastro não pode ser excluído pois possui registros relacionados.\n\n"
           u"Caso seja um cadastro duplicado, você pode mover os registros relacionados para o cadastro correto e "
           u"excluir este."_s;
}

QString TFormBaseConsultaCadastro::TextoConfirmacaoUnificacao(const QString& Nome, const QString& NomeDestino)
{
    // Both names are put in by a single call, so a name that itself contains "%2" stays as typed.
    // Two chained calls would replace that text with the second name.
    return u"O cadastro \"%1\" será excluído e todos os registros relacionados a ele serão movidos para \"%2\"."_s.arg(
        Nome, NomeDestino);
}

void TFormBaseConsultaCadastro::OferecerUnificacao()
{
    // Each return or error from here until the merge call leaves the record as it was. A list
    // without a data module never offers a merge.
    if (!FDataModule || !FDataModule->PermiteUnificacao())
        return;
    if (!TPergunta::Perguntar(TextoOfertaUnificacao(), u"Mover os registros"_s, u"Cancelar"_s, ipPergunta, bpNao))
        return;
    TDadosUnificacao dados;
    FDataModule->ConfigUnificacao(dados);
    // The permission is known only once the data module has filled in the merge settings. Having
    // no authorization object counts as having no permission.
    if (!Autorizacao() || !Autorizacao()->HasPermission(dados.Permissao, QString()))
        throw EValidationError(u"Não é possível excluir este item pois ele possui registros relacionados e você não "
                               u"possui permissão para excluir cadastros com vínculo."_s);
    const std::unique_ptr<TFormSelecaoBase> selecao(CriarSelecao(dados.LookupClass));
    SelecionarNoControle(selecao.get());
    if (selecao->exec() != QDialog::Accepted)
        return;
    const QString destinoID = selecao->ItemID();
    const QString destinoNome = selecao->ItemNome();
    if (!TPergunta::Perguntar(TextoConfirmacaoUnificacao(dados.Nome, destinoNome), u"Mover e Excluir"_s, u"Cancelar"_s,
                              ipPergunta, bpNao))
        return;
    TQueryDataSet* ds = DataSet();
    TConfigUnificacao config;
    config.Tabela = dados.Tabela;
    // The source of the merge is the dataset's current row, so nothing between the refused delete
    // and this point may move the dataset.
    config.PKFieldName = ds->PKField() ? ds->PKField()->FieldName() : QString();
    config.PKValueFrom = ds->PKField() ? ds->PKField()->AsString() : QString();
    config.DescricaoFrom = dados.Nome;
    config.PKValueTo = destinoID;
    config.DescricaoTo = destinoNome;
    config.Provider = ds->ProviderName();
    // Comes before the local delete: if the merge raises, the row stays in the list.
    TUnificadorDadosClient::Unificar(config);
    // The server removed the record already: nothing about it is sent.
    ds->Delete();
    // Takes the local deletion out of the pending changes. Left there, a later CancelUpdates would
    // bring back a row the server no longer has.
    ds->MergeChangeLog();
}

// ---- selection mode and import -----------------------------------------------------------------------------

bool TFormBaseConsultaCadastro::Selecionar()
{
    FSelecionando = true;
    // The test keeps a second run from adding the text again.
    if (!windowTitle().contains(u"Selecione"_s))
        setWindowTitle(windowTitle() + u" - Selecione um registro"_s);
    ActionSelecionar->setVisible(true);
    // Closing or cancelling the window gives another result and so returns false.
    return ShowModal() == mrOk;
}

void TFormBaseConsultaCadastro::ImportarDados()
{
    if (!DataSet())
        return;
    // The importer lives only for this call, so its callbacks can hold this form without outliving
    // it.
    TImportadorDados importador(*DataSet(), FDataModule);
    importador.AposPesquisar = [this] { AposPesquisar(); };
    importador.AntesDeImportar = [this] { AntesDeImportar(); };
    // The wait cursor covers only the writing, not the dialog in which the user prepares the
    // import.
    importador.AoGravar = [](const std::function<void()>& gravar) {
        const TCursorEspera espera;
        gravar();
    };
    importador.Executar([this](TQueryDataSet& ds) { return TFormImportarDados::Executar(ds, this); });
}
