/*
 * Lets the user search a period for people and pick one. The caller sets DataModule before showing
 * the dialog; showEvent binds the grid to the module's data set, and each search refills it.
 * Confirming needs a focused data row, whose key ends up in PessoaID for the caller to read. The
 * default button follows the focus, so Enter searches from the date editors and confirms
 * elsewhere.
 */
#include "suppliers/ui/FormFormaIntegracaoPessoaCon.h"

#include "data/Ajuda.h"
#include "data/CursorEspera.h"
#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "forms/ui/PeriodoFrame.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ZinvoLibTela.h"
#include "platform/Field.h"
#include "suppliers/DmFormaIntegracaoPessoa.h"

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFormFormaIntegracaoPessoaCon::TFormFormaIntegracaoPessoaCon(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"FormFormaIntegracaoPessoaCon"_s);
    setWindowTitle(u"Forma Turismo Integração"_s);
    QWidget* detalhes = TabDetalhes();

    FPeriodo = new TPeriodoFrame(detalhes);
    FPeriodo->setObjectName(u"Periodo"_s);
    FActionPesquisar = new QAction(u"Pesquisar"_s, this);
    FActionPesquisar->setObjectName(u"ActionPesquisar"_s);
    connect(FActionPesquisar, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionPesquisarExecute(); }); });
    FButtonPesquisar = new QPushButton(FActionPesquisar->text(), detalhes);
    FButtonPesquisar->setObjectName(u"ButtonPesquisar"_s);
    // Without autoDefault the button answers Enter from another field only while eventFilter makes
    // it the default.
    FButtonPesquisar->setAutoDefault(false);
    connect(FButtonPesquisar, &QPushButton::clicked, FActionPesquisar, &QAction::trigger);
    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(FPeriodo);
    linha->addWidget(FButtonPesquisar);
    linha->addStretch();
    LayoutDetalhes()->addRow(u"Período"_s, linha);
    // While a date is being typed, Enter searches instead of confirming.
    for (QWidget* editor : {static_cast<QWidget*>(FPeriodo->EditInicio), static_cast<QWidget*>(FPeriodo->EditFim)})
        editor->installEventFilter(this);

    FGrid = new TGrid(detalhes);
    FGrid->setObjectName(u"Grid"_s);
    FGrid->setMinimumHeight(Escalar(220));
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    TGridTableView& v = *FGridView;
    // The grid is for choosing only: rows can't be added, edited, deleted or grouped, and typing
    // looks for a match.
    v.OptionsView.GroupByBox = false;
    v.OptionsView.ColumnAutoWidth = true;
    v.OptionsData.Inserting = false;
    v.OptionsData.Editing = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnGrouping = false;
    v.OptionsBehavior.IncSearch = true;
    TGridColumn* id = v.CreateColumn();
    id->setObjectName(u"GridViewID"_s);
    id->SetFieldName(u"ID"_s);
    id->SetCaption(u"Código"_s);
    TGridColumn* nome = v.CreateColumn();
    nome->setObjectName(u"GridViewNome"_s);
    // ActionPesquisarExecute finds this column again by the same field name in order to sort, so
    // the two must change together.
    nome->SetFieldName(u"Nome"_s);
    nome->SetCaption(u"Nome"_s);
    // A double click goes through the OK action, so it meets the same checks as the button. Rows
    // without data are left to the grid.
    v.OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& Linha, TGridColumn*, bool& Tratado) {
        if (!Linha.IsData())
            return;
        Tratado = true;
        ActionOK()->trigger();
    };
    LayoutDetalhes()->addRow(FGrid);

    // The link target only makes the label emit linkActivated. The address opened is
    // URIIntegracaoAjuda, read at the click, so it can be set after construction.
    FLabelAjuda = new QLabel(u"<a href=\"ajuda\">Ajuda sobre essa integração</a>"_s, detalhes);
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    FLabelAjuda->setTextFormat(Qt::RichText);
    FLabelAjuda->setCursor(Qt::PointingHandCursor);
    connect(FLabelAjuda, &QLabel::linkActivated, this,
            [this] { ExecutarTratandoExcecao(this, [this] { TAjuda::Abrir(URIIntegracaoAjuda); }); });
    LayoutGroupBotoes()->insertWidget(0, FLabelAjuda);
    resize(Escalar(520), Escalar(420));
}

TFormFormaIntegracaoPessoaCon::~TFormFormaIntegracaoPessoaCon()
{
    // The data set belongs to the module the caller supplied, so the grid lets go of it before its
    // own teardown.
    FGridView->DataController()->SetDataSet(nullptr);
}

// Swaps the default button as the focus enters or leaves either date editor. The event itself is
// not consumed: it goes on to the base class, and the editor still handles its focus.
bool TFormFormaIntegracaoPessoaCon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPeriodo->EditInicio || watched == FPeriodo->EditFim) {
        if (event->type() == QEvent::FocusIn) {
            ButtonOK()->setDefault(false);
            FButtonPesquisar->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            FButtonPesquisar->setDefault(false);
            ButtonOK()->setDefault(true);
        }
    }
    return TFormBaseDialog::eventFilter(watched, event);
}

void TFormFormaIntegracaoPessoaCon::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    DBHELPERS_ASSERT(DataModule, u"O módulo da integração não foi informado."_s);
    // Show events can come more than once for the same dialog; comparing first avoids binding the
    // same data set again.
    if (FGridView->DataController()->DataSet() != DataModule->cdsPessoaVenda)
        FGridView->DataController()->SetDataSet(DataModule->cdsPessoaVenda);
    FLabelAjuda->setVisible(!URIIntegracaoAjuda.isEmpty());
}

void TFormFormaIntegracaoPessoaCon::DoAfterShow()
{
    TFormBaseDialog::DoAfterShow();
    // Both ends start at today, so an untouched period covers a single day.
    FPeriodo->SetDataInicio(QDate::currentDate());
    FPeriodo->SetDataFim(QDate::currentDate());
}

void TFormFormaIntegracaoPessoaCon::ActionPesquisarExecute()
{
    DBHELPERS_ASSERT(DataModule, u"O módulo da integração não foi informado."_s);
    // Comes before the query, so the module is asked only after the period has been checked.
    FPeriodo->Validar(false);
    {
        // The block ends the wait cursor before any message or focus change below.
        const TCursorEspera espera;
        // Each end is sent as the midnight that starts its day: 3 to 5 March goes as the 3rd at
        // 00:00 and the 5th at 00:00.
        DataModule->ConsultarPessoaVenda(QDateTime(FPeriodo->DataInicio(), QTime(0, 0)),
                                         QDateTime(FPeriodo->DataFim(), QTime(0, 0)));
    }
    TGridDataController& dados = *FGridView->DataController();
    if (dados.RecordCount() > 0) {
        // Earlier sorting is cleared so that the name alone decides the order. Row 0 is focused
        // after sorting, which makes it the first name in the list.
        FGridView->ClearSorting(false);
        FGridView->GetColumnByFieldName(u"Nome"_s)->SetSortOrder(soAscending);
        dados.SetFocusedRowIndex(0);
        // Taking the focus out of a date editor also gives the default back to OK, so a second
        // Enter confirms the focused person.
        FGrid->setFocus();
        return;
    }
    MensagemAlerta(MensagemNenhumaPessoa);
    // Back to the first date with its text selected, ready to be typed over. The inner line edit
    // is looked up and may be absent, hence the check.
    FPeriodo->EditInicio->setFocus();
    if (QLineEdit* texto = FPeriodo->EditInicio->findChild<QLineEdit*>())
        texto->selectAll();
}

void TFormFormaIntegracaoPessoaCon::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    // An empty list has no row to read and a focused row may not hold data; either one stops the
    // confirmation, with the grid given as the control concerned.
    const TGridDataController& dados = *FGridView->DataController();
    if (dados.RecordCount() == 0 || !dados.FocusedRow().IsData())
        throw EValidationError(MensagemSelecionePessoa, FGrid);
}

void TFormFormaIntegracaoPessoaCon::AoConfirmar()
{
    // Relies on ValidarEntradas having accepted the focused row. The value is read by record
    // index, not by place on screen: sorted by name, the first row may be record 3 of the data
    // set.
    const TGridDataController& dados = *FGridView->DataController();
    PessoaID = dados.Value(dados.FocusedRow().RecordIndex, DataModule->cdsPessoaVendaID).toString();
}
