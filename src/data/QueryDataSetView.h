#pragma once

#include <QHash>
#include <vector>

class TField;

enum TSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

// A named arrangement of a dataset's fields for grids: the columns in display order and the
// footer summaries of some of them. The fields belong to the dataset.
class TQueryDataSetView
{
public:
    TQueryDataSetView() = default;
    TQueryDataSetView(const TQueryDataSetView&) = delete;
    TQueryDataSetView& operator=(const TQueryDataSetView&) = delete;

    const std::vector<TField*>& Fields() const { return FFields; }
    const QHash<TField*, TSummaryKind>& SummaryItems() const { return FSummaryItems; }

    void Add(TField* Field);
    // Raises EQueryDataSetError on a field that already has a summary; the ones before it stay.
    void AddSummaries(const std::vector<TField*>& Fields, TSummaryKind Kind);

private:
    std::vector<TField*> FFields;
    QHash<TField*, TSummaryKind> FSummaryItems;
};
