#pragma once

#include "forms/IVisualModule.h"
#include "forms/ui/BaseConsulta.h"

#include <memory>

class IAutorizacao;
class QMenu;
class TClientDataSet;
class TPivotGrid;

// The list whose content is a pivot grid (row totals as a tree, totals also for single values),
// ancestor of the analysis lists. On top of the list base: the advanced view that shows the field
// areas ("Avançado"), the default layout ("Visualização", shown by the lists that have one), the
// drill-down of the focused cell, a landscape print of the pivot as shown, and the print and
// export permissions of the module that opened it, checked only when the module names one.
class TFormBaseConsultaPivot : public TFormBaseConsulta, public IModuleForm
{
    Q_OBJECT

public:
    explicit TFormBaseConsultaPivot(QWidget* parent = nullptr);
    ~TFormBaseConsultaPivot() override;

    IVisualModule* Module() const override { return FModule; }
    void SetModule(IVisualModule* Value) override { FModule = Value; }
    // The permissions service, from the service registry on first use.
    std::shared_ptr<IAutorizacao> Autorizacao();
    void SetAutorizacao(std::shared_ptr<IAutorizacao> Value);

    // What the window is made of.
    TPivotGrid* PivotGrid = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* ActionAvancado = nullptr;
    QAction* ActionRestaurarConfiguracaoPadraoGrid = nullptr;
    QToolBar* dxBarDireita = nullptr;
    QToolButton* dxBarListVisualizacao = nullptr;
    QMenu* MenuVisualizacao = nullptr;
    QAction* ItemVisualizacaoPadrao = nullptr;

    // The records the focused cell sums (a copy, rebuilt on each call); null without a focused cell.
    TClientDataSet* DrillDownDataSet();

    // The handlers of the window.
    void ActionAvancadoExecute();
    void ActionExportarExcelExecute();
    void ActionExportarTxtExecute();
    void ActionRestaurarConfiguracaoPadraoGridExecute() { RestaurarConfiguracaoPadrao(); }

    // --- hooks (the list base's, then the pivot list's own) ------------------------------------
    TPrintControlWrapper* ObterControleImpressao() override;
    bool GradeFocada() override;
    void FocarGrade() override;
    void VerificarPermissaoImpressao() override;
    // Puts back the layout the list ships with; the lists that have one provide it.
    virtual void RestaurarConfiguracaoPadrao() {}
    virtual void VerificarPermissaoExportacao();

private:
    void exportar(int Tipo);
    bool menuPivot(const QPoint& pos);

    IVisualModule* FModule = nullptr;
    std::shared_ptr<IAutorizacao> FAutorizacao;
    std::unique_ptr<TClientDataSet> FDrillDown;
};
