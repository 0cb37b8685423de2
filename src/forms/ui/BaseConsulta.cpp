/*
 * Base of the search screens: it builds the filter area, toolbar and content area, and runs
 * searches on the query dataset given to SetDataSet. Showing the form, Enter and the search button
 * all lead to ActionPesquisarExecute, which checks the filters, rebuilds the conditions and
 * reopens the dataset. An observer on the dataset queues ActionListUpdate, which enables the
 * actions that need a record. The dataset must be set before DoAfterShow, which throws without
 * one. The form can also run modally, with its own event loop ended by SetModalResult.
 */
#include "forms/ui/BaseConsulta.h"

#include "data/Analytics.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/RecursiveEnumerator.h"
#include "data/ZinvoLib.h"
#include "forms/DataSource.h"
#include "forms/EventoAnexado.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/GridHelper.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/DataSetTypes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyleOptionToolButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The clear-filters button, drawn flat by its form.
class TBotaoLimparFiltros : public QToolButton
{
public:
    TBotaoLimparFiltros(TFormBaseConsulta* form, QWidget* parent) : QToolButton(parent), m_form(form) {}

protected:
    // Passes on the button's current state, icon and text without calling the base painting, so no
    // style frame is drawn.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOptionToolButton opcao;
        initStyleOption(&opcao);
        m_form->ButtonLimparFiltrosCustomDraw(p, opcao);
    }

private:
    TFormBaseConsulta* m_form;
};

// A debug build stops at the assertion; where assertions are compiled out, the exception carries
// the same text to the caller.
void falhaContratoConsulta(const QString& texto)
{
    Q_ASSERT_X(false, "TFormBaseConsulta", qPrintable(texto));
    throw EAssertionFailed(texto);
}

// A control inside an editor (the line edit of a combo or spin box) is the editor's.
bool parteDeEditor(const QWidget* w)
{
    const QWidget* pai = w->parentWidget();
    return qobject_cast<const QComboBox*>(pai) || qobject_cast<const QAbstractSpinBox*>(pai);
}

// The specific editors are tested before the general Qt classes, because qobject_cast also matches
// base classes: an editor derived from QComboBox, placed later, would be cleared as a plain combo.
void limparEditorFiltro(QWidget* w)
{
    if (auto* check = qobject_cast<TCheckComboBox*>(w)) {
        check->setEditValue(QString());
        // Cleared here means the first item marked, much as a plain combo goes back to index 0. An
        // empty list has no such item and is left without a mark.
        if (check->QuantidadeItens() > 0) {
            check->setMarcado(0, true);
            check->setCurrentIndex(0);
        }
    } else if (auto* lookup = qobject_cast<TLookupComboBox*>(w)) {
        lookup->setValue(QVariant());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    } else if (auto* data = qobject_cast<TDateEditNulo*>(w)) {
        data->limpar();
    } else if (auto* moeda = qobject_cast<TCurrencyEdit*>(w)) {
        moeda->setNull();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->clear();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        spin->clear();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(false);
    } else if (auto* texto = qobject_cast<QPlainTextEdit*>(w)) {
        texto->clear();
    } else if (auto* rico = qobject_cast<QTextEdit*>(w)) {
        rico->clear();
    }
}

bool somenteControl(const QKeyEvent* tecla) { return tecla->modifiers() == Qt::ControlModifier; }

bool semModificador(const QKeyEvent* tecla)
{
    // The keypad's Enter carries the keypad flag; it is still Enter without modifiers.
    return (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TFormBaseConsulta::TFormBaseConsulta(QWidget* parent) : TFormBase(parent)
{
    FStoreGrid = true;
    FFiltroPadraoOnShow = true;
    FImprimindo = false;
    // The parts come first because attaching the keys works on the controls that exist at that
    // moment; FormCreate then finds both ready.
    criarPartes();
    setWindowState(windowState() | Qt::WindowMaximized);
    anexarTeclas();
    FormCreate();
}

TFormBaseConsulta::~TFormBaseConsulta()
{
    // The observer captures this form, so a dataset that outlives it would otherwise call into a
    // destroyed object.
    if (FDataSet && FObservador)
        FDataSet->removeDataObserver(FObservador);
    FObservador = 0;
}

// Stacks, from top to bottom, Panel1, the filters, the toolbar and the content. Only the content
// has a stretch factor, so it takes the height left over by the others.
void TFormBaseConsulta::criarPartes()
{
    auto* geral = new QVBoxLayout(this);
    geral->setObjectName(u"LayoutGeral"_s);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);

    Panel1 = new QGroupBox(this);
    Panel1->setObjectName(u"Panel1"_s);
    geral->addWidget(Panel1);

    LayoutControlFiltros = new QWidget(this);
    LayoutControlFiltros->setObjectName(u"LayoutControlFiltros"_s);
    // Its own background, not the window's.
    LayoutControlFiltros->setAutoFillBackground(true);
    auto* filtros = new QHBoxLayout(LayoutControlFiltros);
    filtros->setObjectName(u"LayoutFiltros"_s);
    filtros->setContentsMargins(8, 6, 8, 6);
    dxLayoutGroupFiltros = new QWidget(LayoutControlFiltros);
    dxLayoutGroupFiltros->setObjectName(u"dxLayoutGroupFiltros"_s);
    LayoutGrupoFiltros = new QHBoxLayout(dxLayoutGroupFiltros);
    LayoutGrupoFiltros->setContentsMargins(0, 0, 0, 0);
    filtros->addWidget(dxLayoutGroupFiltros, 1);
    GrupoLimparFiltros = new QWidget(LayoutControlFiltros);
    GrupoLimparFiltros->setObjectName(u"GrupoLimparFiltros"_s);
    GrupoLimparFiltros->setAccessibleName(u"Limpar Filtros"_s);
    auto* limpar = new QVBoxLayout(GrupoLimparFiltros);
    limpar->setContentsMargins(0, 0, 0, 0);
    ButtonLimparFiltros = new TBotaoLimparFiltros(this, GrupoLimparFiltros);
    ButtonLimparFiltros->setObjectName(u"ButtonLimparFiltros"_s);
    ButtonLimparFiltros->setAutoRaise(true);
    ButtonLimparFiltros->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ButtonLimparFiltros->setCursor(Qt::PointingHandCursor);
    limpar->addWidget(ButtonLimparFiltros, 0, Qt::AlignTop | Qt::AlignRight);
    limpar->addStretch(1);
    filtros->addWidget(GrupoLimparFiltros, 0, Qt::AlignTop | Qt::AlignRight);
    geral->addWidget(LayoutControlFiltros);

    DockControl = new QWidget(this);
    DockControl->setObjectName(u"DockControl"_s);
    LayoutDock = new QHBoxLayout(DockControl);
    LayoutDock->setContentsMargins(2, 0, 2, 0);
    LayoutDock->setSpacing(0);
    dxBarManagerBar1 = new QToolBar(DockControl);
    dxBarManagerBar1->setObjectName(u"dxBarManagerBar1"_s);
    dxBarManagerBar1->setMovable(false);
    dxBarManagerBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LayoutDock->addWidget(dxBarManagerBar1, 1);
    geral->addWidget(DockControl);

    LayoutControlConteudo = new QWidget(this);
    LayoutControlConteudo->setObjectName(u"LayoutControlConteudo"_s);
    LayoutConteudo = new QVBoxLayout(LayoutControlConteudo);
    LayoutConteudo->setContentsMargins(0, 0, 0, 0);
    geral->addWidget(LayoutControlConteudo, 1);

    auto acao = [this](const char* nome, const QString& texto, const QString& icone) {
        auto* a = new QAction(texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        if (!icone.isEmpty())
            a->setIcon(TAppImages::Icone(icone));
        // Together with addAction on the form, this limits a shortcut to the time the focus is
        // inside the form, so Ctrl+P in one open list does not trigger another.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    ActionPesquisar = acao("ActionPesquisar", u"Pesquisar"_s, u"system-search"_s);
    ActionPesquisar->setToolTip(u"Executar Pesquisa"_s);
    ActionImprimir = acao("ActionImprimir", u"Imprimir"_s, u"document-print"_s);
    ActionImprimir->setToolTip(u"Imprimir"_s);
    ActionImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionExportarExcel = acao("ActionExportarExcel", u"Excel"_s, u"x-office-spreadsheet"_s);
    ActionExportarTxt = acao("ActionExportarTxt", u"Texto"_s, u"text-x-generic"_s);
    ActionSelecionarTodos = acao("ActionSelecionarTodos", QString(), QString());
    ActionSelecionarNenhum = acao("ActionSelecionarNenhum", QString(), QString());
    ActionLimparFiltros = acao("ActionLimparFiltros", u"Limpar Filtros (Esc)"_s, u"edit-clear"_s);

    connect(ActionPesquisar, &QAction::triggered, this, [this] { Executar([this] { ActionPesquisarExecute(); }); });
    connect(ActionImprimir, &QAction::triggered, this, [this] { Executar([this] { ActionImprimirExecute(); }); });
    connect(ActionSelecionarTodos, &QAction::triggered, this,
            [this] { Executar([this] { ActionSelecionarTodosExecute(); }); });
    connect(ActionSelecionarNenhum, &QAction::triggered, this,
            [this] { Executar([this] { ActionSelecionarNenhumExecute(); }); });
    connect(ActionLimparFiltros, &QAction::triggered, this,
            [this] { Executar([this] { ActionLimparFiltrosExecute(); }); });
    ButtonLimparFiltros->setDefaultAction(ActionLimparFiltros);

    MenuExportar = new QMenu(this);
    MenuExportar->setObjectName(u"MenuExportar"_s);
    MenuExportar->addAction(ActionExportarExcel);
    MenuExportar->addAction(ActionExportarTxt);
    ButtonExportar = new QToolButton(dxBarManagerBar1);
    ButtonExportar->setObjectName(u"ButtonExportar"_s);
    ButtonExportar->setText(u"Exportar"_s);
    ButtonExportar->setToolTip(u"Exporta dados para diversos formatos"_s);
    ButtonExportar->setIcon(TAppImages::Icone(u"document-save-as"_s));
    ButtonExportar->setMenu(MenuExportar);
    ButtonExportar->setPopupMode(QToolButton::InstantPopup);
    ButtonExportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(ButtonExportar);

    dxBarButton4 = new QToolButton(dxBarManagerBar1);
    dxBarButton4->setObjectName(u"dxBarButton4"_s);
    dxBarButton4->setDefaultAction(ActionImprimir);
    dxBarButton4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarManagerBar1->addWidget(dxBarButton4);
    dxBarManagerBar1->addSeparator();

    // A click is the user's search: it sends the search's usage event, the action alone does not.
    dxBarButton5 = new QToolButton(dxBarManagerBar1);
    dxBarButton5->setObjectName(u"dxBarButton5"_s);
    dxBarButton5->setText(ActionPesquisar->text());
    dxBarButton5->setIcon(ActionPesquisar->icon());
    dxBarButton5->setToolTip(ActionPesquisar->toolTip());
    dxBarButton5->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // This button has no default action, so the enabled state has to be carried over by hand each
    // time the action changes; text, icon and tooltip are copied once above.
    connect(ActionPesquisar, &QAction::changed, dxBarButton5, [this] { dxBarButton5->setEnabled(ActionPesquisar->isEnabled()); });
    connect(dxBarButton5, &QToolButton::clicked, this, [this] { Executar([this] { OnButtonPesquisarClick(); }); });
    dxBarManagerBar1->addWidget(dxBarButton5);

    FDataSource = new TDataSource(this);
    FDataSource->setObjectName(u"DataSource"_s);
}

// Runs in the constructor and again at each DoShow, so it also meets controls that were attached
// before. FormKeyDown's result is handed back as the handler's answer.
void TFormBaseConsulta::anexarTeclas()
{
    AttachEventToAll(this, u"OnKeyDown"_s, this,
                     [this](QObject* Sender, QEvent* Event) { return FormKeyDown(Sender, static_cast<QKeyEvent*>(Event)); });
}

// The common wrapper of the form's slots, queued calls and show steps. What they throw, such as
// the EAbort of ValidarFiltros, goes to ExecutarTratandoExcecao instead of passing through Qt's
// event loop.
void TFormBaseConsulta::Executar(const std::function<void()>& acao) { ExecutarTratandoExcecao(this, acao); }

QString TFormBaseConsulta::AjudaURI() const { return DocumentID() + u"-consulta"_s; }

void TFormBaseConsulta::SetDataSet(TQueryDataSet* Value)
{
    // The observer's number belongs to the old dataset, so it is removed before FDataSet changes.
    // A null Value is accepted and leaves the form without a dataset or observer.
    if (FDataSet && FObservador)
        FDataSet->removeDataObserver(FObservador);
    FObservador = 0;
    FDataSet = Value;
    if (FDataSource)
        FDataSource->SetDataSet(Value);
    observarDataSet();
    new TGridHelper(static_cast<TFormBase*>(this), true, FStoreGrid);
    AgendarAtualizacaoAcoes();
}

void TFormBaseConsulta::observarDataSet()
{
    if (!FDataSet)
        return;
    FObservador = FDataSet->addDataObserver(
        [this](TDataEvent evento, int) {
            // Forgets the dying dataset so that nothing here uses it again, the destructor
            // included. Control goes on to the update at the end, where PossuiRegistro is now
            // false and the record actions are disabled.
            if (evento == TDataEvent::deDataSetDestroy) {
                FDataSet = nullptr;
                FObservador = 0;
                if (FDataSource)
                    FDataSource->SetDataSet(nullptr);
            }
            if (FPesquisarAposEdicao && FDataSet && !emEdicao()) {
                // Cleared before the call is queued, so further notifications do not queue the
                // same search twice.
                FPesquisarAposEdicao = false;
                // Not inside the dataset's own notification.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // Checked again because the dataset may have gone, or another edit begun,
                        // between the notification and this call.
                        if (FDataSet && !emEdicao())
                            Executar([this] { ActionPesquisarExecute(); });
                    },
                    Qt::QueuedConnection);
            }
            AgendarAtualizacaoAcoes();
        },
        true);
}

// Merges requests: ten dataset events before the event loop turns give one ActionListUpdate.
// Queuing also keeps the update out of the dataset's own notification.
void TFormBaseConsulta::AgendarAtualizacaoAcoes()
{
    if (FAtualizacaoAgendada)
        return;
    FAtualizacaoAgendada = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the update runs, so a change made during it can schedule the next
            // one.
            FAtualizacaoAgendada = false;
            Executar([this] { ActionListUpdate(); });
        },
        Qt::QueuedConnection);
}

// Hides a filter and takes its height off the panel. An item already hidden returns early, so its
// height is not subtracted twice.
void TFormBaseConsulta::OcultarFiltro(QWidget* Item)
{
    if (!Item || Item->isHidden())
        return;
    const int altura = Item->sizeHint().height() + 6;
    Item->hide();
    // Equal limits mean the panel has a fixed height, which would leave a gap. With an item hint
    // of 24, altura is 30 and a panel 100 high becomes 70; the result does not go below 0. A panel
    // of free height is left to its layout.
    if (LayoutControlFiltros->minimumHeight() == LayoutControlFiltros->maximumHeight())
        LayoutControlFiltros->setFixedHeight(std::max(0, LayoutControlFiltros->height() - altura));
}

bool TFormBaseConsulta::PossuiRegistro() const { return FDataSet && FDataSet->Active() && !FDataSet->IsEmpty(); }

// ---- showing -------------------------------------------------------------------------------------------

void TFormBaseConsulta::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, as when a minimized window is restored; the
    // form is prepared just for shows made by the program.
    if (!event->spontaneous()) {
        Executar([this] {
            DoShow();
            FormShow();
        });
    }
    TFormBase::showEvent(event);
}

void TFormBaseConsulta::DoShow()
{
    // Controls the descendants made after this constructor get the keys as well.
    anexarTeclas();
    // Stays off until DoAfterShow has filled in the default filters. Enter and the toolbar button
    // both test this state, so neither can search before that.
    ActionPesquisar->setEnabled(false);
}

void TFormBaseConsulta::FormShow()
{
    // Only what was made for the panel counts, not a layout of its own.
    if (Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
        Panel1->hide();
    TDmRepositorioDx::Instance().dxLayoutSkinLookAndFeelSemMargem.Aplicar(LayoutControlConteudo);
    // A dataset that was opened before the form is shown gets the after-search step without a new
    // search.
    if (FDataSet && FDataSet->Active())
        AposPesquisar();
    AgendarAtualizacaoAcoes();
}

void TFormBaseConsulta::DoAfterShow()
{
    TFormBase::DoAfterShow();
    Executar([this] {
        // A failed check throws and skips the rest, so ActionPesquisar stays disabled and no
        // search runs. This is also what lets ActionPesquisarExecute use FDataSet without testing
        // it.
        if (!FDataSource)
            falhaContratoConsulta(u"%1: DataSource = nil"_s.arg(objectName()));
        if (!FDataSource->DataSet())
            falhaContratoConsulta(u"%1: DataSource.DataSet = nil"_s.arg(objectName()));
        if (FFiltroPadraoOnShow)
            PreencherFiltroPadrao();
        ActionPesquisar->setEnabled(true);
        if (!FPesquisarOnShow)
            return;
        // An editor opened on the list before this first search holds a record of its dataset:
        // closing it now would drop that record under the editor, so the search waits for the end
        // of the edit.
        if (emEdicao())
            FPesquisarAposEdicao = true;
        else
            ActionPesquisarExecute();
    });
}

bool TFormBaseConsulta::emEdicao() const
{
    // A missing dataset counts as inactive, and so as not being edited.
    const TDataSetState estado = FDataSet ? FDataSet->State() : TDataSetState::dsInactive;
    return estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
}

void TFormBaseConsulta::closeEvent(QCloseEvent* event)
{
    // Closing a modal form by its window frame counts as a cancel and ends the loop of ShowModal;
    // a result chosen before is kept.
    if (Modal() && FModalResult == mrNone)
        SetModalResult(mrCancel);
    TFormBase::closeEvent(event);
}

// ---- modal use -----------------------------------------------------------------------------------------

TModalResult TFormBaseConsulta::ShowModal()
{
    // FLoopModal can hold a single loop, so a second modal run of the same form must not start
    // while one is going.
    Q_ASSERT_X(!FLoopModal, "TFormBaseConsulta::ShowModal", "already shown modally");
    FModalResult = mrNone;
    const Qt::WindowModality antes = windowModality();
    // Modality works on windows, so a form living inside another widget is first made one. Both
    // settings come before show(), as a change of modality on a visible window has no effect until
    // it is shown again.
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    FLoopModal = &loop;
    show();
    // A result may already have been set while showing. The quit() of that moment came before
    // exec() and is lost, so entering the loop now would wait for a second result.
    if (FModalResult == mrNone)
        loop.exec();
    // The loop lives on this stack frame; the pointer is cleared so that a later SetModalResult
    // does not reach it.
    FLoopModal = nullptr;
    hide();
    setWindowModality(antes);
    return FModalResult;
}

void TFormBaseConsulta::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    // Setting mrNone just resets the result and leaves the loop running.
    if (FLoopModal && Value != mrNone)
        FLoopModal->quit();
}

// ---- search ------------------------------------------------------------------------------------------

void TFormBaseConsulta::ActionPesquisarExecute()
{
    ExecutarComCursorEspera([this] {
        // Comes first because it throws when no filter is filled in: the dataset is then still
        // open and the earlier results stay on screen.
        ValidarFiltros();
        FDataSet->Close();
        // Conditions and parameters of the previous search are dropped before AdicionarCondicoes
        // adds the current ones; otherwise they would pile up from search to search.
        FDataSet->ClearConditions();
        FDataSet->ClearParams();
        AdicionarCondicoes();
        AbrirConsulta();
        AposPesquisar();
        PosicionarAposPesquisa();
    });
    AgendarAtualizacaoAcoes();
}

void TFormBaseConsulta::OnButtonPesquisarClick()
{
    if (!ActionPesquisar->isEnabled())
        return;
    ActionPesquisarExecute();
    // Reached when the search returned normally; an exception, such as the one for missing
    // filters, sends no event from here.
    RastrearPesquisa();
}

void TFormBaseConsulta::AbrirConsulta() { FDataSet->Open(); }

void TFormBaseConsulta::ValidarFiltros()
{
    if (PossuiFiltro())
        return;
    TMensagem::Alerta(u"Não foi possível realizar a pesquisa."_s, u"Utilize ao menos um filtro para pesquisar."_s);
    GetAnalytics().TrackEvent(u"Pesquisa Efetuada sem Filtros"_s, windowTitle(), 1, QVariant());
    // The user has already seen the message, so the exception serves to leave
    // ActionPesquisarExecute before it closes the dataset.
    throw EAbort(u"Pesquisa sem filtros"_s);
}

void TFormBaseConsulta::LimparFiltros()
{
    for (QObject* o : RecursiveComponents(LayoutControlFiltros)) {
        auto* w = qobject_cast<QWidget*>(o);
        // Disabled editors keep their values, so a filter fixed by disabling it survives. The line
        // edit inside a combo or spin box is skipped because its owner is cleared as a whole.
        if (!w || w == LayoutControlFiltros || !w->isEnabled() || parteDeEditor(w))
            continue;
        limparEditorFiltro(w);
    }
}

// ---- keys --------------------------------------------------------------------------------------------

bool TFormBaseConsulta::FormKeyDown(QObject* Sender, QKeyEvent* Key)
{
    Q_UNUSED(Sender)
    if (somenteControl(Key) && Key->key() == Qt::Key_C) {
        // A refused copy copies nothing.
        bool copiou = false;
        // When the copy is refused by an exception, true is returned so that the control does not
        // go on to make a copy of its own.
        if (!ExecutarTratandoExcecao(this, [&] {
                ValidarCopia();
                copiou = CopiarSelecao();
            }))
            return true;
        // False when CopiarSelecao copied nothing, which leaves Ctrl+C to the control, for
        // instance to copy text selected in a filter.
        return copiou;
    }
    if (!semModificador(Key))
        return false;
    // Queued, so that the key finishes in its control first.
    QPointer<TFormBaseConsulta> form(this);
    // Queues one of the key methods below. The QPointer becomes null if the form is deleted before
    // the call runs, and the call then does nothing.
    auto postar = [form](void (TFormBaseConsulta::*tratar)()) {
        QMetaObject::invokeMethod(
            form,
            [form, tratar] {
                if (form)
                    form->Executar([&] { (form->*tratar)(); });
            },
            Qt::QueuedConnection);
    };
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: postar(&TFormBaseConsulta::teclaEnter); break;
    case Qt::Key_Delete: postar(&TFormBaseConsulta::teclaDelete); break;
    case Qt::Key_Escape: postar(&TFormBaseConsulta::teclaEsc); break;
    default: break;
    }
    // The key is not consumed: its control still handles it, and the queued method runs
    // afterwards.
    return false;
}

void TFormBaseConsulta::teclaEnter()
{
    // With the grid focused and a record present, Enter opens the record. Otherwise it does what
    // the search button does, with the same enabled test and usage event.
    if (GradeFocada() && PossuiRegistro()) {
        AbrirRegistro(this);
        return;
    }
    if (!ActionPesquisar->isEnabled())
        return;
    ActionPesquisarExecute();
    RastrearPesquisa();
}

void TFormBaseConsulta::teclaDelete()
{
    // The grid must have the focus, so Delete in a filter editor erases text there and no record.
    if (GradeFocada() && PossuiRegistro())
        Excluir();
}

void TFormBaseConsulta::teclaEsc()
{
    // A modal form is cancelled; otherwise the filters are cleared and the results stay, as no new
    // search is started.
    if (Modal())
        SetModalResult(mrCancel);
    else
        LimparFiltros();
}

// ---- selection of every row --------------------------------------------------------------------------

void TFormBaseConsulta::MarcarTodos(bool Marcado)
{
    // Without a selection field there is nothing to mark, and the call ends without an error.
    if (!FDataSet || !FCampoSelecao)
        return;
    ExecutarComCursorEspera([&] {
        const bool filtrarDetalhes = FDataSet->FilterDetails();
        // Detail filtering is off while the rows are walked. The earlier setting is put back both
        // at the normal end and in the catch, so it does not stay off after a failure.
        FDataSet->setFilterDetails(false);
        try {
            TDataSetHelper::ForEach(*FDataSet, [&] {
                FDataSet->Edit();
                FCampoSelecao->setAsBoolean(Marcado);
                FDataSet->Post();
            });
        } catch (...) {
            // A failure between Edit and Post leaves the current row in edit, and that half-done
            // change is dropped. Rows posted before it keep their new mark.
            if (FDataSet->State() == TDataSetState::dsEdit)
                FDataSet->Cancel();
            FDataSet->setFilterDetails(filtrarDetalhes);
            throw;
        }
        FDataSet->setFilterDetails(filtrarDetalhes);
    });
    AtualizarItens();
}

// ---- print ---------------------------------------------------------------------------------------------

void TFormBaseConsulta::TituloPadraoRelatorio(QString& Titulo) { Titulo = windowTitle(); }

// Titulo is both the suggested text and the answer. It changes just when the dialog is accepted;
// on cancel it keeps its value and the result is false.
bool TFormBaseConsulta::PerguntarTitulo(QWidget* Parent, QString& Titulo)
{
    QInputDialog dialogo(Parent);
    dialogo.setObjectName(u"DialogoTituloRelatorio"_s);
    dialogo.setWindowTitle(u"Título do Relatório"_s);
    dialogo.setLabelText(u"Informe o título para este relatório"_s);
    dialogo.setTextValue(Titulo);
    dialogo.setOkButtonText(u"OK"_s);
    dialogo.setCancelButtonText(u"Cancelar"_s);
    // Wide enough for a title of a few words to show whole.
    dialogo.resize(qMax(dialogo.sizeHint().width(), TFormBaseCore::Escalar(420, dialogo.logicalDpiX())), dialogo.sizeHint().height());
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    Titulo = dialogo.textValue();
    return true;
}

void TFormBaseConsulta::ActionImprimirExecute()
{
    // No result is tested here, so a missing permission can stop the print only by an exception.
    VerificarPermissaoImpressao();
    QString titulo;
    TituloPadraoRelatorio(titulo);
    if (!PerguntarTitulo(this, titulo))
        return;
    // Set once the title is confirmed, so a cancelled dialog neither sets the flag nor runs
    // AposImprimir.
    FImprimindo = true;
    try {
        ObterControleImpressao()->PrintPreview(titulo);
        GetAnalytics().TrackEvent(u"Impressão"_s, u"Grid"_s, 1, windowTitle());
    } catch (...) {
        // The same cleanup as after a normal print: the flag falls before AposImprimir runs, and
        // the error then goes on to the caller.
        FImprimindo = false;
        AposImprimir();
        throw;
    }
    FImprimindo = false;
    AposImprimir();
}

// ---- actions and usage events --------------------------------------------------------------------------

void TFormBaseConsulta::ActionListUpdate()
{
    // One test decides for all the actions that need data. ActionPesquisar is left alone, since
    // DoShow and DoAfterShow control it.
    const bool registro = PossuiRegistro();
    ActionImprimir->setEnabled(registro);
    ButtonExportar->setEnabled(registro);
    ActionExportarExcel->setEnabled(registro);
    ActionExportarTxt->setEnabled(registro);
    ActionSelecionarTodos->setEnabled(registro);
    ActionSelecionarNenhum->setEnabled(registro);
}

void TFormBaseConsulta::RastrearPesquisa() { GetAnalytics().TrackEvent(u"Pesquisa Efetuada"_s, windowTitle(), 1, QVariant()); }

void TFormBaseConsulta::RastrearExportacao(int FormatIndex)
{
    static const QString formatos[] = {u"Excel"_s, u"HTML"_s, u"XML"_s, u"Texto"_s};
    // Index 0 gives "Excel" and 3 gives "Texto"; an index outside 0 to 3 sends the event with an
    // empty format instead of reading past the array.
    const QString formato = FormatIndex >= 0 && FormatIndex < 4 ? formatos[FormatIndex] : QString();
    GetAnalytics().TrackEvent(u"Consulta Exportada"_s, windowTitle(), 1, formato);
}

void TFormBaseConsulta::ButtonLimparFiltrosCustomDraw(QPainter& Canvas, const QStyleOptionToolButton& Opcao)
{
    const QRect r = Opcao.rect;
    // Painting the panel's own background colour makes the button look flat.
    Canvas.fillRect(r, LayoutControlFiltros->palette().color(LayoutControlFiltros->backgroundRole()));
    // A pressed button shifts icon and text by one pixel down and right.
    const int deslocamento = (Opcao.state & QStyle::State_Sunken) ? 1 : 0;
    const QSize icone = Opcao.iconSize.isValid() ? Opcao.iconSize : QSize(16, 16);
    // Centres the icon: in a button 24 high, a 16-pixel icon starts 4 pixels from the top.
    const int y = r.top() + (r.height() - icone.height()) / 2 + deslocamento;
    int x = r.left() + 2 + deslocamento;
    const QIcon::Mode modo = (Opcao.state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    if (!Opcao.icon.isNull()) {
        Opcao.icon.paint(&Canvas, QRect(QPoint(x, y), icone), Qt::AlignCenter, modo);
        // With the left edge at 0 and a 16-pixel icon, the text starts at 2 + 16 + 4 = 22; without
        // an icon it starts at 2.
        x += icone.width() + 4;
    }
    QColor cor = ButtonLimparFiltros->palette().color(QPalette::ButtonText);
    if (Opcao.state & QStyle::State_MouseOver)
        cor = ButtonLimparFiltros->palette().color(QPalette::Link);
    // Tested after the hover colour so that a disabled button looks disabled even under the mouse.
    if (!(Opcao.state & QStyle::State_Enabled))
        cor = ButtonLimparFiltros->palette().color(QPalette::Disabled, QPalette::ButtonText);
    Canvas.setPen(cor);
    Canvas.setFont(ButtonLimparFiltros->font());
    Canvas.drawText(QRect(x, r.top() + deslocamento, r.right() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                    Opcao.text);
}
