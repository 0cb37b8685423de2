/*
 * Lets the user choose one finance category by typing and picking from a grouped list that floats
 * under the edit. Typing starts FTimer, whose timeout filters the frame's copy of the categories
 * and opens the pop-up; Enter or a double click then hands the focused row to
 * selecionarLinhaFocada. FCategoriaID holds the choice and the edit shows its name, so code that
 * sets the text blocks the edit's signals to keep the timer from starting. carregarCategorias ties
 * data, filter and grid together, and runs again after the register has been open.
 */
#include "finance/ui/FrameCategoriaSelecao.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CategoriaFinanceiroDataClient.h"
#include "finance/ui/ConfiguradorGridCategoriaFinanceiro.h"
#include "finance/ui/FiltroSelecaoDeCategorias.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/IEntityModule.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"
#include "shell/ModuleManager.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int CategoriaSelecaoLinhasPopup = 8;
constexpr int CategoriaSelecaoMargemPopup = 42;
} // namespace

TFrameCategoriaSelecao::TFrameCategoriaSelecao(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FrameCategoriaSelecao"_s);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FComboCategoria = new QLineEdit(this);
    FComboCategoria->setObjectName(u"ComboCategoria"_s);
    FComboCategoria->setPlaceholderText(u"Digite para pesquisar..."_s);
    FComboCategoria->installEventFilter(this);
    layout->addWidget(FComboCategoria, 1);
    FButtonEditar = new QToolButton(this);
    FButtonEditar->setObjectName(u"ButtonEditar"_s);
    FButtonEditar->setText(u"..."_s);
    FButtonEditar->setToolTip(u"Cadastro de categorias"_s);
    layout->addWidget(FButtonEditar);
    connect(FButtonEditar, &QToolButton::clicked, this, &TFrameCategoriaSelecao::ActionEditarExecute);

    // The pop-up floats over the window without taking the focus: typing goes on in the edit.
    FPopup = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint);
    FPopup->setObjectName(u"PopupCategoria"_s);
    FPopup->setAttribute(Qt::WA_ShowWithoutActivating);
    static_cast<QFrame*>(FPopup)->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(FPopup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    FGrid = new TGrid(FPopup);
    FGrid->setObjectName(u"cxGrid"_s);
    popupLayout->addWidget(FGrid);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    FGridView->OptionsView.Header = false;
    FGridView->OptionsView.GroupByBox = false;
    FGridView->OptionsView.ColumnAutoWidth = true;
    FGridView->OptionsView.GridLines = glNone;
    FGridView->OptionsData.Editing = false;
    FGridView->OptionsData.Inserting = false;
    FGridView->OptionsData.Deleting = false;
    FGridView->OptionsSelection.CellSelect = false;
    FGridView->OptionsCustomize.ColumnGrouping = false;
    FGridView->OptionsCustomize.ColumnFiltering = false;
    FGridView->OptionsCustomize.ColumnMoving = false;
    FGridView->OptionsCustomize.ColumnSorting = false;
    // AbrirPopup relies on this key to find the current category with FindRecordIndexByKey.
    FGridView->DataController()->SetKeyFieldNames(u"CATEGORIA_FINANCEIRO_ID"_s);
    FGridView->DataController()->SetCaseInsensitive(true);
    FGridView->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& ARecord, TGridColumn*, bool& AHandled) {
        if (ARecord.IsData()) {
            selecionarLinhaFocada();
            AHandled = true;
        }
    };
    FGrid->Site()->installEventFilter(this);
    FPopup->hide();

    FTimer = new QTimer(this);
    FTimer->setObjectName(u"Timer"_s);
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TFrameCategoriaSelecao::AplicarTextoDigitado);
    connect(FComboCategoria, &QLineEdit::textChanged, this, &TFrameCategoriaSelecao::textoAlterado);

    carregarCategorias();
    // Set on the whole application because a click that closes the list can land on any widget. It
    // comes last, since eventFilter uses FPopup and FGrid, which must exist by then.
    qApp->installEventFilter(this);
}

// The application outlives the frame, so its filter is removed while the members eventFilter uses
// still exist. The grid lets go of the dataset before the child objects are deleted.
TFrameCategoriaSelecao::~TFrameCategoriaSelecao()
{
    qApp->removeEventFilter(this);
    FGridView->DataController()->SetDataSet(nullptr);
}

// The order matters: the grid is detached and the old filter deleted before the new copy comes in,
// and the old copy goes last, when grid, filter and configurator have all moved to the new one. On
// the first call the old pointers are null and the deletes do nothing.
void TFrameCategoriaSelecao::carregarCategorias()
{
    TDmCategoriaFinanceiro* anterior = FCategoria;
    FGridView->DataController()->SetDataSet(nullptr);
    delete FFiltro;
    FFiltro = nullptr;
    FCategoria = GetLookup().Copiar<TDmCategoriaFinanceiro>(this);
    FFiltro = new TFiltroSelecaoDeCategorias(FCategoria, this);
    FFiltro->SetTipo(FTipo);
    FFiltro->SetCategoriaOcultaID(FOculta);
    FCategoria->cds->setFiltered(true);
    FGridView->DataController()->SetDataSet(FCategoria->cds);
    // The configurator reads the fields of the copy it was made with.
    delete FConfigurador;
    FConfigurador = new TConfiguradorGridCategoriaFinanceiro(FGridView, false, FCategoria);
    OcultarColunas(FGridView, {FCategoria->GRUPO_CATEGORIA_FINANCEIRO_ID, FCategoria->CATEGORIA_FINANCEIRO_ID,
                               FCategoria->REPASSE});
    delete anterior;
    FGridView->DataController()->FullCollapse();
}

void TFrameCategoriaSelecao::FiltrarTipo(const QString& Tipo)
{
    Q_ASSERT_X(Tipo == u"R"_s || Tipo == u"D"_s, "TFrameCategoriaSelecao", "the kind is R or D");
    // Kept as well as applied, because a reload makes a new filter and sets it up from FTipo and
    // FOculta; without them the host's restrictions would be lost.
    FTipo = Tipo;
    FFiltro->SetTipo(Tipo);
}

void TFrameCategoriaSelecao::OcultarCategoria(const QString& CategoriaID)
{
    Q_ASSERT_X(!CategoriaID.isEmpty(), "TFrameCategoriaSelecao", "a category to hide");
    FOculta = CategoriaID;
    FFiltro->SetCategoriaOcultaID(CategoriaID);
}

// Locate leaves the dataset on the row it found, so DESCRICAO then gives that category's name.
// OnCategoriaAlterada is not called, as the choice comes from code and not from the user.
void TFrameCategoriaSelecao::SetCategoriaID(const QString& Value)
{
    if (Value.isEmpty() || !FCategoria->cds->Locate(u"CATEGORIA_FINANCEIRO_ID"_s, Value)) {
        Clear();
        return;
    }
    FCategoriaID = Value;
    FCategoriaNome = FCategoria->DESCRICAO->AsString();
    const QSignalBlocker bloqueio(FComboCategoria);
    FComboCategoria->setText(FCategoriaNome);
}

void TFrameCategoriaSelecao::Clear()
{
    FCategoriaID.clear();
    FCategoriaNome.clear();
    // Drops a filter run still pending from earlier typing.
    FTimer->stop();
    {
        const QSignalBlocker bloqueio(FComboCategoria);
        FComboCategoria->clear();
    }
    FFiltro->LimparFiltro();
    FecharPopup();
    FGridView->DataController()->FullCollapse();
}

// Text typed but not picked does not count as a choice: the test is on FCategoriaID.
void TFrameCategoriaSelecao::Validar()
{
    if (FCategoriaID.isEmpty())
        throw EValidationError(u"Selecione uma categoria!"_s, FComboCategoria);
}

void TFrameCategoriaSelecao::SetEnabled(bool Value)
{
    setEnabled(Value);
    FComboCategoria->setEnabled(Value);
    FButtonEditar->setEnabled(Value);
}

// The height stops growing at eight records. With rows 20 pixels high, 3 records give 3 * 20 + 42
// = 102 and 30 records give 8 * 20 + 42 = 202.
int TFrameCategoriaSelecao::AlturaPopup() const
{
    const int linhas = std::min(FGridView->DataController()->RecordCount(), CategoriaSelecaoLinhasPopup);
    return linhas * FGrid->Site()->RowHeight() + CategoriaSelecaoMargemPopup;
}

void TFrameCategoriaSelecao::ajustarPopup()
{
    // The pop-up is a window of its own, so it is placed in screen coordinates, at the lower left
    // corner of the edit.
    const QPoint canto = FComboCategoria->mapToGlobal(QPoint(0, FComboCategoria->height()));
    FPopup->setGeometry(canto.x(), canto.y(), FComboCategoria->width(), AlturaPopup());
}

void TFrameCategoriaSelecao::resizeEvent(QResizeEvent* event)
{
    TFrame::resizeEvent(event);
    if (FPopup->isVisible())
        ajustarPopup();
}

bool TFrameCategoriaSelecao::PopupAberto() const { return FPopup->isVisible(); }

// The Down key sets FPermiteFocarGrid to send the focus into the list; the flag serves one opening
// and is reset at the end. With nothing chosen the first row is focused, otherwise the row of the
// current category.
void TFrameCategoriaSelecao::AbrirPopup()
{
    ajustarPopup();
    FPopup->show();
    FPopup->raise();
    TGridDataController* dc = FGridView->DataController();
    if (FCategoriaID.isEmpty()) {
        if (dc->RowCount() > 0)
            dc->SetFocusedRowIndex(0);
        if (!FPermiteFocarGrid)
            QTimer::singleShot(0, FComboCategoria, [edit = FComboCategoria] { edit->setFocus(); });
        else
            FGrid->Site()->setFocus();
    } else {
        dc->FullCollapse();
        // Group headings take up rows too, so the record found by key has to be turned into a row
        // index. A negative result means the category is not in the list, and the focused row is
        // left alone.
        const int registro = dc->FindRecordIndexByKey(FCategoriaID);
        if (registro >= 0)
            dc->SetFocusedRowIndex(dc->GetRowIndexByRecordIndex(registro, true));
        if (FPermiteFocarGrid)
            FGrid->Site()->setFocus();
    }
    FPermiteFocarGrid = false;
}

void TFrameCategoriaSelecao::FecharPopup() { FPopup->hide(); }

// With keys at 0, 400 and 900 ms the filter runs once, at 1000 ms, on the text as it then stands;
// a key at 1200 ms starts another second.
void TFrameCategoriaSelecao::textoAlterado()
{
    // The first change starts the second; later ones do not put it off.
    if (!FTimer->isActive())
        FTimer->start();
}

void TFrameCategoriaSelecao::AplicarTextoDigitado()
{
    // The timer repeats by itself, so it is stopped here to give one run per start.
    FTimer->stop();
    const QString texto = FComboCategoria->text();
    TGridDataController* dc = FGridView->DataController();
    if (texto.trimmed().isEmpty()) {
        FFiltro->LimparFiltro();
        dc->FullCollapse();
        return;
    }
    FFiltro->Filtrar(texto);
    if (dc->RecordCount() > 0) {
        dc->FullExpand();
        AbrirPopup();
    }
}

// Group headings are ignored. The values are read by the focused row's record index, not from
// whatever row the dataset is on.
void TFrameCategoriaSelecao::selecionarLinhaFocada()
{
    TGridDataController* dc = FGridView->DataController();
    const TGridRowInfo linha = dc->FocusedRow();
    if (!linha.IsData())
        return;
    FecharPopup();
    FCategoriaID = dc->Value(linha.RecordIndex, FCategoria->CATEGORIA_FINANCEIRO_ID).toString();
    FCategoriaNome = dc->Value(linha.RecordIndex, FCategoria->DESCRICAO).toString();
    {
        const QSignalBlocker bloqueio(FComboCategoria);
        FComboCategoria->setText(FCategoriaNome);
    }
    // setText resets the modified flag, so it is set afterwards to mark the text as changed by the
    // user.
    FComboCategoria->setModified(true);
    FComboCategoria->setFocus();
    if (OnCategoriaAlterada)
        OnCategoriaAlterada();
}

bool TFrameCategoriaSelecao::teclaNoEdit(int Key)
{
    switch (Key) {
    case Qt::Key_Down:
        // AbrirPopup reads and resets this flag. When the list is already open that call is
        // skipped, so the flag is reset here; left set, it would pull the focus out of the edit
        // the next time typing opens the list.
        FPermiteFocarGrid = true;
        if (PopupAberto()) {
            FGrid->Site()->setFocus();
            FPermiteFocarGrid = false;
        } else {
            AbrirPopup();
        }
        return true;
    case Qt::Key_Delete: {
        // Noted before Clear empties the id, so the host is told only when a choice was really
        // dropped. Delete removes the whole choice, not one character.
        const bool tinha = !FCategoriaID.isEmpty();
        Clear();
        if (tinha && OnCategoriaAlterada)
            OnCategoriaAlterada();
        return true;
    }
    case Qt::Key_Escape:
        if (PopupAberto()) {
            FecharPopup();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (PopupAberto() && FGridView->DataController()->FocusedRow().IsData()) {
            selecionarLinhaFocada();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TFrameCategoriaSelecao::teclaNoGrid(int Key)
{
    TGridDataController* dc = FGridView->DataController();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const TGridRowInfo linha = dc->FocusedRow();
        if (linha.IsGroup())
            dc->ChangeExpanding(linha.Index, !dc->Expanded(linha.Index), false);
        else if (linha.IsData())
            selecionarLinhaFocada();
        return true;
    }
    case Qt::Key_Up:
        // Up on the first row, or in an empty list, leads back to the edit; on other rows the grid
        // handles the key itself.
        if (dc->RowCount() == 0 || dc->FocusedRowIndex() <= 0) {
            FecharPopup();
            QTimer::singleShot(0, FComboCategoria, [edit = FComboCategoria] { edit->setFocus(); });
            return true;
        }
        return false;
    case Qt::Key_Escape:
        FecharPopup();
        FComboCategoria->setFocus();
        return true;
    default:
        return false;
    }
}

bool TFrameCategoriaSelecao::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (watched == FComboCategoria)
            return teclaNoEdit(tecla) || TFrame::eventFilter(watched, event);
        if (watched == FGrid->Site())
            return teclaNoGrid(tecla) || TFrame::eventFilter(watched, event);
    } else if (event->type() == QEvent::MouseButtonPress && FPopup->isVisible() && watched->isWidgetType()) {
        // A click anywhere but the picker and its list closes the list.
        auto* w = static_cast<QWidget*>(watched);
        // The grid and its parts have FPopup as their window, so clicks inside the list keep it
        // open. The click is not consumed here and still goes to the widget under it.
        if (w->window() != FPopup && w != FComboCategoria)
            FecharPopup();
    }
    return TFrame::eventFilter(watched, event);
}

void TFrameCategoriaSelecao::ActionEditarExecute()
{
    auto* modulo = dynamic_cast<IEntityModule*>(ModuleManager().FindModule(QString::fromLatin1(TDmCategoriaFinanceiro::ModuleIDCategoria)));
    if (!modulo)
        return;
    FecharPopup();
    const QString selecionada = FCategoriaID;
    {
        const std::unique_ptr<QWidget> form(modulo->GetFormInstance(nullptr));
        if (auto* lista = qobject_cast<TFormBaseConsultaCadastro*>(form.get()))
            lista->ShowModal();
    }
    // Refreshed before carregarCategorias takes the frame's new copy, so that changes made in the
    // register can show up in it.
    if (auto* compartilhado = GetLookup().Obter<TDmCategoriaFinanceiro>(); compartilhado->cds->Active())
        compartilhado->RefreshPersonalizado(QString());
    carregarCategorias();
    // Selecting the same id again picks up a changed name, and clears the picker if the category
    // can no longer be found.
    SetCategoriaID(selecionada);
}
