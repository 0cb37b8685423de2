#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

class TEditItem;
class TVerticalGrid;

enum TVerticalGridRowKind : int {
    vrCategoria = 0, // a caption over the rows under it, expands and collapses them
    vrEditor,        // one caption and one value
    vrMultiEditor,   // several values side by side, each with a caption
};

// A row of a vertical grid. Editor rows show one field of the grid's record (or a value of
// their own when they name no field); multi-editor rows several. Rows may have child rows.
class TVerticalGridRow : public QObject
{
    Q_OBJECT

public:
    struct TCelula
    {
        QString Caption;
        QString FieldName;
        QPointer<TEditItem> Properties; // null: the editor after the field's type
        int Width = 1;                  // share of the row's width among its cells
        QVariant Value;                 // the value of a cell without field
        bool ReadOnly = false;
    };

    TVerticalGridRow(TVerticalGrid* grid, TVerticalGridRowKind kind, TVerticalGridRow* parentRow);
    ~TVerticalGridRow() override;

    TVerticalGrid* Grid() const { return m_grid; }
    TVerticalGridRowKind Kind() const { return m_kind; }
    bool IsCategory() const { return m_kind == vrCategoria; }
    bool IsMultiEditor() const { return m_kind == vrMultiEditor; }
    TVerticalGridRow* ParentRow() const { return m_parent; }
    int Level() const;

    // Category and editor caption (a multi-editor row has its cells' captions).
    QString Caption() const;
    void SetCaption(const QString& v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    // Options.Focusing: whether the row can take the focus.
    bool Focusing() const { return m_focusing; }
    void SetFocusing(bool v) { m_focusing = v; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool v);
    // Height in pixels; -1 follows the grid's default row height.
    int Height() const { return m_height; }
    void SetHeight(int v);

    int CellCount() const { return int(m_cells.size()); }
    TCelula& Cells(int i) { return m_cells[size_t(i)]; }
    const TCelula& Cells(int i) const { return m_cells[size_t(i)]; }
    TCelula& AddCell(const QString& caption, const QString& fieldName, TEditItem* properties = nullptr);

    int ChildCount() const { return int(m_children.size()); }
    TVerticalGridRow* Children(int i) const { return m_children[size_t(i)]; }
    bool HasChildren() const { return !m_children.empty(); }
    // Moves the row to that place among its siblings (clamped), as if it had been made there.
    void SetIndex(int Index);

private:
    friend class TVerticalGrid;
    TVerticalGrid* m_grid;
    TVerticalGridRowKind m_kind;
    TVerticalGridRow* m_parent;
    QString m_caption;
    bool m_visible = true;
    bool m_focusing = true;
    bool m_expanded = true;
    int m_height = -1;
    std::vector<TCelula> m_cells;
    std::vector<TVerticalGridRow*> m_children;
};
