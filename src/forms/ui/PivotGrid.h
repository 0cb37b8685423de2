#pragma once

#include "forms/PivotGridData.h"
#include "forms/PivotGridField.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QMenu;
class TClientDataSet;
class TDataSetModel;

// A pivot grid over a dataset: the fields of the row area head the rows (a tree, each group row
// holding its total), those of the column area the columns (with group totals and the grand
// total), the data fields are summed in the cells, and the filter fields only choose records.
// The field headers of the four areas show while the advanced view is on; dragging one moves it
// to another area or position, a right click moves, hides or filters it. The figures are computed again when
// the dataset or a field changes.
class TPivotGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct TOptionsView
    {
        // The field headers of each area (the advanced view shows them all).
        bool ColumnFields = true;
        bool DataFields = true;
        bool FilterFields = true;
        bool FilterSeparator = true;
        bool RowFields = true;
        // Row totals in the group rows, as a tree (false: a total row after each group).
        bool RowTotalsTree = true;
        bool TotalsForSingleValues = true;
        bool ColumnGrandTotals = true;
        bool RowGrandTotals = true;
        bool ColumnTotals = true;
    };

    // What lies under a point.
    enum THitArea { haNada, haCampo, haAreaCampos, haCabecalhoLinha, haCabecalhoColuna, haCelula, haBotaoExpandir };
    struct THitInfo
    {
        THitArea Area = haNada;
        TPivotGridField* Campo = nullptr;      // a field header
        TPivotGridFieldArea AreaCampos = faFilter; // the area of a field header (or of the empty area)
        int Linha = -1;   // index into Data().Linhas()
        int Coluna = -1;  // index of the data column (column item × data field)
        TPivotGridData::TEixo Eixo = TPivotGridData::eLinhas; // of an expand button or header
    };

    explicit TPivotGrid(QWidget* parent = nullptr);
    ~TPivotGrid() override;

    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet);

    TPivotGridField* CreateField();
    // A field named, bound to a dataset field, captioned and placed in an area.
    TPivotGridField* CreateField(const QString& objectName, const QString& fieldName, const QString& caption,
                                 TPivotGridFieldArea area = faFilter);
    int FieldCount() const { return int(m_campos.size()); }
    TPivotGridField* Fields(int i) const { return m_campos[size_t(i)]; }
    TPivotGridField* FieldByName(const QString& objectName) const;
    // The visible fields of an area in their order.
    std::vector<TPivotGridField*> FieldsOfArea(TPivotGridFieldArea area) const;

    TOptionsView OptionsView;
    // The advanced view: every field-header area shown or hidden together.
    bool AreasVisiveis() const;
    void SetAreasVisiveis(bool visiveis);

    // Changes between BeginUpdate and EndUpdate compute and paint once, at the end.
    void BeginUpdate();
    void EndUpdate();
    // Computes again now (after a change of OptionsView, say).
    void LayoutChanged();
    // The figures, computed when something changed since.
    const TPivotGridData& Data() const;
    TPivotGridData& Data();

    // The data columns: one per column item and data field.
    int DataColumnCount() const;
    // The column item and the data field of a data column.
    std::pair<int, int> ColunaDados(int coluna) const;
    QVariant CellValue(int linha, int coluna) const;
    QString CellText(int linha, int coluna) const;

    void FullExpand();
    void FullCollapse();

    // The cell the user is on (-1 when none) and its drill-down: a dataset with the records it sums.
    int FocusedRow() const { return m_linhaFocada; }
    int FocusedColumn() const { return m_colunaFocada; }
    void SetFocusedCell(int linha, int coluna);
    std::unique_ptr<TClientDataSet> CreateDrillDownDataSource(int linha, int coluna) const;
    std::unique_ptr<TClientDataSet> CreateDrillDownDataSource() const
    {
        return CreateDrillDownDataSource(m_linhaFocada, m_colunaFocada);
    }

    // The column headers: each a text over data columns [Primeira, Ultima] and header levels
    // [Nivel, NivelFim] (the last level holds the data fields' captions when there are several).
    struct TCabecalhoColuna
    {
        int Nivel = 0, NivelFim = 0;
        int Primeira = 0, Ultima = 0;
        QString Texto;
        bool Total = false;
    };
    std::vector<TCabecalhoColuna> ColumnHeaders() const;
    int ColumnHeaderLevels() const { return niveisCabecalho(); }

    THitInfo HitTest(const QPoint& pos) const;
    // The menu of a field header (areas, hide, filter values), for the right click and for tests.
    QMenu* CriarMenuCampo(TPivotGridField* campo);
    // Puts a field at a position of an area (as dragging its header there does); false when the
    // field may not go to that area.
    bool MoverCampo(TPivotGridField* campo, TPivotGridFieldArea area, int posicao);

    // Geometry, for painting and tests.
    int RowHeight() const;
    int RowHeaderWidth() const;
    int DataColumnWidth(int coluna) const;
    int HeaderHeight() const;

    std::function<void(TPivotGrid* Sender)> OnDblClick;
    // After every computation.
    std::function<void(TPivotGrid* Sender)> OnLayoutChanged;

signals:
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct TChip
    {
        TPivotGridField* campo;
        QRect rect;
    };
    struct TFaixaCampos
    {
        TPivotGridFieldArea area;
        QRect rect;
        std::vector<TChip> chips;
    };
    struct TCelulaCabecalho
    {
        QRect rect; // in content coordinates of the data columns (x from 0)
        QString texto;
        int item = -1; // column item
        bool botao = false, expandido = true, total = false;
    };
    void marcarSujo();
    void expandirTodos(bool expandido);
    void medirColunas();
    void garantirCalculo() const;
    void numerarAreas();
    void atualizarGeometria();
    std::vector<TFaixaCampos> faixas() const;
    std::vector<TCelulaCabecalho> cabecalhosColunas() const;
    int alturaFaixaFiltro() const;
    int alturaFaixa() const;
    int niveisCabecalho() const;
    int xColuna(int coluna) const; // in content coordinates
    int larguraConteudo() const;
    int topoLinhas() const;
    void pintarChip(QPainter& p, const TChip& chip) const;
    QString textoLinha(int linha) const;
    std::optional<std::tuple<int, int, int>> nosCelula(int linha, int coluna) const;
    // Where a dragged field header would land: the area and the position in it.
    std::optional<std::pair<TPivotGridFieldArea, int>> destinoArrasto(const QPoint& pos) const;

    TClientDataSet* m_dataSet = nullptr;
    std::unique_ptr<TDataSetModel> m_model;
    std::vector<TPivotGridField*> m_campos;
    mutable TPivotGridData m_data;
    mutable bool m_sujo = true;
    int m_atualizando = 0;
    bool m_numerando = false;
    bool m_agendado = false;
    int m_linhaFocada = -1;
    int m_colunaFocada = -1;
    // A field header being dragged to another area or position.
    QPointer<TPivotGridField> m_campoArrastado;
    QPoint m_inicioArrasto;
    bool m_arrastando = false;
    QPoint m_posicaoArrasto;
    std::vector<int> m_larguras; // of the data columns
    quint64 m_versaoLarguras = ~quint64(0);
    quint64 m_versaoGeometria = ~quint64(0);
};
