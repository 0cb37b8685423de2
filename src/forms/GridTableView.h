#pragma once

#include "forms/GridColumn.h"
#include "forms/GridStyle.h"
#include "forms/GridTypes.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class IGridSite;
class TGridDataController;
class TGridLevel;

// A table view: columns bound to the fields of a dataset, shown as rows (one per record, with
// group rows when grouped), with a header, an optional footer of summaries and a filter box.
// The view holds what the user sees and does (columns, options, styles, focus, selection
// through its data controller); the grid control's site paints it and feeds it the keyboard
// and the mouse. A view needs no window: its logic runs and is tested without one.
class TGridTableView : public QObject
{
    Q_OBJECT

public:
    struct TOptionsData
    {
        bool Editing = true;
        bool Inserting = false;
        bool Deleting = false;
        // Esc on a record being edited without changes cancels it; leaving the row posts it.
        bool CancelOnExit = true;
    };
    struct TOptionsSelection
    {
        bool MultiSelect = false;
        // With MultiSelect, cells can be selected as a column range (Shift+Left/Right, drag).
        bool CellMultiSelect = false;
        bool CellSelect = true;      // a cell has the focus, not only the row
        bool InvertSelect = true;    // selected rows painted with the selection style
        bool HideSelection = false;  // no selection painted while the grid has no focus
    };
    struct TOptionsView
    {
        bool Header = true;
        bool Footer = false;
        bool GroupByBox = false;
        bool Indicator = false;
        // Columns share the site's width (no horizontal scroll bar).
        bool ColumnAutoWidth = false;
        TGridLines GridLines = glBoth;
        // Height of a data row in pixels; 0 follows the font. Rows are all of one height.
        int DataRowHeight = 0;
        TGridFilterBoxVisible FilterBoxVisible = fvNonEmpty;
        TGridShowEditButtons ShowEditButtons = isebNever;
        // Group summaries linked to visible columns are drawn under them in the group row.
        bool GroupSummaryAlignWithColumns = true;
        // "Caption: value" in group rows (false: the value alone).
        bool GroupRowCaption = true;
        bool CellEndEllipsis = true;
        // Grouped columns also show among the row's cells.
        bool ShowGroupedColumns = false;
    };
    struct TOptionsBehavior
    {
        // Typed characters find the first row below whose focused cell starts with them.
        bool IncSearch = false;
        TGridColumn* IncSearchItem = nullptr; // the column searched; null: the focused one
        bool CellHints = false;               // cut texts shown whole under the mouse
        int HintHidePause = 5000;             // milliseconds a hint stays; 0: until the mouse leaves
        bool FocusCellOnTab = false;          // Tab moves between cells instead of leaving
        bool GoToNextCellOnEnter = false;
        bool ImmediateEditor = true;          // a click on the focused cell starts editing
        bool FocusFirstCellOnNewRecord = true;
    };
    struct TOptionsCustomize
    {
        // A button at the header's left offers every column to show or hide.
        bool ColumnsQuickCustomization = false;
        bool ColumnMoving = true;
        bool ColumnSorting = true;
        bool ColumnFiltering = true;
        bool ColumnGrouping = true;
        bool ColumnHorzSizing = true;
    };
    struct TPreview
    {
        bool Visible = false;
        TGridColumn* Column = nullptr; // its text shown under each data row
        int LineCount = 1;
        int LeftIndent = 20;
    };
    struct TStyles
    {
        TGridStyle Content, ContentEven, ContentOdd, Selection, Inactive, Header, BandHeader, Footer, Group,
            Preview, IncSearch, FilterBox;
        // The last word on a cell's style: a non-null AStyle is laid over what the view chose
        // (selection included).
        std::function<void(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem,
                           const TGridStyle*& AStyle)>
            OnGetContentStyle;
    };

    explicit TGridTableView(QObject* owner = nullptr);
    ~TGridTableView() override;

    TGridDataController* DataController() const { return m_dataController.get(); }
    TGridLevel* Level() const { return m_level; }
    IGridSite* Site() const { return m_site; }
    void SetSite(IGridSite* site);
    // The site's window (null while the view is not shown by a grid).
    QWidget* SiteWidget() const;

    // --- columns ----------------------------------------------------------------------------------
    int ColumnCount() const { return int(m_columns.size()); }
    TGridColumn* Columns(int index) const { return m_columns[size_t(index)]; }
    TGridColumn* CreateColumn();
    TGridColumn* GetColumnByFieldName(const QString& fieldName) const;
    TGridColumn* FindItemByName(const QString& name) const;
    // Visible columns in the order they are shown.
    virtual std::vector<TGridColumn*> VisibleColumns() const;
    int VisibleColumnCount() const { return int(VisibleColumns().size()); }
    std::vector<TGridColumn*> SortedColumns() const;
    std::vector<TGridColumn*> GroupedColumns() const;
    // Every column's sort order := soNone (grouped columns keep theirs unless asked).
    void ClearSorting(bool keepGroupedItems = true);
    void ClearGrouping();
    virtual bool IsBanded() const { return false; }

    // --- controller -----------------------------------------------------------------------------
    TGridColumn* FocusedColumn() const { return m_focusedColumn; }
    void SetFocusedColumn(TGridColumn* column);
    int TopRowIndex() const { return m_topRowIndex; }
    void SetTopRowIndex(int row);
    // Makes the focused row visible, moving the top row as little as possible.
    void MakeFocusedRowVisible();
    // Rows of the site (1 without one).
    int VisibleRowCount() const;

    // Selected columns (cell multi-select): a range of visible columns.
    int SelectedColumnCount() const;
    TGridColumn* SelectedColumns(int index) const;
    void SelectColumns(TGridColumn* from, TGridColumn* to);
    void ClearCellSelection();

    QString IncSearchingText() const { return m_incSearchText; }
    // Adds text to the search and moves to the first matching row from the focused one; false
    // when no row matches (the text is not kept then).
    bool IncSearch(const QString& text, bool next = false, bool backwards = false);
    void CancelIncSearching();

    TOptionsData OptionsData;
    TOptionsSelection OptionsSelection;
    TOptionsView OptionsView;
    TOptionsBehavior OptionsBehavior;
    TOptionsCustomize OptionsCustomize;
    TPreview Preview;
    TStyles Styles;

    // --- events and slots -------------------------------------------------------------------------
    std::function<void(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem, bool& AHandled)>
        OnCellDblClick;
    std::function<void(TGridTableView* Sender, const TGridRowInfo& ARecord, TGridColumn* AItem, bool& AHandled)>
        OnCellClick;
    // A column moved, shown or hidden by the user.
    std::function<void(TGridTableView* Sender, TGridColumn* AColumn)> OnColumnPosChanged;
    std::function<void(TGridTableView* Sender, int APrevFocusedRow, int AFocusedRow)> OnFocusedRecordChanged;
    std::function<void(TGridTableView* Sender)> OnSelectionChanged;
    // The edit-key slot: a key pressed inside a cell editor; true consumes it.
    std::function<bool(TGridTableView* Sender, TGridColumn* AItem, QWidget* AEdit, int Key,
                       Qt::KeyboardModifiers Shift)>
        OnEditKeyDown;
    // Whether a cell may be edited now (AAllow starts true).
    std::function<void(TGridTableView* Sender, TGridColumn* AItem, bool& AAllow)> OnEditing;
    // The look-and-feel slot: called when the look of the program (palette, style) changes.
    std::function<void(TGridTableView* Sender)> OnLookAndFeelChanged;
    void LookAndFeelChanged();

    // --- updates ----------------------------------------------------------------------------------
    // Changes between BeginUpdate and EndUpdate reach the site once, at the end.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdateLocked() const { return m_updateLock > 0; }
    // Something of the view changed (columns, options, styles): the site lays out and paints.
    void Changed(unsigned what);

signals:
    void changed(unsigned what);

protected:
    virtual TGridColumn* novaColuna();
    void adicionarColuna(TGridColumn* column);

private:
    friend class TGridColumn;
    friend class TGridLevel;
    void colunaDestruida(TGridColumn* column);
    void colunaAlterada(TGridColumn* column, bool layout);
    void moverColuna(TGridColumn* column, int index);
    // Sort and group indexes 0.. in their order; a column just given an index keeps it.
    void renumerarOrdenacao(TGridColumn* fixo = nullptr);
    void renumerarGrupos(TGridColumn* fixo = nullptr);

    std::unique_ptr<TGridDataController> m_dataController;
    std::vector<TGridColumn*> m_columns;
    TGridLevel* m_level = nullptr;
    IGridSite* m_site = nullptr;
    QPointer<TGridColumn> m_focusedColumn;
    int m_topRowIndex = 0;
    QPointer<TGridColumn> m_selDe, m_selAte; // the selected column range
    QString m_incSearchText;
    int m_updateLock = 0;
    unsigned m_pendente = 0;
};
