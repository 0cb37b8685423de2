/*
 * Appends and erases owned entries; Add's pointer stays valid while the list grows.
 */
#include "forms/RecordInfos.h"

TRecordInfo* TRecordInfos::Add(const QVariant& keyValues, int level)
{
    m_items.push_back(std::make_unique<TRecordInfo>(keyValues, level));
    return m_items.back().get();
}

void TRecordInfos::Delete(int index) { m_items.erase(m_items.begin() + index); }
