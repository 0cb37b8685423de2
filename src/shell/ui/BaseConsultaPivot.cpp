/*
 * Builds a list window around a pivot grid and connects its actions, menus, printing and exporting
 * to that grid. The grid follows the form's data source, so replacing the dataset there rebinds
 * the pivot. Toolbar and menu actions run through Executar, and the same QAction objects serve the
 * toolbars and the popup menu, so their state is shared. Exporting and printing ask the module set
 * by SetModule which permission applies. The drill-down copy belongs to the form and is replaced
 * on request.
 */
#include "shell/ui/BaseConsultaPivot.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "forms/DataSource.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/PrintControlWrapper.h"
#include "forms/ui/cxGridUtils.h"
#include "platform/ClientDataSet.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The cell menu of the pivot: the grid keeps its own menu for the field headers.
class TMenuPivotFiltro : public QObject
{
public:
    TMenuPivotFiltro(QObject* parent, std::function<bool(const QPoint&)> menu) : QObject(parent), m_menu(std::move(menu)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the event, false lets the grid handle it. The filter sits on the
        // viewport, so the position is in viewport coordinates, as HitTest and mapToGlobal in
        // menuPivot expect.
        if (event->type() == QEvent::ContextMenu)
            return m_menu(static_cast<QContextMenuEvent*>(event)->pos());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QPoint&)> m_menu;
};

} // namespace

TFormBaseConsultaPivot::TFormBaseConsultaPivot(QWidget* parent) : TFormBaseConsulta(parent)
{
    PivotGrid = new TPivotGrid(LayoutControlConteudo);
    PivotGrid->setObjectName(u"PivotGrid"_s);
    PivotGrid->OptionsView.RowTotalsTree = true;
    PivotGrid->OptionsView.TotalsForSingleValues = true;
    LayoutConteudo->addWidget(PivotGrid, 1);
    // Only a TClientDataSet can feed the pivot; a dataset of another type, or none, makes the cast
    // null and the grid receives null.
    connect(DataSource(), &TDataSource::DataSetTrocado, this,
            [this] { PivotGrid->SetDataSet(dynamic_cast<TClientDataSet*>(DataSource()->DataSet())); });

    ActionAvancado = new QAction(u"Avançado"_s, this);
    ActionAvancado->setObjectName(u"ActionAvancado"_s);
    ActionAvancado->setCheckable(true);
    // The check mark starts from the grid's real state; ActionAvancadoExecute reads it back in the
    // same way after each change.
    ActionAvancado->setChecked(PivotGrid->AreasVisiveis());
    ActionAvancado->setIcon(TAppImages::Icone(u"preferences-system"_s));
    ActionAvancado->setToolTip(u"Mostra ou oculta as áreas dos campos"_s);
    ActionRestaurarConfiguracaoPadraoGrid = new QAction(u"Visualização"_s, this);
    ActionRestaurarConfiguracaoPadraoGrid->setObjectName(u"ActionRestaurarConfiguracaoPadraoGrid"_s);
    ActionRestaurarConfiguracaoPadraoGrid->setToolTip(u"Restaura a configuração padrão"_s);
    // Stays hidden here because RestaurarConfiguracaoPadrao does nothing in this class; a list
    // that overrides it has to make the action visible.
    ActionRestaurarConfiguracaoPadraoGrid->setVisible(false);
    connect(ActionAvancado, &QAction::triggered, this, [this] { Executar([this] { ActionAvancadoExecute(); }); });
    connect(ActionRestaurarConfiguracaoPadraoGrid, &QAction::triggered, this,
            [this] { Executar([this] { ActionRestaurarConfiguracaoPadraoGridExecute(); }); });
    connect(ActionExportarExcel, &QAction::triggered, this, [this] { Executar([this] { ActionExportarExcelExecute(); }); });
    connect(ActionExportarTxt, &QAction::triggered, this, [this] { Executar([this] { ActionExportarTxtExecute(); }); });
    dxBarManagerBar1->addAction(ActionAvancado);
    // The tool bar creates the button for an action itself, so it exists only after addAction.
    if (auto* botao = qobject_cast<QToolButton*>(dxBarManagerBar1->widgetForAction(ActionAvancado)))
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The view list on the right: one view, the default one.
    dxBarDireita = new QToolBar(DockControl);
    dxBarDireita->setObjectName(u"dxBarDireita"_s);
    dxBarDireita->setWindowTitle(u"Barra direita"_s);
    dxBarDireita->setMovable(false);
    MenuVisualizacao = new QMenu(this);
    MenuVisualizacao->setObjectName(u"MenuVisualizacao"_s);
    auto* grupo = new QActionGroup(MenuVisualizacao);
    ItemVisualizacaoPadrao = MenuVisualizacao->addAction(u"Padrão"_s);
    ItemVisualizacaoPadrao->setObjectName(u"ItemVisualizacaoPadrao"_s);
    ItemVisualizacaoPadrao->setCheckable(true);
    ItemVisualizacaoPadrao->setChecked(true);
    grupo->addAction(ItemVisualizacaoPadrao);
    dxBarListVisualizacao = new QToolButton(dxBarDireita);
    dxBarListVisualizacao->setObjectName(u"dxBarListVisualizacao"_s);
    dxBarListVisualizacao->setText(u"Padrão"_s);
    dxBarListVisualizacao->setToolTip(u"Altera a visualização"_s);
    dxBarListVisualizacao->setIcon(TAppImages::Icone(u"view-list-details"_s));
    dxBarListVisualizacao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxBarListVisualizacao->setPopupMode(QToolButton::InstantPopup);
    dxBarListVisualizacao->setMenu(MenuVisualizacao);
    dxBarDireita->addWidget(dxBarListVisualizacao);
    dxBarDireita->addAction(ActionRestaurarConfiguracaoPadraoGrid);
    LayoutDock->addWidget(dxBarDireita, 0, Qt::AlignRight);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(u"PopupMenu"_s);
    PopupMenu->addAction(ActionAvancado);
    PopupMenu->addAction(ActionRestaurarConfiguracaoPadraoGrid);
    PopupMenu->addSeparator();
    PopupMenu->addAction(ActionExportarExcel);
    PopupMenu->addAction(ActionExportarTxt);
    PopupMenu->addAction(ActionImprimir);
    // Installed on the viewport, since a scroll area's mouse and context menu events arrive there.
    // The form owns the filter.
    PivotGrid->viewport()->installEventFilter(new TMenuPivotFiltro(this, [this](const QPoint& p) { return menuPivot(p); }));
}

TFormBaseConsultaPivot::~TFormBaseConsultaPivot()
{
    // The drill-down copy goes before the grid and the dataset it came from.
    FDrillDown.reset();
}

std::shared_ptr<IAutorizacao> TFormBaseConsultaPivot::Autorizacao()
{
    // Asks the registry only while nothing is held, so a service given through SetAutorizacao
    // beforehand is used instead.
    if (!FAutorizacao)
        FAutorizacao = TAppRegistry::Instance().Get<IAutorizacao>();
    return FAutorizacao;
}

void TFormBaseConsultaPivot::SetAutorizacao(std::shared_ptr<IAutorizacao> Value) { FAutorizacao = std::move(Value); }

TClientDataSet* TFormBaseConsultaPivot::DrillDownDataSet()
{
    // Frees the previous copy even when no cell is focused, so a pointer from an earlier call must
    // not be kept across calls. Row 0 and column 2 give a copy; row -1 gives null.
    FDrillDown.reset();
    if (PivotGrid->FocusedRow() >= 0 && PivotGrid->FocusedColumn() >= 0)
        FDrillDown = PivotGrid->CreateDrillDownDataSource();
    return FDrillDown.get();
}

void TFormBaseConsultaPivot::ActionAvancadoExecute()
{
    // The column-field area leads; the other areas follow it.
    PivotGrid->SetAreasVisiveis(!PivotGrid->OptionsView.ColumnFields);
    ActionAvancado->setChecked(PivotGrid->AreasVisiveis());
}

void TFormBaseConsultaPivot::exportar(int Tipo)
{
    // Checked before the export starts. Nothing is returned from the check, so a refusal can stop
    // the export only by raising. RastrearExportacao runs only when ExportarPivotGrid reports
    // true.
    VerificarPermissaoExportacao();
    if (ExportarPivotGrid(PivotGrid, Tipo))
        RastrearExportacao(Tipo);
}

void TFormBaseConsultaPivot::ActionExportarExcelExecute() { exportar(teExcel); }

void TFormBaseConsultaPivot::ActionExportarTxtExecute() { exportar(teTexto); }

TPrintControlWrapper* TFormBaseConsultaPivot::ObterControleImpressao()
{
    // Made on first use and kept, so landscape is only the starting orientation and is not set
    // again on later calls.
    if (!FPrintControl) {
        FPrintControl = new TPrintControlWrapper(this, PivotGrid);
        FPrintControl->SetOrientation(QPageLayout::Landscape);
    }
    return FPrintControl;
}

bool TFormBaseConsultaPivot::GradeFocada()
{
    QWidget* foco = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so the grid and its inner widgets need separate
    // tests.
    return foco && (foco == PivotGrid || PivotGrid->isAncestorOf(foco));
}

void TFormBaseConsultaPivot::FocarGrade() { PivotGrid->setFocus(Qt::OtherFocusReason); }

void TFormBaseConsultaPivot::VerificarPermissaoImpressao()
{
    // Without a module the id is empty and no check is made, the same as for a module that names
    // no permission.
    const QString permissao = FModule ? FModule->PrintPermissionID() : QString();
    if (!permissao.isEmpty())
        Autorizacao()->CheckPermission(permissao, QString());
}

void TFormBaseConsultaPivot::VerificarPermissaoExportacao()
{
    const QString permissao = FModule ? FModule->ExportarPermissionID() : QString();
    if (!permissao.isEmpty())
        Autorizacao()->CheckPermission(permissao, QString());
}

bool TFormBaseConsultaPivot::menuPivot(const QPoint& pos)
{
    const TPivotGrid::THitInfo h = PivotGrid->HitTest(pos);
    // Over field headers and their areas the event goes on to the grid, which shows its own menu.
    if (h.Area == TPivotGrid::haCampo || h.Area == TPivotGrid::haAreaCampos)
        return false;
    // A right click moves the focus to the clicked cell first, so DrillDownDataSet works on that
    // cell and not on the one focused before.
    if (h.Area == TPivotGrid::haCelula)
        PivotGrid->SetFocusedCell(h.Linha, h.Coluna);
    // Runs before the menu opens, because popup returns at once and the menu shows the actions as
    // they are then.
    ActionListUpdate();
    PopupMenu->popup(PivotGrid->viewport()->mapToGlobal(pos));
    return true;
}
