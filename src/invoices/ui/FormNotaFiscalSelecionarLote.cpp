/*
 * Lists the batches that wait for an answer and lets the user take exactly one. Abrir has to be
 * called to load the rows; the constructor only ties the grid to the dataset. A confirmed choice
 * is copied into FLoteSelecionado, and FTipoProcessamento tells the caller whether OK or the
 * manual action confirmed it. The reversal action changes the list and reloads it without closing
 * the dialog.
 */
#include "invoices/ui/FormNotaFiscalSelecionarLote.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "invoices/NotaFiscalLoteDataClient.h"
#include "invoices/NotaFiscalReverterEmissao.h"
#include "invoices/ui/FormNotaFiscalReverterEmissao.h"
#include "platform/Field.h"

#include <QAction>
#include <QFormLayout>

using namespace Qt::StringLiterals;

TFormNotaFiscalSelecionarLote::TFormNotaFiscalSelecionarLote(QWidget* parent)
    : TFormBaseDialog(parent), FLotes(TCustomDM::Criar<TDmNotaFiscalLoteClient>())
{
    setObjectName(u"FormNotaFiscalSelecionarLote"_s);
    setWindowTitle(u"Selecione um lote"_s);
    FGrid = new TGrid(TabDetalhes());
    FGrid->setObjectName(u"Grid"_s);
    FGridView = FGrid->CreateView<TGridTableView>();
    FGridView->setObjectName(u"GridView"_s);
    FGrid->CreateLevel()->SetGridView(FGridView);
    TGridTableView& v = *FGridView;
    v.OptionsView.Header = false;
    v.OptionsView.GroupByBox = false;
    v.OptionsView.ColumnAutoWidth = true;
    v.OptionsData.Editing = false;
    v.OptionsData.Inserting = false;
    v.OptionsData.Deleting = false;
    v.OptionsCustomize.ColumnSorting = false;
    v.OptionsCustomize.ColumnGrouping = false;
    v.OptionsCustomize.ColumnFiltering = false;
    v.DataController()->SetDataSet(FLotes->cdsLotesAguardandoRetorno);
    CriarColunas(&v);
    LayoutDetalhes()->addRow(FGrid);

    FActionProcessarManualmente = new QAction(u"Processar Manualmente"_s, FGrid);
    FActionProcessarManualmente->setObjectName(u"ActionProcessarManualmente"_s);
    FActionReverterEmissao = new QAction(u"Reverter Emissão"_s, FGrid);
    FActionReverterEmissao->setObjectName(u"ActionReverterEmissao"_s);
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    FGrid->addAction(FActionProcessarManualmente);
    FGrid->addAction(FActionReverterEmissao);
    connect(FActionProcessarManualmente, &QAction::triggered, this, [this] {
        // Set before confirming, so that the type is already right when the dialog accepts. If the
        // confirmation is refused it goes back to automatic; otherwise a later plain OK would
        // still count as manual.
        FTipoProcessamento = TTipoProcessamentoRetorno::tprManual;
        if (!ActionOKExecute())
            FTipoProcessamento = TTipoProcessamentoRetorno::tprAutomatico;
    });
    connect(FActionReverterEmissao, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { reverterEmissao(); }); });
    resize(Escalar(260), Escalar(320));
}

// FLotes is freed with the members, before the base class deletes the child grid, so the view must
// let go of the dataset first.
TFormNotaFiscalSelecionarLote::~TFormNotaFiscalSelecionarLote() { FGridView->DataController()->SetDataSet(nullptr); }

void TFormNotaFiscalSelecionarLote::Abrir()
{
    FLotes->Abrir();
    // No row stays selected after a reload, so the user has to pick one again.
    FGridView->DataController()->ClearSelection();
}

QString TFormNotaFiscalSelecionarLote::loteDaSelecao() const
{
    const std::vector<int> registros = FGridView->DataController()->SelectedRecordIndexes();
    // None or several selected rows give an empty text, which ValidarEntradas turns into an error
    // on the grid.
    if (registros.size() != 1)
        return {};
    return FGridView->DataController()->Value(registros.front(), FLotes->NUMERO_LOTE).toString().trimmed();
}

void TFormNotaFiscalSelecionarLote::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (loteDaSelecao().isEmpty())
        throw EValidationError(u"Selecione um lote para processar o retorno."_s, FGrid);
}

void TFormNotaFiscalSelecionarLote::AoConfirmar() { FLoteSelecionado = loteDaSelecao(); }

void TFormNotaFiscalSelecionarLote::reverterEmissao()
{
    // A handler that is set replaces both the number dialog and the reversal, but not the reload
    // below. A cancelled dialog throws EAbort, which skips the reversal and the reload and ends in
    // ExecutarTratandoExcecao.
    if (OnReverterEmissao) {
        OnReverterEmissao();
    } else {
        const QString lote = TFormNotaFiscalReverterEmissao::ObterLote();
        TNotaFiscalReverterEmissao reversao;
        reversao.OnExibirMensagem = [](const QString& m) { TMensagem::Alerta(m); };
        reversao.Execute(lote);
    }
    // The batch put back waits for its answer again.
    Abrir();
}
