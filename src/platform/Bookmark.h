#pragma once

#include <cstdint>

// A position in a dataset: the id of a record in its shared store. It stays valid while the
// record exists, whatever moves around it.
class TBookmark
{
public:
    TBookmark() = default;
    TBookmark(const void* store, uint32_t record) : m_store(store), m_record(record) {}
    bool isNull() const { return m_store == nullptr; }
    const void* store() const { return m_store; }
    uint32_t record() const { return m_record; }
    bool operator==(const TBookmark&) const = default;

private:
    const void* m_store = nullptr;
    uint32_t m_record = 0;
};
