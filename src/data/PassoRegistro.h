#pragma once

#include "platform/DataSet.h"

// A step of a record loop that survives the loop body deleting the current record (or moving it
// out of the view by an edit): the record that took its place is visited next, not skipped, and
// no record is visited twice.
class TPassoRegistro
{
public:
    // Takes the current record as the one the loop stands on.
    void Marcar(const TDataSet& dataSet);
    // To the following record; false at the end.
    bool Proximo(TDataSet& dataSet);
    // To the preceding record; false at the beginning.
    bool Anterior(TDataSet& dataSet);

private:
    bool saiu(const TDataSet& dataSet) const { return !dataSet.BookmarkValid(m_bookmark); }

    TBookmark m_bookmark;
    int m_recNo = 0;
};
