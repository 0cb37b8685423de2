#pragma once

#include <functional>

class TField;

// One lookup of a client dataset: while Condition holds (or is absent), FieldToUpdate follows the
// LookupResultField of the row whose key is the value of ForeignKeyField.
class TLookupItem
{
public:
    std::function<bool()> Condition;
    TField* FieldToUpdate = nullptr;
    TField* ForeignKeyField = nullptr;
    TField* LookupResultField = nullptr;
};
