/*
 * Builds a summary item that watches its column without owning it.
 */
#include "forms/GridSummaryItem.h"

#include "forms/GridColumn.h"

TGridSummaryItem::TGridSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format)
    : m_column(column), m_kind(kind), m_format(format)
{
}
