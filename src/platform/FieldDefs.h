/*
 * Wraps a vector and hands out references, pointers and iterators into its storage, which stop
 * being valid once a definition is added or the list is cleared.
 */
#pragma once

#include "platform/FieldDef.h"

#include <vector>

// The column definitions of a dataset, in order; names compare without regard to case.
class TFieldDefs
{
public:
    TFieldDef& Add(const QString& name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDef& def);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    bool isEmpty() const { return m_defs.empty(); }
    // Neither overload checks the range: i must lie between 0 and Count() - 1.
    TFieldDef& operator[](int i) { return m_defs[size_t(i)]; }
    const TFieldDef& operator[](int i) const { return m_defs[size_t(i)]; }
    int IndexOf(const QString& name) const;
    const TFieldDef* Find(const QString& name) const;

    static TFieldDefs fromPacketFields(const std::vector<TPacketField>& fields);

    auto begin() const { return m_defs.begin(); }
    auto end() const { return m_defs.end(); }

private:
    std::vector<TFieldDef> m_defs;
};
