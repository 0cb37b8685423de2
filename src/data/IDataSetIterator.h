#pragma once

// A walk over the records of a dataset: the first Next goes to the first record, the first Prev
// to the last; each answers whether a record is current.
class IDataSetIterator
{
public:
    virtual ~IDataSetIterator() = default;
    virtual bool Next() = 0;
    virtual bool Prev() = 0;
};
