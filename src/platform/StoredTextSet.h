#pragma once

#include "platform/RecordStore.h"

#include <QString>
#include <cstdint>
#include <vector>

// A set of texts that a stored text (Latin-1 bytes or UTF-16 alike) is looked up in without a
// QString being built for it: a filter or a count walking thousands of records asks once per
// record. Each text has a stable index, in the order it was first added.
class TStoredTextSet
{
public:
    explicit TStoredTextSet(size_t expected = 0)
    {
        m_texts.reserve(expected);
        size_t n = 16;
        while (n < expected * 2)
            n *= 2;
        m_slots.assign(n, 0);
    }

    qsizetype size() const { return qsizetype(m_texts.size()); }
    const QString& at(qsizetype i) const { return m_texts[size_t(i)]; }

    // The index of t, added when new.
    qsizetype insert(const QString& t)
    {
        const TStoredText v = view(t);
        const uint64_t h = hash(v);
        if (const qsizetype i = find(v, h); i >= 0)
            return i;
        if ((m_texts.size() + 1) * 2 > m_slots.size())
            grow();
        m_texts.push_back(t);
        m_hashes.push_back(h);
        place(m_texts.size() - 1);
        return size() - 1;
    }
    // The index of t, -1 when it is not in the set.
    qsizetype indexOf(const TStoredText& t) const { return find(t, hash(t)); }
    qsizetype indexOf(const QString& t) const { return indexOf(view(t)); }
    bool contains(const TStoredText& t) const { return indexOf(t) >= 0; }

private:
    static TStoredText view(const QString& s)
    {
        TStoredText t;
        t.utf16 = reinterpret_cast<const char16_t*>(s.utf16());
        t.length = s.size();
        return t;
    }
    static char16_t unit(const TStoredText& t, qsizetype i) { return t.latin1 ? char16_t(uchar(t.latin1[i])) : t.utf16[i]; }
    static uint64_t hash(const TStoredText& t)
    {
        uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(t.length);
        if (t.latin1)
            for (qsizetype i = 0; i < t.length; ++i)
                h = (h ^ uchar(t.latin1[i])) * 0x100000001b3ull;
        else
            for (qsizetype i = 0; i < t.length; ++i)
                h = (h ^ t.utf16[i]) * 0x100000001b3ull;
        return h ^ (h >> 29);
    }
    qsizetype find(const TStoredText& t, uint64_t h) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t s = size_t(h) & mask;; s = (s + 1) & mask) {
            const uint32_t e = m_slots[s];
            if (e == 0)
                return -1;
            if (m_hashes[e - 1] == h && same(t, m_texts[e - 1]))
                return qsizetype(e - 1);
        }
    }
    static bool same(const TStoredText& t, const QString& s)
    {
        if (t.length != s.size())
            return false;
        const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
        for (qsizetype i = 0; i < t.length; ++i)
            if (unit(t, i) != u[i])
                return false;
        return true;
    }
    void place(size_t index)
    {
        const size_t mask = m_slots.size() - 1;
        size_t s = size_t(m_hashes[index]) & mask;
        while (m_slots[s] != 0)
            s = (s + 1) & mask;
        m_slots[s] = uint32_t(index + 1);
    }
    void grow()
    {
        m_slots.assign(m_slots.size() * 2, 0);
        for (size_t i = 0; i < m_texts.size(); ++i)
            place(i);
    }

    std::vector<QString> m_texts;
    std::vector<uint64_t> m_hashes;
    std::vector<uint32_t> m_slots; // index + 1 of a text, 0 for a free slot
};
