#pragma once

#include "forms/EditItem.h"
#include "forms/GridStyle.h"
#include "forms/GridTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TField;
class TGridTableView;

// A column of a table view, bound to a field by name. Its index is its place in the view's
// column list (the visible order of a table view); hidden columns keep theirs.
class TGridColumn : public QObject
{
    Q_OBJECT

public:
    explicit TGridColumn(TGridTableView* view);
    ~TGridColumn() override;

    TGridTableView* GridView() const { return m_view; }
    int Index() const;
    void SetIndex(int index);

    // Data binding: the field of the view's dataset with this name (none when absent).
    const QString& FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v);
    TField* Field() const;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v);
    int Width() const { return m_width; }
    void SetWidth(int v);
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool VisibleForCustomization() const { return m_visibleForCustomization; }
    void SetVisibleForCustomization(bool v) { m_visibleForCustomization = v; }
    bool Filterable() const { return m_filterable; }
    void SetFilterable(bool v) { m_filterable = v; }
    bool Sortable() const { return m_sortable; }
    void SetSortable(bool v) { m_sortable = v; }
    bool Groupable() const { return m_groupable; }
    void SetGroupable(bool v) { m_groupable = v; }
    bool Moveable() const { return m_moveable; }
    void SetMoveable(bool v) { m_moveable = v; }
    // False: the user cannot hide the column (its entry in the columns menu stays checked).
    bool Hideable() const { return m_hideable; }
    void SetHideable(bool v) { m_hideable = v; }
    // Captions of the "(Blanks)" and "(NonBlanks)" entries of the column's filter list; a form
    // may give them its own words ("Sistema" for an empty "registered by").
    QString BlanksCaption() const { return m_blanksCaption; }
    void SetBlanksCaption(const QString& v) { m_blanksCaption = v; }
    QString NonBlanksCaption() const { return m_nonBlanksCaption; }
    void SetNonBlanksCaption(const QString& v) { m_nonBlanksCaption = v; }
    static QString BlanksCaptionPadrao();    // "(Vazios)"
    static QString NonBlanksCaptionPadrao(); // "(Não vazios)"
    QString HeaderHint() const { return m_headerHint; }
    void SetHeaderHint(const QString& v) { m_headerHint = v; }
    // The hint of a data cell of the column under the mouse (an empty text shows none); when
    // set it takes the place of the cut-text hint.
    std::function<void(TGridColumn* Sender, const TGridRowInfo& ARecord, QString& AText)> OnGetCellHint;
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }

    // Sort and grouping. Setting a sort order puts the column last among the sorted ones;
    // soNone takes it out. A grouped column (GroupIndex >= 0) groups in GroupIndex order.
    TGridSortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(TGridSortOrder v);
    int SortIndex() const { return m_sortIndex; }
    void SetSortIndex(int v);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int v);
    // Sorts (and groups) by the text shown instead of the value.
    bool SortByDisplayText() const { return m_sortByDisplayText; }
    void SetSortByDisplayText(bool v);

    // Editing: the editor kind (a repository item; null: a text editor after the field's type),
    // whether the column may be edited at all and when its edit buttons show.
    TEditItem* Properties() const { return m_properties; }
    void SetProperties(TEditItem* item);
    bool Editing() const { return m_editing; }
    void SetEditing(bool v) { m_editing = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    TGridShowEditButtons ShowEditButtons() const { return m_showEditButtons; }
    void SetShowEditButtons(TGridShowEditButtons v) { m_showEditButtons = v; }

    // Horizontal alignment of the cells; unset follows the editor kind and the field's type.
    std::optional<Qt::Alignment> Alignment() const { return m_alignment; }
    void SetAlignment(std::optional<Qt::Alignment> v) { m_alignment = v; }
    TGridStyle& Style() { return m_style; }
    const TGridStyle& Style() const { return m_style; }

    // The text of a cell: called after the editor kind formatted the value.
    std::function<void(TGridColumn* Sender, int RecordIndex, QString& AText)> OnGetDisplayText;

signals:
    void changed();

protected:
    void notificar(bool layout);

private:
    friend class TGridTableView;
    TGridTableView* m_view;
    QString m_fieldName;
    QString m_caption;
    int m_width = 80;
    int m_minWidth = 20;
    bool m_visible = true;
    bool m_visibleForCustomization = true;
    bool m_filterable = true;
    bool m_sortable = true;
    bool m_groupable = true;
    bool m_moveable = true;
    bool m_hideable = true;
    QString m_headerHint;
    QString m_blanksCaption = BlanksCaptionPadrao();
    QString m_nonBlanksCaption = NonBlanksCaptionPadrao();
    int m_tag = 0;
    TGridSortOrder m_sortOrder = soNone;
    int m_sortIndex = -1;
    int m_groupIndex = -1;
    bool m_sortByDisplayText = false;
    QPointer<TEditItem> m_properties;
    bool m_editing = true;
    bool m_readOnly = false;
    TGridShowEditButtons m_showEditButtons = isebDefault;
    std::optional<Qt::Alignment> m_alignment;
    TGridStyle m_style;
    mutable TField* m_field = nullptr;
    mutable const void* m_fieldDataSet = nullptr;
    mutable quint64 m_fieldStamp = 0;
};
