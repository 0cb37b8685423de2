#pragma once

#include "forms/GridFilterCriterion.h"

#include <QObject>
#include <functional>
#include <vector>

// The own filter of a view, over the records its dataset holds: conditions on columns. The
// conditions of one column are joined by OR ("Ana" or "Bia"), the columns by AND. While
// inactive the conditions are kept but filter nothing; the filter box switches them.
class TGridFilter : public QObject
{
    Q_OBJECT

public:
    explicit TGridFilter(QObject* parent = nullptr);

    bool Active() const { return m_active; }
    void SetActive(bool v);
    bool IsEmpty() const { return m_items.empty(); }
    // Active with at least one condition, or with a record filter of the form.
    bool Filtrando() const { return (m_active && !m_items.empty()) || bool(OnFilterRecord); }

    const std::vector<TGridFilterCriterion>& Items() const { return m_items; }
    void AddItem(const TGridFilterCriterion& c);
    void AddItem(TGridColumn* Item, TGridFilterOperator Operator, const QVariant& Value,
                 const QString& DisplayValue = QString());
    // Replaces the conditions of a column (none: the column no longer filters).
    void SetItems(TGridColumn* Item, const std::vector<TGridFilterCriterion>& conditions);
    void RemoveItems(TGridColumn* Item);
    std::vector<TGridFilterCriterion> ItemsOf(const TGridColumn* Item) const;
    void Clear();

    // "[Nome] = 'Ana' e ([Valor] > 10 ou [Valor] é vazio)", the text of the filter box.
    QString FilterText() const;
    static QString TextoCondicao(const TGridFilterCriterion& c);

    // A record filter of the form beside the conditions (false drops the record).
    std::function<bool(int ARecordIndex)> OnFilterRecord;
    // Call after setting or clearing OnFilterRecord.
    void Changed() { emit changed(); }

    void BeginUpdate() { ++m_lock; }
    void EndUpdate();

signals:
    void changed();

private:
    void notificar();
    bool m_active = true;
    int m_lock = 0;
    bool m_pendente = false;
    std::vector<TGridFilterCriterion> m_items;
};
