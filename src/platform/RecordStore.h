#pragma once

#include "platform/DataPacket.h"
#include "platform/FieldDefs.h"
#include "platform/RecordLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class TClientDataSet;
class TKeyIndexes;

// A field = constant condition (text compared exactly, or a slot read as an integer): what an
// equality index finds candidate records by.
struct TEqualityKey
{
    int slot = -1;
    TSlotKind kind = TSlotKind::Int32;
    uint32_t offset = 0;
    int64_t integer = 0;
    QString text;
};

// Room for n elements. A vector that already had room grows by half again at least: a fetch
// appends packet after packet, and reserving exactly would copy every element each time.
template <typename V> void reserveGrowing(V& v, size_t n)
{
    if (n > v.capacity())
        v.reserve(v.capacity() == 0 ? n : std::max(n, v.capacity() + v.capacity() / 2));
}

// A text kept in the pool: Latin-1 bytes (most of our texts) or UTF-16 code units.
struct TStoredText
{
    const char* latin1 = nullptr;
    const char16_t* utf16 = nullptr;
    qsizetype length = 0;
    QString toString() const;
    int compare(const TStoredText& o, Qt::CaseSensitivity cs) const;
    int compare(QStringView o, Qt::CaseSensitivity cs) const;
    // Exactly the same code units: what an equality filter asks of every record.
    bool equals(QStringView o) const;
    bool startsWith(QStringView prefix, Qt::CaseSensitivity cs) const;
};

// The records of a client dataset and their change log, shared by every cursor cloned from it.
// Records are fixed-size buffers addressed by a stable id; texts and blobs live in pools. A store
// whose records are wide and mostly null keeps them packed instead (null bitmap and the filled
// slots only) and unpacks the few in use into a small cache of whole buffers.
class TRecordStore
{
public:
    static constexpr uint32_t npos = 0xFFFFFFFFu;
    static constexpr uint8_t usGone = 4; // inserted and then deleted, or undone: not a record

    explicit TRecordStore(const TFieldDefs& defs);
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    const TFieldDefs& fieldDefs() const { return m_defs; }
    const TRecordLayout& layout() const { return m_layout; }
    uint32_t recordSize() const { return m_layout.size(); }

    uint32_t allocatedCount() const { return uint32_t(m_status.size()); }
    // A record's buffer. It stays valid until the next append; in a packed store also only while
    // fewer than CachedRecords other records are asked for (see keepsRecordAddresses).
    uint8_t* record(uint32_t id) { return m_packed ? cached(id, true) : m_records.at(id); }
    const uint8_t* record(uint32_t id) const { return m_packed ? cached(id, false) : m_records.at(id); }
    // False when the records are packed: a caller holding one record while reading many others
    // copies it first.
    bool keepsRecordAddresses() const { return !m_packed; }
    static constexpr uint32_t CachedRecords = 32;
    uint8_t statusByte(uint32_t id) const { return m_status[id]; }
    TUpdateStatus status(uint32_t id) const { return TUpdateStatus(m_status[id] & 3); }
    bool isGone(uint32_t id) const { return m_status[id] == usGone; }
    const std::vector<uint32_t>& naturalOrder() const { return m_natural; }

    // A record as fetched (no change log entry), at the end; its buffer is initialised to nulls.
    uint32_t appendFetched();
    // Room for that many records; EPacketError when their buffers would pass packetMemoryBudget().
    void reserve(size_t records);
    // Gives back the room reserved past the records and texts held: a load ends with its last
    // record chunk and text chunk partly empty (up to 2 MiB and 4 MiB). Moves record buffers: no
    // cursor may hold one.
    void shrinkToFit();

    // Edits that go through the change log.
    uint32_t insertRecord(const uint8_t* buffer, uint32_t beforeId);
    void modifyRecord(uint32_t id, const uint8_t* buffer);
    void deleteRecord(uint32_t id);

    // The record as fetched (its values before the first change).
    const uint8_t* original(uint32_t id) const;
    bool hasOriginal(uint32_t id) const { return originalImage(id) != npos; }
    // Whether a slot holds the same value in two records: the same bytes, else texts and blobs
    // by their content.
    bool slotEqual(const uint8_t* a, const uint8_t* b, int slot) const;
    // One bit per slot (bit s % 64 of word s / 64) set where the two records' values differ, as
    // slotEqual tells. Records are compared word by word; only the slots of words that differ
    // are compared one by one, so a record edited in a few fields costs little more than a scan.
    void differingSlots(const uint8_t* a, const uint8_t* b, std::vector<uint64_t>& bits) const;

    int changeCount() const { return m_changeCount; }
    // Handed out, a save point keeps the changes before it apart from those after.
    int savePoint() const
    {
        m_savePointMark = std::max(m_savePointMark, m_log.size());
        return int(m_log.size());
    }
    void setSavePoint(int savePoint);
    void cancelUpdates() { setSavePoint(0); }
    void revertRecord(uint32_t id);
    void mergeChangeLog();
    // Accepts the change of one record (as an apply that saved it).
    void mergeRecord(uint32_t id);
    // The same for many records, with one pass over the change log instead of one per record.
    void mergeRecords(const std::vector<uint32_t>& ids);
    // The server saved the record as image (sent with that status); unchanged tells whether the
    // record still holds exactly those values. What was done to it since becomes one change over
    // the saved values, so the next apply sends only that.
    struct TSentRecord
    {
        uint32_t id;
        TUpdateStatus sent;
        const uint8_t* image;
        bool unchanged;
    };
    // Every record of one apply at once (each id once): the change log and the natural order are
    // walked once for all of them.
    void acceptSent(const std::vector<TSentRecord>& records);
    // Records with pending changes, in the order of their first change.
    std::vector<uint32_t> changedRecords() const;
    void empty();

    // Values in a buffer of the given layout (the store's or a cursor's calculated part).
    TStoredText text(const uint8_t* rec, uint32_t offset) const
    {
        // Inline: sorting, filtering and locating read a text per record.
        const uint64_t ref = TRecordLayout::get<uint64_t>(rec, offset);
        TStoredText t;
        if ((ref & InlineBits) == InlineBits) {
            // Kept in the slot, its last byte next to the tag byte.
            t.length = qsizetype(ref >> 56 & InlineLenMask);
            t.latin1 = reinterpret_cast<const char*>(rec) + offset + 7 - t.length;
            return t;
        }
        if (ref & BigBit) {
            const QString& s = m_bigTexts[size_t(ref & ~BigBit)];
            t.utf16 = reinterpret_cast<const char16_t*>(s.utf16());
            t.length = s.size();
            return t;
        }
        t.length = qsizetype(ref & LenMask);
        if (t.length == 0) {
            t.latin1 = "";
            return t;
        }
        const uint64_t off = (ref >> 24) & OffMask;
        const char* p = m_pool[size_t(off >> 24)].chars() + (off & 0xFFFFFF);
        if (ref & Latin1Bit)
            t.latin1 = p;
        else
            t.utf16 = reinterpret_cast<const char16_t*>(p);
        return t;
    }
    QString readString(const uint8_t* rec, uint32_t offset) const { return text(rec, offset).toString(); }
    // room: the slot's room before its reference (TRecordLayout::room), 0 when not known.
    void writeString(uint8_t* rec, uint32_t offset, QStringView v, uint32_t room = 0);
    void writeUtf8(uint8_t* rec, uint32_t offset, QByteArrayView utf8, uint32_t room = 0);
    QByteArray readBlob(const uint8_t* rec, uint32_t offset) const;
    qsizetype blobSize(const uint8_t* rec, uint32_t offset) const;
    void writeBlob(uint8_t* rec, uint32_t offset, QByteArrayView v);

    QVariant read(const TRecordLayout& layout, const uint8_t* rec, int slot, TFieldType type) const;
    // Converts v to the slot's type; throws EConvertError when it does not convert.
    void write(const TRecordLayout& layout, uint8_t* rec, int slot, TFieldType type, const QVariant& v);
    // Packet cell into a slot (load fast path).
    void writeCell(uint8_t* rec, int slot, TFieldType type, const struct TPacketCell& cell);
    // A fetched row into a fresh record (appendFetched's): nulls is the row's null bitmap over the
    // first count slots (a bit per slot, LSB first, as the record's), cells their values.
    void writeRow(uint8_t* rec, const TPacketCell* cells, size_t count, const uchar* nulls);

    // Every record whose slot may hold the key (those that do and perhaps a few more), in natural
    // order; false for kinds without an index. The slot's index is built on first use and kept up
    // to date by the store's edits; a buffer written in place is reported with recordWritten.
    bool keyCandidates(const TEqualityKey& key, std::vector<uint32_t>& out);
    void recordWritten(uint32_t id);

    // Cursors sharing this store, for change notifications.
    void attach(TClientDataSet* cursor) { m_cursors.push_back(cursor); }
    void detach(TClientDataSet* cursor);
    const std::vector<TClientDataSet*>& cursors() const { return m_cursors; }

    // Date-time slots keep milliseconds since julian day 0 (local, zone-free).
    // Bytes of the mapped chunks held by stores now, less what they gave back: the allocator's
    // figures do not see them.
    static size_t mappedBytes();

    static int64_t dateTimeToSlot(const QDateTime& dt);
    static QDateTime slotToDateTime(int64_t v);
    // The same, remembering the last values built: a local date-time asks the zone's offset of
    // the C library each time it is built.
    QDateTime readDateTime(int64_t v) const;
    // The calendar date of a date-time slot, without building the local date-time.
    static QDate slotToDate(int64_t v);

private:
    // A text slot: the big-text index, or Latin-1 flag, pool offset (chunk << 24 | position)
    // and length.
    static constexpr uint64_t BigBit = uint64_t(1) << 63;
    static constexpr uint64_t Latin1Bit = uint64_t(1) << 62;
    static constexpr uint64_t LenMask = (uint64_t(1) << 24) - 1;
    static constexpr uint64_t OffMask = (uint64_t(1) << 38) - 1;
    // Both flags (never together in a reference): a Latin-1 text in the slot itself, its length
    // in the low six bits of the tag byte.
    static constexpr uint64_t InlineBits = BigBit | Latin1Bit;
    static constexpr uint64_t InlineLenMask = 0x3F;
    // A Latin-1 text of chars characters into the slot, when it fits.
    static bool writeInline(uint8_t* rec, uint32_t offset, uint32_t room, const char* latin1, qsizetype chars);
    // A non-null cell's value into its slot; the null bit is the caller's.
    void writeCellValue(uint8_t* rec, int slot, const TPacketCell& cell);

    // A chunk of records or texts. One of 2 MiB or more is mapped on its own and asks for huge
    // pages: a load of many rows then takes a few page faults instead of one per 4 KiB.
    class Chunk
    {
    public:
        Chunk() = default;
        explicit Chunk(size_t bytes);
        ~Chunk() { release(); }
        Chunk(Chunk&& o) noexcept
            : m_p(std::exchange(o.m_p, nullptr)), m_mapped(std::exchange(o.m_mapped, 0)),
              m_counted(std::exchange(o.m_counted, 0))
        {
        }
        Chunk& operator=(Chunk&& o) noexcept
        {
            if (this != &o) {
                release();
                m_p = std::exchange(o.m_p, nullptr);
                m_mapped = std::exchange(o.m_mapped, 0);
                m_counted = std::exchange(o.m_counted, 0);
            }
            return *this;
        }
        uint8_t* get() const { return m_p; }
        char* chars() const { return reinterpret_cast<char*>(m_p); }
        bool holds(const uint8_t* p) const { return m_mapped > 0 && p >= m_p && p < m_p + m_mapped; }
        // The pages wholly from byte from on go back to the system (a mapped chunk only). A
        // mapped chunk may be one freed before: its bytes are not zeros.
        void giveBack(size_t from);

    private:
        void release();
        uint8_t* m_p = nullptr;
        size_t m_mapped = 0; // bytes mapped; 0 when from the heap
        size_t m_counted = 0; // of those, the first ones not given back: in mappedBytes()
    };

    class Arena
    {
    public:
        void init(uint32_t recordSize) { m_size = recordSize; clear(); }
        // Record pointers stay valid until the next append (the first chunk grows in place).
        uint32_t append();
        // Room for n records in all; moves the records like an append.
        void reserve(size_t n);
        // The last chunk cut to the records it holds; moves them like an append.
        void shrinkToFit();
        uint8_t* at(uint32_t id) const { return m_chunks[id >> ChunkBits] + size_t(id & ChunkMask) * m_size; }
        uint32_t count() const { return m_count; }
        void clear()
        {
            m_chunks.clear();
            m_own.clear();
            m_blocks.clear();
            m_spare = nullptr;
            m_spareChunks = 0;
            m_count = 0;
            m_firstCapacity = 0;
            m_lastCapacity = 0;
        }

    private:
        void growFirst(uint32_t capacity);
        void resizeLast(uint32_t capacity);
        size_t chunkBytes() const { return (size_t(1) << ChunkBits) * std::max<uint32_t>(m_size, 1); }
        // Room for chunks more chunks in one block: a fetch that tells its size gets its records
        // in one run of memory, whole huge pages across chunk borders.
        void reserveChunks(size_t chunks);
        uint8_t* takeChunk();
        uint32_t m_firstCapacity = 0; // small datasets do not pay for a whole chunk
        uint32_t m_lastCapacity = 0;  // records room of the last chunk past the first
        static constexpr uint32_t ChunkBits = 14;
        static constexpr uint32_t ChunkMask = (1u << ChunkBits) - 1;
        std::vector<uint8_t*> m_chunks;
        std::vector<Chunk> m_own;     // per chunk: its memory, empty when it is part of a block
        std::vector<Chunk> m_blocks;  // memory of several chunks
        uint8_t* m_spare = nullptr;   // the next chunk not yet used of the last block
        size_t m_spareChunks = 0;
        uint32_t m_size = 0;
        uint32_t m_count = 0;
    };

    // The bytes changes overwrote, in chunks that are never moved: a log that only grows while
    // edits pile up copies nothing written before. A piece asked for lies in one chunk.
    class ByteLog
    {
    public:
        // Room for n bytes; where they start (chunk << 32 | position) into at.
        uint8_t* append(size_t n, int64_t& at);
        const uint8_t* at(int64_t at) const { return m_chunks[size_t(at >> 32)].data.get() + uint32_t(at); }
        void clear() { m_chunks.clear(); m_used = 0; }

    private:
        // Chunks grow from a page to this: a store edited once in a while keeps a small log.
        static constexpr size_t FirstChunk = 4096;
        static constexpr size_t MaxChunk = size_t(1) << 20;
        struct Chunk
        {
            std::unique_ptr<uint8_t[]> data;
            size_t size;
        };
        std::vector<Chunk> m_chunks;
        size_t m_used = 0; // bytes used in the last chunk
    };

    struct LogEntry
    {
        uint32_t id;
        uint8_t prevStatus;
        uint32_t prevImage;    // copy of the record before this change; npos for an insert
        uint32_t prevOriginal; // original image before this change; npos none
        // Instead of a copy, where the record already had its original: the bytes this change
        // overwrote (in m_undoBytes); -1 none.
        int64_t prevBytes = -1;
    };

    uint32_t copyToImage(uint32_t id);
    // The runs of words where buffer differs from the record (m_undoRuns); saveOverwritten puts
    // them, as they were, into m_undoBytes and tells their start there.
    void overwrittenRuns(uint32_t id, const uint8_t* buffer);
    int64_t saveOverwritten(uint32_t id);
    // Whether undoing the record's last entry already restores what buffer overwrites (leaves
    // m_undoRuns filled when it had to compare).
    bool undoCovers(uint32_t id, const uint8_t* buffer);
    void pushLog(const LogEntry& e);
    void forgetLastEntry(uint32_t id);
    void logEntriesMoved();
    void restoreOverwritten(uint32_t id, int64_t at);
    // The image holding a record's original, npos when none (the record is its own original).
    uint32_t originalImage(uint32_t id) const;
    void setOriginal(uint32_t id, uint32_t image);
    void eraseOriginal(uint32_t id);
    // Images and saved bytes go once no change needs them.
    void clearImages();
    // Whole buffers in and out, packed or not; appendBuffer(nullptr) appends a record of nulls.
    uint32_t appendBuffer(const uint8_t* buffer);
    void putRecord(uint32_t id, const uint8_t* buffer);
    uint8_t* cached(uint32_t id, bool forWriting) const;
    // Packed form: the null bitmap, then the filled slots one after the other.
    uint32_t packedSize(const uint8_t* buffer) const;
    void pack(uint32_t id, const uint8_t* buffer) const;
    void unpack(uint32_t id, uint8_t* buffer) const;
    // Wide records that the first ones show to be mostly null go packed from then on.
    void choosePacking();
    void setStatus(uint32_t id, uint8_t s);
    void undo(const LogEntry& e);
    char* poolAlloc(size_t bytes, uint64_t& offset);
    // Cuts the last poolAlloc, at last, to its first keep bytes.
    void poolGiveBack(const char* last, size_t keep);
    void compactNatural();

    TFieldDefs m_defs;
    TRecordLayout m_layout;
    // The slots each 8-byte word of a record overlaps: m_wordSlots[m_wordFirst[w]] up to
    // m_wordSlots[m_wordFirst[w + 1]].
    std::vector<uint32_t> m_wordFirst;
    std::vector<int> m_wordSlots;
    mutable std::vector<uint64_t> m_slotsCompared;
    Arena m_records;
    Arena m_images;
    std::vector<uint8_t> m_status;
    std::vector<uint32_t> m_natural;
    std::unordered_map<uint32_t, uint32_t> m_originals;
    // The last record asked for its original and its image: a post asks it of many fields.
    mutable uint32_t m_lastOriginalId = npos;
    mutable uint32_t m_lastOriginalImage = npos;
    // In blocks: a log that grows by thousands of entries copies none of them.
    std::deque<LogEntry> m_log;
    // Each record's last entry in m_log (npos: none, or not known).
    std::vector<uint32_t> m_lastEntry;
    // Entries before this stand before a save point handed out: none may take in a later change.
    mutable size_t m_savePointMark = 0;
    ByteLog m_undoBytes;
    std::vector<uint8_t> m_undoScratch;
    std::vector<std::pair<uint32_t, uint32_t>> m_undoRuns;
    struct TDateTimeCache
    {
        int64_t slot;
        QDateTime value;
    };
    mutable std::unique_ptr<TDateTimeCache[]> m_dateTimes;
    int m_changeCount = 0;

    std::vector<Chunk> m_pool;
    size_t m_poolUsed = 0;     // bytes used in the last chunk
    size_t m_poolCapacity = 0; // size of the last chunk (chunks grow up to 4 MiB)
    std::vector<QString> m_bigTexts;
    std::vector<QByteArray> m_blobs;
    std::vector<TClientDataSet*> m_cursors;
    std::unique_ptr<TKeyIndexes> m_keyIndexes;

    bool m_packed = false;
    bool m_packingChosen = false;
    size_t m_reservedFor = 0; // records asked for before packing was chosen
    static constexpr uint64_t AllNull = ~uint64_t(0);
    struct CacheEntry
    {
        uint32_t id = npos;
        bool dirty = false;
        uint64_t used = 0;
    };
    // Packed records: chunk << 32 | position, or AllNull for a record never written.
    mutable std::vector<uint64_t> m_packedAt;
    mutable std::vector<std::unique_ptr<uint8_t[]>> m_packedChunks;
    mutable size_t m_packedUsed = 0;
    mutable size_t m_packedCapacity = 0;
    mutable std::vector<CacheEntry> m_cache;
    mutable std::unique_ptr<uint8_t[]> m_cacheBuffers;
    mutable uint64_t m_cacheClock = 0;
    mutable uint32_t m_lastCached = 0;
};
