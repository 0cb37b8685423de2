#pragma once

#include "forms/GridColumn.h" // the column is held through a QPointer
#include "forms/GridStyle.h"
#include "forms/GridTypes.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

// One summary of a view: the kind over the values of a column, shown under that column (in the
// footer, or in the group rows for a group summary). A group summary without column counts the
// records and shows in the group row's text. Format: a display format ("0", "R$ ,0.00").
class TGridSummaryItem
{
public:
    TGridSummaryItem(TGridColumn* column, TGridSummaryKind kind, const QString& format);

    TGridColumn* Column() const { return m_column; }
    void SetColumn(TGridColumn* v) { m_column = v; }
    TGridSummaryKind Kind() const { return m_kind; }
    void SetKind(TGridSummaryKind v) { m_kind = v; }
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& v) { m_format = v; }

    // The text of the value: called after the format was applied.
    std::function<void(TGridSummaryItem* Sender, const QVariant& AValue, QString& AText)> OnGetText;
    // The value a record adds to the summary (a sign turned, say); the column's value without it.
    std::function<void(int ARecordIndex, QVariant& AValue)> OnGetRecordValue;
    // A footer cell's style for the value; the footer's own when it leaves AStyle null.
    std::function<void(const QVariant& AValue, const TGridStyle*& AStyle)> OnGetFooterStyle;

private:
    QPointer<TGridColumn> m_column;
    TGridSummaryKind m_kind;
    QString m_format;
};
