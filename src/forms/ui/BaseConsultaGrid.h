#pragma once

#include "forms/GridColumn.h"
#include "forms/GridStyle.h"
#include "forms/GridSummary.h"
#include "forms/GridTypes.h"
#include "forms/IVisualModule.h"
#include "forms/ui/BaseConsulta.h"

#include <QHash>
#include <QPointer>
#include <memory>
#include <utility>
#include <vector>

class IAutorizacao;
class QComboBox;
class QLabel;
class QLineEdit;
class TGrid;
class TGridColumn;
class TGridLevel;
class TGridTableView;
class TParamManager;
class TdxControlsSkin;

// The list with one data grid, ancestor of the registry lists and of the report-like lists. On top
// of the list base: the free-text search ("Pesquisar:" over one field or all of them, "em:"), the
// row cap of a search (5000 rows unless the user asks for all with "*") and its warning, the grid
// (row numbers "#", cancelled rows in grey, the focused row highlighted, footer sums of the selected
// rows), column views, the user's sort kept while the server sorts, spreadsheet and text exports
// with the question about details, the print, export and multi-row copy permissions of the module
// that opened the list, the delete pre-checks and the usage events of searches and columns.
class TFormBaseConsultaGrid : public TFormBaseConsulta, public IModuleForm
{
    Q_OBJECT

public:
    static constexpr int LimiteRegistros = 5000;
    static constexpr int TamanhoMaximoPesquisa = 100;
    static QString TextoTodos(); // "[ Todos ]"
    static QString ParamNaoPerguntarExportarDetalhes();
    static QString ParamExportarDetalhes();
    // The two settings of the details question (company, server).
    static void RegistrarParametros(TParamManager& Params);

    explicit TFormBaseConsultaGrid(QWidget* parent = nullptr);
    // With Bandas the grid's view is a TGridBandedTableView (GridView points at it).
    TFormBaseConsultaGrid(QWidget* parent, bool Bandas);
    ~TFormBaseConsultaGrid() override;

    // The module that opened the list: its permission ids decide print, export and multi-row copy.
    IVisualModule* Module() const override { return FModule; }
    void SetModule(IVisualModule* Value) override { FModule = Value; }
    // The chooser offers "[ Todos ]" (all fields) and starts on it; set before the list shows.
    bool PermitirPesquisarTodos = true;
    // The search text, trimmed, is empty.
    bool PesquisaVazia() const;
    // The permissions service, from the service registry on first use.
    std::shared_ptr<IAutorizacao> Autorizacao();
    void SetAutorizacao(std::shared_ptr<IAutorizacao> Value) { FAutorizacao = std::move(Value); }

    // What the window is made of.
    QWidget* GrupoPesquisarEm = nullptr; // hidden here; the registry lists show it
    QWidget* LayoutItemEditPesquisar = nullptr;
    QLabel* LabelPesquisar = nullptr;
    QLineEdit* EditPesquisar = nullptr;
    QWidget* LayoutItemEm = nullptr;
    QLabel* LabelEm = nullptr;
    QComboBox* ComboCampos = nullptr;
    TGrid* Grid = nullptr;
    TGridLevel* GridLevel1 = nullptr;
    TGridTableView* GridView = nullptr;
    TGridColumn* GridViewColumnNumeroLinha = nullptr;
    QToolBar* dxBarDireita = nullptr;
    QToolButton* dxBarListVisualizacao = nullptr;
    QMenu* MenuVisualizacao = nullptr;
    QAction* ActionExpandirTodos = nullptr;
    QAction* ActionRecolherTodos = nullptr;
    QMenu* dxBarPopupMenuExpandirRecolher = nullptr;
    QMenu* dxBarPopupMenu = nullptr;

    // The handlers of the window.
    void ActionExpandirTodosExecute();
    void ActionExportarExcelExecute();
    void ActionExportarTxtExecute();
    void ActionListUpdate() override;
    void ActionRecolherTodosExecute();
    // False suppresses the cell pop-up menu (no row selected, or nothing in it to show).
    bool dxBarPopupMenuPopup();
    // The pop-up event fires on a click outside the rows too (below the last one), so the
    // selection's menu is at hand wherever the grid is clicked.
    bool PopupMenuSempre = false;
    void GridEnter();
    void GridViewCellDblClick(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem, bool& AHandled);
    void GridViewColumnNumeroLinhaGetDisplayText(TGridColumn* Sender, int ARecordIndex, QString& AText);
    void GridViewColumnPosChanged(TGridTableView* Sender, TGridColumn* AColumn);
    virtual void GridViewStylesGetContentStyle(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                                               const TGridStyle*& AStyle);
    void RastrearEventoPesquisaEfetuadaComTodosOsRegistros();
    void RastrearEventoQuantidadeDeRegistrosExcedidaNaConsulta();
    // The details question of the exports: whether to expand every detail (asked only when the
    // grid has details).
    bool ExpandirDetalhesExportacao();

    // --- hooks (the list base's, then the grid's own) ------------------------------------------
    TPrintControlWrapper* ObterControleImpressao() override;
    bool GradeFocada() override;
    void AdicionarCondicoes() override;
    void AposPesquisar() override;
    void Excluir() override;
    void PosicionarAposPesquisa() override;
    void SetDataSet(TQueryDataSet* Value) override;
    void FocarGrade() override;
    void ValidarCopia() override;
    bool CopiarSelecao() override;
    void LimparFiltros() override;
    void VerificarPermissaoImpressao() override;
    void AposImprimir() override;
    void RastrearPesquisa() override;
    virtual bool RegistroCancelado(const TGridRowInfo& ARecord);
    // Index of a view of the dataset (the position of its entry in "Visualização").
    virtual void AplicarVisao(int Indice);
    virtual void OrdenarPor();
    virtual void VerificarPermissaoExportacao();
    virtual bool ExigeSelecaoParaExcluir() { return true; }
    virtual bool RastrearColuna(TGridColumn* Column);
    virtual void ConfigurarVisualizacoes();

    // The grid's sort remembered while the server sorts, in sort order.
    const std::vector<std::pair<QPointer<TGridColumn>, TGridSortOrder>>& OrdenacaoAnterior() const
    {
        return FOrdenacaoAnterior;
    }
    TField* CadastradoPorNomeField() const { return FCadastradoPorNomeField; }
    const TGridStyle& CanceledStyle() const { return FCanceledStyle; }
    const TGridStyle& EstiloSelecionadoPadrao() const { return FEstiloSelecionadoPadrao; }

protected:
    void DoShow() override;
    void FormShow() override;
    void DoAfterShow() override;

    // A filter of the filter row: its caption (the editor's buddy) beside the editor.
    static QWidget* ItemFiltro(const char* Nome, const QString& Legenda, QWidget* Editor);
    // The filter row and the text search as two lines of the filter group, the filters above or
    // below the search; the search keeps its visibility.
    void FiltrosEmDuasLinhas(QWidget* LinhaFiltros, bool FiltrosAcima);
    // A second grid below the list's ("GridDetalhes" with the view "GridViewDetalhes"), the two
    // in a vertical splitter that shares the content area in those proportions; its view.
    TGridTableView* CriarGradeDetalhes(TGrid*& Grade, int ProporcaoLista, int ProporcaoDetalhes);

private:
    void preencherComboCampos();
    void selecionarCampoPadrao();
    TField* campoEscolhido() const;
    // Drops the company column (and, on show, its chooser entry) when the user has one company.
    void removerColunaEmpresa();
    void removerCampoEmpresaDoCombo();
    void registrarVisibilidadeColunas();
    void recalcularEstilos();
    void copiarSelecao();
    void exportar(int Tipo);
    void menuGrid(const QPoint& pos);

    TGridStyle FCanceledStyle;
    TGridStyle FEstiloSelecionadoPadrao;
    TGridStyle FEstiloSelecionadoClone;
    TdxControlsSkin* ControlsSkin = nullptr;
    TGridSummaryOptions FOpcoesPadraoSumario = 0;
    IVisualModule* FModule = nullptr;
    QHash<TGridColumn*, bool> FColunas;
    std::vector<std::pair<QPointer<TGridColumn>, TGridSortOrder>> FOrdenacaoAnterior;
    TField* FCadastradoPorNomeField = nullptr;
    std::shared_ptr<IAutorizacao> FAutorizacao;
};
