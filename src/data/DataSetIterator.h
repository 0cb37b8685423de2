#pragma once

#include "data/IDataSetIterator.h"
#include "data/PassoRegistro.h"
#include "data/PosicaoDataSet.h"

#include <memory>

// Takes the position and disables the controls while it lives; when the last reference goes,
// the dataset returns to that position (when still valid) and its controls are enabled again.
class TDataSetIterator : public IDataSetIterator
{
public:
    explicit TDataSetIterator(TDataSet& dataSet);
    ~TDataSetIterator() override;

    bool Next() override;
    bool Prev() override;

private:
    bool primeiro(bool doFim);

    TDataSet& FDataSet;
    TPosicaoDataSet FBookmark;
    bool FFunctionCalled = false;
    TPassoRegistro FPasso;
};

// while (it->Next()) { ... } walks every record; the position comes back with the iterator.
std::shared_ptr<IDataSetIterator> IterateDataSet(TDataSet& dataSet);
