/*
 * Maps field types to slot kinds and lays the slots one after another behind the null bitmap.
 * Slots are collected with add() first; finalize() then fixes offsets and total size, which
 * initRecord() relies on. No padding is inserted, so a value may lie unaligned and has to be
 * copied in and out bytewise.
 */
#include "platform/RecordLayout.h"

uint32_t TRecordLayout::slotBytes(TSlotKind k)
{
    switch (k) {
    case TSlotKind::Bool: return 1;
    case TSlotKind::Int16: return 2;
    case TSlotKind::Int32:
    case TSlotKind::Date:
    case TSlotKind::Time:
    case TSlotKind::Blob: return 4;
    default: return 8;
    }
}

TSlotKind TRecordLayout::slotKindOf(TFieldType t)
{
    using F = TFieldType;
    switch (t) {
    case F::ftBoolean: return TSlotKind::Bool;
    case F::ftSmallint:
    case F::ftShortint:
    case F::ftByte: return TSlotKind::Int16;
    case F::ftInteger:
    case F::ftWord:
    case F::ftAutoInc: return TSlotKind::Int32;
    case F::ftLargeint:
    case F::ftLongWord: return TSlotKind::Int64;
    case F::ftFloat:
    case F::ftSingle:
    case F::ftExtended: return TSlotKind::Double;
    case F::ftCurrency:
    case F::ftBCD: return TSlotKind::Currency;
    case F::ftDate: return TSlotKind::Date;
    case F::ftTime: return TSlotKind::Time;
    case F::ftDateTime:
    case F::ftTimeStamp: return TSlotKind::DateTime;
    case F::ftBlob:
    case F::ftGraphic:
    case F::ftTypedBinary:
    case F::ftBytes:
    case F::ftVarBytes: return TSlotKind::Blob;
    default: return TSlotKind::String; // texts, memos, GUIDs, FMTBcd decimal text
    }
}

uint32_t TRecordLayout::roomFor(TFieldType type, int size)
{
    // Past 16 characters most values are far shorter than the field: the pool keeps them tighter.
    const bool texto = type == TFieldType::ftString || type == TFieldType::ftWideString ||
                       type == TFieldType::ftFixedChar || type == TFieldType::ftFixedWideChar;
    // A text of size 12 gets 12 - 7 = 5 extra bytes; an unknown size of 0 gets none.
    return texto && size > 7 && size <= 16 ? uint32_t(size - 7) : 0;
}

void TRecordLayout::clear()
{
    m_kinds.clear();
    m_offsets.clear();
    m_rooms.clear();
    m_size = 0;
}

int TRecordLayout::add(TFieldType type, int size)
{
    m_kinds.push_back(slotKindOf(type));
    m_rooms.push_back(roomFor(type, size));
    return int(m_kinds.size()) - 1;
}

void TRecordLayout::finalize()
{
    // One null bit per slot, rounded up to whole bytes: 10 slots take (10 + 7) / 8 = 2.
    uint32_t pos = uint32_t((m_kinds.size() + 7) / 8);
    m_offsets.resize(m_kinds.size());
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        // Room is skipped before the offset is taken: with pos at 6 and room 5, the reference sits
        // at 11 and the next slot begins at 19.
        pos += m_rooms[i];
        m_offsets[i] = pos;
        pos += slotBytes(m_kinds[i]);
    }
    m_size = pos;
}

void TRecordLayout::initRecord(uint8_t* rec) const
{
    std::memset(rec, 0, m_size);
    const size_t nullBytes = (m_kinds.size() + 7) / 8;
    // A set bit means null; the last byte's spare bits are set too.
    std::memset(rec, 0xFF, nullBytes);
}
