#pragma once

#include <QVariant>

// A row of a grid remembered by its record: the key values the data controller gives it and its
// level in the row tree (0 for top-level rows).
class TRecordInfo
{
public:
    TRecordInfo() = default;
    TRecordInfo(const QVariant& keyValues, int level) : KeyValues(keyValues), ALevel(level) {}

    QVariant KeyValues;
    int ALevel = 0;
};
