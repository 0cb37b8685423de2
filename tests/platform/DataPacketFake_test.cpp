// Stand-in for the packet codec until src/platform/DataPacket.cpp is in the tree: a private,
// minimal encoding with the same API, so the dataset's packet paths can be tested. It compiles
// to nothing once the real codec exists.
#if !__has_include(<platform/DataPacket.cpp>)

#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <cstring>

namespace {
// Copies the value's bytes as they lie in memory, so a packet can only be read back with the same
// byte order and type sizes.
void append(QByteArray& out, const void* p, size_t n)
{
    // An offset is kept instead of a pointer because resize may move the buffer.
    const qsizetype at = out.size();
    out.resize(at + qsizetype(n));
    std::memcpy(out.data() + at, p, n);
}
template <typename T> void put(QByteArray& out, T v) { append(out, &v, sizeof(T)); }
// The size is checked before reading and pos moves only after a successful copy. memcpy is used
// because the position in the packet need not be aligned for T.
template <typename T> T take(QByteArrayView d, qsizetype& pos)
{
    if (pos + qsizetype(sizeof(T)) > d.size())
        throw EPacketError(QStringLiteral("Pacote truncado."));
    T v;
    std::memcpy(&v, d.data() + pos, sizeof(T));
    pos += sizeof(T);
    return v;
}
// The length goes first as four bytes, so "ab" takes six bytes in all.
void putBytes(QByteArray& out, QByteArrayView b)
{
    put<uint32_t>(out, uint32_t(b.size()));
    append(out, b.data(), size_t(b.size()));
}
// Returns a view into d without copying, so the packet's bytes must outlive it.
QByteArrayView takeBytes(QByteArrayView d, qsizetype& pos)
{
    const uint32_t n = take<uint32_t>(d, pos);
    if (pos + qsizetype(n) > d.size())
        throw EPacketError(QStringLiteral("Pacote truncado."));
    QByteArrayView v = d.sliced(pos, n);
    pos += n;
    return v;
}
} // namespace

TDataPacketWriter::TDataPacketWriter(QByteArray& out) : m_out(out) {}

// The order of these writes is the format: the reader's constructor takes the same values in the
// same order and widths, so both must change together. The fields are kept because advance needs
// their number.
void TDataPacketWriter::writeHeader(const std::vector<TPacketField>& fields)
{
    m_fields = fields;
    put<uint32_t>(m_out, uint32_t(fields.size()));
    for (const TPacketField& f : fields) {
        putBytes(m_out, f.name.toUtf8());
        put<int32_t>(m_out, int32_t(f.dataType));
        put<int32_t>(m_out, f.size);
        put<int32_t>(m_out, f.precision);
        put<int32_t>(m_out, f.scale);
        put<uint8_t>(m_out, f.required);
        put<uint8_t>(m_out, f.readOnly);
        put<uint32_t>(m_out, f.providerFlags);
        putBytes(m_out, f.origin.toUtf8());
    }
    // The row count is not known yet, so a zero is reserved here and its position remembered for
    // finish.
    m_countPos = m_out.size();
    put<int64_t>(m_out, 0);
}

// Rows are counted from cells: with three fields, each third cell completes a row. The header must
// therefore come first, and a row must supply one cell per field.
void TDataPacketWriter::advance()
{
    if (++m_col == m_fields.size()) {
        m_col = 0;
        ++m_rows;
    }
}

// A cell starts with a tag that readCell switches on: 0 null, 1 integer, 2 double, 3 length and
// bytes, 4 date and time. Writers that delegate to another must not call advance themselves, or
// the column would count twice.
void TDataPacketWriter::writeNull() { put<uint8_t>(m_out, 0); advance(); }
void TDataPacketWriter::writeBool(bool v) { put<uint8_t>(m_out, 1); put<int64_t>(m_out, v); advance(); }
void TDataPacketWriter::writeInt(int64_t v) { put<uint8_t>(m_out, 1); put<int64_t>(m_out, v); advance(); }
void TDataPacketWriter::writeDouble(double v) { put<uint8_t>(m_out, 2); put<double>(m_out, v); advance(); }
// Sent as the raw integer, so 1.2345 travels as 12345 with no detour through a double.
void TDataPacketWriter::writeCurrency(Currency v) { writeInt(v.raw()); }
void TDataPacketWriter::writeText(QStringView v) { writeUtf8(v.toUtf8()); }
void TDataPacketWriter::writeUtf8(QByteArrayView v) { put<uint8_t>(m_out, 3); putBytes(m_out, v); advance(); }
void TDataPacketWriter::writeDate(QDate v) { writeInt(v.toJulianDay()); }
void TDataPacketWriter::writeTime(QTime v) { writeInt(v.msecsSinceStartOfDay()); }
// Day and milliseconds are stored as read from v; its time zone is not written.
void TDataPacketWriter::writeDateTime(const QDateTime& v)
{
    put<uint8_t>(m_out, 4);
    put<int64_t>(m_out, v.date().toJulianDay());
    put<int32_t>(m_out, v.time().msecsSinceStartOfDay());
    advance();
}
void TDataPacketWriter::writeBytes(QByteArrayView v) { writeUtf8(v); }
// Until this call the header still says zero rows. m_rows must stay as wide as the int64_t
// reserved for it.
void TDataPacketWriter::finish() { std::memcpy(m_out.data() + m_countPos, &m_rows, sizeof(m_rows)); }

// Reads the whole header at once, leaving m_pos on the first cell; a truncated header throws from
// here.
TDataPacketReader::TDataPacketReader(QByteArrayView data) : m_data(data)
{
    const uint32_t n = take<uint32_t>(m_data, m_pos);
    for (uint32_t i = 0; i < n; ++i) {
        TPacketField f;
        f.name = QString::fromUtf8(takeBytes(m_data, m_pos));
        f.dataType = TFieldType(take<int32_t>(m_data, m_pos));
        f.size = take<int32_t>(m_data, m_pos);
        f.precision = take<int32_t>(m_data, m_pos);
        f.scale = take<int32_t>(m_data, m_pos);
        f.required = take<uint8_t>(m_data, m_pos);
        f.readOnly = take<uint8_t>(m_data, m_pos);
        f.providerFlags = take<uint32_t>(m_data, m_pos);
        f.origin = QString::fromUtf8(takeBytes(m_data, m_pos));
        m_fields.push_back(f);
    }
    m_rowCount = take<int64_t>(m_data, m_pos);
}

void TDataPacketReader::readCell(TPacketCell& cell)
{
    // Clears what the previous cell left behind; tag 0 relies on this default being null.
    cell = TPacketCell{};
    switch (take<uint8_t>(m_data, m_pos)) {
    case 0: break;
    case 1: cell.null = false; cell.i = take<int64_t>(m_data, m_pos); break;
    case 2: cell.null = false; cell.d = take<double>(m_data, m_pos); break;
    case 3: cell.null = false; cell.bytes = takeBytes(m_data, m_pos); break;
    case 4:
        cell.null = false;
        cell.i = take<int64_t>(m_data, m_pos);
        cell.ms = take<int32_t>(m_data, m_pos);
        break;
    // An unknown tag gives no length to skip, so reading cannot go on.
    default: throw EPacketError(QStringLiteral("Célula inválida."));
    }
}

// Judged by bytes consumed, not by m_rowCount.
bool TDataPacketReader::atEnd() const { return m_pos >= m_data.size(); }

#endif
