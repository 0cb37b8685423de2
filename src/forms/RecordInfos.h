#pragma once

#include "forms/RecordInfo.h"

#include <memory>
#include <vector>

// The infos of a grid state keeper; it owns them: an info deleted from the list is freed.
class TRecordInfos
{
public:
    int Count() const { return int(m_items.size()); }
    TRecordInfo* Items(int index) const { return m_items[size_t(index)].get(); }
    TRecordInfo* Add(const QVariant& keyValues, int level);
    void Delete(int index);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TRecordInfo>> m_items;
};
