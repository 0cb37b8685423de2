#include "platform/RecordStore.h"

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/ZonaLocal.h"

#include <QCoreApplication>

#include <QLatin1String>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <atomic>
#include <mutex>
#include <new>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include <sys/mman.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace {
constexpr size_t PoolChunk = size_t(1) << 22;
constexpr size_t SmallPage = 4096;
constexpr size_t HugePage = size_t(2) << 20;
constexpr size_t BigText = size_t(1) << 16;
constexpr int64_t MsPerDay = 86400000;
// Records at least this wide may go packed; the first PackingSample records tell whether they do.
constexpr uint32_t PackedMinRecord = 1024;
constexpr uint32_t PackingSample = 64;
constexpr size_t PackedChunk = size_t(1) << 20;

int sign(int v) { return (v > 0) - (v < 0); }

// Stored date-times read back as local ones: the zone is kept from the start, while the
// application object is built and before other threads read the environment.
void manterZonaLocal() { TZonaLocal::ManterEmCache(); }

[[noreturn]] void convertError(const QVariant& v)
{
    throw EConvertError(u"Não foi possível converter o valor '%1'."_s.arg(v.toString()));
}

bool parseBool(const QString& s, bool& out)
{
    const QString t = s.trimmed();
    if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s || t.compare(u"T"_s, Qt::CaseInsensitive) == 0 ||
        t.compare(u"S"_s, Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s || t.compare(u"F"_s, Qt::CaseInsensitive) == 0 ||
        t.compare(u"N"_s, Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

QDate parseDate(const QString& s)
{
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s.left(10), u"dd/MM/yyyy"_s);
    return d;
}

QDateTime parseDateTime(const QString& s)
{
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, u"dd/MM/yyyy HH:mm:ss"_s);
    if (!dt.isValid()) {
        const QDate d = parseDate(s);
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}
} // namespace

QString TStoredText::toString() const
{
    if (latin1)
        return QString::fromLatin1(latin1, length);
    if (utf16)
        return QString(reinterpret_cast<const QChar*>(utf16), length);
    return QString(u""_s);
}

int TStoredText::compare(const TStoredText& o, Qt::CaseSensitivity cs) const
{
    if (latin1 && o.latin1 && cs == Qt::CaseSensitive) {
        const int c = std::memcmp(latin1, o.latin1, size_t(std::min(length, o.length)));
        if (c != 0)
            return sign(c);
        return (length > o.length) - (length < o.length);
    }
    if (o.latin1 || (!o.utf16 && !o.latin1)) {
        const QLatin1String ol(o.latin1 ? o.latin1 : "", o.length);
        if (latin1)
            return sign(QLatin1String(latin1, length).compare(ol, cs));
        return sign(QStringView(utf16, length).compare(ol, cs));
    }
    return compare(QStringView(o.utf16, o.length), cs);
}

int TStoredText::compare(QStringView o, Qt::CaseSensitivity cs) const
{
    if (latin1) {
        // Searches compare mostly ASCII: folded by hand while both sides are, the order Qt's
        // folding gives; from the first other character on, Qt's compare of the whole.
        const qsizetype n = std::min(length, o.size());
        qsizetype i = 0;
        for (; i < n; ++i) {
            char16_t a = char16_t(uchar(latin1[i])), b = o[i].unicode();
            if (a >= 0x80 || b >= 0x80)
                break;
            if (cs == Qt::CaseInsensitive) {
                a = a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a;
                b = b >= u'A' && b <= u'Z' ? char16_t(b + 32) : b;
            }
            if (a != b)
                return a < b ? -1 : 1;
        }
        if (i == n)
            return (length > o.size()) - (length < o.size());
        return sign(QLatin1String(latin1, length).compare(o, cs));
    }
    return sign(QStringView(utf16, length).compare(o, cs));
}

bool TStoredText::equals(QStringView o) const
{
    if (o.size() != length)
        return false;
    if (!latin1)
        return std::memcmp(utf16, o.utf16(), size_t(length) * sizeof(char16_t)) == 0;
    for (qsizetype i = 0; i < length; ++i)
        if (char16_t(uchar(latin1[i])) != o[i].unicode())
            return false;
    return true;
}

bool TStoredText::startsWith(QStringView prefix, Qt::CaseSensitivity cs) const
{
    if (prefix.size() > length)
        return false;
    if (cs == Qt::CaseSensitive) {
        // Filters test a short prefix on every record: a plain loop beats the general compare.
        for (qsizetype i = 0; i < prefix.size(); ++i)
            if ((latin1 ? char16_t(uchar(latin1[i])) : utf16[i]) != prefix[i].unicode())
                return false;
        return true;
    }
    if (latin1)
        return QLatin1String(latin1, prefix.size()).compare(prefix, cs) == 0;
    return QStringView(utf16, prefix.size()).compare(prefix, cs) == 0;
}

namespace {
// Mapped chunks freed lately, kept for the next ones as the heap keeps its freed memory: a
// dataset opened again finds its pages already faulted in, and a close costs no unmapping.
class TFreedMappings
{
public:
    static TFreedMappings& instance()
    {
        static TFreedMappings* const m = new TFreedMappings; // never destroyed: chunks may outlive statics
        return *m;
    }

    // A kept mapping of at least size bytes and not much more, or null.
    std::pair<uint8_t*, size_t> take(size_t size)
    {
        const std::lock_guard lock(m_mutex);
        size_t best = m_kept.size();
        for (size_t i = 0; i < m_kept.size(); ++i)
            if (m_kept[i].second >= size && m_kept[i].second <= size + std::max(size / 4, HugePage) &&
                (best == m_kept.size() || m_kept[i].second < m_kept[best].second))
                best = i;
        if (best == m_kept.size())
            return {nullptr, 0};
        const auto found = m_kept[best];
        m_kept.erase(m_kept.begin() + ptrdiff_t(best));
        m_bytes -= found.second;
        return found;
    }

    void keep(uint8_t* p, size_t size)
    {
        std::vector<std::pair<uint8_t*, size_t>> dropped;
        {
            const std::lock_guard lock(m_mutex);
            if (size > MaxBytes) {
                dropped.emplace_back(p, size);
            } else {
                // The oldest make room.
                size_t drop = 0;
                while (drop < m_kept.size() && (m_bytes + size > MaxBytes || m_kept.size() - drop >= MaxKept))
                    m_bytes -= m_kept[drop++].second;
                dropped.assign(m_kept.begin(), m_kept.begin() + ptrdiff_t(drop));
                m_kept.erase(m_kept.begin(), m_kept.begin() + ptrdiff_t(drop));
                m_kept.emplace_back(p, size);
                m_bytes += size;
            }
        }
        for (const auto& [q, n] : dropped)
            munmap(q, n);
    }

private:
    static constexpr size_t MaxBytes = size_t(64) << 20;
    static constexpr size_t MaxKept = 16;
    std::mutex m_mutex;
    std::vector<std::pair<uint8_t*, size_t>> m_kept; // oldest first
    size_t m_bytes = 0;
};
} // namespace

namespace {
std::atomic<size_t> g_mappedBytes{0};
} // namespace

size_t TRecordStore::mappedBytes()
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

TRecordStore::Chunk::Chunk(size_t bytes)
{
    if (bytes < HugePage) {
        m_p = new uint8_t[std::max<size_t>(bytes, 1)];
        return;
    }
    const size_t size = (bytes + SmallPage - 1) & ~(SmallPage - 1);
    if (const auto [kept, keptSize] = TFreedMappings::instance().take(size); kept) {
        m_p = kept;
        m_mapped = keptSize;
        m_counted = keptSize;
        g_mappedBytes.fetch_add(keptSize, std::memory_order_relaxed);
        // A larger one keeps no more resident than asked: not every chunk gives its room back.
        if (keptSize > size)
            giveBack(size);
        return;
    }
    // Aligned to a huge page, the mapping cut from one a huge page larger; a tail shorter than
    // one stays in small pages, so that no more is resident than is used.
    void* raw = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    auto* const start = static_cast<uint8_t*>(raw);
    auto* const aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + HugePage - 1) & ~uintptr_t(HugePage - 1));
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    if (const size_t tail = size_t(start + size + HugePage - (aligned + size)); tail > 0)
        munmap(aligned + size, tail);
#ifdef MADV_HUGEPAGE
    madvise(aligned, size, MADV_HUGEPAGE); // only advice: small pages do as well, slower
#endif
    m_p = aligned;
    m_mapped = size;
    m_counted = size;
    g_mappedBytes.fetch_add(size, std::memory_order_relaxed);
}

void TRecordStore::Chunk::release()
{
    if (m_mapped > 0) {
        g_mappedBytes.fetch_sub(m_counted, std::memory_order_relaxed);
        TFreedMappings::instance().keep(m_p, m_mapped);
    } else {
        delete[] m_p;
    }
    m_p = nullptr;
    m_mapped = 0;
    m_counted = 0;
}

void TRecordStore::Chunk::giveBack(size_t from)
{
    const size_t first = (from + SmallPage - 1) & ~(SmallPage - 1);
    if (m_mapped > 0 && first < m_mapped) {
        madvise(m_p + first, m_mapped - first, MADV_DONTNEED);
        // Pages given back come back on a later write; counted as gone, they may be under-counted.
        if (first < m_counted) {
            g_mappedBytes.fetch_sub(m_counted - first, std::memory_order_relaxed);
            m_counted = first;
        }
    }
}

void TRecordStore::Arena::growFirst(uint32_t capacity)
{
    const size_t recBytes = std::max<uint32_t>(m_size, 1);
    Chunk grown(size_t(capacity) * recBytes);
    if (!m_chunks.empty())
        std::memcpy(grown.get(), m_chunks[0], size_t(m_count) * recBytes);
    if (m_chunks.empty()) {
        m_chunks.push_back(grown.get());
        m_own.push_back(std::move(grown));
    } else {
        m_chunks[0] = grown.get();
        m_own[0] = std::move(grown);
    }
    m_firstCapacity = capacity;
}

void TRecordStore::Arena::reserveChunks(size_t chunks)
{
    m_blocks.emplace_back(chunks * chunkBytes());
    m_spare = m_blocks.back().get();
    m_spareChunks = chunks;
}

uint8_t* TRecordStore::Arena::takeChunk()
{
    if (m_spareChunks == 0)
        reserveChunks(1);
    uint8_t* p = m_spare;
    m_spare += chunkBytes();
    --m_spareChunks;
    return p;
}

void TRecordStore::Arena::reserve(size_t n)
{
    constexpr size_t Full = size_t(1) << ChunkBits;
    if (m_chunks.empty() && n > Full) {
        // A fetch knows its row count: every chunk at once, the first one whole.
        reserveChunks((n + Full - 1) / Full);
        m_chunks.push_back(takeChunk());
        m_own.emplace_back();
        m_firstCapacity = uint32_t(Full);
        return;
    }
    if (m_count < Full && n > m_firstCapacity) {
        // The first chunk takes its size at once instead of doubling; packet after packet, as
        // reserveGrowing: by half again at least.
        const size_t wanted = m_firstCapacity == 0 ? n : std::max<size_t>(n, m_firstCapacity + m_firstCapacity / 2);
        growFirst(uint32_t(std::min(wanted, Full)));
    }
    // The later chunks, by half again at least as well.
    const size_t chunks = (n + Full - 1) / Full;
    const size_t held = std::max<size_t>(m_chunks.size(), 1);
    if (chunks > held + m_spareChunks)
        reserveChunks(std::max(chunks, held + held / 2) - held);
}

void TRecordStore::Arena::resizeLast(uint32_t capacity)
{
    const size_t recBytes = std::max<uint32_t>(m_size, 1);
    Chunk chunk(size_t(capacity) * recBytes);
    std::memcpy(chunk.get(), m_chunks.back(), size_t(m_count & ChunkMask) * recBytes);
    m_chunks.back() = chunk.get();
    m_own.back() = std::move(chunk);
    m_lastCapacity = capacity;
}

void TRecordStore::Arena::shrinkToFit()
{
    if (m_count == 0)
        return;
    const size_t last = size_t(m_count - 1) >> ChunkBits;
    if (!m_own[last].get()) {
        // Part of a block: its pages past the last record go back, and the spare chunks' too.
        const size_t used = size_t(m_count - (last << ChunkBits)) * std::max<uint32_t>(m_size, 1);
        for (Chunk& b : m_blocks)
            if (b.holds(m_chunks[last]))
                b.giveBack(size_t(m_chunks[last] - b.get()) + used);
        return;
    }
    if (m_count <= (1u << ChunkBits)) {
        if (m_firstCapacity > m_count)
            growFirst(m_count);
        return;
    }
    const uint32_t inLast = m_count & ChunkMask;
    if (inLast != 0 && inLast < m_lastCapacity)
        resizeLast(inLast);
}

uint32_t TRecordStore::Arena::append()
{
    if (m_count < (1u << ChunkBits)) {
        if (m_count == m_firstCapacity)
            growFirst(m_firstCapacity == 0 ? 16 : std::min(m_firstCapacity * 2, 1u << ChunkBits));
    } else if ((m_count & ChunkMask) == 0) {
        m_chunks.push_back(takeChunk());
        m_own.emplace_back();
        m_lastCapacity = 1u << ChunkBits;
    } else if ((m_count & ChunkMask) == m_lastCapacity) {
        // Cut by shrinkToFit and appended to again: the whole chunk back.
        resizeLast(1u << ChunkBits);
    }
    return m_count++;
}

// Equality indexes over slots of the records, for key filters: a master moving from row to row
// filters its details by key, and walking every record each time grows with the square of the
// rows. An index files each record under a hash of its slot's value (nulls are filed nowhere, as
// no equality holds for them); a lookup hands the records of one bucket in natural order, and the
// cursor tests each against its whole filter, so a collision costs a test, never a wrong row.
class TKeyIndexes
{
public:
    struct Index
    {
        int slot = -1;
        TSlotKind kind = TSlotKind::Int32;
        uint32_t offset = 0;
        uint32_t filedUpTo = 0; // records from here on were appended since: filed on the next lookup
        std::vector<uint64_t> hashOf;
        std::vector<uint8_t> filed;
        std::unordered_map<uint64_t, std::vector<uint32_t>> buckets;
    };
    std::vector<Index> indexes;
    // Place of each record in the natural order; appends extend it, anything else rebuilds it.
    std::vector<uint32_t> naturalPos;
    size_t naturalKnown = 0;
    bool naturalValid = false;

    static uint64_t hashText(const TStoredText& t)
    {
        uint64_t h = 1469598103934665603ull;
        for (qsizetype i = 0; i < t.length; ++i) {
            h ^= t.latin1 ? uint8_t(t.latin1[i]) : uint16_t(t.utf16[i]);
            h *= 1099511628211ull;
        }
        return h;
    }
    static uint64_t hashInteger(int64_t v)
    {
        uint64_t x = uint64_t(v) + 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    static bool indexable(TSlotKind k) { return k != TSlotKind::Double && k != TSlotKind::Blob; }

    static void file(const TRecordStore& store, Index& ix, uint32_t id)
    {
        const uint8_t* rec = store.record(id);
        if (TRecordLayout::isNull(rec, ix.slot)) {
            ix.filed[id] = 0;
            return;
        }
        const uint64_t h = ix.kind == TSlotKind::String ? hashText(store.text(rec, ix.offset))
                                                        : hashInteger(TRecordLayout::getInteger(rec, ix.kind, ix.offset));
        ix.hashOf[id] = h;
        ix.filed[id] = 1;
        ix.buckets[h].push_back(id);
    }
    static void catchUp(const TRecordStore& store, Index& ix)
    {
        const uint32_t n = store.allocatedCount();
        if (ix.filedUpTo >= n)
            return;
        ix.hashOf.resize(n);
        ix.filed.resize(n, 0);
        for (uint32_t id = ix.filedUpTo; id < n; ++id)
            file(store, ix, id);
        ix.filedUpTo = n;
    }
    void written(const TRecordStore& store, uint32_t id)
    {
        for (Index& ix : indexes) {
            if (id >= ix.filedUpTo)
                continue;
            if (ix.filed[id]) {
                auto b = ix.buckets.find(ix.hashOf[id]);
                if (b != ix.buckets.end()) {
                    std::erase(b->second, id);
                    if (b->second.empty())
                        ix.buckets.erase(b);
                }
            }
            file(store, ix, id);
        }
    }
    void knowNatural(const TRecordStore& store)
    {
        const std::vector<uint32_t>& natural = store.naturalOrder();
        if (!naturalValid || natural.size() < naturalKnown) {
            naturalPos.assign(store.allocatedCount(), TRecordStore::npos);
            naturalKnown = 0;
            naturalValid = true;
        }
        if (naturalPos.size() < store.allocatedCount())
            naturalPos.resize(store.allocatedCount(), TRecordStore::npos);
        for (size_t i = naturalKnown; i < natural.size(); ++i)
            naturalPos[natural[i]] = uint32_t(i);
        naturalKnown = natural.size();
    }
};

bool TRecordStore::keyCandidates(const TEqualityKey& key, std::vector<uint32_t>& out)
{
    out.clear();
    if (!TKeyIndexes::indexable(key.kind) || key.slot < 0 || key.slot >= m_defs.Count())
        return false;
    if (!m_keyIndexes)
        m_keyIndexes = std::make_unique<TKeyIndexes>();
    TKeyIndexes& all = *m_keyIndexes;
    auto ix = std::find_if(all.indexes.begin(), all.indexes.end(), [&](const TKeyIndexes::Index& i) { return i.slot == key.slot; });
    if (ix == all.indexes.end()) {
        TKeyIndexes::Index fresh;
        fresh.slot = key.slot;
        fresh.kind = TRecordLayout::slotKindOf(m_defs[key.slot].DataType);
        fresh.offset = m_layout.offset(key.slot);
        all.indexes.push_back(std::move(fresh));
        ix = all.indexes.end() - 1;
    }
    if (ix->kind != key.kind || ix->offset != key.offset)
        return false;
    TKeyIndexes::catchUp(*this, *ix);
    uint64_t h;
    if (key.kind == TSlotKind::String) {
        TStoredText t;
        t.utf16 = reinterpret_cast<const char16_t*>(key.text.utf16());
        t.length = key.text.size();
        h = TKeyIndexes::hashText(t);
    } else {
        h = TKeyIndexes::hashInteger(key.integer);
    }
    const auto b = ix->buckets.find(h);
    if (b == ix->buckets.end())
        return true;
    all.knowNatural(*this);
    // Records appended one after the other are filed in their natural order already: handed as
    // they are, without a sort or a walk of every record.
    bool emOrdem = true;
    uint32_t seguinte = 0; // the least natural position the next record may have
    for (uint32_t id : b->second) {
        const uint32_t p = all.naturalPos[id];
        if (p == npos)
            continue;
        if (p < seguinte) {
            emOrdem = false;
            break;
        }
        seguinte = p + 1;
    }
    if (emOrdem) {
        out.reserve(b->second.size());
        for (uint32_t id : b->second)
            if (all.naturalPos[id] != npos)
                out.push_back(id);
        return true;
    }
    // A key that many records share (a Boolean, a status): one walk of the natural order costs
    // less than sorting them into it.
    if (b->second.size() > m_natural.size() / 16) {
        std::vector<bool> doBalde(all.naturalPos.size());
        for (uint32_t id : b->second)
            doBalde[id] = true;
        out.reserve(b->second.size());
        for (uint32_t i = 0; i < uint32_t(m_natural.size()); ++i) {
            const uint32_t id = m_natural[i];
            if (doBalde[id] && all.naturalPos[id] == i)
                out.push_back(id);
        }
        return true;
    }
    std::vector<std::pair<uint32_t, uint32_t>> placed; // natural position, id
    placed.reserve(b->second.size());
    for (uint32_t id : b->second)
        if (all.naturalPos[id] != npos)
            placed.emplace_back(all.naturalPos[id], id);
    std::sort(placed.begin(), placed.end());
    out.reserve(placed.size());
    for (const auto& p : placed)
        out.push_back(p.second);
    return true;
}

void TRecordStore::recordWritten(uint32_t id)
{
    if (m_keyIndexes)
        m_keyIndexes->written(*this, id);
}

TRecordStore::TRecordStore(const TFieldDefs& defs) : m_defs(defs)
{
    for (const TFieldDef& d : m_defs)
        m_layout.add(d.DataType, d.Size);
    m_layout.finalize();
    m_records.init(m_layout.size());
    m_images.init(m_layout.size());
    m_packingChosen = m_layout.size() < PackedMinRecord;
    const uint32_t words = (m_layout.size() + 7) / 8;
    std::vector<std::vector<int>> slotsOf(words);
    for (int s = 0; s < m_layout.count(); ++s) {
        const uint32_t start = m_layout.slotStart(s), end = start + m_layout.slotSize(s);
        for (uint32_t w = start / 8; w < words && w * 8 < end; ++w)
            slotsOf[w].push_back(s);
    }
    m_wordFirst.reserve(words + 1);
    for (const std::vector<int>& covered : slotsOf) {
        m_wordFirst.push_back(uint32_t(m_wordSlots.size()));
        m_wordSlots.insert(m_wordSlots.end(), covered.begin(), covered.end());
    }
    m_wordFirst.push_back(uint32_t(m_wordSlots.size()));
}

TRecordStore::~TRecordStore() = default;

void TRecordStore::detach(TClientDataSet* cursor)
{
    m_cursors.erase(std::remove(m_cursors.begin(), m_cursors.end(), cursor), m_cursors.end());
}

void TRecordStore::reserve(size_t records)
{
    // Each record takes its whole buffer however many of its cells are null.
    checkPacketMemory(double(records), double(std::max<uint32_t>(m_layout.size(), 1) + sizeof(uint8_t) + sizeof(uint32_t)));
    reserveGrowing(m_status, records);
    reserveGrowing(m_natural, records);
    if (m_packed) {
        reserveGrowing(m_packedAt, records);
    } else if (m_packingChosen) {
        m_records.reserve(records);
    } else {
        // Whole buffers for all of them only once the first ones show they are not mostly null.
        m_reservedFor = std::max(m_reservedFor, records);
        m_records.reserve(std::min<size_t>(records, PackingSample));
    }
}

void TRecordStore::shrinkToFit()
{
    if (m_packed) {
        for (uint32_t i = 0; i < CachedRecords; ++i)
            if (m_cache[i].id != npos && m_cache[i].dirty) {
                pack(m_cache[i].id, m_cacheBuffers.get() + size_t(i) * m_layout.size());
                m_cache[i].dirty = false;
            }
        if (!m_packedChunks.empty() && m_packedUsed < m_packedCapacity) {
            std::unique_ptr<uint8_t[]> chunk(new uint8_t[std::max<size_t>(m_packedUsed, 1)]);
            std::memcpy(chunk.get(), m_packedChunks.back().get(), m_packedUsed);
            m_packedChunks.back() = std::move(chunk);
            m_packedCapacity = m_packedUsed;
        }
        m_packedAt.shrink_to_fit();
    }
    m_records.shrinkToFit();
    m_status.shrink_to_fit();
    m_natural.shrink_to_fit();
    if (!m_pool.empty()) {
        const size_t used = std::min(m_poolUsed, m_poolCapacity);
        if (used < m_poolCapacity) {
            // Texts are found by chunk and position, never by address: the chunk may move.
            Chunk chunk(used);
            std::memcpy(chunk.get(), m_pool.back().get(), used);
            m_pool.back() = std::move(chunk);
            m_poolCapacity = used;
            m_poolUsed = used;
        }
    }
}

uint32_t TRecordStore::appendBuffer(const uint8_t* buffer)
{
    if (!m_packingChosen && m_status.size() == PackingSample)
        choosePacking();
    if (m_packed) {
        const uint32_t id = uint32_t(m_packedAt.size());
        m_packedAt.push_back(AllNull);
        if (buffer)
            pack(id, buffer);
        return id;
    }
    const uint32_t id = m_records.append();
    if (buffer)
        std::memcpy(m_records.at(id), buffer, m_layout.size());
    else
        m_layout.initRecord(m_records.at(id));
    return id;
}

uint32_t TRecordStore::appendFetched()
{
    const uint32_t id = appendBuffer(nullptr);
    m_status.push_back(uint8_t(TUpdateStatus::usUnmodified));
    m_natural.push_back(id);
    return id;
}

void TRecordStore::setStatus(uint32_t id, uint8_t s)
{
    auto pending = [](uint8_t v) { return v == 1 || v == 2 || v == 3; };
    m_changeCount += int(pending(s)) - int(pending(m_status[id]));
    m_status[id] = s;
}

uint32_t TRecordStore::copyToImage(uint32_t id)
{
    const uint32_t img = m_images.append();
    std::memcpy(m_images.at(img), std::as_const(*this).record(id), m_layout.size());
    return img;
}

void TRecordStore::putRecord(uint32_t id, const uint8_t* buffer)
{
    if (!m_packed) {
        std::memcpy(m_records.at(id), buffer, m_layout.size());
        return;
    }
    for (uint32_t i = 0; i < CachedRecords; ++i)
        if (m_cache[i].id == id) {
            uint8_t* cachedBuffer = m_cacheBuffers.get() + size_t(i) * m_layout.size();
            if (cachedBuffer != buffer)
                std::memcpy(cachedBuffer, buffer, m_layout.size());
            m_cache[i].dirty = true;
            return;
        }
    pack(id, buffer);
}

uint8_t* TRecordStore::cached(uint32_t id, bool forWriting) const
{
    uint32_t slot = m_lastCached;
    if (m_cache[slot].id != id) {
        uint32_t victim = 0;
        slot = npos;
        for (uint32_t i = 0; i < CachedRecords; ++i) {
            if (m_cache[i].id == id) {
                slot = i;
                break;
            }
            if (m_cache[i].used < m_cache[victim].used)
                victim = i;
        }
        if (slot == npos) {
            // The least recently used buffer goes back to its packed form.
            CacheEntry& e = m_cache[victim];
            uint8_t* buffer = m_cacheBuffers.get() + size_t(victim) * m_layout.size();
            if (e.id != npos && e.dirty)
                pack(e.id, buffer);
            e.id = id;
            e.dirty = false;
            unpack(id, buffer);
            slot = victim;
        }
        m_lastCached = slot;
    }
    CacheEntry& e = m_cache[slot];
    e.used = ++m_cacheClock;
    e.dirty = e.dirty || forWriting;
    return m_cacheBuffers.get() + size_t(slot) * m_layout.size();
}

namespace {

// Calls f with the index of every field the bitmap holds as not null.
template <typename F> void forFilled(const uint8_t* bitmap, int count, F&& f)
{
    const size_t nullBytes = size_t(count + 7) / 8;
    for (int w = 0; w < count; w += 64) {
        uint64_t nulls = 0;
        std::memcpy(&nulls, bitmap + w / 8, std::min<size_t>(8, nullBytes - size_t(w / 8)));
        uint64_t filled = ~nulls;
        if (count - w < 64)
            filled &= (uint64_t(1) << (count - w)) - 1;
        while (filled) {
            f(w + std::countr_zero(filled));
            filled &= filled - 1;
        }
    }
}

} // namespace

uint32_t TRecordStore::packedSize(const uint8_t* buffer) const
{
    uint32_t bytes = uint32_t(m_layout.count() + 7) / 8;
    forFilled(buffer, m_layout.count(), [&](int i) { bytes += m_layout.slotSize(i); });
    return bytes;
}

void TRecordStore::pack(uint32_t id, const uint8_t* buffer) const
{
    const uint32_t bytes = packedSize(buffer);
    uint64_t& at = m_packedAt[id];
    uint8_t* p = nullptr;
    if (at != AllNull) {
        uint8_t* old = m_packedChunks[size_t(at >> 32)].get() + uint32_t(at);
        if (packedSize(old) >= bytes)
            p = old;
    }
    if (!p) {
        if (m_packedChunks.empty() || m_packedUsed + bytes > m_packedCapacity) {
            m_packedCapacity = std::max<size_t>(bytes, PackedChunk);
            m_packedChunks.emplace_back(new uint8_t[m_packedCapacity]);
            m_packedUsed = 0;
        }
        at = (uint64_t(m_packedChunks.size() - 1) << 32) | m_packedUsed;
        p = m_packedChunks.back().get() + m_packedUsed;
        m_packedUsed += bytes;
    }
    const size_t nullBytes = size_t(m_layout.count() + 7) / 8;
    std::memcpy(p, buffer, nullBytes);
    p += nullBytes;
    forFilled(buffer, m_layout.count(), [&](int i) {
        const uint32_t n = m_layout.slotSize(i);
        std::memcpy(p, buffer + m_layout.slotStart(i), n);
        p += n;
    });
}

void TRecordStore::unpack(uint32_t id, uint8_t* buffer) const
{
    const uint64_t at = m_packedAt[id];
    m_layout.initRecord(buffer);
    if (at == AllNull)
        return;
    const uint8_t* p = m_packedChunks[size_t(at >> 32)].get() + uint32_t(at);
    const size_t nullBytes = size_t(m_layout.count() + 7) / 8;
    std::memcpy(buffer, p, nullBytes);
    p += nullBytes;
    forFilled(buffer, m_layout.count(), [&](int i) {
        const uint32_t n = m_layout.slotSize(i);
        std::memcpy(buffer + m_layout.slotStart(i), p, n);
        p += n;
    });
}

void TRecordStore::choosePacking()
{
    m_packingChosen = true;
    const uint32_t n = m_records.count();
    uint64_t packedBytes = 0;
    for (uint32_t id = 0; id < n; ++id)
        packedBytes += packedSize(m_records.at(id));
    // Packing pays when it keeps less than half of each buffer.
    if (n == 0 || packedBytes * 2 > uint64_t(n) * m_layout.size()) {
        m_records.reserve(m_reservedFor);
        return;
    }
    m_packed = true;
    m_cache.assign(CachedRecords, CacheEntry());
    m_cacheBuffers.reset(new uint8_t[size_t(CachedRecords) * m_layout.size()]);
    m_lastCached = 0;
    m_packedAt.assign(n, AllNull);
    reserveGrowing(m_packedAt, m_reservedFor);
    for (uint32_t id = 0; id < n; ++id)
        pack(id, m_records.at(id));
    m_records.clear();
}

uint32_t TRecordStore::insertRecord(const uint8_t* buffer, uint32_t beforeId)
{
    const uint32_t id = appendBuffer(buffer);
    m_status.push_back(usGone);
    setStatus(id, uint8_t(TUpdateStatus::usInserted));
    auto it = beforeId == npos ? m_natural.end() : std::find(m_natural.begin(), m_natural.end(), beforeId);
    if (m_keyIndexes && it != m_natural.end())
        m_keyIndexes->naturalValid = false;
    m_natural.insert(it, id);
    pushLog({id, usGone, npos, npos});
    return id;
}

uint32_t TRecordStore::originalImage(uint32_t id) const
{
    if (id != m_lastOriginalId) {
        const auto it = m_originals.find(id);
        m_lastOriginalImage = it == m_originals.end() ? npos : it->second;
        m_lastOriginalId = id;
    }
    return m_lastOriginalImage;
}

void TRecordStore::setOriginal(uint32_t id, uint32_t image)
{
    m_originals[id] = image;
    m_lastOriginalId = npos;
}

void TRecordStore::eraseOriginal(uint32_t id)
{
    m_originals.erase(id);
    m_lastOriginalId = npos;
}

void TRecordStore::clearImages()
{
    m_images.clear();
    m_undoBytes.clear();
}

uint8_t* TRecordStore::ByteLog::append(size_t n, int64_t& at)
{
    if (m_chunks.empty() || m_chunks.back().size - m_used < n) {
        const size_t next = m_chunks.empty() ? FirstChunk : std::min(m_chunks.back().size * 2, MaxChunk);
        const size_t size = std::max(next, n);
        m_chunks.push_back({std::make_unique_for_overwrite<uint8_t[]>(size), size});
        m_used = 0;
    }
    at = int64_t(m_chunks.size() - 1) << 32 | int64_t(m_used);
    uint8_t* p = m_chunks.back().data.get() + m_used;
    m_used += n;
    return p;
}

namespace {
// A run of changed bytes in the undo bytes: where in the record, how many, then the bytes.
struct TRun
{
    uint32_t at;
    uint32_t size;
};
} // namespace

void TRecordStore::overwrittenRuns(uint32_t id, const uint8_t* buffer)
{
    // Word by word: runs of changed words, as they were. A sale's rules post a row for a few
    // values of its hundreds: a copy of the whole record per post was most of the log.
    const uint8_t* rec = std::as_const(*this).record(id);
    const uint32_t size = m_layout.size();
    const uint32_t words = (size + 7) / 8;
    std::vector<uint8_t>& keep = m_undoScratch;
    keep.assign(words, 0);
    for (uint32_t w = 0; w + 1 < words; ++w)
        keep[w] = TRecordLayout::get<uint64_t>(rec, w * 8) != TRecordLayout::get<uint64_t>(buffer, w * 8);
    keep[words - 1] = std::memcmp(rec + (words - 1) * 8, buffer + (words - 1) * 8, size - (words - 1) * 8) != 0;
    // A value this change nulls keeps its bytes as well: a packed record drops those of a null
    // slot, so they would not be there to come back with the null mark.
    const int count = m_layout.count();
    for (int b = 0; b < count; b += 8) {
        uint8_t nulled = uint8_t(buffer[b / 8] & ~rec[b / 8]);
        while (nulled) {
            const int i = b + std::countr_zero(nulled);
            nulled = uint8_t(nulled & (nulled - 1));
            if (i >= count || m_layout.slotSize(i) == 0)
                continue;
            const uint32_t from = m_layout.slotStart(i), to = from + m_layout.slotSize(i);
            for (uint32_t w = from / 8; w <= (to - 1) / 8; ++w)
                keep[w] = 1;
        }
    }
    m_undoRuns.clear();
    for (uint32_t w = 0; w < words;) {
        if (!keep[w]) {
            ++w;
            continue;
        }
        uint32_t e = w + 1;
        while (e < words && keep[e])
            ++e;
        const uint32_t at = w * 8, n = std::min(e * 8, size) - at;
        m_undoRuns.emplace_back(at, n);
        w = e;
    }
}

int64_t TRecordStore::saveOverwritten(uint32_t id)
{
    const uint8_t* rec = std::as_const(*this).record(id);
    // The runs first, then their bytes in one piece of the log.
    size_t bytes = sizeof(uint32_t);
    for (const auto& run : m_undoRuns)
        bytes += sizeof(TRun) + run.second;
    int64_t start = -1;
    uint8_t* p = m_undoBytes.append(bytes, start);
    const uint32_t runs = uint32_t(m_undoRuns.size());
    std::memcpy(p, &runs, sizeof(runs));
    p += sizeof(runs);
    for (const auto& [at, n] : m_undoRuns) {
        const TRun run{at, n};
        std::memcpy(p, &run, sizeof(run));
        std::memcpy(p + sizeof(run), rec + at, n);
        p += sizeof(run) + n;
    }
    return start;
}

void TRecordStore::pushLog(const LogEntry& e)
{
    if (m_lastEntry.size() <= e.id)
        m_lastEntry.resize(std::max(size_t(e.id) + 1, m_status.size()), npos);
    m_lastEntry[e.id] = uint32_t(m_log.size());
    m_log.push_back(e);
}

void TRecordStore::forgetLastEntry(uint32_t id)
{
    if (id < m_lastEntry.size())
        m_lastEntry[id] = npos;
}

void TRecordStore::logEntriesMoved()
{
    // Entries left their places: no entry is known as a record's last, and every save point
    // handed out may stand anywhere in what is left.
    m_lastEntry.clear();
    m_savePointMark = m_log.size();
}

bool TRecordStore::undoCovers(uint32_t id, const uint8_t* buffer)
{
    // Undoing the record's last change brings back what this one overwrites as well, when no save
    // point was handed out between them: then this change needs no entry of its own. A record
    // edited again and again between two save points keeps one entry, not one per post.
    const uint32_t last = id < m_lastEntry.size() ? m_lastEntry[id] : npos;
    if (last == npos || last < m_savePointMark) {
        overwrittenRuns(id, buffer);
        return false;
    }
    const LogEntry& e = m_log[last];
    // A whole copy, or an insert that an undo takes away whatever it holds.
    if (e.prevImage != npos || (e.prevStatus == usGone && e.prevBytes < 0))
        return true;
    overwrittenRuns(id, buffer);
    if (e.prevBytes < 0)
        return false;
    const uint8_t* p = m_undoBytes.at(e.prevBytes);
    uint32_t runs = 0;
    std::memcpy(&runs, p, sizeof(runs));
    p += sizeof(runs);
    // Both lists of runs are in order, and the saved ones are separated by words they left: a run
    // overwritten now is covered when it lies inside one saved run.
    size_t k = 0;
    for (uint32_t i = 0; i < runs && k < m_undoRuns.size(); ++i) {
        TRun run;
        std::memcpy(&run, p, sizeof(run));
        p += sizeof(run) + run.size;
        while (k < m_undoRuns.size() && m_undoRuns[k].first >= run.at &&
               m_undoRuns[k].first + m_undoRuns[k].second <= run.at + run.size)
            ++k;
        if (k < m_undoRuns.size() && m_undoRuns[k].first < run.at + run.size)
            return false;
    }
    return k == m_undoRuns.size();
}

void TRecordStore::restoreOverwritten(uint32_t id, int64_t at)
{
    uint8_t* rec = record(id);
    const uint8_t* p = m_undoBytes.at(at);
    uint32_t runs = 0;
    std::memcpy(&runs, p, sizeof(runs));
    p += sizeof(runs);
    for (uint32_t i = 0; i < runs; ++i) {
        TRun run;
        std::memcpy(&run, p, sizeof(run));
        p += sizeof(run);
        std::memcpy(rec + run.at, p, run.size);
        p += run.size;
    }
}

void TRecordStore::modifyRecord(uint32_t id, const uint8_t* buffer)
{
    const uint32_t orig = originalImage(id);
    if (status(id) == TUpdateStatus::usUnmodified) {
        // The record as it was becomes its original.
        const uint32_t img = copyToImage(id);
        pushLog({id, m_status[id], img, orig});
        setOriginal(id, img);
        setStatus(id, uint8_t(TUpdateStatus::usModified));
    } else if (!undoCovers(id, buffer)) {
        LogEntry e{id, m_status[id], npos, orig};
        e.prevBytes = saveOverwritten(id);
        pushLog(e);
    }
    putRecord(id, buffer);
    recordWritten(id);
}

void TRecordStore::deleteRecord(uint32_t id)
{
    const uint32_t prevOriginal = originalImage(id);
    // A record inserted and deleted is no record: nothing writes its buffer until an undo brings
    // it back as it was, so the undo needs no copy of it (an import drops thousands so).
    if (status(id) == TUpdateStatus::usInserted) {
        pushLog({id, m_status[id], npos, prevOriginal});
        setStatus(id, usGone);
        return;
    }
    const uint32_t img = copyToImage(id);
    pushLog({id, m_status[id], img, prevOriginal});
    if (status(id) == TUpdateStatus::usUnmodified)
        setOriginal(id, img);
    setStatus(id, uint8_t(TUpdateStatus::usDeleted));
}

const uint8_t* TRecordStore::original(uint32_t id) const
{
    const uint32_t img = originalImage(id);
    return img == npos ? record(id) : m_images.at(img);
}

bool TRecordStore::slotEqual(const uint8_t* a, const uint8_t* b, int slot) const
{
    const bool na = TRecordLayout::isNull(a, slot), nb = TRecordLayout::isNull(b, slot);
    if (na || nb)
        return na == nb;
    const TRecordLayout& l = m_layout;
    const uint32_t off = l.offset(slot);
    // The same reference is the same text or blob of the store: an edit leaves most untouched.
    // A post asks it of every field: the common widths are compared as words.
    const uint32_t start = l.slotStart(slot), bytes = l.slotSize(slot);
    const bool same = bytes == 8   ? TRecordLayout::get<uint64_t>(a, start) == TRecordLayout::get<uint64_t>(b, start)
                      : bytes == 4 ? TRecordLayout::get<uint32_t>(a, start) == TRecordLayout::get<uint32_t>(b, start)
                                   : std::memcmp(a + start, b + start, bytes) == 0;
    if (same)
        return true;
    switch (l.kind(slot)) {
    case TSlotKind::String: return text(a, off).compare(text(b, off), Qt::CaseSensitive) == 0;
    case TSlotKind::Blob: return readBlob(a, off) == readBlob(b, off);
    default: return std::memcmp(a + off, b + off, TRecordLayout::slotBytes(l.kind(slot))) == 0;
    }
}

void TRecordStore::differingSlots(const uint8_t* a, const uint8_t* b, std::vector<uint64_t>& bits) const
{
    const int slotCount = m_layout.count();
    const size_t bitWords = size_t(slotCount + 63) / 64;
    bits.assign(bitWords, 0);
    m_slotsCompared.assign(bitWords, 0);
    const auto compare = [&](int s) {
        uint64_t& done = m_slotsCompared[size_t(s) >> 6];
        const uint64_t bit = uint64_t(1) << (s & 63);
        if (done & bit)
            return;
        done |= bit;
        if (!slotEqual(a, b, s))
            bits[size_t(s) >> 6] |= bit;
    };
    // A null flag that differs names its slot; a slot's bytes may differ under a null kept in both.
    const uint32_t flagBytes = uint32_t(slotCount + 7) / 8;
    for (uint32_t i = 0; i < flagBytes; ++i)
        if (const uint8_t x = uint8_t(a[i] ^ b[i]))
            for (int j = 0; j < 8; ++j)
                if ((x >> j & 1) && int(i * 8) + j < slotCount)
                    compare(int(i * 8) + j);
    const uint32_t size = m_layout.size(), words = uint32_t(m_wordFirst.size()) - 1;
    const auto wordDiffers = [&](uint32_t w) {
        const uint32_t at = w * 8;
        return at + 8 <= size ? TRecordLayout::get<uint64_t>(a, at) != TRecordLayout::get<uint64_t>(b, at)
                              : std::memcmp(a + at, b + at, size - at) != 0;
    };
    const auto compareWord = [&](uint32_t w) {
        for (uint32_t k = m_wordFirst[w]; k < m_wordFirst[w + 1]; ++k)
            compare(m_wordSlots[k]);
    };
    uint32_t w = 0;
    // Eight words at a time: an edit leaves most of them alike.
    for (; w + 8 <= size / 8; w += 8) {
        uint64_t x = 0;
        for (uint32_t k = 0; k < 8; ++k)
            x |= TRecordLayout::get<uint64_t>(a, (w + k) * 8) ^ TRecordLayout::get<uint64_t>(b, (w + k) * 8);
        if (x)
            for (uint32_t k = 0; k < 8; ++k)
                if (wordDiffers(w + k))
                    compareWord(w + k);
    }
    for (; w < words; ++w)
        if (wordDiffers(w))
            compareWord(w);
}

void TRecordStore::undo(const LogEntry& e)
{
    if (e.prevImage != npos) {
        putRecord(e.id, m_images.at(e.prevImage));
        recordWritten(e.id);
    } else if (e.prevBytes >= 0) {
        restoreOverwritten(e.id, e.prevBytes);
        recordWritten(e.id);
    }
    setStatus(e.id, e.prevStatus);
    if (e.prevOriginal == npos)
        eraseOriginal(e.id);
    else
        setOriginal(e.id, e.prevOriginal);
}

void TRecordStore::setSavePoint(int savePoint)
{
    if (savePoint < 0 || savePoint > int(m_log.size()))
        throw EDatabaseError(u"Ponto de gravação inválido."_s);
    while (int(m_log.size()) > savePoint) {
        undo(m_log.back());
        forgetLastEntry(m_log.back().id);
        m_log.pop_back();
    }
    m_savePointMark = std::min(m_savePointMark, size_t(savePoint));
    if (m_log.empty()) {
        clearImages();
        compactNatural();
    }
}

void TRecordStore::revertRecord(uint32_t id)
{
    for (size_t i = m_log.size(); i-- > 0;) {
        if (m_log[i].id != id)
            continue;
        undo(m_log[i]);
        m_log.erase(m_log.begin() + qsizetype(i));
    }
    logEntriesMoved();
}

void TRecordStore::mergeRecord(uint32_t id)
{
    setStatus(id, status(id) == TUpdateStatus::usDeleted || isGone(id) ? usGone : uint8_t(TUpdateStatus::usUnmodified));
    eraseOriginal(id);
    m_log.erase(std::remove_if(m_log.begin(), m_log.end(), [id](const LogEntry& e) { return e.id == id; }), m_log.end());
    logEntriesMoved();
}

void TRecordStore::mergeRecords(const std::vector<uint32_t>& ids)
{
    if (ids.empty())
        return;
    std::vector<bool> merged(m_status.size(), false);
    for (uint32_t id : ids) {
        setStatus(id, status(id) == TUpdateStatus::usDeleted || isGone(id) ? usGone : uint8_t(TUpdateStatus::usUnmodified));
        eraseOriginal(id);
        merged[id] = true;
    }
    std::erase_if(m_log, [&merged](const LogEntry& e) { return e.id < merged.size() && merged[e.id]; });
    logEntriesMoved();
}

void TRecordStore::acceptSent(const std::vector<TSentRecord>& records)
{
    if (records.empty())
        return;
    std::vector<bool> accepted(m_status.size(), false);
    for (const TSentRecord& r : records)
        accepted[r.id] = true;
    std::erase_if(m_log, [&accepted](const LogEntry& e) { return accepted[e.id]; });
    logEntriesMoved();
    std::vector<uint32_t> outOfOrder; // changed since, but compacted out of the natural order
    bool orderKnown = false;
    std::vector<bool> inNatural;
    for (const TSentRecord& r : records) {
        const uint32_t id = r.id;
        eraseOriginal(id);
        if (r.sent == TUpdateStatus::usDeleted) {
            // Gone from the server, whatever was done to it here since.
            setStatus(id, usGone);
            continue;
        }
        const bool deleted = isGone(id) || status(id) == TUpdateStatus::usDeleted;
        if (!deleted && r.unchanged) {
            setStatus(id, uint8_t(TUpdateStatus::usUnmodified));
            continue;
        }
        const uint32_t img = m_images.append();
        std::memcpy(m_images.at(img), r.image, m_layout.size());
        setOriginal(id, img);
        // Undone, the record goes back to what the server holds.
        pushLog({id, uint8_t(TUpdateStatus::usUnmodified), img, npos});
        setStatus(id, uint8_t(deleted ? TUpdateStatus::usDeleted : TUpdateStatus::usModified));
        if (!orderKnown) {
            inNatural.assign(m_status.size(), false);
            for (uint32_t n : m_natural)
                inNatural[n] = true;
            orderKnown = true;
        }
        if (!inNatural[id]) {
            inNatural[id] = true;
            outOfOrder.push_back(id);
        }
    }
    m_natural.insert(m_natural.end(), outOfOrder.begin(), outOfOrder.end());
}

void TRecordStore::mergeChangeLog()
{
    for (const LogEntry& e : m_log) {
        const uint8_t s = m_status[e.id];
        if (s == uint8_t(TUpdateStatus::usDeleted))
            setStatus(e.id, usGone);
        else if (s != usGone)
            setStatus(e.id, uint8_t(TUpdateStatus::usUnmodified));
    }
    m_log.clear();
    logEntriesMoved();
    m_originals.clear();
    m_lastOriginalId = npos;
    clearImages();
    compactNatural();
}

void TRecordStore::compactNatural()
{
    const auto kept = std::remove_if(m_natural.begin(), m_natural.end(), [this](uint32_t id) { return isGone(id); });
    if (kept != m_natural.end() && m_keyIndexes)
        m_keyIndexes->naturalValid = false;
    m_natural.erase(kept, m_natural.end());
}

std::vector<uint32_t> TRecordStore::changedRecords() const
{
    std::vector<uint32_t> out;
    std::unordered_set<uint32_t> seen;
    for (const LogEntry& e : m_log) {
        const uint8_t s = m_status[e.id];
        if (s == usGone || s == uint8_t(TUpdateStatus::usUnmodified) || !seen.insert(e.id).second)
            continue;
        out.push_back(e.id);
    }
    return out;
}

void TRecordStore::empty()
{
    m_records.clear();
    clearImages();
    m_status.clear();
    m_natural.clear();
    m_originals.clear();
    m_lastOriginalId = npos;
    m_log.clear();
    logEntriesMoved();
    m_dateTimes.reset();
    m_changeCount = 0;
    m_pool.clear();
    m_poolUsed = 0;
    m_poolCapacity = 0;
    m_bigTexts.clear();
    m_blobs.clear();
    m_keyIndexes.reset();
    m_packed = false;
    m_packingChosen = m_layout.size() < PackedMinRecord;
    m_reservedFor = 0;
    m_packedAt.clear();
    m_packedChunks.clear();
    m_packedUsed = 0;
    m_packedCapacity = 0;
    m_cache.clear();
    m_cacheBuffers.reset();
}

inline char* TRecordStore::poolAlloc(size_t bytes, uint64_t& offset)
{
    if (m_pool.empty() || m_poolUsed + bytes > m_poolCapacity) {
        m_poolCapacity = std::max(bytes, m_pool.empty() ? size_t(4096) : std::min(m_poolCapacity * 2, PoolChunk));
        m_pool.emplace_back(m_poolCapacity);
        m_poolUsed = 0;
    }
    // Chunk index above 24 bits of position inside the chunk.
    offset = (uint64_t(m_pool.size() - 1) << 24) | m_poolUsed;
    char* p = m_pool.back().chars() + m_poolUsed;
    m_poolUsed += (bytes + 1) & ~size_t(1); // keep UTF-16 texts aligned
    return p;
}

inline void TRecordStore::poolGiveBack(const char* last, size_t keep)
{
    // The last allocation of the last chunk, cut to keep bytes.
    m_poolUsed = size_t(last - m_pool.back().chars()) + ((keep + 1) & ~size_t(1));
}

bool TRecordStore::writeInline(uint8_t* rec, uint32_t offset, uint32_t room, const char* latin1, qsizetype chars)
{
    if (chars <= 0 || size_t(chars) > 7 + room)
        return false;
    // The whole slot is written, so that equal texts leave equal slots.
    std::memset(rec + offset - room, 0, room + 7 - size_t(chars));
    std::memcpy(rec + offset + 7 - chars, latin1, size_t(chars));
    rec[offset + 7] = uint8_t((InlineBits >> 56) | uint64_t(chars));
    return true;
}

void TRecordStore::writeString(uint8_t* rec, uint32_t offset, QStringView v, uint32_t room)
{
    uint64_t ref = 0;
    bool latin1 = true;
    for (QChar c : v)
        if (c.unicode() > 0xFF) {
            latin1 = false;
            break;
        }
    const size_t bytes = size_t(v.size()) * (latin1 ? 1 : 2);
    if (latin1 && v.size() > 0 && size_t(v.size()) <= 7 + room) {
        char buf[7 + 16];
        for (qsizetype i = 0; i < v.size(); ++i)
            buf[i] = char(v[i].unicode());
        if (writeInline(rec, offset, room, buf, v.size()))
            return;
    }
    if (v.isEmpty()) {
        ref = Latin1Bit;
    } else if (bytes > BigText) {
        m_bigTexts.push_back(v.toString());
        ref = BigBit | uint64_t(m_bigTexts.size() - 1);
    } else {
        uint64_t off = 0;
        char* p = poolAlloc(bytes, off);
        if (latin1)
            for (qsizetype i = 0; i < v.size(); ++i)
                p[i] = char(v[i].unicode());
        else
            std::memcpy(p, v.utf16(), bytes);
        ref = (latin1 ? Latin1Bit : 0) | (off << 24) | uint64_t(v.size());
    }
    TRecordLayout::put<uint64_t>(rec, offset, ref);
}

namespace {

// A UTF-8 text that is all Latin-1 (ASCII, or U+0080..U+00FF as C2/C3 and one continuation
// byte) as Latin-1 into out, which has room for utf8.size() bytes; the characters written, -1
// when it holds anything else, malformed bytes included. ASCII, the most of it, goes sixteen or
// eight bytes at a time, also between accented letters; a text's last bytes are read as the eight
// that end it instead of one by one.
qsizetype utf8ToLatin1(QByteArrayView utf8, char* out)
{
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    char* o = out;
    // o never runs ahead of p, so what is read from p fits in out at o.
    while (p < end) {
#ifdef __SSE2__
        if (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), v);
            const unsigned high = unsigned(_mm_movemask_epi8(v));
            const int ascii = high == 0 ? 16 : std::countr_zero(high);
            p += ascii;
            o += ascii;
            if (ascii == 16)
                continue;
        } else
#endif
        if (end - p >= 8) {
            const uint64_t high = qFromLittleEndian<uint64_t>(p) & 0x8080808080808080ull;
            std::memcpy(o, p, 8);
            const int ascii = high == 0 ? 8 : std::countr_zero(high) / 8;
            p += ascii;
            o += ascii;
            if (ascii == 8)
                continue;
        } else if (utf8.size() >= 8) {
            const int left = int(end - p);
            const uint64_t high = (qFromLittleEndian<uint64_t>(end - 8) & 0x8080808080808080ull) >> (8 * (8 - left));
            const int ascii = high == 0 ? left : std::countr_zero(high) / 8;
            std::memcpy(o, p, size_t(ascii));
            p += ascii;
            o += ascii;
            if (ascii == left)
                break;
        }
        const uchar c = uchar(*p);
        if (c < 0x80) {
            *o++ = char(c);
            ++p;
            continue;
        }
        if ((c != 0xC2 && c != 0xC3) || end - p < 2 || (uchar(p[1]) & 0xC0) != 0x80)
            return -1;
        *o++ = char(((c & 0x03) << 6) | (uchar(p[1]) & 0x3F));
        p += 2;
    }
    return o - out;
}

} // namespace

void TRecordStore::writeUtf8(uint8_t* rec, uint32_t offset, QByteArrayView utf8, uint32_t room)
{
    // Our texts are nearly all Latin-1: they go to the pool as such, with no QString between,
    // converted straight into room for their UTF-8 length and the rest given back.
    if (utf8.isEmpty()) {
        TRecordLayout::put<uint64_t>(rec, offset, Latin1Bit);
        return;
    }
    if (size_t(utf8.size()) > BigText) {
        writeString(rec, offset, QString::fromUtf8(utf8), room);
        return;
    }
    if (size_t(utf8.size()) <= 7 + room) {
        char buf[7 + 16];
        const qsizetype chars = room <= 16 ? utf8ToLatin1(utf8, buf) : -1;
        if (chars < 0)
            writeString(rec, offset, QString::fromUtf8(utf8), room);
        else
            writeInline(rec, offset, room, buf, chars);
        return;
    }
    uint64_t off = 0;
    char* p = poolAlloc(size_t(utf8.size()), off);
    const qsizetype chars = utf8ToLatin1(utf8, p);
    // Where a text is kept depends on its characters only, as writeString decides.
    if (chars < 0 || size_t(chars) <= 7 + room) {
        if (chars > 0)
            writeInline(rec, offset, room, p, chars);
        poolGiveBack(p, 0);
        if (chars < 0)
            writeString(rec, offset, QString::fromUtf8(utf8), room);
        return;
    }
    poolGiveBack(p, size_t(chars));
    TRecordLayout::put<uint64_t>(rec, offset, Latin1Bit | (off << 24) | uint64_t(chars));
}

QByteArray TRecordStore::readBlob(const uint8_t* rec, uint32_t offset) const
{
    return m_blobs[TRecordLayout::get<uint32_t>(rec, offset)];
}

qsizetype TRecordStore::blobSize(const uint8_t* rec, uint32_t offset) const
{
    return m_blobs[TRecordLayout::get<uint32_t>(rec, offset)].size();
}

void TRecordStore::writeBlob(uint8_t* rec, uint32_t offset, QByteArrayView v)
{
    m_blobs.push_back(v.toByteArray());
    TRecordLayout::put<uint32_t>(rec, offset, uint32_t(m_blobs.size() - 1));
}

int64_t TRecordStore::dateTimeToSlot(const QDateTime& dt)
{
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

QDate TRecordStore::slotToDate(int64_t v)
{
    int64_t day = v / MsPerDay;
    if (v % MsPerDay < 0)
        --day;
    return QDate::fromJulianDay(day);
}

QDateTime TRecordStore::slotToDateTime(int64_t v)
{
    int64_t day = v / MsPerDay;
    int64_t ms = v % MsPerDay;
    if (ms < 0) {
        ms += MsPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime TRecordStore::readDateTime(int64_t v) const
{
    // The zone stays the same while the client runs (TZonaLocal): a value built once holds. Two
    // ways a set, the older one making room.
    constexpr int Bits = 7;
    constexpr int64_t Unused = std::numeric_limits<int64_t>::min();
    if (v == Unused)
        return slotToDateTime(v);
    if (!m_dateTimes) {
        m_dateTimes.reset(new TDateTimeCache[size_t(2) << Bits]);
        for (size_t i = 0; i < (size_t(2) << Bits); ++i)
            m_dateTimes[i].slot = Unused;
    }
    TDateTimeCache* set = &m_dateTimes[2 * size_t((uint64_t(v) * 0x9E3779B97F4A7C15ull) >> (64 - Bits))];
    if (set[0].slot == v)
        return set[0].value;
    if (set[1].slot != v) {
        set[1].value = slotToDateTime(v);
        set[1].slot = v;
    }
    std::swap(set[0], set[1]);
    return set[0].value;
}

QVariant TRecordStore::read(const TRecordLayout& layout, const uint8_t* rec, int slot, TFieldType type) const
{
    if (TRecordLayout::isNull(rec, slot))
        return {};
    const uint32_t off = layout.offset(slot);
    switch (layout.kind(slot)) {
    case TSlotKind::Bool: return QVariant(rec[off] != 0);
    case TSlotKind::Int16: return QVariant(int(TRecordLayout::get<int16_t>(rec, off)));
    case TSlotKind::Int32: return QVariant(int(TRecordLayout::get<int32_t>(rec, off)));
    case TSlotKind::Int64: return QVariant(qlonglong(TRecordLayout::get<int64_t>(rec, off)));
    case TSlotKind::Double: return QVariant(TRecordLayout::get<double>(rec, off));
    case TSlotKind::Currency: return QVariant::fromValue(Currency::fromRaw(TRecordLayout::get<int64_t>(rec, off)));
    case TSlotKind::Date: return QVariant(QDate::fromJulianDay(TRecordLayout::get<int32_t>(rec, off)));
    case TSlotKind::Time: return QVariant(QTime::fromMSecsSinceStartOfDay(TRecordLayout::get<int32_t>(rec, off)));
    case TSlotKind::DateTime: return QVariant(readDateTime(TRecordLayout::get<int64_t>(rec, off)));
    case TSlotKind::String: return QVariant(readString(rec, off));
    case TSlotKind::Blob: return QVariant(readBlob(rec, off));
    }
    Q_UNUSED(type);
    return {};
}

void TRecordStore::write(const TRecordLayout& layout, uint8_t* rec, int slot, TFieldType type, const QVariant& v)
{
    if (isNullValue(v)) {
        TRecordLayout::setNull(rec, slot, true);
        return;
    }
    const uint32_t off = layout.offset(slot);
    const int mt = v.metaType().id();
    const bool isText = mt == QMetaType::QString;
    const bool isCur = mt == qMetaTypeId<Currency>();
    bool ok = true;
    switch (layout.kind(slot)) {
    case TSlotKind::Bool: {
        bool b = false;
        if (isText)
            ok = parseBool(v.toString(), b);
        else
            b = v.toBool();
        if (!ok)
            convertError(v);
        rec[off] = b ? 1 : 0;
        break;
    }
    case TSlotKind::Int16:
    case TSlotKind::Int32:
    case TSlotKind::Int64: {
        int64_t i = 0;
        if (isCur)
            i = v.value<Currency>().roundTo(0).units();
        else if (mt == QMetaType::Double)
            i = qRound64(v.toDouble());
        else if (isText)
            i = v.toString().trimmed().toLongLong(&ok);
        else
            i = v.toLongLong(&ok);
        if (!ok)
            convertError(v);
        const TSlotKind k = layout.kind(slot);
        if ((k == TSlotKind::Int16 && (i < INT16_MIN || i > INT16_MAX)) ||
            (k == TSlotKind::Int32 && (i < INT32_MIN || i > INT32_MAX)))
            throw EConvertError(u"O valor %1 está fora do intervalo permitido."_s.arg(i));
        if (k == TSlotKind::Int16)
            TRecordLayout::put<int16_t>(rec, off, int16_t(i));
        else if (k == TSlotKind::Int32)
            TRecordLayout::put<int32_t>(rec, off, int32_t(i));
        else
            TRecordLayout::put<int64_t>(rec, off, i);
        break;
    }
    case TSlotKind::Double: {
        double d = isCur ? v.value<Currency>().toDouble() : isText ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            convertError(v);
        TRecordLayout::put<double>(rec, off, d);
        break;
    }
    case TSlotKind::Currency: {
        Currency c;
        if (isCur) {
            c = v.value<Currency>();
        } else if (isText) {
            auto p = Currency::parse(v.toString().trimmed());
            if (!p)
                p = Currency::parse(v.toString().trimmed(), u',', u'.');
            if (!p)
                convertError(v);
            c = *p;
        } else if (mt == QMetaType::Double || mt == QMetaType::Float) {
            c = Currency::fromDouble(v.toDouble());
        } else {
            c = Currency::fromUnits(v.toLongLong(&ok));
            if (!ok)
                convertError(v);
        }
        TRecordLayout::put<int64_t>(rec, off, c.raw());
        break;
    }
    case TSlotKind::Date: {
        QDate d = mt == QMetaType::QDateTime ? v.toDateTime().date() : isText ? parseDate(v.toString()) : v.toDate();
        if (!d.isValid())
            convertError(v);
        TRecordLayout::put<int32_t>(rec, off, int32_t(d.toJulianDay()));
        break;
    }
    case TSlotKind::Time: {
        QTime t = mt == QMetaType::QDateTime ? v.toDateTime().time()
                  : isText                     ? QTime::fromString(v.toString(), Qt::ISODateWithMs)
                                               : v.toTime();
        if (!t.isValid())
            convertError(v);
        TRecordLayout::put<int32_t>(rec, off, t.msecsSinceStartOfDay());
        break;
    }
    case TSlotKind::DateTime: {
        QDateTime dt = mt == QMetaType::QDate ? v.toDate().startOfDay() : isText ? parseDateTime(v.toString()) : v.toDateTime();
        if (!dt.isValid())
            convertError(v);
        TRecordLayout::put<int64_t>(rec, off, dateTimeToSlot(dt));
        break;
    }
    case TSlotKind::String: {
        QString s;
        if (isCur)
            s = v.value<Currency>().toString();
        else if (mt == QMetaType::QDate)
            s = v.toDate().toString(Qt::ISODate);
        else if (mt == QMetaType::QDateTime)
            s = v.toDateTime().toString(Qt::ISODateWithMs);
        else if (mt == QMetaType::QByteArray)
            s = QString::fromUtf8(v.toByteArray());
        else
            s = v.toString();
        writeString(rec, off, s, layout.room(slot));
        break;
    }
    case TSlotKind::Blob:
        writeBlob(rec, off, isText ? v.toString().toUtf8() : v.toByteArray());
        break;
    }
    Q_UNUSED(type);
    TRecordLayout::setNull(rec, slot, false);
}

// In line: a load writes every cell through here.
inline void TRecordStore::writeCellValue(uint8_t* rec, int slot, const TPacketCell& cell)
{
    const uint32_t off = m_layout.offset(slot);
    switch (m_layout.kind(slot)) {
    case TSlotKind::Bool: rec[off] = cell.i != 0; break;
    case TSlotKind::Int16: TRecordLayout::put<int16_t>(rec, off, int16_t(cell.i)); break;
    case TSlotKind::Int32:
    case TSlotKind::Date:
    case TSlotKind::Time: TRecordLayout::put<int32_t>(rec, off, int32_t(cell.i)); break;
    case TSlotKind::Int64:
    case TSlotKind::Currency: TRecordLayout::put<int64_t>(rec, off, cell.i); break;
    case TSlotKind::Double: TRecordLayout::put<double>(rec, off, cell.d); break;
    case TSlotKind::DateTime: TRecordLayout::put<int64_t>(rec, off, cell.i * MsPerDay + cell.ms); break;
    case TSlotKind::String: writeUtf8(rec, off, cell.bytes, m_layout.room(slot)); break;
    case TSlotKind::Blob: writeBlob(rec, off, cell.bytes); break;
    }
}

void TRecordStore::writeCell(uint8_t* rec, int slot, TFieldType type, const TPacketCell& cell)
{
    if (cell.null) {
        TRecordLayout::setNull(rec, slot, true);
        return;
    }
    writeCellValue(rec, slot, cell);
    Q_UNUSED(type);
    TRecordLayout::setNull(rec, slot, false);
}

void TRecordStore::writeRow(uint8_t* rec, const TPacketCell* cells, size_t count, const uchar* nulls)
{
    // The row's bitmap is the record's over its first slots; the slots after stay null.
    const size_t whole = count / 8;
    std::memcpy(rec, nulls, whole);
    if (count % 8 != 0)
        rec[whole] = uint8_t(nulls[whole] | (0xFFu << (count % 8)));
    for (size_t c = 0; c < count; ++c)
        if (!cells[c].null)
            writeCellValue(rec, int(c), cells[c]);
}

Q_COREAPP_STARTUP_FUNCTION(manterZonaLocal)
