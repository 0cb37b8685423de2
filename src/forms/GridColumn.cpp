/*
 * Holds a column's field binding, size, visibility, sorting and grouping, and passes changes on to
 * the view. The setters defined here, except SetIndex, end in notificar, which informs the view
 * before it emits changed(). Its flag is true here for changes that bear on sorting or grouping.
 * Sort and group positions span several columns, so the view renumbers them.
 */
#include "forms/GridColumn.h"

#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "platform/ClientDataSet.h"

using namespace Qt::StringLiterals;

QString TGridColumn::BlanksCaptionPadrao() { return u"(Vazios)"_s; }
QString TGridColumn::NonBlanksCaptionPadrao() { return u"(Não vazios)"_s; }

TGridColumn::TGridColumn(TGridTableView* view) : QObject(view), m_view(view) {}

TGridColumn::~TGridColumn()
{
    if (m_view)
        m_view->colunaDestruida(this);
}

int TGridColumn::Index() const
{
    const auto& colunas = m_view->m_columns;
    const auto it = std::find(colunas.begin(), colunas.end(), this);
    return it == colunas.end() ? -1 : int(it - colunas.begin());
}

void TGridColumn::SetIndex(int index) { m_view->moverColuna(this, index); }

void TGridColumn::notificar(bool layout)
{
    m_view->colunaAlterada(this, layout);
    emit changed();
}

void TGridColumn::SetFieldName(const QString& v)
{
    if (m_fieldName == v)
        return;
    m_fieldName = v;
    // The cached field belongs to the old name, so it is dropped together with its stamp.
    m_field = nullptr;
    m_fieldStamp = 0;
    notificar(m_sortOrder != soNone || m_groupIndex >= 0);
}

TField* TGridColumn::Field() const
{
    TGridDataController* dc = m_view->DataController();
    TClientDataSet* ds = dc->DataSet();
    if (!ds || m_fieldName.isEmpty())
        return nullptr;
    // The lookup is repeated only when the dataset or its structure stamp changes, so a field
    // pointer from a former structure is not returned. A null result is cached too: a missing
    // field is not searched for again until then.
    if (m_fieldDataSet != ds || m_fieldStamp != dc->EstruturaStamp()) {
        m_field = ds->FindField(m_fieldName);
        m_fieldDataSet = ds;
        m_fieldStamp = dc->EstruturaStamp();
    }
    return m_field;
}

void TGridColumn::SetCaption(const QString& v)
{
    m_caption = v;
    notificar(false);
}

void TGridColumn::SetWidth(int v)
{
    // With the default minimum of 20, asking for 5 gives 20.
    m_width = std::max(v, m_minWidth);
    notificar(false);
}

void TGridColumn::SetMinWidth(int v)
{
    m_minWidth = std::max(0, v);
    if (m_width < m_minWidth)
        m_width = m_minWidth;
    notificar(false);
}

void TGridColumn::SetVisible(bool v)
{
    if (m_visible == v)
        return;
    m_visible = v;
    notificar(false);
}

void TGridColumn::SetSortOrder(TGridSortOrder v)
{
    if (m_sortOrder == v)
        return;
    if (v == soNone) {
        m_sortIndex = -1;
    } else if (m_sortOrder == soNone) {
        // A newly sorted column goes last: with two others sorted it gets index 2. Switching
        // between ascending and descending skips this and keeps its place.
        int n = 0;
        for (int i = 0; i < m_view->ColumnCount(); ++i)
            n += m_view->Columns(i) != this && m_view->Columns(i)->SortOrder() != soNone;
        m_sortIndex = n;
    }
    m_sortOrder = v;
    m_view->renumerarOrdenacao();
    notificar(true);
}

void TGridColumn::SetSortIndex(int v)
{
    if (m_sortOrder == soNone)
        return;
    m_sortIndex = v;
    m_view->renumerarOrdenacao(this);
    notificar(true);
}

void TGridColumn::SetGroupIndex(int v)
{
    if (m_groupIndex == v)
        return;
    m_groupIndex = v;
    // Grouping needs a sort order, so an unsorted column becomes ascending, and that call sends a
    // notification of its own before the one below. Ungrouping leaves the sort order as it is.
    if (v >= 0 && m_sortOrder == soNone)
        SetSortOrder(soAscending);
    m_view->renumerarGrupos(this);
    notificar(true);
}

void TGridColumn::SetSortByDisplayText(bool v)
{
    if (m_sortByDisplayText == v)
        return;
    m_sortByDisplayText = v;
    notificar(m_sortOrder != soNone || m_groupIndex >= 0);
}

void TGridColumn::SetProperties(TEditItem* item)
{
    m_properties = item;
    // The editor kind can change the text shown, which matters to the order only when the column
    // sorts or groups by that text.
    notificar(m_sortByDisplayText && (m_sortOrder != soNone || m_groupIndex >= 0));
}
