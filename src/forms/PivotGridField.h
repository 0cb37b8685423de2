#pragma once

#include "forms/EditItem.h"
#include "forms/GridTypes.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TClientDataSet;

// Where a field of a pivot grid sits: its values head the rows or the columns, are summed in the
// cells (data), or only filter the records (filter).
enum TPivotGridFieldArea : int { faColumn = 0, faRow, faFilter, faData };

// How a field's values are grouped into header values.
enum TPivotGridGroupInterval : int {
    giDefault = 0, // the value itself
    giDate,        // a date-time by its date
    giDateMonth,   // by month of the year (1-12; the year is another field's)
    giDateQuarter, // by quarter (1-4)
    giDateYear,    // by year
};

// What a data field's cells hold.
enum TPivotGridSummaryType : int { stSum = 0, stCount, stAverage, stMin, stMax, stCustom };

// The records of a cell, for a custom summary (a percentage of two sums, say): the handler sets
// Value (null: the cell shows nothing).
struct TPivotGridCustomSummary
{
    TClientDataSet* DataSet = nullptr;
    std::vector<int> Records; // dataset rows of the cell
    QVariant Value;
    // The sum of a field over the cell's records: Currency for money, a qint64 for integers,
    // a double otherwise; null when no record has a value.
    QVariant Sum(const QString& fieldName) const;
};

// A field of a pivot grid: a dataset field placed in an area, with its caption, header width,
// grouping, order of header values, summary and a filter of header values left out.
class TPivotGridField : public QObject
{
    Q_OBJECT

public:
    explicit TPivotGridField(QObject* owner = nullptr);
    ~TPivotGridField() override;

    TPivotGridFieldArea Area() const { return m_area; }
    void SetArea(TPivotGridFieldArea v);
    // Position among the visible fields of the area (they are numbered again on every change).
    int AreaIndex() const { return m_areaIndex; }
    void SetAreaIndex(int v);
    // Areas the user may put the field in (all by default).
    bool AreaAllowed(TPivotGridFieldArea area) const { return m_areasPermitidas & (1u << area); }
    void SetAllowedAreas(std::initializer_list<TPivotGridFieldArea> areas);

    QString Caption() const { return m_caption.isEmpty() ? m_fieldName : m_caption; }
    void SetCaption(const QString& v);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString& v);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    // Not offered to the user to show (the customization list leaves it out).
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool v) { m_hidden = v; }
    int Width() const { return m_width; }
    void SetWidth(int v);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment v) { m_alignment = v; }
    TGridSortOrder SortOrder() const { return m_sortOrder; }
    void SetSortOrder(TGridSortOrder v);
    TPivotGridGroupInterval GroupInterval() const { return m_groupInterval; }
    void SetGroupInterval(TPivotGridGroupInterval v);
    TPivotGridSummaryType SummaryType() const { return m_summaryType; }
    void SetSummaryType(TPivotGridSummaryType v);
    // Format of a data field's cells ("R$ ,0.00", "0.00%;-0.00%"); empty: the editor kind's text,
    // else the program's default text.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& v);
    TEditItem* Properties() const { return m_properties; }
    void SetProperties(TEditItem* v);

    // The filter: header values (as Chave texts) whose records are left out.
    const QSet<QString>& FilterExcluded() const { return m_excluidos; }
    bool FilterActive() const { return !m_excluidos.isEmpty(); }
    void FilterExclude(const QVariant& groupValue, bool exclude = true);
    void FilterClear();
    bool FilterPasses(const QVariant& groupValue) const;
    // A text that tells group values apart exactly (money by its 1/10 000, dates in ISO form).
    static QString Chave(const QVariant& v);

    // The header value of a record's value after the grouping, and its text (the handler may
    // change it: "Despesas" for "D").
    QVariant GroupValue(const QVariant& value) const;
    QString GroupValueDisplayText(const QVariant& groupValue) const;
    // A data value or total as the cells show it.
    QString ValueDisplayText(const QVariant& value) const;

    std::function<void(TPivotGridField* Sender, const QVariant& AValue, QString& AText)> OnGetGroupValueDisplayText;
    std::function<void(TPivotGridField* Sender, TPivotGridCustomSummary& ASummary)> OnCalculateCustomSummary;

signals:
    // structure: the area, position, visibility, grouping or filter changed (the grid computes
    // again); otherwise only the look.
    void changed(bool structure);

private:
    TPivotGridFieldArea m_area = faFilter;
    int m_areaIndex = -1;
    unsigned m_areasPermitidas = 0xF;
    QString m_caption, m_fieldName, m_displayFormat;
    bool m_visible = true;
    bool m_hidden = false;
    int m_width = 100;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TGridSortOrder m_sortOrder = soAscending;
    TPivotGridGroupInterval m_groupInterval = giDefault;
    TPivotGridSummaryType m_summaryType = stSum;
    QPointer<TEditItem> m_properties;
    QSet<QString> m_excluidos;
};
