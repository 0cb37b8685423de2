/*
 * Edits one dataset record in a modal window. The opening methods bind a dataset or a data module,
 * start an edit or an insert, and block in ShowModal until the window closes with a result.
 * SetDataModule and SetDataSet complete each other, and the view model and the editors' data
 * source follow the dataset. The buttons trigger actions whose work runs inside executarAcao, so a
 * failure while saving leaves the window open. Closing passes through closeEvent, which turns a
 * missing result into a cancel and then undoes the edit.
 */
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/FormBaseEditDx.h"

#include "data/Analytics.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/AtalhoSecretoHelper.h"
#include "forms/BaseEditViewModel.h"
#include "forms/DataSource.h"
#include "forms/OpcoesConfiguradorEdit.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/ApplicationHelper.h"
#include "forms/ui/AutoEditHelper.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "data/CursorEspera.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidacaoVisual.h"
#include "forms/ui/cxControlsStyle.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The text, icon and tooltip are copied once, here; afterwards the button follows only the enabled
// state of the action. The button is the context of the second connection, so that connection ends
// when the button is destroyed.
QPushButton* botaoDaAcaoEdicao(QAction* acao, QWidget* pai, const QString& nome)
{
    auto* botao = new QPushButton(acao->icon(), acao->text(), pai);
    botao->setObjectName(nome);
    botao->setToolTip(acao->toolTip());
    QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
    QObject::connect(acao, &QAction::changed, botao, [botao, acao] { botao->setEnabled(acao->isEnabled()); });
    return botao;
}
} // namespace

TFormBaseEditDx::TFormBaseEditDx(QWidget* parent)
    : TFormBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    const TCursorEspera espera;
    // The view model has to exist first: SetCloseDetails writes into it, and SetDataSet hands the
    // dataset on to it.
    FViewModel = std::make_unique<TBaseEditViewModel>();
    FViewModel->FOnApplyUpdates = [this] { return AplicarAlteracoes(); };
    SetCloseDetails(true);
    // The controls must be built before the helpers below, which receive FLayoutControlDetalhes
    // and FDataSourceEdit.
    criarControles();
    FControlsStyle = std::make_unique<TcxControlsStyle>();
    FAtalhoSecretoHelper =
        new TAtalhoSecretoHelper(this, [this] { ExecutarTratandoExcecao(this, [this] { AtalhoSecreto(); }); });
    FAtalhoSecretoHelper->InstalarNaArea(FLayoutControlDetalhes);
    FAutoEditHelper = new TAutoEditHelper(this, FDataSourceEdit);
    FApplicationHelper = new TApplicationHelper(this);
    // Sizes are given for 96 dpi: at 144 dpi the window opens at 675 by 348.
    resize(Escalar(450), Escalar(232));
}

TFormBaseEditDx::TFormBaseEditDx(QWidget* parent, TCustomDM* ADataModule, bool DestruirDataModule)
    : TFormBaseEditDx(parent)
{
    SetDataModule(ADataModule, DestruirDataModule);
}

TFormBaseEditDx::~TFormBaseEditDx()
{
    // The log dataset leaves the edited one's details while both still exist.
    if (FLog && FDataModule && FDataSet) {
        if (TQueryDataSet* log = FLog->DataSet(); log && log->Master() == FDataSet)
            FDataSet->RemoveDetail(log);
    }
    FControlsStyle.reset();
    // A module that is not a child of the window can outlive it, and its callback captures this
    // window.
    if (FDataModule)
        FDataModule->OnEmpresaAlterada = nullptr;
    FViewModel.reset();
}

void TFormBaseEditDx::criarControles()
{
    FDataSourceEdit = new TDataSource(this);
    FDataSourceEdit->setObjectName(u"DataSource"_s);
    FDataSourceLog = new TDataSource(this);
    FDataSourceLog->setObjectName(u"dsLog"_s);

    FLayoutGeral = new QVBoxLayout(this);
    FLayoutGeral->setObjectName(u"dxLayoutControl"_s);

    FPageControl = new QTabWidget(this);
    FPageControl->setObjectName(u"cxPageControl"_s);
    // Keeps the tab bar out of the keyboard order, so Tab moves between editors and not onto the
    // page headers.
    FPageControl->setFocusPolicy(Qt::NoFocus);
    FPageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
    CorrigirRolagemAbas(FPageControl);

    FTabDetalhes = new QWidget(FPageControl);
    FTabDetalhes->setObjectName(u"cxTabSheetDetalhes"_s);
    auto* layoutTab = new QVBoxLayout(FTabDetalhes);
    FLayoutControlDetalhes = new QWidget(FTabDetalhes);
    FLayoutControlDetalhes->setObjectName(u"dxLayoutControlDetalhes"_s);
    FLayoutDetalhes = new QFormLayout(FLayoutControlDetalhes);
    FLayoutDetalhes->setObjectName(u"dxLayoutControlDetalhesGroup_Root"_s);
    FLayoutDetalhes->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FLayoutDetalhes->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TDmRepositorioDx::Instance().dxLayoutSkinLookAndFeel.Aplicar(FLayoutControlDetalhes);
    layoutTab->addWidget(FLayoutControlDetalhes, 1);
    FPageControl->addTab(FTabDetalhes, u"Detalhes"_s);

    FTabCamposPersonalizaveis = new QWidget(FPageControl);
    FTabCamposPersonalizaveis->setObjectName(u"TabCamposPersonalizaveis"_s);
    auto* layoutCampos = new QVBoxLayout(FTabCamposPersonalizaveis);
    auto* areaCampos = new QWidget(FTabCamposPersonalizaveis);
    areaCampos->setObjectName(u"LayoutControlCamposPersonalizaveis"_s);
    FLayoutCamposPersonalizaveis = new QFormLayout(areaCampos);
    FLayoutCamposPersonalizaveis->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FLayoutCamposPersonalizaveis->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layoutCampos->addWidget(areaCampos);
    layoutCampos->addStretch(1);
    FPageControl->addTab(FTabCamposPersonalizaveis, u"Campos Personalizados"_s);
    // Index 1 is the custom fields page because it was the second one added; a page inserted
    // before it would be hidden in its place.
    FPageControl->setTabVisible(1, false);

    criarAbaHistorico();
    FPageControl->setCurrentWidget(FTabDetalhes);
    // Connected only after the pages exist and the details page is current, so building the window
    // does not load the history. TabHistoricoShow runs when the history page becomes the current
    // one.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] {
        if (FPageControl->currentWidget() == FTabHistorico)
            executarAcao([this] { TabHistoricoShow(); });
    });
    FLayoutGeral->addWidget(FPageControl, 1);
    criarRodape();
}

void TFormBaseEditDx::criarRodape()
{
    FActionConfiguracoes = new QAction(TAppImages::Icone(u"preferences-system"_s), u"Configurações"_s, this);
    FActionConfiguracoes->setObjectName(u"ActionBaseConfiguracoes"_s);
    FActionConfiguracoes->setToolTip(u"Configurações"_s);
    FActionExcluir = new QAction(TAppImages::Icone(u"edit-delete"_s), u"&Excluir"_s, this);
    FActionExcluir->setObjectName(u"ActionExcluir"_s);
    FActionRestaurar = new QAction(u"&Restaurar"_s, this);
    FActionRestaurar->setObjectName(u"ActionRestaurar"_s);
    FActionOk = new QAction(u"OK"_s, this);
    FActionOk->setObjectName(u"ActionOk"_s);
    FActionCancelar = new QAction(u"Cancelar"_s, this);
    FActionCancelar->setObjectName(u"ActionCancelar"_s);
    connect(FActionConfiguracoes, &QAction::triggered, this, [this] { ActionBaseConfiguracoesExecute(); });
    connect(FActionExcluir, &QAction::triggered, this, [this] { ActionExcluirExecute(); });
    connect(FActionRestaurar, &QAction::triggered, this, [this] { ActionRestaurarExecute(); });
    connect(FActionOk, &QAction::triggered, this, [this] { ActionOkExecute(); });
    // The question about discarding belongs to this connection, not to ActionCancelarExecute: the
    // button and Esc ask because they trigger the action, while a direct call to the method closes
    // without asking.
    connect(FActionCancelar, &QAction::triggered, this, [this] {
        if (ConfirmarDescarte())
            ActionCancelarExecute();
    });

    FLayoutFooter = new QHBoxLayout;
    FLayoutFooter->setObjectName(u"LayoutGroupFooter"_s);
    // Made by hand because it shows only the icon. It stays hidden until showEvent finds both a
    // configuration frame class and the hook that opens it.
    FButtonConfiguracoes = new QPushButton(FActionConfiguracoes->icon(), QString(), this);
    FButtonConfiguracoes->setObjectName(u"cxButtonConfiguracoesRodape"_s);
    FButtonConfiguracoes->setToolTip(FActionConfiguracoes->toolTip());
    connect(FButtonConfiguracoes, &QPushButton::clicked, FActionConfiguracoes, &QAction::trigger);
    FButtonConfiguracoes->hide();
    FLayoutFooter->addWidget(FButtonConfiguracoes);
    FButtonExcluir = botaoDaAcaoEdicao(FActionExcluir, this, u"ButtonExcluir"_s);
    FLayoutFooter->addWidget(FButtonExcluir);

    // The label and the restore button share one container, so AtualizarExcluirRestaurar shows or
    // hides them together.
    FGroupRestaurar = new QWidget(this);
    FGroupRestaurar->setObjectName(u"LayoutGroupRestaurar"_s);
    auto* layoutRestaurar = new QHBoxLayout(FGroupRestaurar);
    layoutRestaurar->setContentsMargins(0, 0, 0, 0);
    FLabelExcluido = new QLabel(u"Registro excluído!"_s, FGroupRestaurar);
    FLabelExcluido->setObjectName(u"LabelExcluido"_s);
    QPalette vermelho = FLabelExcluido->palette();
    vermelho.setColor(QPalette::WindowText, QColor(Qt::red));
    FLabelExcluido->setPalette(vermelho);
    QFont negrito = FLabelExcluido->font();
    negrito.setBold(true);
    FLabelExcluido->setFont(negrito);
    layoutRestaurar->addWidget(FLabelExcluido);
    FButtonRestaurar = botaoDaAcaoEdicao(FActionRestaurar, FGroupRestaurar, u"ButtonRestaurar"_s);
    layoutRestaurar->addWidget(FButtonRestaurar);
    FLayoutFooter->addWidget(FGroupRestaurar);

    FLayoutFooter->addStretch(1);
    FButtonOk = botaoDaAcaoEdicao(FActionOk, this, u"ButtonOk"_s);
    FButtonOk->setDefault(true);
    FButtonCancelar = botaoDaAcaoEdicao(FActionCancelar, this, u"ButtonCancelar"_s);
    FLayoutFooter->addWidget(FButtonOk);
    FLayoutFooter->addWidget(FButtonCancelar);
    FLayoutGeral->addLayout(FLayoutFooter);
}

// ---- binding ------------------------------------------------------------------------------------------

void TFormBaseEditDx::SetDataModule(TCustomDM* ADataModule, bool DestruirDataModule)
{
    // As a child of the window the module is destroyed with it; without DestruirDataModule its
    // ownership is left as it was.
    if (ADataModule && DestruirDataModule)
        ADataModule->setParent(this);
    SetDataModule(ADataModule);
}

void TFormBaseEditDx::SetDataModule(TCustomDM* ADataModule)
{
    // The module being left behind must not keep calling into this window.
    if (FDataModule && FDataModule != ADataModule)
        FDataModule->OnEmpresaAlterada = nullptr;
    FDataModule = ADataModule;
    if (!FDataModule)
        return;
    // A dataset chosen earlier is kept; the module's own is adopted only when there is none.
    // FDataModule is already assigned at this point, so SetDataSet does not call back here and the
    // two methods cannot recurse endlessly.
    if (!FDataSet && FDataModule->DataSet())
        SetDataSet(FDataModule->DataSet());
    FDataModule->OnEmpresaAlterada = [this] { executarAcao([this] { AtualizarAbaCamposPersonalizados(); }); };
}

void TFormBaseEditDx::SetDataSet(TQueryDataSet* ADataSet)
{
    FDataSet = ADataSet;
    FViewModel->SetDataSet(ADataSet);
    FDataSourceEdit->SetDataSet(ADataSet);
    if (!ADataSet)
        return;
    // When only a dataset is given, the module is found through its owner. FDataSet is already
    // set, so SetDataModule will not replace it. In a build without asserts, a dataset with
    // another kind of owner leaves the window without a module.
    if (!FDataModule) {
        auto* dm = qobject_cast<TCustomDM*>(ADataSet->Owner());
        Q_ASSERT_X(dm, "TFormBaseEditDx::SetDataSet", "the dataset's owner must be a TCustomDM");
        if (dm)
            SetDataModule(dm);
    }
    atualizarAbaHistorico();
}

bool TFormBaseEditDx::CloseDetails() const { return FViewModel->FCloseDetails; }

void TFormBaseEditDx::SetCloseDetails(bool Value) { FViewModel->FCloseDetails = Value; }

QString TFormBaseEditDx::AjudaURI() const { return TFormBase::AjudaURI() + u"-edicao"_s; }

// ---- opening ------------------------------------------------------------------------------------------

bool TFormBaseEditDx::EditarRegistro(bool ApplyUpdates)
{
    // The edit starts before the window is shown, so a failure to start reaches the caller as an
    // exception with no window on screen.
    FViewModel->FApplyUpdates = ApplyUpdates;
    IniciarEdicao();
    return ShowModal() == mrOk;
}

bool TFormBaseEditDx::EditarRegistro(TQueryDataSet* ADataSet, bool AApplyUpdates)
{
    SetDataSet(ADataSet);
    return EditarRegistro(AApplyUpdates);
}

bool TFormBaseEditDx::EditarRegistro(TCustomDM* ADataModule, bool ApplyUpdates)
{
    SetDataModule(ADataModule);
    return EditarRegistro(ApplyUpdates);
}

bool TFormBaseEditDx::EditarRegistro(const QString& ID)
{
    if (!LocalizarRegistro(ID)) {
        TMensagem::Informacao(u"Registro não encontrado."_s, u"Registro excluído por outro processo ou usuário."_s);
        return false;
    }
    return EditarRegistro(true);
}

// Makes the data module on first use when only its class is known, then looks the record up by
// primary key. False means that the module could not be made or that the record was not found;
// having no dataset at all is a programming error and throws.
bool TFormBaseEditDx::LocalizarRegistro(const QString& ID)
{
    Q_ASSERT_X(!ID.isEmpty(), "TFormBaseEditDx::LocalizarRegistro", "no id");
    if (!FDataModule && FDataModuleClass) {
        // newInstance needs an invokable constructor taking a QObject pointer and returns null
        // when there is none. The cast and the delete below both accept null.
        QObject* objeto = FDataModuleClass->newInstance(Q_ARG(QObject*, this));
        auto* dm = qobject_cast<TCustomDM*>(objeto);
        Q_ASSERT_X(dm, "TFormBaseEditDx::LocalizarRegistro", "DataModuleClass must make a TCustomDM from its owner");
        if (!dm) {
            delete objeto;
            return false;
        }
        dm->AfterConstruction();
        SetDataModule(dm);
    }
    if (!FDataSet)
        throw EAssertionFailed(u"%1: nenhum módulo de dados para localizar o registro."_s.arg(objectName()));
    return FDataSet->TryGetRecordByPK(ID);
}

bool TFormBaseEditDx::NovoRegistro(bool ApplyUpdates, bool RegistrarInclusao)
{
    Q_ASSERT_X(FDataSet && FDataSet->Active(), "TFormBaseEditDx::NovoRegistro", "the dataset must be open");
    // Kept until OK, when DeveRegistrarEvento reads it: with RegistrarInclusao false the new
    // record is saved but no inclusion event is sent.
    FRegistrarEventoInclusao = RegistrarInclusao;
    FViewModel->FApplyUpdates = ApplyUpdates;
    try {
        FViewModel->Inserir();
        IniciarInclusao();
    } catch (...) {
        // A window without a parent has no owner to remove it when the insert fails, so it
        // schedules its own deletion and must therefore live on the heap. deleteLater is used
        // because this method is still running on the object. ShowModal stays outside the try, so
        // a failure there does not take this path.
        if (!parent())
            deleteLater();
        throw;
    }
    return ShowModal() == mrOk;
}

bool TFormBaseEditDx::NovoRegistro(TQueryDataSet* ADataSet, bool ApplyUpdates, bool RegistrarInclusao)
{
    SetDataSet(ADataSet);
    return NovoRegistro(ApplyUpdates, RegistrarInclusao);
}

bool TFormBaseEditDx::NovoRegistro(TCustomDM* ADataModule, bool ApplyUpdates, bool RegistrarInclusao)
{
    FViewModel->FApplyUpdates = ApplyUpdates;
    SetDataModule(ADataModule);
    return NovoRegistro(ApplyUpdates, RegistrarInclusao);
}

bool TFormBaseEditDx::VisualizarRegistro(const QString& ID)
{
    if (!LocalizarRegistro(ID)) {
        TMensagem::Informacao(u"Registro não encontrado."_s, u"Registro excluído por outro processo ou usuário."_s);
        return false;
    }
    // The dataset may be used again after this window, so its earlier state is put back both on a
    // normal return and on an exception. While it is read-only, IniciarEdicao only marks the title
    // and OK closes without saving.
    const bool somenteLeitura = FDataSet->ReadOnly();
    // The dataset tells no one of the change: the bound editors turn read-only here.
    auto marcar = [this](bool Valor) {
        FDataSet->setReadOnly(Valor);
        for (TDataBinding* vinculo : findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto)))
            vinculo->Ler();
    };
    marcar(true);
    try {
        IniciarEdicao();
        const bool ok = ShowModal() == mrOk;
        marcar(somenteLeitura);
        return ok;
    } catch (...) {
        marcar(somenteLeitura);
        throw;
    }
}

TModalResult TFormBaseEditDx::ShowModal()
{
    // Clears the result of an earlier showing; otherwise closeEvent would find an old mrOk and not
    // treat a plain close as a cancel.
    FModalResult = mrNone;
    // Qt applies a change of modality only when the window is next shown, so it has to come before
    // show.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    FLoop = &loop;
    // Code run by show can already close the window, and at that moment there was no loop to quit.
    // Entering the loop then would block with nothing left to end it.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The loop is a local variable; the pointer must not outlast it, because closeEvent quits
    // whatever FLoop points to.
    FLoop = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

// The value is stored before close, so closeEvent sees it and does not replace it with mrCancel.
// Setting mrNone only clears the result and keeps the window open.
void TFormBaseEditDx::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    if (Value != mrNone)
        close();
}

// ---- operations -----------------------------------------------------------------------------------------

void TFormBaseEditDx::IniciarInclusao() { FOperacaoRegistro = orInclusao; }

// Reached through FOnApplyUpdates of the view model; anything but 0 from ApplyUpdates counts as a
// failure.
bool TFormBaseEditDx::AplicarAlteracoes() { return FDataSet->ApplyUpdates(0) == 0; }

void TFormBaseEditDx::BeforePost()
{
    if (FDataSet->State() == TDataSetState::dsBrowse)
        FDataSet->Edit();
}

void TFormBaseEditDx::Cancelar() { FViewModel->Cancel(); }

void TFormBaseEditDx::GravarAlteracoes() { FViewModel->SaveChanges(); }

void TFormBaseEditDx::DetalhesEvento(TOperacaoRegistro, QVariant& Detalhes) { Detalhes = QVariant(); }

void TFormBaseEditDx::MarcarComoAtivo() { FDataSet->MarcarRegistroComoAtivo(); }

void TFormBaseEditDx::MarcarComoExcluido() { FDataSet->MarcarRegistroComoExcluido(); }

// Decides whether OK sends an event. A new record answers with the choice given to NovoRegistro,
// an edit counts only outside an insert, and a deletion counts only while the record really
// carries the deleted mark. The last return covers a value outside the three cases.
bool TFormBaseEditDx::DeveRegistrarEvento(TOperacaoRegistro Operacao)
{
    switch (Operacao) {
    case orInclusao: return FRegistrarEventoInclusao;
    case orEdicao: return !EmInclusao();
    case orExclusao: return FDataSet && FDataSet->RegistroExcluido();
    }
    return false;
}

void TFormBaseEditDx::IniciarEdicao()
{
    Q_ASSERT_X(FDataSet && FDataSet->Active(), "TFormBaseEditDx::IniciarEdicao", "the dataset must be open");
    if (FDataSet->ReadOnly()) {
        const QString sufixo = u" - Somente Leitura"_s;
        // The same window can be opened several times, so the suffix is added only when the title
        // does not end with it yet.
        if (!windowTitle().endsWith(sufixo))
            setWindowTitle(windowTitle() + sufixo);
        return;
    }
    // Inside continuarEdicao the dataset returns to edit directly; the normal way in is
    // FViewModel->Editar.
    if (FManterSavePoints)
        FDataSet->Edit();
    else
        FViewModel->Editar();
}

// Resumes editing in the middle of an operation without starting a new edit in the view model. It
// goes through IniciarEdicao so that the read-only check still applies. The flag is lowered on
// failure too, or the next ordinary edit would also bypass FViewModel->Editar.
void TFormBaseEditDx::continuarEdicao()
{
    FManterSavePoints = true;
    try {
        IniciarEdicao();
    } catch (...) {
        FManterSavePoints = false;
        throw;
    }
    FManterSavePoints = false;
}

void TFormBaseEditDx::RegistrarEvento()
{
    if (!DeveRegistrarEvento(FOperacaoRegistro))
        return;
    // Indexed by the operation, so the texts must stand in the order of the enum values, starting
    // at 0.
    static const QString eventos[] = {u"Registro Incluído"_s, u"Registro Editado"_s, u"Registro Excluído"_s};
    QVariant detalhes;
    DetalhesEvento(FOperacaoRegistro, detalhes);
    GetAnalytics().TrackEvent(eventos[FOperacaoRegistro], windowTitle(), 1, detalhes);
}

// Raises an exception so that the caller's remaining steps are skipped; with no dataset there is
// nothing to refuse.
void TFormBaseEditDx::ValidarSomenteLeitura()
{
    if (FDataSet && FDataSet->ReadOnly())
        throw EValidationError(u"Não é possível alterar um registro aberto somente para leitura."_s);
}

// Everything that can refuse the input runs before the write, so an exception from a check leaves
// the record unsaved and still open for correction.
void TFormBaseEditDx::Salvar()
{
    // Marks left by an earlier attempt go first, so a field corrected since then does not stay
    // marked.
    TValidacaoVisual::Limpar(this);
    // Done before the checks, so they judge the values as they will be saved.
    for (TDataBinding* vinculo : findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto)))
        vinculo->RemoverQuebrasLinha();
    ValidarCamposObrigatorios(this);
    ValidarEntradas();
    // A dataset that has fallen back to browse is put into edit again; one already in edit or
    // insert is left as it is.
    BeforePost();
    {
        const TCursorEspera espera;
        GravarAlteracoes();
    }
    ConfigurarEdicao();
}

// Unlike Excluir, this resumes through a plain IniciarEdicao, so a fresh edit starts in the view
// model after each save.
void TFormBaseEditDx::SalvarEContinuar()
{
    Salvar();
    IniciarEdicao();
}

// Saves the pending input, marks the record as deleted and then lets OK store the mark and close
// the window. Input that fails validation therefore stops the deletion before the record is
// marked.
void TFormBaseEditDx::Excluir()
{
    // When ConfirmarExclusao answers false, the deletion goes ahead without a question.
    if (ConfirmarExclusao() &&
        !TPergunta::Perguntar(u"Confirma exclusão deste registro?"_s, u"Excluir"_s, ipAviso))
        return;
    Salvar();
    MarcarComoExcluido();
    continuarEdicao();
    // Set only after the steps above succeeded, so a failed deletion is not logged as one, and
    // before the trigger, because RegistrarEvento reads it during OK.
    FOperacaoRegistro = orExclusao;
    FActionOk->trigger();
}

// ---- actions --------------------------------------------------------------------------------------------

bool TFormBaseEditDx::executarAcao(const std::function<void()>& acao)
{
    // Qt signals and events lead here, and an exception must not travel through Qt's event
    // dispatching.
    return ExecutarTratandoExcecao(this, acao);
}

void TFormBaseEditDx::ActionOkExecute()
{
    // The event is sent only after a successful save. A failure in either step leaves
    // SetModalResult unreached, so the window stays open. A read-only record skips the save but
    // still ends with mrOk, which makes VisualizarRegistro return true.
    executarAcao([this] {
        if (!FDataSet->ReadOnly())
            Salvar();
        RegistrarEvento();
        SetModalResult(mrOk);
    });
}

void TFormBaseEditDx::ActionCancelarExecute() { SetModalResult(mrCancel); }

bool TFormBaseEditDx::ConfirmarDescarte()
{
    // What the user typed is not thrown away unasked.
    const bool digitado = FDataSet && FDataSet->Active() && FDataSet->Modified() &&
                          (FDataSet->State() == TDataSetState::dsEdit || FDataSet->State() == TDataSetState::dsInsert);
    // The state alone is not enough, since opening a record already puts the dataset into edit;
    // Modified tells whether something changed. With nothing changed this answers true without
    // asking.
    return !digitado || TPergunta::Perguntar(u"Deseja descartar as alterações deste registro?"_s, u"Descartar"_s,
                                             u"Continuar Editando"_s, ipPergunta, bpSim);
}

void TFormBaseEditDx::ActionExcluirExecute()
{
    executarAcao([this] { Excluir(); });
}

void TFormBaseEditDx::ActionRestaurarExecute()
{
    executarAcao([this] {
        MarcarComoAtivo();
        GetAnalytics().TrackEvent(u"Registro Restaurado"_s, windowTitle());
        // The restored mark is saved by OK; Cancelar takes it back with everything else.
        continuarEdicao();
        // The buttons are switched by hand to match the restored record; AtualizarExcluirRestaurar
        // derives their visibility from these enabled states, so it has to come last.
        FActionRestaurar->setEnabled(false);
        FActionExcluir->setEnabled(true);
        AtualizarExcluirRestaurar();
    });
}

void TFormBaseEditDx::ActionBaseConfiguracoesExecute()
{
    executarAcao([this] {
        const TClasseFrameConfiguracao classe = ClasseFrameConfiguracao();
        if (classe && AbrirFrameConfiguracao)
            AbrirFrameConfiguracao(classe, this);
    });
}

// ---- delete and restore -----------------------------------------------------------------------------------

void TFormBaseEditDx::AtualizarAcoesExcluirRestaurar()
{
    // At most one of the two actions is enabled: a record marked as deleted can only be restored,
    // another can only be deleted. A dataset without the mark field disables both.
    const bool comCampo = FDataSet && FDataSet->ExcluidoField();
    const bool excluido = comCampo && FDataSet->RegistroExcluido();
    FActionExcluir->setEnabled(comCampo && !excluido);
    FActionRestaurar->setEnabled(comCampo && excluido);
}

void TFormBaseEditDx::AtualizarExcluirRestaurar()
{
    // Works from the enabled states, so AtualizarAcoesExcluirRestaurar must have run before. A new
    // or read-only record shows neither button.
    const bool exibir = MostrarExcluirRestaurar() && FDataSet && !FDataSet->ReadOnly() && !FViewModel->IsNovo();
    FButtonExcluir->setVisible(exibir && FActionExcluir->isEnabled());
    FGroupRestaurar->setVisible(exibir && FActionRestaurar->isEnabled());
}

// ---- show and close ---------------------------------------------------------------------------------------

void TFormBaseEditDx::showEvent(QShowEvent* event)
{
    TFormBase::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored
    // after being minimized; the preparation below is not repeated for it.
    if (event->spontaneous())
        return;
    executarAcao([this] {
        if (FCarregarCaptionsDosCampos)
            carregarCaptionsDosCampos();
        AtualizarAcoesExcluirRestaurar();
        AtualizarExcluirRestaurar();
        FButtonConfiguracoes->setVisible(ClasseFrameConfiguracao() && AbrirFrameConfiguracao);
        if (!FCamposPersonalizadosCriados) {
            // Raised before the fields are created, so a failure halfway does not create the first
            // ones again on the next show.
            FCamposPersonalizadosCriados = true;
            criarCamposPersonalizados();
        }
        AtualizarAbaCamposPersonalizados();
        configurarDatas();
        // Arranged on the first show only, and after the custom fields exist, so their editors
        // take their place before the footer buttons.
        if (!FExibido)
            ordenarTabulacao();
        FExibido = true;
    });
}

void TFormBaseEditDx::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar brings no result. It must become a cancel before
    // BaseDataSetFormClose, which undoes the edit only for mrCancel.
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    BaseDataSetFormClose();
    TFormBase::closeEvent(event);
    // There is no loop when the window was shown without ShowModal.
    if (FLoop)
        FLoop->quit();
}

void TFormBaseEditDx::BaseDataSetFormClose()
{
    // The details are closed before the record is cancelled. A failure is handled inside this
    // call, so closeEvent goes on and still ends the modal loop.
    executarAcao([this] {
        if (FDataSet)
            FViewModel->FecharDetalhes();
        if (FModalResult == mrCancel && FDataSet && FDataSet->Active())
            Cancelar();
    });
}

void TFormBaseEditDx::keyPressEvent(QKeyEvent* event)
{
    // Enter on the numeric keypad arrives with KeypadModifier, so it has to count as unmodified.
    const bool semModificador = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (semModificador && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // A focused button of this window gets the Enter itself, so Enter on Cancelar cancels and
        // does not save. From other controls it means OK; with OK disabled the key is still
        // consumed.
        if (auto* botao = qobject_cast<QPushButton*>(QApplication::focusWidget()); botao && isAncestorOf(botao))
            botao->click();
        else if (FActionOk->isEnabled())
            FActionOk->trigger();
        event->accept();
        return;
    }
    if (semModificador && event->key() == Qt::Key_Escape) {
        FActionCancelar->trigger();
        event->accept();
        return;
    }
    TFormBase::keyPressEvent(event);
}

void TFormBaseEditDx::carregarCaptionsDosCampos()
{
    for (TDataBinding* vinculo : findChildren<TDataBinding*>(QString::fromLatin1(TDataBinding::NomeObjeto))) {
        QWidget* editor = vinculo->Editor();
        const TField* campo = vinculo->Field();
        if (!editor || !campo)
            continue;
        QLabel* rotulo = nullptr;
        // The caption is first looked up as the form layout's label for the editor; editors placed
        // elsewhere are matched through the label that names them as its buddy. An editor with
        // neither keeps its texts unchanged.
        if (auto* form = editor->parentWidget() ? qobject_cast<QFormLayout*>(editor->parentWidget()->layout()) : nullptr)
            rotulo = qobject_cast<QLabel*>(form->labelForField(editor));
        if (!rotulo)
            for (QLabel* l : findChildren<QLabel*>())
                if (l->buddy() == editor) {
                    rotulo = l;
                    break;
                }
        // A field whose display label is "Nome" gives the caption "Nome:".
        if (rotulo)
            rotulo->setText(campo->DisplayLabel() + u':');
    }
}

// QDateEdit derives from QDateTimeEdit, so this search returns the date editors and not plain
// date-and-time ones.
void TFormBaseEditDx::configurarDatas()
{
    // Date-and-time edits keep their own format.
    for (QDateEdit* data : findChildren<QDateEdit*>())
        TConfiguradorEdit::Data(data, oeAnoComQuatroDigitosAoEditar);
}

void TFormBaseEditDx::ordenarTabulacao()
{
    // The editors of the descendants come first, the footer buttons after them.
    QWidget* anterior = nullptr;
    // The focus chain is circular, so the walk ends when it returns to the window, and the last
    // match is the final editor. The test is on the TabFocus bit: StrongFocus (11) contains it and
    // passes, ClickFocus (2) does not.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (FPageControl->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            anterior = w;
    if (!anterior)
        return;
    // Each button is chained after the one before it. Hidden buttons are chained too: Tab skips
    // them while hidden, and they are already in place once shown.
    for (QWidget* botao : {static_cast<QWidget*>(FButtonConfiguracoes), static_cast<QWidget*>(FButtonExcluir),
                           static_cast<QWidget*>(FButtonRestaurar), static_cast<QWidget*>(FButtonOk),
                           static_cast<QWidget*>(FButtonCancelar)}) {
        setTabOrder(anterior, botao);
        anterior = botao;
    }
}

// Moves the details area into a scroll area at the same position of the page. On a second call the
// area is no longer directly in the page layout, indexOf gives -1 and nothing happens.
void TFormBaseEditDx::RolarDetalhes()
{
    auto* caixa = qobject_cast<QBoxLayout*>(FTabDetalhes->layout());
    const int posicao = caixa ? caixa->indexOf(FLayoutControlDetalhes) : -1;
    if (posicao < 0)
        return;
    auto* rolagem = new QScrollArea(FTabDetalhes);
    rolagem->setObjectName(u"ScrollDetalhes"_s);
    rolagem->setFrameShape(QFrame::NoFrame);
    // Lets the details grow with the window; scroll bars appear only when the window is smaller
    // than the minimum the details need.
    rolagem->setWidgetResizable(true);
    // The area leaves the page layout before setWidget, which makes the scroll area its new owner.
    caixa->removeWidget(FLayoutControlDetalhes);
    rolagem->setWidget(FLayoutControlDetalhes);
    caixa->insertWidget(posicao, rolagem, 1);
}
