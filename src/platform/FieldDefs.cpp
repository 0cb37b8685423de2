/*
 * Keeps column definitions in the order they were added and finds them by a linear scan, in which
 * the first of several equal names wins.
 */
#include "platform/FieldDefs.h"

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, int size, bool required)
{
    // The returned reference points into the vector, so a later Add may move the element away from
    // it.
    m_defs.emplace_back(name, type, size, required);
    return m_defs.back();
}

void TFieldDefs::Add(const TFieldDef& def) { m_defs.push_back(def); }

int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[size_t(i)];
}

TFieldDefs TFieldDefs::fromPacketFields(const std::vector<TPacketField>& fields)
{
    TFieldDefs defs;
    for (const TPacketField& f : fields)
        defs.Add(TFieldDef::fromPacketField(f));
    return defs;
}
