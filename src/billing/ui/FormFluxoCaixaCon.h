#pragma once

#include "billing/ui/GridChartView.h"
#include "forms/ui/BaseConsultaGrid.h"

#include <QPointer>

class QMenu;
class QRadioButton;
class QTabWidget;
class TDmFluxoCaixa;
class TPeriodoFrame;

// "Fluxo de Caixa": for at most a year, the daily debits, credits and balance of the company's
// accounts the user may see, each day opening into its rows grouped by account ("Total"), the
// balance as a chart, the same per account as a grouped table ("Por Conta") and as one line per
// account. "Previsto" takes every entry, "Realizado" only the settled ones.
class TFormFluxoCaixaCon : public TFormBaseConsultaGrid
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDFluxoCaixa = "{846ED7CF-81E7-42D4-919B-2C8D0282372C}";
    static constexpr const char* ModuleIDVendas = "{86847829-6AC9-4FBC-84D5-EF0093DEE800}";
    static constexpr const char* ModuleIDFinanceiro = "{368984F6-14DA-4B88-B81D-BAEA6550734C}";

    Q_INVOKABLE explicit TFormFluxoCaixaCon(QWidget* parent = nullptr);
    ~TFormFluxoCaixaCon() override;

    TDmFluxoCaixa* FluxoCaixa() const { return FFluxoCaixa; }

    TPeriodoFrame* Periodo = nullptr;
    QRadioButton* RadioPrevisto = nullptr;
    QRadioButton* RadioRealizado = nullptr;
    QTabWidget* Abas = nullptr;
    TGridTableView* GridViewDetalhe = nullptr;
    TGridLevel* GridLevelDetalhe = nullptr;
    TGridChartView* GraficoSaldo = nullptr;
    TGrid* GridPorConta = nullptr;
    TGridTableView* GridViewPorConta = nullptr;
    QWidget* AbaGraficoPorConta = nullptr;
    // The per-account chart of the last search (replaced by each search).
    TGridChartView* GraficoPorConta() const { return FGraficoPorConta; }

    // The balance chart and a new per-account chart from the open datasets; the per-account
    // table expanded and fitted.
    void AtualizarGraficos();
    // The per-account table's pop-up menu (expand, collapse) at a point of its site; false, and
    // no menu, on a footer cell.
    bool cxGridPopupMenuPopup(const QPoint& Posicao);
    QMenu* MenuPorConta = nullptr;
    // The detail row of the detail view: its entry, else its sale; nothing for neither.
    void AbrirDetalhe(int RecordIndex);
    void GridViewDetalheCellDblClick(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                     bool& AHandled);
    void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                       const TGridStyle*& AStyle) override;
    void GridViewPorContaStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                               const TGridStyle*& AStyle);
    void GridViewDetalheStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                              const TGridStyle*& AStyle);

    // The table of the tab in sight: "Por Conta" prints the per-account table, the others the days.
    TPrintControlWrapper* ObterControleImpressao() override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void PreencherFiltroPadrao() override;
    void AbrirRegistro(QObject* Sender) override;

private:
    void montarGraficoPorConta();

    TDmFluxoCaixa* FFluxoCaixa = nullptr;
    QPointer<TGridChartView> FGraficoPorConta;
    TPrintControlWrapper* FImpressaoPorConta = nullptr;
};
