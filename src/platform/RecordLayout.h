#pragma once

#include "platform/FieldType.h"

#include <cstdint>
#include <cstring>
#include <vector>

// How a value of a field is kept in a record buffer: a fixed slot per field after a null bitmap.
// Texts and blobs keep only a reference in their slot; the bytes live in the store's pools. A
// short Latin-1 text is kept in its slot instead, right-aligned against the slot's tag byte; a
// text field of a small size gets room for its whole length before that reference.
enum class TSlotKind : uint8_t { Bool, Int16, Int32, Int64, Double, Currency, Date, Time, DateTime, String, Blob };

class TRecordLayout
{
public:
    static TSlotKind slotKindOf(TFieldType type);

    void clear();
    // Adds a slot and returns its index; offsets are fixed by finalize(). size is the field's
    // (characters of a text), 0 when unknown.
    int add(TFieldType type, int size = 0);
    void finalize();

    int count() const { return int(m_kinds.size()); }
    uint32_t size() const { return m_size; }
    TSlotKind kind(int i) const { return m_kinds[size_t(i)]; }
    // Where the slot's value (a text's reference) is; a text slot's room lies just before it.
    uint32_t offset(int i) const { return m_offsets[size_t(i)]; }
    uint32_t room(int i) const { return m_rooms[size_t(i)]; }
    // The whole slot, room included: what a copy or a comparison of the slot covers.
    uint32_t slotStart(int i) const { return m_offsets[size_t(i)] - m_rooms[size_t(i)]; }
    uint32_t slotSize(int i) const { return slotBytes(m_kinds[size_t(i)]) + m_rooms[size_t(i)]; }
    // Characters of a text field kept whole in its slot, past the seven any text slot keeps.
    static uint32_t roomFor(TFieldType type, int size);

    static bool isNull(const uint8_t* rec, int i) { return (rec[i >> 3] >> (i & 7) & 1) != 0; }
    static void setNull(uint8_t* rec, int i, bool null)
    {
        if (null)
            rec[i >> 3] = uint8_t(rec[i >> 3] | (1u << (i & 7)));
        else
            rec[i >> 3] = uint8_t(rec[i >> 3] & ~(1u << (i & 7)));
    }
    // A fresh record: every field null.
    void initRecord(uint8_t* rec) const;

    static uint32_t slotBytes(TSlotKind k);
    // Integer-like slots (Boolean, integers, currency raw, dates, times, date-times) as int64.
    static int64_t getInteger(const uint8_t* rec, TSlotKind k, uint32_t offset)
    {
        switch (k) {
        case TSlotKind::Bool: return rec[offset];
        case TSlotKind::Int16: return get<int16_t>(rec, offset);
        case TSlotKind::Int32:
        case TSlotKind::Date:
        case TSlotKind::Time:
        case TSlotKind::Blob: return get<int32_t>(rec, offset);
        default: return get<int64_t>(rec, offset);
        }
    }

    template <typename T> static T get(const uint8_t* rec, uint32_t offset)
    {
        T v;
        std::memcpy(&v, rec + offset, sizeof(T));
        return v;
    }
    template <typename T> static void put(uint8_t* rec, uint32_t offset, T v) { std::memcpy(rec + offset, &v, sizeof(T)); }

private:
    std::vector<TSlotKind> m_kinds;
    std::vector<uint32_t> m_offsets;
    std::vector<uint32_t> m_rooms;
    uint32_t m_size = 0;
};
