/*
 * Turns tables of fields and rows, deltas and reconcile results into little-endian binary packets
 * and back. The three share a header with the field definitions, whose types are mapped to storage
 * kinds that decide how each cell is written and read. TDataPacketWriter streams rows into the
 * caller's buffer: writeHeader first, then the values in column order, then finish, which fills in
 * the row count. TDataPacketReader walks the same bytes and hands out cells that point into them.
 * Malformed bytes raise EPacketError, values that do not fit their field EConvertError, and
 * whole-packet decoding is held to a memory budget.
 */
#include "platform/DataPacket.h"

#include "platform/Exception.h"

#include <QTimeZone>
#include <QtEndian>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Byte layout and limits: docs/protocol.md, "Data packet, delta and reconcile packet".
constexpr char kDataMagic[4] = {'Z', 'D', 'P', 'K'};
constexpr char kDeltaMagic[4] = {'Z', 'D', 'L', 'T'};
constexpr char kReconcileMagic[4] = {'Z', 'R', 'C', 'N'};
// getHeader compares it for equality, so raising it makes the packets written with the earlier
// number unreadable.
constexpr uint16_t kVersion = 1;

constexpr qsizetype MiB = 1024 * 1024;
// Also sizes the block of zeros in appendBitmap (4096 / 8 = 512 bytes). Keep it a multiple of 8,
// or the bitmap of the largest packet would reach past that block.
constexpr uint32_t kMaxFields = 4096;
constexpr qsizetype kMaxName = 4096;        // bytes of a field name or origin
constexpr qsizetype kMaxText = 64 * MiB;    // bytes of a text, memo, decimal or message
constexpr qsizetype kMaxPacketBlob = 256 * MiB;
// Applies to blobs alone: a text inside a delta is still held to kMaxText. Lengths travel as 32
// bits, so no limit here may reach 4 GiB.
constexpr qsizetype kMaxDeltaBlob = 20 * MiB; // deltas and reconcile packets
constexpr int kMsPerDay = 86400000;

// The attribute and presence bits are wire values. The readers refuse a bit they do not know, so a
// new one needs its mask widened in getHeader or getChange as well.
constexpr uint8_t kAttrRequired = 1;
constexpr uint8_t kAttrReadOnly = 2;
constexpr uint8_t kKnownProviderFlags = pfInUpdate | pfInWhere | pfInKey | pfHidden;
constexpr uint8_t kHasOld = 1;
constexpr uint8_t kHasNew = 2;

// How a field's values are stored on the wire.
enum Kind : uint8_t {
    // The integers come first and end with kI64, which isIntKind relies on. The numbers never go
    // on the wire: the field's type does, and each side works out the kind again with kindOf.
    kI8, kU8, kI16, kU16, kI32, kU32, kI64, kBool, kF64, kCur, kDecimal, kDate, kTime, kDateTime,
    kText, kBlob, kUnsupported
};

// Decides the wire form of a field, so moving a type to another kind changes the packet format.
// ftBCD shares the four-decimal integer of currency, while ftFMTBcd travels as text and keeps all
// its digits. Type bytes read from a packet also come through here, and the default catches those
// that name no supported type.
Kind kindOf(TFieldType t)
{
    switch (t) {
    case TFieldType::ftString: case TFieldType::ftWideString: case TFieldType::ftFixedChar:
    case TFieldType::ftFixedWideChar: case TFieldType::ftGuid: case TFieldType::ftMemo:
    case TFieldType::ftWideMemo: case TFieldType::ftFmtMemo:
        return kText;
    case TFieldType::ftShortint: return kI8;
    case TFieldType::ftByte: return kU8;
    case TFieldType::ftSmallint: return kI16;
    case TFieldType::ftWord: return kU16;
    case TFieldType::ftInteger: case TFieldType::ftAutoInc: return kI32;
    case TFieldType::ftLongWord: return kU32;
    case TFieldType::ftLargeint: return kI64;
    case TFieldType::ftBoolean: return kBool;
    case TFieldType::ftFloat: case TFieldType::ftSingle: case TFieldType::ftExtended: return kF64;
    case TFieldType::ftCurrency: case TFieldType::ftBCD: return kCur;
    case TFieldType::ftFMTBcd: return kDecimal;
    case TFieldType::ftDate: return kDate;
    case TFieldType::ftTime: return kTime;
    case TFieldType::ftDateTime: case TFieldType::ftTimeStamp: return kDateTime;
    case TFieldType::ftBlob: case TFieldType::ftGraphic: case TFieldType::ftTypedBinary:
    case TFieldType::ftBytes: case TFieldType::ftVarBytes:
        return kBlob;
    default:
        return kUnsupported;
    }
}

bool isIntKind(uint8_t k) { return k <= kI64; }

// Both ends belong to the range.
struct IntRange { int64_t min, max; };
// For kI64 the range is that of int64_t itself, so a check against it cannot fail. The default
// would answer the same for a kind that is no integer; callers ask isIntKind first or are in an
// integer case.
IntRange rangeOf(uint8_t k)
{
    switch (k) {
    case kI8: return {INT8_MIN, INT8_MAX};
    case kU8: return {0, UINT8_MAX};
    case kI16: return {INT16_MIN, INT16_MAX};
    case kU16: return {0, UINT16_MAX};
    case kI32: return {INT32_MIN, INT32_MAX};
    case kU32: return {0, UINT32_MAX};
    default: return {INT64_MIN, INT64_MAX};
    }
}

// For faults found while reading; cannotWrite is its counterpart for packets being built. Both
// raise EPacketError, so only the message tells them apart.
[[noreturn]] void bad(const QString& what) { throw EPacketError(u"Pacote de dados inválido: "_s + what); }

// Starts at 2 GiB. Atomic because it is one value for the whole process, which one thread may set
// while another decodes.
std::atomic<qint64> g_memoryBudget{qint64(2) * 1024 * MiB};

[[noreturn]] void cannotWrite(const QString& what)
{
    throw EPacketError(u"Não foi possível montar o pacote de dados: "_s + what);
}
[[noreturn]] void truncated() { bad(u"os dados terminam antes do fim do pacote."_s); }

// Keeps the error messages short: a refused memo of megabytes is quoted by its first 60
// characters.
QString shown(QStringView text)
{
    return text.size() > 60 ? text.left(60).toString() + u"..." : text.toString();
}

// Both texts go into one arg call on purpose: with two chained calls, a "%2" inside the value
// would be taken for the place of the field's name.
[[noreturn]] void notConvertible(const TPacketField& f, const QString& value)
{
    throw EConvertError(u"O valor \"%1\" não pode ser convertido para o campo \"%2\"."_s.arg(shown(value), f.name));
}

// Checked little-endian reads over untrusted bytes.
struct TInput
{
    // A view, not a copy: the cells read through it point into the caller's bytes and are good
    // only as long as those are.
    QByteArrayView data;
    qsizetype pos = 0;

    qsizetype left() const { return data.size() - pos; }
    // Compares n with what is left instead of adding it to pos, so a huge length cannot overflow
    // the sum. On failure pos has not moved.
    const char* take(qsizetype n)
    {
        if (n < 0 || n > left())
            truncated();
        const char* p = data.data() + pos;
        pos += n;
        return p;
    }
    // T sets both the width and the sign: get<int8_t> of the byte 0xFF gives -1, get<uint8_t>
    // gives 255.
    template <typename T> T get() { return qFromLittleEndian<T>(take(sizeof(T))); }
    double getDouble()
    {
        const uint64_t bits = get<uint64_t>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // The limit is checked before the bytes left, so an absurd length is reported as such. Nothing
    // is allocated for the announced length; the result is a view into the input.
    QByteArrayView lengthPrefixed(qsizetype limit, const QString& what)
    {
        const uint32_t n = get<uint32_t>();
        if (n > limit)
            bad(u"%1 de %2 bytes excede o limite de %3 bytes."_s.arg(what).arg(n).arg(limit));
        if (qsizetype(n) > left())
            bad(u"%1 de %2 bytes excede os %3 bytes restantes."_s.arg(what).arg(n).arg(left()));
        return QByteArrayView(take(n), n);
    }
    // Makes a copy, so the string may outlive the input. Byte sequences that are not UTF-8 become
    // replacement characters and raise no error.
    QString text(qsizetype limit, const QString& what) { return QString::fromUtf8(lengthPrefixed(limit, what)); }
    // A null (or assigned) bitmap: one bit per field, LSB first; unused bits must be clear.
    const uchar* bitmap(size_t fields)
    {
        const qsizetype bytes = qsizetype((fields + 7) / 8);
        const auto* p = reinterpret_cast<const uchar*>(take(bytes));
        // With 10 fields the bitmap has 2 bytes, and the second may use only bits 0 and 1, so p[1]
        // >> 2 must be 0. With no fields the first test fails and p[-1] is never read.
        if (fields % 8 != 0 && (p[bytes - 1] >> (fields % 8)) != 0)
            bad(u"bits sem campo marcados no mapa de nulos."_s);
        return p;
    }
    // Called once the last row is read: bytes beyond it mean that the count and the content do not
    // agree.
    void expectEnd() const
    {
        if (left() != 0)
            bad(u"%1 bytes a mais após o fim do pacote."_s.arg(left()));
    }
};

// Field 10 is bit 2 of byte 1: 10 >> 3 = 1 and 10 & 7 = 2. putBitmap and the writer set their bits
// by the same rule.
bool bitAt(const uchar* bitmap, size_t i) { return (bitmap[i >> 3] >> (i & 7)) & 1; }
qsizetype bitmapBytes(size_t fields) { return qsizetype((fields + 7) / 8); }


// QByteArray::append alone does not grow geometrically for small pieces; a packet is built of
// millions of them.
void appendRaw(QByteArray& out, const char* p, qsizetype n)
{
    // Doubling keeps the number of copies logarithmic in the final size. The 256 extra bytes get
    // an empty array started, where doubling alone would give 0.
    const qsizetype need = out.size() + n;
    if (need > out.capacity())
        out.reserve(std::max(need, out.capacity() * 2 + 256));
    out.append(p, n);
}

// Callers name T explicitly because it is the width on the wire. Left to deduction, an int
// argument would put four bytes where one or two belong.
template <typename T> void put(QByteArray& out, T v)
{
    char buf[sizeof(T)];
    qToLittleEndian<T>(v, buf);
    appendRaw(out, buf, sizeof buf);
}
// Appends a cleared bitmap.
qsizetype appendBitmap(QByteArray& out, size_t fields)
{
    // Large enough for every bitmap, because putHeader has refused more than kMaxFields fields by
    // the time rows are written.
    static const char zeros[kMaxFields / 8] = {};
    const qsizetype at = out.size();
    appendRaw(out, zeros, bitmapBytes(fields));
    // An offset rather than a pointer: the next append may move the array's storage.
    return at;
}

void putDouble(QByteArray& out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    put<uint64_t>(out, bits);
}
void putLengthPrefixed(QByteArray& out, QByteArrayView bytes, qsizetype limit, const QString& what)
{
    // Checked before the length is narrowed to 32 bits, so the cast below cannot lose anything.
    if (bytes.size() > limit)
        cannotWrite(u"%1 de %2 bytes excede o limite de %3 bytes."_s.arg(what).arg(bytes.size()).arg(limit));
    put<uint32_t>(out, uint32_t(bytes.size()));
    appendRaw(out, bytes.data(), bytes.size());
}
// The limit counts UTF-8 bytes, not characters: a name of 3000 two-byte letters is 6000 bytes and
// is refused under kMaxName.
void putText(QByteArray& out, const QString& s, qsizetype limit, const QString& what)
{
    putLengthPrefixed(out, s.toUtf8(), limit, what);
}

// ---- header and field definitions ----------------------------------------------------------

void putHeader(QByteArray& out, const char (&magic)[4], const std::vector<TPacketField>& fields,
               std::vector<uint8_t>& kinds)
{
    // From here on, kinds[i] is the storage kind of fields[i]. The row code indexes both with the
    // same i.
    if (fields.size() > kMaxFields)
        cannotWrite(u"%1 campos (o máximo é %2)."_s.arg(fields.size()).arg(kMaxFields));
    kinds.clear();
    // The types, sizes and flags of the whole list are checked before the first header byte goes
    // out. The lengths of names and origins are checked as they are written.
    for (const TPacketField& f : fields) {
        const Kind k = kindOf(f.dataType);
        if (k == kUnsupported)
            cannotWrite(u"o tipo %1 do campo \"%2\" não é suportado."_s.arg(int(f.dataType)).arg(f.name));
        // Precision and scale are written as 16 bits and the flags as 8. Without this test, a
        // larger value would be cut silently by the casts below.
        if (f.size < 0 || f.precision < 0 || f.precision > UINT16_MAX || f.scale < 0 || f.scale > UINT16_MAX ||
            (f.providerFlags & ~TProviderFlags(kKnownProviderFlags)) != 0)
            cannotWrite(u"definição inválida do campo \"%1\"."_s.arg(f.name));
        kinds.push_back(k);
    }
    // The fixed part takes 12 bytes: 4 of magic, 2 of version, 2 of header flags and 4 of field
    // count.
    out.append(magic, 4);
    put<uint16_t>(out, kVersion);
    // No header flags are in use, and getHeader refuses anything but zero here.
    put<uint16_t>(out, 0);
    put<uint32_t>(out, uint32_t(fields.size()));
    for (const TPacketField& f : fields) {
        putText(out, f.name, kMaxName, u"o nome de campo"_s);
        put<uint8_t>(out, uint8_t(f.dataType));
        put<uint8_t>(out, uint8_t((f.required ? kAttrRequired : 0) | (f.readOnly ? kAttrReadOnly : 0)));
        put<uint8_t>(out, uint8_t(f.providerFlags));
        put<int32_t>(out, f.size);
        put<uint16_t>(out, uint16_t(f.precision));
        put<uint16_t>(out, uint16_t(f.scale));
        putText(out, f.origin, kMaxName, u"a origem de campo"_s);
    }
}

// The bytes of a field whose name and origin are both empty: name length, type, attributes,
// provider flags, size, precision, scale and origin length, 19 in all. Must follow every change to
// the field layout.
constexpr qsizetype kMinFieldBytes = 4 + 1 + 1 + 1 + 4 + 2 + 2 + 4;

std::vector<TPacketField> getHeader(TInput& in, const char (&magic)[4], std::vector<uint8_t>& kinds)
{
    const char* m = in.take(4);
    if (std::memcmp(m, magic, 4) != 0) {
        // A valid packet of another kind gets its own message, which tells a mix-up of packets
        // from bytes that are no packet.
        for (const char* other : {kDataMagic, kDeltaMagic, kReconcileMagic})
            if (std::memcmp(m, other, 4) == 0)
                bad(u"tipo de pacote inesperado."_s);
        bad(u"assinatura desconhecida."_s);
    }
    const uint16_t version = in.get<uint16_t>();
    if (version != kVersion)
        bad(u"versão %1 não suportada (esperada %2)."_s.arg(version).arg(kVersion));
    if (in.get<uint16_t>() != 0)
        bad(u"sinalizadores de cabeçalho desconhecidos."_s);
    const uint32_t count = in.get<uint32_t>();
    if (count > kMaxFields)
        bad(u"%1 campos (o máximo é %2)."_s.arg(count).arg(kMaxFields));
    // Stops a count that the bytes cannot back before the vectors are allocated. The count is at
    // most 4096 here, so the product cannot overflow.
    if (qsizetype(count) * kMinFieldBytes > in.left())
        truncated();
    std::vector<TPacketField> fields(count);
    kinds.assign(count, kUnsupported);
    // Reads in the same order as the loop in putHeader writes; the two must change together.
    for (uint32_t i = 0; i < count; ++i) {
        TPacketField& f = fields[i];
        f.name = in.text(kMaxName, u"o nome de campo"_s);
        const uint8_t type = in.get<uint8_t>();
        const uint8_t attrs = in.get<uint8_t>();
        const uint8_t flags = in.get<uint8_t>();
        f.size = in.get<int32_t>();
        f.precision = in.get<uint16_t>();
        f.scale = in.get<uint16_t>();
        f.origin = in.text(kMaxName, u"a origem de campo"_s);
        // The byte is cast unchecked, because kindOf sends whatever it does not know to
        // kUnsupported, which is refused two lines below.
        f.dataType = TFieldType(type);
        kinds[i] = kindOf(f.dataType);
        if (kinds[i] == kUnsupported)
            bad(u"o tipo %1 do campo \"%2\" não é suportado."_s.arg(type).arg(f.name));
        if ((attrs & ~(kAttrRequired | kAttrReadOnly)) != 0 || (flags & ~kKnownProviderFlags) != 0 || f.size < 0)
            bad(u"definição inválida do campo \"%1\"."_s.arg(f.name));
        f.required = attrs & kAttrRequired;
        f.readOnly = attrs & kAttrReadOnly;
        f.providerFlags = flags;
    }
    return fields;
}

// A row count, checked against what the remaining bytes could hold at minRowBytes a row.
int64_t getRowCount(TInput& in, qsizetype minRowBytes)
{
    // With 100 bytes left and rows of at least 3 bytes, at most 33 rows are believed. Callers
    // reserve memory by this count, so it has to be bounded first. A minimum of 0 comes from a
    // packet without fields, which may then hold no rows. The result fits int64_t because it never
    // exceeds the bytes left.
    const uint64_t count = in.get<uint64_t>();
    const uint64_t fits = minRowBytes == 0 ? 0 : uint64_t(in.left() / minRowBytes);
    if (count > fits)
        bad(u"%1 linhas não cabem nos %2 bytes restantes."_s.arg(count).arg(in.left()));
    return int64_t(count);
}

// ---- cells -----------------------------------------------------------------------------------

bool isDecimalText(QByteArrayView s)
{
    // Takes "12", "-0.50" and "007". Refuses an empty text, "+1", ".5", "5." and "1e3". There is
    // no limit on the digits.
    qsizetype i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    const qsizetype intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == intStart)
        return false;
    if (i < s.size() && s[i] == '.') {
        const qsizetype fracStart = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        if (i == fracStart)
            return false;
    }
    return i == s.size();
}

// The value of a non-null cell.
void readCellValue(TInput& in, uint8_t kind, qsizetype maxBlob, TPacketCell& c)
{
    // Sets only the members its kind uses and leaves c.null alone, so callers pass a fresh cell
    // already marked as not null. Bytes of texts, decimals and blobs stay in the input, and
    // c.bytes points there.
    switch (kind) {
    case kI8: c.i = in.get<int8_t>(); break;
    case kU8: c.i = in.get<uint8_t>(); break;
    case kI16: c.i = in.get<int16_t>(); break;
    case kU16: c.i = in.get<uint16_t>(); break;
    case kI32: c.i = in.get<int32_t>(); break;
    case kU32: c.i = in.get<uint32_t>(); break;
    case kI64: case kCur: c.i = in.get<int64_t>(); break;
    case kBool: {
        const uint8_t b = in.get<uint8_t>();
        // The writers store only 0 and 1, so any other byte is taken as damage and not as true.
        if (b > 1)
            bad(u"valor lógico %1."_s.arg(b));
        c.i = b;
        break;
    }
    case kF64: c.d = in.getDouble(); break;
    case kDate: c.i = in.get<int32_t>(); break;
    case kTime: {
        c.i = in.get<int32_t>();
        if (c.i < 0 || c.i >= kMsPerDay)
            bad(u"hora fora do dia (%1 ms)."_s.arg(c.i));
        break;
    }
    case kDateTime: {
        // Two 32-bit integers: the julian day, then the milliseconds since midnight. The day may
        // be negative, the time may not.
        c.i = in.get<int32_t>();
        c.ms = in.get<int32_t>();
        if (c.ms < 0 || c.ms >= kMsPerDay)
            bad(u"hora fora do dia (%1 ms)."_s.arg(c.ms));
        break;
    }
    case kText: c.bytes = in.lengthPrefixed(kMaxText, u"um texto"_s); break;
    case kDecimal:
        c.bytes = in.lengthPrefixed(kMaxText, u"um decimal"_s);
        // Checked on reading as well, so whoever receives the cell can count on a plain decimal
        // text.
        if (!isDecimalText(c.bytes))
            bad(u"decimal malformado."_s);
        break;
    case kBlob: c.bytes = in.lengthPrefixed(maxBlob, u"um blob"_s); break;
    default: Q_UNREACHABLE();
    }
}

// The bytes of a non-null cell; limits are checked by checkCellLimits first.
void putCellValue(QByteArray& out, uint8_t kind, const TPacketCell& c)
{
    // The casts cut without a word; the values have passed checkRange or a conversion to the kind
    // before. TDataPacketWriter::putCellBytes produces the same bytes in its own buffer, so a
    // change here belongs there and in readCellValue too.
    switch (kind) {
    case kI8: put<int8_t>(out, int8_t(c.i)); break;
    case kU8: put<uint8_t>(out, uint8_t(c.i)); break;
    case kI16: put<int16_t>(out, int16_t(c.i)); break;
    case kU16: put<uint16_t>(out, uint16_t(c.i)); break;
    case kI32: put<int32_t>(out, int32_t(c.i)); break;
    case kU32: put<uint32_t>(out, uint32_t(c.i)); break;
    case kI64: case kCur: put<int64_t>(out, c.i); break;
    case kBool: put<uint8_t>(out, c.i ? 1 : 0); break;
    case kF64: putDouble(out, c.d); break;
    case kDate: case kTime: put<int32_t>(out, int32_t(c.i)); break;
    case kDateTime: put<int32_t>(out, int32_t(c.i)); put<int32_t>(out, c.ms); break;
    case kText: case kDecimal: case kBlob:
        put<uint32_t>(out, uint32_t(c.bytes.size()));
        appendRaw(out, c.bytes.data(), c.bytes.size());
        break;
    default: Q_UNREACHABLE();
    }
}

void checkCellLimits(const TPacketField& f, uint8_t kind, const TPacketCell& c, qsizetype maxBlob)
{
    // maxBlob differs by packet: 256 MiB for data, 20 MiB for deltas and reconcile packets.
    const qsizetype limit = kind == kBlob ? maxBlob : kMaxText;
    if ((kind == kText || kind == kDecimal || kind == kBlob) && c.bytes.size() > limit)
        cannotWrite(u"o valor de %1 bytes do campo \"%2\" excede o limite de %3 bytes."_s.arg(c.bytes.size())
                        .arg(f.name)
                        .arg(limit));
}

QVariant cellToVariant(uint8_t kind, const TPacketCell& c)
{
    if (c.null)
        return QVariant();
    switch (kind) {
    // These five fit an int. A kU32 may not (4294967295), so it goes out as a 64-bit integer with
    // kI64.
    case kI8: case kU8: case kI16: case kU16: case kI32: return QVariant(int(c.i));
    case kU32: case kI64: return QVariant(qlonglong(c.i));
    case kBool: return QVariant(c.i != 0);
    case kF64: return QVariant(c.d);
    case kCur: return QVariant::fromValue(Currency::fromRaw(c.i));
    // A decimal comes out as text, not as a double, so that no digit is lost. The variant owns its
    // copy and does not depend on the packet's bytes.
    case kDecimal: case kText: return QVariant(QString::fromUtf8(c.bytes));
    case kDate: return QVariant(QDate::fromJulianDay(c.i));
    case kTime: return QVariant(QTime::fromMSecsSinceStartOfDay(int(c.i)));
    // Built as local time, the counterpart of setDateTime, since a cell carries no time zone.
    case kDateTime: return QVariant(QDateTime(QDate::fromJulianDay(c.i), QTime::fromMSecsSinceStartOfDay(c.ms)));
    case kBlob: return QVariant(c.bytes.toByteArray());
    default: Q_UNREACHABLE();
    }
    return QVariant();
}

// ---- conversions of outside values ----------------------------------------------------------

int32_t julianDayOf(const TPacketField& f, QDate d)
{
    const qint64 jd = d.toJulianDay();
    // QDate counts days in 64 bits and the wire in 32, so a far enough date has to be refused
    // here.
    if (jd < INT32_MIN || jd > INT32_MAX)
        notConvertible(f, d.toString(Qt::ISODate));
    return int32_t(jd);
}

void setDateTime(const TPacketField& f, QDateTime v, TPacketCell& c)
{
    // Cells hold local wall-clock time. On a machine at UTC-3, 12:00 UTC is stored as 09:00, that
    // is 32400000 ms. The conversion comes before the split, because it can also move the date.
    if (v.timeSpec() != Qt::LocalTime)
        v = v.toLocalTime();
    c.i = julianDayOf(f, v.date());
    c.ms = v.time().msecsSinceStartOfDay();
}

// Guards the narrowing casts of the writers: without it, 256 for a kU8 field would be stored as 0.
void checkRange(const TPacketField& f, uint8_t kind, int64_t v)
{
    const IntRange r = rangeOf(kind);
    if (v < r.min || v > r.max)
        throw EConvertError(u"O valor %1 está fora da faixa do campo \"%2\"."_s.arg(v).arg(f.name));
}

// Gives nullopt for what has no exact 64-bit integer value, and leaves the error to the caller,
// who knows the field.
std::optional<int64_t> toInt64(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: case QMetaType::Long:
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::ULong: case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // The upper half of the unsigned range has no signed counterpart and would turn negative.
        if (u > qulonglong(INT64_MAX))
            return std::nullopt;
        return qlonglong(u);
    }
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // Only whole numbers: a fraction in an integer field is a mistake, not something to round.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
            return std::nullopt;
        // The bounds of 9.2e18 lie just inside the int64_t range (about 9.223e18), so this cast is
        // defined for every double that gets here. 3.0 gives 3, while 3.5, NaN and infinity have
        // been refused.
        return int64_t(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42. "42.0" is refused, although the double 42.0 is accepted.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<int64_t>(n) : std::nullopt;
    }
    default:
        // Currency's type id is known only at run time and cannot be a case label.
        if (v.typeId() == qMetaTypeId<Currency>()) {
            const Currency c = v.value<Currency>();
            // Only whole amounts pass: raw 50000 gives 5, raw 55000 (5.5) is refused.
            if (c.raw() % Currency::Scale != 0)
                return std::nullopt;
            return c.units();
        }
        return std::nullopt;
    }
}

// Integer types only. Bool, Double and Float are left out, and callers that accept them test for
// them separately.
bool isNumberType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: case QMetaType::Long:
    case QMetaType::LongLong: case QMetaType::ULong: case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString variantText(const QVariant& v)
{
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>().toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    // The shortest digits that read back as the same double: 0.1 gives "0.1". Large values may
    // come out with an exponent, which is why variantToCell formats doubles for decimal fields
    // itself.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

// Null as the fields see it: no value, an invalid date or time, or an empty text given to a
// field that is not a text (clearing an edit box clears the field).
bool isNullFor(uint8_t kind, const QVariant& v)
{
    if (isNullValue(v))
        return true;
    switch (v.typeId()) {
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    // For a text or a blob the empty string is a value of zero length. For the other kinds, blanks
    // alone count as empty too.
    case QMetaType::QString: return kind != kText && kind != kBlob && v.toString().trimmed().isEmpty();
    default: return false;
    }
}

// Converts a non-null value for a field; texts produced here live in holder.
void variantToCell(const TPacketField& f, uint8_t kind, const QVariant& v, TPacketCell& c, QByteArray& holder)
{
    // The caller has ruled out nulls with isNullFor. c.bytes may point into holder, so holder has
    // to stay alive and unchanged until the cell is written. A case that cannot convert leaves the
    // switch with break and ends in the error on the last line; one that succeeds returns.
    c = TPacketCell{};
    c.null = false;
    const int id = v.typeId();
    switch (kind) {
    case kI8: case kU8: case kI16: case kU16: case kI32: case kU32: case kI64: {
        const auto n = toInt64(v);
        if (!n)
            notConvertible(f, variantText(v));
        checkRange(f, kind, *n);
        c.i = *n;
        return;
    }
    case kBool:
        // Any nonzero integer is true. Doubles are not accepted, and texts only as "true",
        // "false", "1" or "0".
        if (id == QMetaType::Bool || isNumberType(id)) {
            c.i = v.toLongLong() != 0;
            return;
        }
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.compare(u"true"_s, Qt::CaseInsensitive) == 0 || s == u"1") {
                c.i = 1;
                return;
            }
            if (s.compare(u"false"_s, Qt::CaseInsensitive) == 0 || s == u"0") {
                c.i = 0;
                return;
            }
        }
        break;
    case kF64:
        if (id == QMetaType::Double || id == QMetaType::Float || isNumberType(id)) {
            c.d = v.toDouble();
            return;
        }
        if (id == qMetaTypeId<Currency>()) {
            c.d = v.value<Currency>().toDouble();
            return;
        }
        if (id == QMetaType::QString) {
            bool ok = false;
            // Reads in the C locale whatever the user's settings: "1.5" is a number, "1,5" is not.
            c.d = v.toString().trimmed().toDouble(&ok);
            if (ok)
                return;
        }
        break;
    case kCur:
        if (id == qMetaTypeId<Currency>()) {
            c.i = v.value<Currency>().raw();
            return;
        }
        // Texts are parsed with '.' as the decimal separator, so "12.34" gives raw 123400. Doubles
        // are rounded to four decimals by fromDouble.
        if (isNumberType(id) || id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::QString) {
            try {
                std::optional<Currency> m;
                if (id == QMetaType::QString)
                    m = Currency::parse(v.toString());
                else if (isNumberType(id))
                    m = Currency::fromUnits(*toInt64(v));
                else
                    m = Currency::fromDouble(v.toDouble());
                if (m) {
                    c.i = m->raw();
                    return;
                }
            } catch (const EConvertError&) {
                // out of range: reported below with the field's name
            }
        }
        break;
    case kDecimal: {
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                break;
            // Format 'f' never uses an exponent, which isDecimalText would refuse: 1e21 becomes a
            // 1 followed by 21 zeros.
            holder = QString::number(d, 'f', QLocale::FloatingPointShortest).toUtf8();
        } else if (id == QMetaType::QString || isNumberType(id) || id == qMetaTypeId<Currency>()) {
            holder = variantText(v).trimmed().toUtf8();
            // A leading plus is dropped because the wire form allows only a minus: "+5.0" is
            // stored as "5.0".
            if (holder.startsWith('+'))
                holder.remove(0, 1);
        } else {
            break;
        }
        if (!isDecimalText(holder))
            break;
        // Set only after the last change to holder, which could move its bytes.
        c.bytes = holder;
        return;
    }
    // A date and time gives up its time here. The date is the one in the value's own time zone,
    // without the conversion to local time that kDateTime makes.
    case kDate: {
        QDate d;
        if (id == QMetaType::QDate)
            d = v.toDate();
        else if (id == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (id == QMetaType::QString)
            d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (!d.isValid())
            break;
        c.i = julianDayOf(f, d);
        return;
    }
    case kTime: {
        QTime t;
        if (id == QMetaType::QTime)
            t = v.toTime();
        else if (id == QMetaType::QDateTime)
            t = v.toDateTime().time();
        else if (id == QMetaType::QString)
            t = QTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        if (!t.isValid())
            break;
        // Milliseconds since midnight, so 01:00 is stored as 3600000.
        c.i = t.msecsSinceStartOfDay();
        return;
    }
    case kDateTime: {
        QDateTime dt;
        if (id == QMetaType::QDateTime) {
            dt = v.toDateTime();
        } else if (id == QMetaType::QDate) {
            // A date alone means midnight, local time.
            dt = QDateTime(v.toDate(), QTime(0, 0));
        } else if (id == QMetaType::QString) {
            QString s = v.toString().trimmed();
            // Index 10 is the place right after a ten-character date, so "2024-05-01 08:30:00" is
            // read as "2024-05-01T08:30:00".
            if (s.size() > 10 && s[10] == u' ')
                s[10] = u'T';
            dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        }
        if (!dt.isValid())
            break;
        setDateTime(f, dt, c);
        return;
    }
    case kText:
        if (id == QMetaType::QByteArray) {
            // Bytes given to a text field are taken as UTF-8 already and stored unchanged.
            holder = v.toByteArray();
        } else if (id == QMetaType::QString || id == qMetaTypeId<Currency>() || v.canConvert<QString>()) {
            holder = variantText(v).toUtf8();
        } else {
            break;
        }
        c.bytes = holder;
        return;
    case kBlob:
        if (id == QMetaType::QByteArray)
            holder = v.toByteArray();
        else if (id == QMetaType::QString)
            holder = v.toString().toUtf8();
        else
            break;
        c.bytes = holder;
        return;
    default: Q_UNREACHABLE();
    }
    // Reached by every case that gave up: a type the kind does not take, or a value that could not
    // be read.
    notConvertible(f, variantText(v));
}

// ---- libpq text output (DateStyle ISO, bytea in hex) ----------------------------------------

struct TPgCursor
{
    // Both pointers belong to the caller's text. The end is explicit, so parsing can stop before a
    // suffix such as " BC".
    const char* p;
    const char* end;
    bool atEnd() const { return p == end; }
    bool eat(char ch)
    {
        if (p != end && *p == ch) {
            ++p;
            return true;
        }
        return false;
    }
    // Up to maxDigits digits, at least minDigits.
    bool number(int minDigits, int maxDigits, int& v)
    {
        // v has no overflow check, so maxDigits must stay at 9 or below; the callers here ask for
        // at most 7. Digits already taken stay consumed on failure, after which the callers give
        // up.
        v = 0;
        int n = 0;
        while (p != end && n < maxDigits && *p >= '0' && *p <= '9') {
            v = v * 10 + (*p++ - '0');
            ++n;
        }
        return n >= minDigits;
    }
};

// Rounds toward minus infinity for a positive b, where plain division rounds toward zero:
// floorDiv(-1, 4) is -1, not 0. Needed for the earliest years, whose shifted count is negative.
int64_t floorDiv(int64_t a, int64_t b) { return (a - (a < 0 ? b - 1 : 0)) / b; }

// The julian day of a proleptic Gregorian date with no year 0 (1 BC is year -1), as QDate counts
// it; false for a date that does not exist. Reckoned here: building a QDate per value cost more
// than the rest of a date's conversion.
bool julianDayOfParts(int year, int month, int day, int64_t& jd)
{
    if (year == 0 || month < 1 || month > 12 || day < 1)
        return false;
    // Closes the gap at the missing year 0: -1 becomes 0 and -5 becomes -4, so the leap year rule
    // works before year 1 as well.
    const int64_t y0 = year < 0 ? int64_t(year) + 1 : year;
    const bool leap = (y0 % 4 == 0 && y0 % 100 != 0) || y0 % 400 == 0;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    // Counts the year from March, which puts the leap day at its end. For 2000-01-01: a = 1, y =
    // 6799, m = 10, and the sum 1 + 306 - 32045 + 2481635 + 1699 - 67 + 16 gives 2451545.
    const int a = month < 3 ? 1 : 0;
    const int64_t y = y0 + 4800 - a;
    const int m = month + 12 * a - 3;
    jd = day + floorDiv(153 * m + 2, 5) - 32045 + 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400);
    return true;
}

bool pgDate(TPgCursor& c, bool bc, int64_t& jd)
{
    int y, m, day;
    // The year may have up to seven digits, as PostgreSQL prints years past 9999 in full.
    if (!c.number(4, 7, y) || !c.eat('-') || !c.number(2, 2, m) || !c.eat('-') || !c.number(2, 2, day))
        return false;
    return julianDayOfParts(bc ? -y : y, m, day, jd);
}

bool pgTime(TPgCursor& c, int& ms)
{
    int h, m, s;
    if (!c.number(2, 2, h) || !c.eat(':') || !c.number(2, 2, m) || !c.eat(':') || !c.number(2, 2, s))
        return false;
    int frac = 0;
    if (c.eat('.')) {
        int digits = 0;
        while (!c.atEnd() && *c.p >= '0' && *c.p <= '9') {
            // Only the first three digits count, but the rest must still be consumed, or the
            // caller would find text after the time. ".123999" gives 123.
            if (digits < 3)
                frac = frac * 10 + (*c.p - '0');
            ++digits;
            ++c.p;
        }
        if (digits == 0)
            return false;
        // Brings short fractions up to milliseconds: ".5" gives 5, then 50, then 500.
        for (; digits < 3; ++digits)
            frac *= 10;
    }
    // The hour is not tested here; the comparison with the length of a day below covers it.
    // "24:00:00" becomes 86399999, while "24:00:01" gives 86401000 and is refused.
    if (m > 59 || s > 59)
        return false;
    ms = ((h * 60 + m) * 60 + s) * 1000 + frac; // microseconds are cut, never rounded past midnight
    if (ms == kMsPerDay)
        ms = kMsPerDay - 1; // "24:00:00", the end of the day
    return ms < kMsPerDay;
}

// An offset of timestamptz output: +HH, +HH:MM or +HH:MM:SS.
bool pgOffset(TPgCursor& c, bool& present, int& seconds)
{
    // A missing offset is no error: the function returns true with present false and leaves
    // seconds untouched.
    present = !c.atEnd() && (*c.p == '+' || *c.p == '-');
    if (!present)
        return true;
    // The sign is kept apart from the hours because of offsets like "-00:30", where the hour is 0
    // and could not carry it. That one gives -1800 seconds.
    const int sign = *c.p++ == '-' ? -1 : 1;
    int h, m = 0, s = 0;
    if (!c.number(2, 2, h))
        return false;
    if (c.eat(':') && !c.number(2, 2, m))
        return false;
    if (c.eat(':') && !c.number(2, 2, s))
        return false;
    seconds = sign * ((h * 60 + m) * 60 + s);
    return true;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff][+HH[:MM]]][ BC]" into a local date (julian day) and time of day.
bool pgTimestamp(const char* text, int length, int64_t& jd, int& ms)
{
    const char* end = text + length;
    // The era stands at the end of the text but decides the year at its start, so it is looked for
    // and cut off before anything is parsed.
    const bool bc = length >= 3 && std::memcmp(end - 3, " BC", 3) == 0;
    if (bc)
        end -= 3;
    TPgCursor c{text, end};
    if (!pgDate(c, bc, jd))
        return false;
    ms = 0;
    // A date without a time is complete, with midnight as its time.
    if (c.atEnd())
        return true;
    bool hasOffset = false;
    int offset = 0;
    // Everything up to the end has to be understood. Texts such as "infinity" have already failed
    // in pgDate for want of digits.
    if (!c.eat(' ') || !pgTime(c, ms) || !pgOffset(c, hasOffset, offset) || !c.atEnd())
        return false;
    if (hasOffset) {
        // With an offset the text names an instant, which is moved to local time. On a machine at
        // UTC-3, "2024-01-01 01:00:00+00" becomes 22:00 of 2023-12-31, so the day has to be taken
        // again too.
        const QDateTime local = QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms),
                                          QTimeZone(offset)).toLocalTime();
        if (!local.date().isValid())
            return false;
        jd = local.date().toJulianDay();
        ms = local.time().msecsSinceStartOfDay();
    }
    return true;
}

// -1 marks a character that is no hex digit; pgBytea tests for it before it combines the two
// halves.
int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool pgBytea(const char* text, int length, QByteArray& out)
{
    // The text is \x and then two digits a byte: \x4142 has length 6 and gives the 2 bytes "AB".
    // An empty blob is the bare \x.
    if (length < 2 || text[0] != '\\' || text[1] != 'x' || (length - 2) % 2 != 0)
        return false;
    const int n = (length - 2) / 2;
    // Checked before the allocation. This raises its own error, where malformed text only returns
    // false.
    if (n > kMaxPacketBlob)
        cannotWrite(u"um blob de %1 bytes excede o limite de %2 bytes."_s.arg(n).arg(kMaxPacketBlob));
    out.resize(n);
    char* dst = out.data();
    for (int i = 0; i < n; ++i) {
        const int hi = hexDigit(text[2 + 2 * i]);
        const int lo = hexDigit(text[3 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        // On a bad digit further on, the caller gets false and out is left partly filled, so its
        // content counts only after true.
        dst[i] = char(hi << 4 | lo);
    }
    return true;
}

inline bool pgTextToCell(uint8_t kind, const char* text, int length, TPacketCell& c, QByteArray& holder)
{
    // Returns false for text it cannot read and leaves the message to writePgText. Integers are
    // checked there too: here they only have to fit 64 bits. Bytes of texts and decimals point
    // into the source text and those of blobs into holder, so both must last until the cell is
    // written.
    c = TPacketCell{};
    c.null = false;
    const char* end = text + length;
    switch (kind) {
    case kI8: case kU8: case kI16: case kU16: case kI32: case kU32: case kI64: {
        int64_t v = 0;
        const auto [p, ec] = std::from_chars(text, end, v);
        // from_chars stops at the first character it does not know, so the whole text counts as
        // read only when p reached the end. Overflow comes back in ec.
        if (ec != std::errc() || p != end)
            return false;
        c.i = v;
        return true;
    }
    case kBool:
        if (length == 1 && (text[0] == 't' || text[0] == 'f')) {
            c.i = text[0] == 't';
            return true;
        }
        return false;
    case kF64: {
        const auto [p, ec] = std::from_chars(text, end, c.d);
        return ec == std::errc() && p == end;
    }
    case kCur: {
        // numeric's own text ("-1234.5600") of up to four decimals, read straight; anything
        // else through Currency's parse and its rounding.
        {
            const char* q = text;
            const bool negative = q < end && *q == '-';
            // The sign is held in a flag because the whole part of "-0.50" is 0 and would lose it.
            // "-1234.56" gives units 1234 and frac 56, padded to 5600, and so raw -12345600.
            q += negative;
            int64_t units = 0, frac = 0;
            int intDigits = 0, fracDigits = 0;
            // Fourteen digits times 10000 stay below 1e18, so nothing here can overflow. A longer
            // number leaves q on a digit, fails the test for the end and goes to parse.
            for (; q < end && *q >= '0' && *q <= '9' && intDigits < 14; ++q, ++intDigits)
                units = units * 10 + (*q - '0');
            bool ok = intDigits > 0;
            if (ok && q < end && *q == '.') {
                for (++q; q < end && *q >= '0' && *q <= '9' && fracDigits < 4; ++q, ++fracDigits)
                    frac = frac * 10 + (*q - '0');
                ok = fracDigits > 0;
            }
            if (ok && q == end) {
                // Pads the fraction to four places, so ".5" counts as 5000 and not as 5.
                for (int d = fracDigits; d < 4; ++d)
                    frac *= 10;
                const int64_t raw = units * Currency::Scale + frac;
                c.i = negative ? -raw : raw;
                return true;
            }
        }
        std::optional<Currency> m;
        // Spares a QString for each value. Widening byte by byte is enough, since a number is
        // plain ASCII.
        char16_t buf[64];
        if (length <= 64) {
            for (int i = 0; i < length; ++i)
                buf[i] = char16_t(uchar(text[i]));
            m = Currency::parse(QStringView(buf, length));
        } else {
            m = Currency::parse(QString::fromLatin1(text, length));
        }
        if (!m)
            return false;
        c.i = m->raw();
        return true;
    }
    case kDecimal:
        c.bytes = QByteArrayView(text, length);
        return isDecimalText(c.bytes);
    case kDate: case kDateTime: {
        int64_t jd = 0;
        int ms = 0;
        if (!pgTimestamp(text, length, jd, ms))
            return false;
        // A cell's day is written as 32 bits, and writePgText checks ranges for integer kinds
        // only.
        if (jd < INT32_MIN || jd > INT32_MAX)
            return false;
        c.i = jd;
        c.ms = kind == kDateTime ? ms : 0;
        return true;
    }
    case kTime: {
        TPgCursor cur{text, end};
        int ms = 0;
        if (pgTime(cur, ms) && cur.atEnd()) {
            c.i = ms;
            return true;
        }
        // Not a bare time, so try a whole timestamp and keep its time part. It starts again from
        // text, whatever the first attempt consumed.
        int64_t jd = 0;
        if (!pgTimestamp(text, length, jd, ms))
            return false;
        c.i = ms;
        return true;
    }
    case kText:
        c.bytes = QByteArrayView(text, length);
        return true;
    case kBlob:
        if (!pgBytea(text, length, holder))
            return false;
        c.bytes = holder;
        return true;
    default: Q_UNREACHABLE();
    }
    return false;
}

// ---- rows of deltas and reconcile packets ---------------------------------------------------

void putBitmap(QByteArray& out, size_t fields, const auto& isSet)
{
    const qsizetype at = appendBitmap(out, fields);
    // Taken only after the append, which may have moved the storage.
    char* bm = out.data() + at;
    for (size_t i = 0; i < fields; ++i)
        if (isSet(i))
            bm[i >> 3] = char(bm[i >> 3] | (1 << (i & 7)));
}

void putValue(QByteArray& out, const TPacketField& f, uint8_t kind, const QVariant& v, qsizetype maxBlob)
{
    TPacketCell c;
    // Owns the converted bytes that c points to, so it has to live until putCellValue is done. The
    // limit check stands between, before any byte of the cell goes out.
    QByteArray holder;
    variantToCell(f, kind, v, c, holder);
    checkCellLimits(f, kind, c, maxBlob);
    putCellValue(out, kind, c);
}

QVariant getValue(TInput& in, uint8_t kind, qsizetype maxBlob)
{
    TPacketCell c;
    c.null = false;
    readCellValue(in, kind, maxBlob, c);
    // The variant holds copies, so decoded deltas and reconcile rows do not depend on the input
    // staying alive.
    return cellToVariant(kind, c);
}

void checkWidth(size_t values, size_t fields)
{
    if (values != fields)
        cannotWrite(u"uma linha tem %1 valores para %2 campos."_s.arg(values).arg(fields));
}

// Old values (the whole row) and new values (the assigned ones), each present or not.
void putChange(QByteArray& out, const std::vector<TPacketField>& fields, const std::vector<uint8_t>& kinds,
               const std::vector<QVariant>& oldValues, const std::vector<TDeltaValue>& newValues)
{
    // An empty vector means that this side of the change is absent. Any other must have one entry
    // per field, which is checked before the row's first byte.
    const size_t n = fields.size();
    if (!oldValues.empty())
        checkWidth(oldValues.size(), n);
    if (!newValues.empty())
        checkWidth(newValues.size(), n);
    put<uint8_t>(out, uint8_t((oldValues.empty() ? 0 : kHasOld) | (newValues.empty() ? 0 : kHasNew)));
    if (!oldValues.empty()) {
        // Old values go as a null bitmap and then only the cells that are not null, in field
        // order. The same isNullFor decides the bit and the skipping; if they disagreed, the
        // reader would lose its place.
        putBitmap(out, n, [&](size_t i) { return isNullFor(kinds[i], oldValues[i]); });
        for (size_t i = 0; i < n; ++i)
            if (!isNullFor(kinds[i], oldValues[i]))
                putValue(out, fields[i], kinds[i], oldValues[i], kMaxDeltaBlob);
    }
    if (!newValues.empty()) {
        // False for a field that was not assigned, because getChange refuses a null bit without
        // its assigned bit.
        auto isNull = [&](size_t i) { return newValues[i].assigned && isNullFor(kinds[i], newValues[i].value); };
        // New values have two bitmaps, assigned first and nulls second, then the cells that are
        // assigned and not null. This keeps "set to null" apart from "not touched".
        putBitmap(out, n, [&](size_t i) { return newValues[i].assigned; });
        putBitmap(out, n, isNull);
        for (size_t i = 0; i < n; ++i)
            if (newValues[i].assigned && !isNull(i))
                putValue(out, fields[i], kinds[i], newValues[i].value, kMaxDeltaBlob);
    }
}

void getChange(TInput& in, const std::vector<uint8_t>& kinds, std::vector<QVariant>& oldValues,
               std::vector<TDeltaValue>& newValues)
{
    // Expects both vectors empty, as they are in a new row: old values are appended, and a side
    // that is absent leaves its vector empty.
    const size_t n = kinds.size();
    const uint8_t presence = in.get<uint8_t>();
    if ((presence & ~(kHasOld | kHasNew)) != 0)
        bad(u"sinalizadores de linha desconhecidos."_s);
    if (presence & kHasOld) {
        const uchar* nulls = in.bitmap(n);
        oldValues.reserve(n);
        for (size_t i = 0; i < n; ++i)
            oldValues.push_back(bitAt(nulls, i) ? QVariant() : getValue(in, kinds[i], kMaxDeltaBlob));
    }
    if (presence & kHasNew) {
        const uchar* assigned = in.bitmap(n);
        const uchar* nulls = in.bitmap(n);
        newValues.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // Such a pair says nothing putChange could have meant, so it is treated as damage.
            if (bitAt(nulls, i) && !bitAt(assigned, i))
                bad(u"valor nulo em campo não atribuído."_s);
            // An unassigned field keeps its place with a default value, so index i means the same
            // field in newValues as in the field list.
            newValues[i].assigned = bitAt(assigned, i);
            if (newValues[i].assigned && !bitAt(nulls, i))
                newValues[i].value = getValue(in, kinds[i], kMaxDeltaBlob);
        }
    }
}

} // namespace

// ---- TDataPacketWriter ----------------------------------------------------------------------

namespace {
// A new TPacketCell starts as null, which writeNull relies on. This is the start for a cell that
// holds a value.
TPacketCell valueCell()
{
    TPacketCell c;
    c.null = false;
    return c;
}
} // namespace

TDataPacketWriter::TDataPacketWriter(QByteArray& out) : m_out(out) {}

TDataPacketWriter::~TDataPacketWriter()
{
    // While rows are written, m_out is longer than its content. If writing was given up before
    // finish, this cuts the unused tail. It also means the caller must not change the array's size
    // while the writer lives.
    if (m_buf && m_out.size() != m_size)
        m_out.resize(m_size);
}

void TDataPacketWriter::writeHeader(const std::vector<TPacketField>& fields)
{
    Q_ASSERT(m_countPos < 0);
    // The array may already hold bytes of the caller, so the header's start is kept for the
    // comparison in appendRows.
    m_start = m_out.size();
    putHeader(m_out, kDataMagic, fields, m_kinds);
    m_fields = fields;
    // The number of rows is not known yet: a zero holds its place here until finish writes over
    // it.
    m_countPos = m_out.size();
    put<uint64_t>(m_out, 0);
    // From now on m_size is the end of the content and m_out.size() only the room available. m_buf
    // caches the storage and must be taken again after every resize.
    m_size = m_out.size();
    m_buf = m_out.data();
}

void TDataPacketWriter::grow(qsizetype n)
{
    // Geometric, so a packet of millions of small cells is copied a few times only.
    m_out.resize(std::max(m_size + n, m_out.size() * 2 + 4096));
    // The resize may have moved the storage, so pointers taken before it are dead.
    m_buf = m_out.data();
}

void TDataPacketWriter::startRow()
{
    const qsizetype bytes = bitmapBytes(m_fields.size());
    // An offset and not a pointer, because the buffer may move while the rest of the row is
    // written. The bitmap starts out cleared, and null cells set their bits in it later.
    m_rowPos = m_size;
    std::memset(room(bytes), 0, size_t(bytes));
}

void TDataPacketWriter::putCellBytes(uint8_t kind, const TPacketCell& c)
{
    // Writes the same bytes as putCellValue, but straight into the reserved room. The two must
    // stay alike, since one set of readers serves both.
    auto putLE = [this](auto v) { qToLittleEndian(v, room(sizeof v)); };
    switch (kind) {
    case kI8: putLE(int8_t(c.i)); break;
    case kU8: putLE(uint8_t(c.i)); break;
    case kI16: putLE(int16_t(c.i)); break;
    case kU16: putLE(uint16_t(c.i)); break;
    case kI32: putLE(int32_t(c.i)); break;
    case kU32: putLE(uint32_t(c.i)); break;
    case kI64: case kCur: putLE(int64_t(c.i)); break;
    case kBool: putLE(uint8_t(c.i ? 1 : 0)); break;
    case kF64: {
        uint64_t bits;
        std::memcpy(&bits, &c.d, sizeof bits);
        putLE(bits);
        break;
    }
    case kDate: case kTime: putLE(int32_t(c.i)); break;
    case kDateTime: putLE(int32_t(c.i)); putLE(int32_t(c.ms)); break;
    case kText: case kDecimal: case kBlob: {
        const qsizetype n = c.bytes.size();
        char* p = room(4 + n);
        qToLittleEndian(uint32_t(n), p);
        // An empty view may have a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0)
            std::memcpy(p + 4, c.bytes.data(), size_t(n));
        break;
    }
    default: Q_UNREACHABLE();
    }
}

void TDataPacketWriter::noFields()
{
    cannotWrite(u"valor gravado sem campos definidos."_s);
}


void TDataPacketWriter::putCurrent(const TPacketCell& cell)
{
    // The limit is checked before startRow and before any byte, so a refused value leaves the row
    // as it was.
    const uint8_t kind = currentKind();
    if (!cell.null)
        checkCellLimits(m_fields[m_col], kind, cell, kMaxPacketBlob);
    if (m_col == 0)
        startRow();
    // A null takes no bytes of its own, only its bit. The address is worked out after startRow,
    // which may have moved the buffer.
    if (cell.null) {
        char* bm = m_buf + m_rowPos;
        bm[m_col >> 3] = char(bm[m_col >> 3] | (1 << (m_col & 7)));
    } else {
        putCellBytes(kind, cell);
    }
    advance();
}

void TDataPacketWriter::writeNull()
{
    TPacketCell c;
    putCurrent(c);
}

void TDataPacketWriter::writeBool(bool v)
{
    // Each typed write has this shape: when the field's kind matches, the value goes straight into
    // a cell, otherwise writeValue converts it or raises EConvertError.
    if (currentKind() != kBool)
        return writeValue(QVariant(v));
    TPacketCell c = valueCell();
    c.i = v;
    putCurrent(c);
}

void TDataPacketWriter::writeInt(int64_t v)
{
    const uint8_t kind = currentKind();
    if (!isIntKind(kind))
        return writeValue(QVariant(qlonglong(v)));
    // Without the check, 200 written to a kI8 field would be stored as -56.
    checkRange(m_fields[m_col], kind, v);
    TPacketCell c = valueCell();
    c.i = v;
    putCurrent(c);
}

void TDataPacketWriter::writeDouble(double v)
{
    if (currentKind() != kF64)
        return writeValue(QVariant(v));
    TPacketCell c = valueCell();
    c.d = v;
    putCurrent(c);
}

void TDataPacketWriter::writeCurrency(Currency v)
{
    if (currentKind() != kCur)
        return writeValue(QVariant::fromValue(v));
    TPacketCell c = valueCell();
    c.i = v.raw();
    putCurrent(c);
}

void TDataPacketWriter::writeText(QStringView v)
{
    // A decimal field also takes the short way, as writeUtf8 looks at the text before it accepts
    // it.
    if (currentKind() != kText && currentKind() != kDecimal)
        return writeValue(QVariant(v.toString()));
    writeUtf8(v.toUtf8());
}

void TDataPacketWriter::writeUtf8(QByteArrayView utf8)
{
    const uint8_t kind = currentKind();
    // A decimal not yet in wire form takes the long way, where blanks and a leading plus are
    // removed and an empty text becomes null. Text for a kText field goes in as it is, so the
    // caller has to pass valid UTF-8.
    if (kind != kText && (kind != kDecimal || !isDecimalText(utf8)))
        return writeValue(QVariant(QString::fromUtf8(utf8)));
    TPacketCell c = valueCell();
    c.bytes = utf8;
    putCurrent(c);
}

void TDataPacketWriter::writeDate(QDate v)
{
    // There is no short way for dates and times: writeValue turns an invalid one into a null and
    // moves a date and time to local time.
    writeValue(QVariant(v));
}

void TDataPacketWriter::writeTime(QTime v)
{
    writeValue(QVariant(v));
}

void TDataPacketWriter::writeDateTime(const QDateTime& v)
{
    writeValue(QVariant(v));
}

void TDataPacketWriter::writeBytes(QByteArrayView v)
{
    if (currentKind() != kBlob)
        return writeValue(QVariant(v.toByteArray()));
    TPacketCell c = valueCell();
    c.bytes = v;
    putCurrent(c);
}

void TDataPacketWriter::writeValue(const QVariant& v)
{
    const uint8_t kind = currentKind();
    // Has to come first, since variantToCell expects a value that is not null.
    if (isNullFor(kind, v))
        return writeNull();
    TPacketCell c;
    QByteArray holder;
    variantToCell(m_fields[m_col], kind, v, c, holder);
    putCurrent(c);
}

void TDataPacketWriter::writePgText(const char* text, int length)
{
    const uint8_t kind = currentKind();
    // Nulls and texts, the most of a fetch, go without the cell in between.
    if (!text) {
        if (m_col == 0)
            startRow();
        char* bm = m_buf + m_rowPos;
        bm[m_col >> 3] = char(bm[m_col >> 3] | (1 << (m_col & 7)));
        advance();
        return;
    }
    // A text over the limit falls through to putCurrent, where checkCellLimits raises the error.
    // Testing the limit here also keeps 4 + length small.
    if (kind == kText && length <= kMaxText) {
        if (m_col == 0)
            startRow();
        char* p = room(4 + length);
        qToLittleEndian(uint32_t(length), p);
        std::memcpy(p + 4, text, size_t(length));
        advance();
        return;
    }
    TPacketCell c;
    QByteArray holder;
    if (!pgTextToCell(kind, text, length, c, holder))
        notConvertible(m_fields[m_col], QString::fromUtf8(text, std::min(length, 64)));
    if (isIntKind(kind)) {
        const IntRange r = rangeOf(kind);
        // pgTextToCell accepted any 64-bit integer. The comparison is made in place, and
        // checkRange is called only to raise its error.
        if (c.i < r.min || c.i > r.max)
            checkRange(m_fields[m_col], kind, c.i);
    }
    // Only values of a length have a limit to check.
    if (kind == kText || kind == kDecimal || kind == kBlob)
        return putCurrent(c);
    // What is left has a fixed width, so the cell is written without the limit check of
    // putCurrent.
    if (m_col == 0)
        startRow();
    putCellBytes(kind, c);
    advance();
}

void TDataPacketWriter::expectRows(int64_t rows)
{
    // An average needs at least one row, and a complete one: in the middle of a row, m_size would
    // count a part of it.
    if (m_rows <= 0 || m_col != 0 || rows <= m_rows)
        return;
    // A few rows tell little of the rest: past 64 MiB the geometric growth takes over.
    constexpr double kMaxGuess = 64 * MiB;
    const qsizetype first = m_countPos + qsizetype(sizeof(uint64_t));
    const double perRow = double(m_size - first) / double(m_rows);
    // An eighth is added for rows longer than the average. With 1000 rows of 100 bytes written and
    // 10000 expected, the guess is about 100000 + 1012500 + 4096 bytes.
    const double guess = std::min(double(m_size) + perRow * double(rows - m_rows) * 1.125 + 4096, kMaxGuess);
    // Never shrinks the buffer, which would cut off content.
    if (guess <= double(m_out.size()))
        return;
    // Changes only the room; m_size stays, and finish cuts off whatever is not used.
    m_out.resize(qsizetype(guess));
    m_buf = m_out.data();
}

void TDataPacketWriter::appendRows(QByteArrayView packet)
{
    // Joins the rows of another finished packet to this one without decoding them. Its count has
    // to be filled in already, as it is added to m_rows as it stands. The packet must not lie in
    // this writer's own buffer, which may move before the copy.
    Q_ASSERT(m_countPos >= 0);
    if (m_col != 0)
        cannotWrite(u"linhas acrescentadas no meio de uma linha."_s);
    // The same fields write the same header, byte for byte, up to the row count (this packet may
    // start after bytes of its caller's).
    const qsizetype header = m_countPos - m_start;
    const qsizetype rowsAt = header + qsizetype(sizeof(uint64_t));
    // The size is compared first, so that memcmp and the read of the count stay within the packet.
    // Equal header bytes mean equal names, types and sizes, so the rows have the same layout.
    if (packet.size() < rowsAt || std::memcmp(packet.data(), m_buf + m_start, size_t(header)) != 0)
        cannotWrite(u"linhas acrescentadas de um pacote de outros campos."_s);
    const uint64_t count = qFromLittleEndian<uint64_t>(packet.data() + header);
    const qsizetype bytes = packet.size() - rowsAt;
    std::memcpy(room(bytes), packet.data() + rowsAt, size_t(bytes));
    m_rows += int64_t(count);
}

void TDataPacketWriter::finish()
{
    Q_ASSERT(m_countPos >= 0);
    // Rows are delimited only by counting cells, so a short last row would make the reader run
    // past the end.
    if (m_col != 0)
        cannotWrite(u"a última linha está incompleta."_s);
    // Drops the unused room first. The count is written afterwards, through a fresh pointer.
    m_out.resize(m_size);
    m_buf = m_out.data();
    qToLittleEndian<uint64_t>(uint64_t(m_rows), m_buf + m_countPos);
}

// ---- TDataPacketReader ----------------------------------------------------------------------

TDataPacketReader::TDataPacketReader(QByteArrayView data) : m_data(data)
{
    // The reader keeps a view, so the packet's bytes must outlive it and every cell it fills.
    TInput in{m_data, 0};
    m_fields = getHeader(in, kDataMagic, m_kinds);
    // A row takes at least its bitmap, which is all there is when every cell is null.
    m_rowCount = getRowCount(in, bitmapBytes(m_fields.size()));
    m_pos = in.pos;
    // With rows, the end is checked when the last one has been read. Without any, no read would
    // ever get there.
    if (m_rowCount == 0)
        in.expectEnd();
}

void TDataPacketReader::readCell(TPacketCell& cell)
{
    // Works on a local position and stores it only after the cell was read, so a malformed cell
    // leaves m_pos and m_col where they were.
    TInput in{m_data, m_pos};
    const size_t n = m_fields.size();
    if (m_col == 0) {
        if (m_row >= m_rowCount)
            bad(u"leitura além da última linha."_s);
        // Kept for the row's later cells, which look up their null bits there.
        m_rowPos = in.pos;
        in.bitmap(n);
    }
    const auto* nulls = reinterpret_cast<const uchar*>(m_data.data() + m_rowPos);
    cell = TPacketCell{};
    if (!bitAt(nulls, m_col)) {
        cell.null = false;
        const uint8_t kind = m_kinds[m_col];
        // Texts, the most of a fetch, with their two checks in line.
        if (kind == kText && in.left() >= 4) {
            const uint32_t n = qFromLittleEndian<uint32_t>(in.data.data() + in.pos);
            // The same two checks as in lengthPrefixed. If either fails, the general reader runs
            // on the same position and raises the proper error.
            if (n <= kMaxText && qsizetype(n) <= in.left() - 4) {
                cell.bytes = QByteArrayView(in.data.data() + in.pos + 4, n);
                in.pos += 4 + qsizetype(n);
            } else {
                readCellValue(in, kind, kMaxPacketBlob, cell);
            }
        } else {
            readCellValue(in, kind, kMaxPacketBlob, cell);
        }
    }
    m_pos = in.pos;
    // The last column closes the row, and the last row must end exactly where the packet does.
    if (++m_col == n) {
        m_col = 0;
        if (++m_row == m_rowCount)
            in.expectEnd();
    }
}

const uchar* TDataPacketReader::readRow(TPacketCell* cells)
{
    // readCell and readRow may be mixed, but only at the start of a row: this one begins by
    // reading a bitmap.
    if (m_col != 0)
        bad(u"leitura de linha no meio de uma linha."_s);
    if (m_row >= m_rowCount)
        bad(u"leitura além da última linha."_s);
    TInput in{m_data, m_pos};
    const size_t n = m_fields.size();
    m_rowPos = in.pos;
    const uchar* nulls = in.bitmap(n);
    const char* const base = in.data.data();
    for (size_t c = 0; c < n; ++c) {
        TPacketCell& cell = cells[c];
        if (bitAt(nulls, c)) {
            // Only the flag is set. The other members keep what an earlier row left in them, so
            // callers have to look at null first.
            cell.null = true;
            continue;
        }
        cell.null = false;
        // The kinds of a fetch's most cells in line, each with its bounds check; the rest (and
        // anything that fails a check) through the general reader.
        const qsizetype left = in.left();
        const char* p = base + in.pos;
        // The argument's type picks the width. On false nothing has moved, and the general reader
        // reports the truncation.
        const auto integer = [&](auto width) {
            using T = decltype(width);
            if (left < qsizetype(sizeof(T)))
                return false;
            cell.i = qFromLittleEndian<T>(p);
            in.pos += qsizetype(sizeof(T));
            return true;
        };
        switch (m_kinds[c]) {
        case kText:
            if (left >= 4) {
                // After null, only the member of the cell's kind is written. When cells are reused
                // from row to row, the others may hold old values.
                const uint32_t len = qFromLittleEndian<uint32_t>(p);
                if (len <= kMaxText && qsizetype(len) <= left - 4) {
                    cell.bytes = QByteArrayView(p + 4, len);
                    in.pos += 4 + qsizetype(len);
                    continue;
                }
            }
            break;
        case kI32: case kDate:
            if (integer(int32_t{}))
                continue;
            break;
        case kI64: case kCur:
            if (integer(int64_t{}))
                continue;
            break;
        case kBool:
            if (left >= 1 && uchar(*p) <= 1) {
                cell.i = uchar(*p);
                in.pos += 1;
                continue;
            }
            break;
        case kDateTime:
            if (left >= 8) {
                // The time is checked before the cell is touched. One outside the day goes to the
                // general reader for its message.
                const int32_t ms = qFromLittleEndian<int32_t>(p + 4);
                if (ms >= 0 && ms < kMsPerDay) {
                    cell.i = qFromLittleEndian<int32_t>(p);
                    cell.ms = ms;
                    in.pos += 8;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        // The slow way starts from a clean cell.
        cell = TPacketCell{};
        cell.null = false;
        readCellValue(in, m_kinds[c], kMaxPacketBlob, cell);
    }
    m_pos = in.pos;
    if (++m_row == m_rowCount)
        in.expectEnd();
    // Points into the packet, to the bitmap of the row just read, so it stays good as long as the
    // packet's bytes do.
    return nulls;
}

QVariant TDataPacketReader::readValue()
{
    // Taken before readCell, which moves on to the next column. A packet without fields has no
    // kind to look up; it has no rows either, so readCell raises the error.
    const uint8_t kind = m_col < m_kinds.size() ? m_kinds[m_col] : uint8_t(kUnsupported);
    TPacketCell c;
    readCell(c);
    return cellToVariant(kind, c);
}

bool TDataPacketReader::atEnd() const
{
    return m_row >= m_rowCount;
}

// ---- whole packets --------------------------------------------------------------------------

QByteArray encodeDataPacket(const TDataPacket& packet)
{
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader(packet.fields);
    for (const auto& row : packet.rows) {
        // The writer ends a row by counting cells. A row one value short would silently take its
        // last value from the next row.
        checkWidth(row.size(), packet.fields.size());
        for (const QVariant& v : row)
            w.writeValue(v);
    }
    w.finish();
    return out;
}

// Relaxed order is enough, since the number stands alone and guards no other data.
qint64 packetMemoryBudget() { return g_memoryBudget.load(std::memory_order_relaxed); }

// Negative amounts become 0, which refuses every packet that needs memory for its rows.
void setPacketMemoryBudget(qint64 bytes) { g_memoryBudget.store(std::max<qint64>(bytes, 0), std::memory_order_relaxed); }

void checkPacketMemory(double rows, double bytesPerRow, double values)
{
    // Reckoned in doubles, because the product of a large row count and a row size could overflow
    // an integer. Old and new values are charged at the same size.
    const double need = rows * bytesPerRow + values * double(sizeof(TDeltaValue));
    if (need <= double(packetMemoryBudget()))
        return;
    const QString what = values > 0 ? u"%1 linhas de %2 bytes e %3 valores"_s.arg(qint64(rows)).arg(qint64(bytesPerRow)).arg(qint64(values))
                                    : u"%1 linhas de %2 bytes"_s.arg(qint64(rows)).arg(qint64(bytesPerRow));
    throw EPacketError(u"Pacote de dados grande demais: %1 passam do limite de memória de %2 MiB."_s.arg(what).arg(
        packetMemoryBudget() / MiB));
}

TDataPacket decodeDataPacket(QByteArrayView data)
{
    TDataPacketReader r(data);
    TDataPacket p;
    p.fields = r.fields();
    // Runs before the reserve below. Where a QVariant takes 32 bytes and a vector 24, a row of 100
    // fields counts 3224 bytes, so 2 GiB allow about 666000 rows. The contents of texts and blobs
    // are not part of the sum.
    checkPacketMemory(double(r.rowCount()), double(p.fields.size() * sizeof(QVariant) + sizeof(p.rows[0])));
    p.rows.reserve(size_t(r.rowCount()));
    const size_t n = p.fields.size();
    // Each row takes exactly n values, which keeps the reader at the start of a row whenever atEnd
    // is asked.
    while (!r.atEnd()) {
        std::vector<QVariant>& row = p.rows.emplace_back();
        row.reserve(n);
        for (size_t i = 0; i < n; ++i)
            row.push_back(r.readValue());
    }
    return p;
}

QByteArray encodeDelta(const TDeltaPacket& delta)
{
    QByteArray out;
    std::vector<uint8_t> kinds;
    putHeader(out, kDeltaMagic, delta.fields, kinds);
    // The rows are all at hand, so the count is written at once and needs no filling in later.
    put<uint64_t>(out, delta.rows.size());
    for (const TDeltaRow& row : delta.rows) {
        put<uint8_t>(out, uint8_t(row.status));
        putChange(out, delta.fields, kinds, row.oldValues, row.newValues);
    }
    return out;
}

TDeltaPacket decodeDelta(QByteArrayView data)
{
    TInput in{data, 0};
    TDeltaPacket d;
    std::vector<uint8_t> kinds;
    d.fields = getHeader(in, kDeltaMagic, kinds);
    // A row takes at least 2 bytes: its status and the presence byte of getChange.
    const int64_t count = getRowCount(in, 2);
    // The row structures alone are checked here, ahead of the reserve; the values can only be
    // counted as they are read.
    checkPacketMemory(double(count), double(sizeof(TDeltaRow)));
    d.rows.reserve(size_t(count));
    double values = 0;
    for (int64_t r = 0; r < count; ++r) {
        TDeltaRow& row = d.rows.emplace_back();
        const uint8_t status = in.get<uint8_t>();
        // Has to precede the cast, and relies on usDeleted being the highest status.
        if (status > uint8_t(TUpdateStatus::usDeleted))
            bad(u"estado de linha %1 desconhecido."_s.arg(status));
        row.status = TUpdateStatus(status);
        getChange(in, kinds, row.oldValues, row.newValues);
        // A row count the bytes can back may still ask for far more memory than the bytes
        // (thousands of null cells per row): the rows and their values count together.
        values += double(row.oldValues.size() + row.newValues.size());
        checkPacketMemory(double(count), double(sizeof(TDeltaRow)), values);
    }
    in.expectEnd();
    return d;
}

QByteArray encodeReconcile(const TReconcilePacket& packet)
{
    QByteArray out;
    std::vector<uint8_t> kinds;
    putHeader(out, kReconcileMagic, packet.fields, kinds);
    put<uint64_t>(out, packet.rows.size());
    for (const TReconcileRow& row : packet.rows) {
        // -1 is the only negative index allowed, and decodeReconcile applies the same test.
        if (row.rowIndex < -1)
            cannotWrite(u"índice de linha %1."_s.arg(row.rowIndex));
        put<int32_t>(out, row.rowIndex);
        put<uint8_t>(out, uint8_t(row.updateKind));
        put<int32_t>(out, row.errorCode);
        putText(out, row.message, kMaxText, u"a mensagem"_s);
        putText(out, row.context, kMaxText, u"o contexto"_s);
        putChange(out, packet.fields, kinds, row.oldValues, row.newValues);
    }
    return out;
}

TReconcilePacket decodeReconcile(QByteArrayView data)
{
    TInput in{data, 0};
    TReconcilePacket p;
    std::vector<uint8_t> kinds;
    p.fields = getHeader(in, kReconcileMagic, kinds);
    // The smallest row takes 18 bytes: index, update kind, error code, the lengths of two empty
    // texts and the presence byte. It has to follow any change to the layout in encodeReconcile.
    constexpr qsizetype kMinRow = 4 + 1 + 4 + 4 + 4 + 1;
    const int64_t count = getRowCount(in, kMinRow);
    checkPacketMemory(double(count), double(sizeof(TReconcileRow)));
    p.rows.reserve(size_t(count));
    double values = 0;
    for (int64_t r = 0; r < count; ++r) {
        TReconcileRow& row = p.rows.emplace_back();
        row.rowIndex = in.get<int32_t>();
        if (row.rowIndex < -1)
            bad(u"índice de linha %1."_s.arg(row.rowIndex));
        const uint8_t kind = in.get<uint8_t>();
        // Tested on the raw byte, so that no number beyond ukDelete ever becomes a TUpdateKind.
        if (kind > uint8_t(TUpdateKind::ukDelete))
            bad(u"tipo de atualização %1 desconhecido."_s.arg(kind));
        row.updateKind = TUpdateKind(kind);
        row.errorCode = in.get<int32_t>();
        row.message = in.text(kMaxText, u"a mensagem"_s);
        row.context = in.text(kMaxText, u"o contexto"_s);
        getChange(in, kinds, row.oldValues, row.newValues);
        // Grows by two entries per field when a row has both sides, so the check below stops a
        // packet of many null cells while it is still being read.
        values += double(row.oldValues.size() + row.newValues.size());
        checkPacketMemory(double(count), double(sizeof(TReconcileRow)), values);
    }
    in.expectEnd();
    return p;
}
