/*
 * Appends fields to a view's columns in call order and assigns summary kinds, keeping at most one
 * summary for each field, with fields told apart by pointer.
 */
#include "data/QueryDataSetView.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TQueryDataSetView::Add(TField* Field)
{
    Q_ASSERT(Field);
    FFields.push_back(Field);
}

void TQueryDataSetView::AddSummaries(const std::vector<TField*>& Fields, TSummaryKind Kind)
{
    for (TField* f : Fields) {
        Q_ASSERT(f);
        if (FSummaryItems.contains(f))
            throw EQueryDataSetError(u"O campo %1 já tem um resumo na visão."_s.arg(f->FieldName()));
        FSummaryItems.insert(f, Kind);
    }
}
