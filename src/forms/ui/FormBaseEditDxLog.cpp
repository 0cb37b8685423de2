// The "Log" tab of the record editor: the change history of the edited record.
#include "forms/ui/FormBaseEditDx.h"

#include "data/AppRegistry.h"
#include "data/CustomDataModule.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/Field.h"

#include <QAction>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Lines of a description shown under each row (rows are all of one height).
constexpr int LinhasDescricaoLog = 4;
} // namespace

// Builds only the widgets, with no data behind them; the log's data module waits for
// TabHistoricoShow. FPageControl and FDataSourceLog must exist already, as the tab is parented to
// one and the signals come from the other.
void TFormBaseEditDx::criarAbaHistorico()
{
    FTabHistorico = new QWidget(FPageControl);
    FTabHistorico->setObjectName(u"TabHistorico"_s);
    auto* layout = new QVBoxLayout(FTabHistorico);
    layout->setContentsMargins(0, 0, 0, 0);

    FActionExportarHistorico = new QAction(TAppImages::Icone(u"document-export"_s), u"Exportar"_s, this);
    FActionExportarHistorico->setObjectName(u"ActionExportarHistoricoHTML"_s);
    FActionExportarHistorico->setProperty("Category", u"ExportarHistorico"_s);
    FActionExportarHistorico->setToolTip(u"Exportar"_s);
    // Starts disabled because no log is loaded yet; ActionListBaseEditUpdate turns it on.
    FActionExportarHistorico->setEnabled(false);
    connect(FActionExportarHistorico, &QAction::triggered, this, [this] { ActionExportarHistoricoHTMLExecute(); });
    FBarraHistorico = new QToolBar(FTabHistorico);
    FBarraHistorico->setObjectName(u"BarraHistorico"_s);
    FBarraHistorico->setMovable(false);
    FBarraHistorico->setFloatable(false);
    FBarraHistorico->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBarraHistorico->addAction(FActionExportarHistorico);
    layout->addWidget(FBarraHistorico);

    FGridLog = new TGrid(FTabHistorico);
    FGridLog->setObjectName(u"GridLog"_s);
    FGridViewLog = FGridLog->CreateView<TGridTableView>();
    FGridViewLog->setObjectName(u"GridViewLog"_s);
    // The view is displayed through a level, so creating it alone is not enough.
    FGridLog->CreateLevel()->SetGridView(FGridViewLog);
    // The history is for reading only: rows can be selected and exported, not changed.
    FGridViewLog->OptionsData.Editing = false;
    FGridViewLog->OptionsData.Inserting = false;
    FGridViewLog->OptionsData.Deleting = false;
    FGridViewLog->OptionsSelection.MultiSelect = true;
    FGridViewLog->OptionsSelection.CellMultiSelect = true;
    FGridViewLog->OptionsView.GroupByBox = false;
    FGridViewLog->OptionsView.ColumnAutoWidth = true;
    TGridColumn* descricao = FGridViewLog->CreateColumn();
    descricao->setObjectName(u"GridViewLogColumnDESCRICAO"_s);
    descricao->SetFieldName(u"DESCRICAO"_s);
    descricao->SetCaption(u"Descrição"_s);
    FGridViewLog->Preview.Column = descricao;
    FGridViewLog->Preview.Visible = true;
    FGridViewLog->Preview.LineCount = LinhasDescricaoLog;
    // The grid's pop-up menu.
    FGridLog->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same QAction serves the toolbar and the menu, so enabling or disabling it once covers
    // both.
    FGridLog->addAction(FActionExportarHistorico);
    layout->addWidget(FGridLog, 1);

    FPageControl->addTab(FTabHistorico, u"Log"_s);
    // Hidden until atualizarAbaHistorico finds that a history applies to the bound dataset.
    FPageControl->setTabVisible(FPageControl->indexOf(FTabHistorico), false);
    // Both signals are needed: one tells of changes inside the log dataset, the other of a
    // different dataset being put in the source.
    connect(FDataSourceLog, &TDataSource::DataChanged, this, [this] { ActionListBaseEditUpdate(); });
    connect(FDataSourceLog, &TDataSource::DataSetTrocado, this, [this] { ActionListBaseEditUpdate(); });
}

bool TFormBaseEditDx::historicoSeAplica() const
{
    if (!FDataSet || !FDataModule)
        return false;
    // A detail dataset with its own log off still gets the tab when its master logs: false ||
    // (master && true) is true.
    const bool registraLog = FDataSet->LogAtivo() || (FDataSet->Master() && FDataSet->Master()->LogAtivo());
    // Without a change-log client in the program there is nothing to show.
    return registraLog && TAppRegistry::Instance().FindClassByName(NomeClasseLog()) &&
           FDataModule->PossuiPermissaoVisualizarLog();
}

void TFormBaseEditDx::atualizarAbaHistorico()
{
    FPageControl->setTabVisible(FPageControl->indexOf(FTabHistorico), historicoSeAplica());
}

// The first show makes the log module, links its dataset as a detail of the edited one and sets up
// the grid; later shows skip to the fetch. Without a dataset or a registered log class it leaves
// quietly.
void TFormBaseEditDx::TabHistoricoShow()
{
    if (!FDataSet)
        return;
    // FLog is a QPointer, so it turns null if the module is destroyed, and the next show builds a
    // new one.
    if (!FLog) {
        const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(NomeClasseLog());
        if (!classe)
            return;
        // newInstance finds only a Q_INVOKABLE constructor taking a QObject*, and answers null
        // without one. The editor is passed as the owner.
        QObject* objeto = classe->newInstance(Q_ARG(QObject*, static_cast<QObject*>(this)));
        auto* dm = qobject_cast<TCustomDM*>(objeto);
        Q_ASSERT_X(dm, "TFormBaseEditDx::TabHistoricoShow", "the change-log client must be a TCustomDM");
        // FLog is still null here, so the next show tries again; deleting the object keeps
        // rejected ones from piling up.
        if (!dm) {
            delete objeto;
            return;
        }
        // newInstance runs just the constructor, so this second step is called by hand before the
        // datasets are looked up.
        dm->AfterConstruction();
        FLog = dm;
        // The dataset named cdsLog is preferred; if it is absent or not a TQueryDataSet, the
        // module's main dataset is used.
        auto* log = dynamic_cast<TQueryDataSet*>(dm->FindDataSet(u"cdsLog"_s));
        if (!log)
            log = dm->DataSet();
        Q_ASSERT(log);
        // Linked through LOG_ID, the log becomes a detail of the edited dataset, which is what
        // FetchDetail is called on below.
        FDataSet->AddDetail(log, &log->FieldByName(u"LOG_ID"_s));
        FDataSourceLog->SetDataSet(log);
        // The grid reads through its own data controller, while FDataSourceLog serves the state of
        // the export action; both must point at the same dataset.
        FGridViewLog->DataController()->SetDataSet(log);
        if (log->PKField())
            FGridViewLog->DataController()->SetKeyFieldNames(log->PKField()->FieldName());
        CriarColunas(FGridViewLog);
        // The moment of a change is told with its time (the date editor of the columns drops it).
        for (int i = 0; i < FGridViewLog->ColumnCount(); ++i) {
            TGridColumn* coluna = FGridViewLog->Columns(i);
            const TField* campo = coluna->Field();
            if (campo && (campo->DataType() == TFieldType::ftDateTime || campo->DataType() == TFieldType::ftTimeStamp))
                coluna->SetProperties(nullptr);
        }
        // The description is the row's preview, not a column of its own.
        if (TGridColumn* descricao = FGridViewLog->GetColumnByFieldName(u"DESCRICAO"_s)) {
            // Looked up again after CriarColunas, so the preview follows the column now bound to
            // DESCRICAO.
            descricao->SetVisible(false);
            FGridViewLog->Preview.Column = descricao;
        }
    }
    // The cast relies on the source being given only a TQueryDataSet, as in the setup above.
    auto* log = static_cast<TQueryDataSet*>(FDataSourceLog->DataSet());
    if (log) {
        // Done on every show, so changes logged since the last visit to the tab appear.
        FDataSet->FetchDetail(log);
        // Who and when in full; the rest of the width goes to the action.
        FGridLog->Site()->ApplyBestFitAll();
    }
    ActionListBaseEditUpdate();
}

void TFormBaseEditDx::ActionListBaseEditUpdate()
{
    // Export needs a log that is set, open and has at least one row; the null test comes first
    // because the source has no dataset before the first show.
    const TDataSet* log = FDataSourceLog->DataSet();
    FActionExportarHistorico->setEnabled(log && log->Active() && !log->IsEmpty());
}

void TFormBaseEditDx::ActionExportarHistoricoHTMLExecute()
{
    // Run through executarAcao so that a failed export is shown to the user and the editor stays
    // open.
    executarAcao([this] {
        // The descriptions are in the file as a column of their own.
        TGridColumn* descricao = FGridViewLog->Preview.Column;
        // The state is remembered, not assumed: after TabHistoricoShow it is false, so the column
        // goes false, true for the export, then false again.
        const bool visivel = descricao && descricao->Visible();
        if (descricao)
            descricao->SetVisible(true);
        try {
            ExportarGrid(FGridLog, teHtml, true);
        } catch (...) {
            // The column is put back before rethrowing; otherwise a failed export would leave the
            // description showing both as a column and as the preview.
            if (descricao)
                descricao->SetVisible(visivel);
            throw;
        }
        if (descricao)
            descricao->SetVisible(visivel);
    });
}
