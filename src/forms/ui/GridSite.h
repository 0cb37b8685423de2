#pragma once

#include "forms/GridSite.h"
#include "forms/GridStyle.h"
#include "forms/GridTypes.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

class QHelpEvent;
class QMenu;
class TGrid;
class TGridCellEditing;
class TGridPainter;
class TGridColumn;
class TGridDataController;
class TGridLevel;
class TGridTableView;

// The window that paints a table (or banded) view of a grid and turns the keyboard and the
// mouse into the view's operations: the group-by box, band and column headers, the rows with
// their group rows and details, the footer and the filter box. Rows are all of one height; only
// the rows in sight are read and painted.
class TGridSite : public QAbstractScrollArea, public IGridSite
{
    Q_OBJECT

public:
    // Geometry shared with the painter: a grouping level's indent, the indicator, the expand
    // button of master rows and the indent of detail rows.
    static constexpr int IndentNivel = 18;
    static constexpr int LarguraIndicador = 12;
    static constexpr int LarguraExpandirMestre = 18;
    static constexpr int RecuoDetalhe = 24;

    explicit TGridSite(TGrid* grid);
    ~TGridSite() override;

    TGrid* Grid() const { return m_grid; }
    TGridTableView* View() const { return m_view; }
    void SetView(TGridTableView* view);
    // The view and controller the keyboard works on (a detail's when the user is in one).
    TGridTableView* FocusedView() const;
    TGridDataController* FocusedDataController() const;

    // IGridSite.
    void SetRedraw(bool on) override;
    bool Redraw() const override { return m_redraw; }
    int VisibleRowCount() const override;
    QWidget* SiteWidget() const override { return const_cast<TGridSite*>(this); }

    // Geometry, for tests and painters: the height of a data row, the rectangle of a cell in
    // the viewport (empty when out of sight), and the column layout.
    int RowHeight() const;
    int GroupRowHeight() const { return RowHeight(); }
    QRect CellRect(int rowIndex, const TGridColumn* column) const;
    QRect RowRect(int rowIndex) const;
    int ColumnWidth(const TGridColumn* column) const;
    int HeaderHeight() const;
    int FooterHeight() const;
    bool FilterBoxVisible() const;
    // The text of a group row ("Cliente: Ana (3)"), without the summaries drawn under columns.
    QString GroupRowText(TGridTableView* view, TGridDataController* dc, int rowIndex, bool alinhadas) const;

    // Best fit: the widest of the caption and of the texts of the rows in sight and the first
    // thousand rows.
    void ApplyBestFit(TGridColumn* column);
    void ApplyBestFitAll();

    // Master-detail: expand or collapse the details of a master data row.
    bool DetailExpanded(int rowIndex) const;
    void SetDetailExpanded(int rowIndex, bool expanded);
    // The controller showing the details of a master record (null when collapsed).
    TGridDataController* DetailDataController(int masterRecord) const;

    // Editing of the focused cell.
    bool ShowEditor(const QString& typed = QString());
    bool Editing() const;
    QWidget* Editor() const;
    // Writes the editor's value to the field (posting when asked); false when it was refused.
    bool PostEditValue(bool post);
    void HideEditor(bool commit);

    // The menus, for tests: the header's and the quick customization's.
    QMenu* CriarMenuCabecalho(TGridColumn* column);
    QMenu* CriarMenuColunas();
    void AbrirFiltroColuna(TGridColumn* column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TGridCellEditing;
    friend class TGridPainter;
    struct TColunaLayout
    {
        TGridColumn* coluna;
        int x;     // in the content (before scrolling)
        int largura;
    };
    struct TLayout
    {
        TGridTableView* view = nullptr;
        TGridDataController* dc = nullptr;
        std::vector<TColunaLayout> colunas;
        int esquerda = 0;  // where the cells start (indicator, group indent, expand buttons)
        int niveis = 0;    // grouping levels
        bool mestre = false;
        int largura = 0;   // content width
    };
    struct TDetalhe
    {
        TGridLevel* nivel = nullptr;
        std::unique_ptr<TGridDataController> dc;
    };
    enum TArea {
        haNada, haGroupBox, haGrupoChip, haBanda, haCabecalho, haBordaCabecalho, haFiltroCabecalho, haColunasRapidas,
        haLinha, haExpandir, haCelula, haRodape, haFiltroBox, haFiltroAtivo, haFiltroLimpar, haDetalheCabecalho
    };
    struct THit
    {
        TArea area = haNada;
        int linha = -1;
        TGridColumn* coluna = nullptr;
        TGridDataController* dc = nullptr; // the master's or a detail's
        int grupoChip = -1;
        QRect rect;
    };

    void conectarView();
    void aoMudar(unsigned what);
    void atualizarGeometria();
    void atualizarScroll();
    void alinharFaixas();
    TLayout calcularLayout(TGridTableView* view, TGridDataController* dc, int largura, bool mestre) const;
    const TLayout& layoutMestre() const;
    int alturaLinhaDados(const TLayout& l) const;
    int alturaDetalhe(int masterRecord) const;
    int alturaLinha(const TLayout& l, const TGridRowInfo& r) const;
    int alturaBandas() const;
    int alturaGroupBox() const;
    int alturaFiltroBox() const;
    int deslocamentoX() const;

    // Hit tests.
    THit hitViewport(const QPoint& pos) const;
    THit hitTopo(const QPoint& pos) const;
    THit hitBase(const QPoint& pos) const;
    // The rows in sight, top to bottom, with their y and height in the viewport.
    struct TLinhaVisivel
    {
        TGridRowInfo row;
        int y, altura;
    };
    std::vector<TLinhaVisivel> linhasVisiveis() const;

    // Input.
    void focarCelula(TGridDataController* dc, int linha, TGridColumn* coluna, Qt::KeyboardModifiers mods, bool mouse);
    void moverFoco(int delta, Qt::KeyboardModifiers mods);
    void moverColunaFoco(int delta);
    void clicarCabecalho(TGridColumn* coluna, Qt::KeyboardModifiers mods);
    void alternarExpansao(TGridDataController* dc, int linha);
    void mostrarDica(QHelpEvent* e, const THit& hit);
    bool tratarTeclaBusca(QKeyEvent* e);
    bool colunaEditavel(TGridColumn* c) const;
    void clicarValor(TGridDataController* dc, int linha, TGridColumn* c);
    void detalhesInvalidos();
    void sincronizarDetalhes();

    TGrid* m_grid;
    QPointer<TGridTableView> m_view;
    QWidget* m_topo;  // group-by box, bands, column headers
    QWidget* m_base;  // footer and filter box
    bool m_redraw = true;
    mutable TLayout m_layout;
    mutable bool m_layoutValido = false;
    std::map<int, TDetalhe> m_detalhes; // by master record
    TGridDataController* m_dcFocado = nullptr; // a detail's; null: the master's
    std::unique_ptr<TGridCellEditing> m_edicao;
    std::unique_ptr<TGridPainter> m_pintor;

    // Mouse state.
    enum TArrasto { arNenhum, arRedimensionar, arMover, arSelecionar };
    TArrasto m_arrasto = arNenhum;
    QPointer<TGridColumn> m_colunaArrasto;
    int m_inicioArrasto = 0;
    int m_larguraInicial = 0;
    int m_ancora = -1; // row where a Shift selection starts
    QPointer<TGridColumn> m_ancoraColuna;
    QPointer<TGridColumn> m_colunaSobMouse;
};
