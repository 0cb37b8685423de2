#pragma once

#include "forms/GridTypes.h"
#include "forms/ui/VerticalGridRow.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TClientDataSet;
class TDataSetModel;
class TField;

// What a row-header drawing handler is given: the row, the header's rectangle, the caption
// rectangles of its cells and the colours the grid would use.
struct TVerticalGridRowHeaderInfo
{
    TVerticalGridRow* Row = nullptr;
    QRect HeaderRect;
    std::vector<QRect> CaptionRects; // one per cell (one for editor rows)
    QColor HeaderColor;
    QColor TextColor;
    QFont Font;
};

// A vertical grid: one row per field of the current record of a dataset (or of values of its
// own), with category rows over groups of rows and multi-editor rows holding several fields.
// Rows show top to bottom; in the bands layout they continue in further columns side by side.
// The focused cell has its editor open; what the user types goes to the field at once.
class TVerticalGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum TLayoutStyle { lsSingleRecordView, lsBandsView };
    struct TOptionsView
    {
        bool ShowHeaders = true;
        int RowHeaderWidth = 150;
        TGridLines GridLines = glBoth;
        int RowHeight = 0; // default row height; 0 follows the font
        TLayoutStyle LayoutStyle = lsSingleRecordView;
        // Bands side by side in the bands layout; 0: as many as the height asks for.
        int BandsCount = 0;
    };
    struct TOptionsBehavior
    {
        bool GoToNextCellOnTab = false;
        bool GoToNextCellOnEnter = false;
        bool CellHints = true;
    };

    explicit TVerticalGrid(QWidget* parent = nullptr);
    ~TVerticalGrid() override;

    // --- data ----------------------------------------------------------------------------------------
    TClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet* dataSet);
    QVariant CellValue(const TVerticalGridRow* row, int cell) const;
    QString CellText(const TVerticalGridRow* row, int cell) const;
    TField* CellField(const TVerticalGridRow* row, int cell) const;

    // --- rows ----------------------------------------------------------------------------------------
    TVerticalGridRow* AddCategory(const QString& caption, TVerticalGridRow* parent = nullptr);
    TVerticalGridRow* AddEditorRow(const QString& caption, const QString& fieldName, TEditItem* properties = nullptr,
                                   TVerticalGridRow* parent = nullptr);
    TVerticalGridRow* AddMultiEditorRow(TVerticalGridRow* parent = nullptr);
    int RowCount() const { return int(m_linhas.size()); }
    // All rows, in row order (parents before their children).
    TVerticalGridRow* Rows(int i) const { return m_linhas[size_t(i)]; }
    // Rows shown: visible, with every category above them expanded.
    std::vector<TVerticalGridRow*> VisibleRows() const;
    int VisibleRowCount() const { return int(VisibleRows().size()); }
    bool RowShown(const TVerticalGridRow* row) const;

    // --- focus ---------------------------------------------------------------------------------------
    TVerticalGridRow* FocusedRow() const { return m_focada; }
    void SetFocusedRow(TVerticalGridRow* row);
    int FocusedCellIndex() const { return m_celulaFocada; }
    void SetFocusedCellIndex(int cell);
    // The grid's own Tab: the next (previous) cell of a multi-editor row, else the next row.
    bool FocusNextCell(bool forward);

    // --- layout, for the sizing helpers ---------------------------------------------------------------
    int DefaultRowHeight() const;
    int RowHeightOf(const TVerticalGridRow* row) const;
    // The width of the painter's border (0 without one).
    int BorderSize() const { return frameShape() == QFrame::NoFrame ? 0 : frameWidth(); }
    bool HasBorder() const { return frameShape() != QFrame::NoFrame; }
    int BandCount() const;
    bool HorzScrollBarVisible() const;
    int HorzScrollBarHeight() const;
    QRect RowRect(const TVerticalGridRow* row) const;
    // A cell of width 0 beside wider ones: not drawn, never focused.
    static bool CellHidden(const TVerticalGridRow* row, int cell);

    TOptionsView OptionsView;
    TOptionsBehavior OptionsBehavior;

    // --- slots ---------------------------------------------------------------------------------------
    // Key-down: Key set to 0 consumes the key.
    std::function<void(TVerticalGrid* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(TVerticalGrid* Sender)> OnEnter;
    // Row-header drawing: ADone = true suppresses the grid's own drawing of that header.
    std::function<void(TVerticalGrid* Sender, QPainter& ACanvas, const TVerticalGridRowHeaderInfo& AHeader, bool& ADone)>
        OnDrawRowHeader;

    // Sends a key as the user would press it (the grid's and its editor's keys come here).
    void ProcessarTecla(int key, Qt::KeyboardModifiers mods, bool& consumida);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TVerticalGridRow;
    struct TPosicao
    {
        TVerticalGridRow* row;
        QRect rect; // in the viewport
    };
    void linhaCriada(TVerticalGridRow* row);
    void linhaDestruida(TVerticalGridRow* row);
    void reconstruirOrdem();
    std::vector<TPosicao> posicoes() const;
    std::vector<QRect> retangulosCelulas(const TVerticalGridRow* row, const QRect& valores) const;
    QRect areaValores(const QRect& linha) const;
    void pintarLinha(QPainter& p, const TPosicao& pos);
    void abrirEditor();
    void fecharEditor(bool gravar);
    bool gravarEditor();
    void atualizar();
    TEditItem* itemDaCelula(const TVerticalGridRow* row, int cell) const;
    bool celulaEditavel(const TVerticalGridRow* row, int cell) const;

    TClientDataSet* m_dataSet = nullptr;
    std::unique_ptr<TDataSetModel> m_model;
    std::vector<TVerticalGridRow*> m_raizes;
    std::vector<TVerticalGridRow*> m_linhas; // row order
    QPointer<TVerticalGridRow> m_focada;
    int m_celulaFocada = 0;
    QPointer<QWidget> m_editor;
    TVerticalGridRow* m_linhaEditor = nullptr;
    int m_celulaEditor = -1;
    bool m_gravando = false;
    bool m_focoInterno = false;
};
