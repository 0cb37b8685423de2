#pragma once

#include "platform/Currency.h"
#include "platform/FieldType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <vector>

// The wire formats of the client dataset (docs/protocol.md): the data packet (a fetch answer and
// the cache file), the delta (a dataset's change log) and the reconcile packet (the rows an apply
// refused). Binary, little-endian, versioned. One codec for the client and the local server.
//
// Cell values by field type, as QVariant (an invalid QVariant is Null; an empty text is not):
//   ftString, ftWideString, ftFixedChar, ftFixedWideChar, ftGuid, ftMemo, ftWideMemo, ftFmtMemo -> QString
//   ftSmallint, ftInteger, ftWord, ftShortint, ftByte, ftAutoInc -> int;  ftLargeint, ftLongWord -> qlonglong
//   ftBoolean -> bool;  ftFloat, ftSingle, ftExtended -> double
//   ftCurrency, ftBCD -> Currency;  ftFMTBcd -> QString holding the exact decimal ("-1234.567890")
//   ftDate -> QDate;  ftTime -> QTime;  ftDateTime, ftTimeStamp -> QDateTime (local, zone-free on the wire)
//   ftBlob, ftGraphic, ftTypedBinary, ftBytes, ftVarBytes -> QByteArray

struct TPacketField
{
    QString name;
    TFieldType dataType = TFieldType::ftUnknown;
    int size = 0;      // characters of a string, bytes of a fixed binary
    int precision = 0; // digits of a BCD
    int scale = 0;     // decimals of a BCD
    bool required = false;
    bool readOnly = false;
    TProviderFlags providerFlags = pfInUpdate | pfInWhere;
    QString origin; // the column behind the field, "TABLE.COLUMN"

    bool operator==(const TPacketField&) const = default;
};

inline bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// One decoded cell, without a QVariant on the fast path. `bytes` points into the packet and is
// valid while the reader lives: UTF-8 for texts and decimal texts, raw bytes for blobs.
struct TPacketCell
{
    bool null = true;
    int64_t i = 0;       // integers, Boolean (0/1), Currency raw, date (julian day), time (ms of day)
    int32_t ms = 0;      // date-times: ms of the day beside the julian day in i
    double d = 0;        // floats
    QByteArrayView bytes;
};

// Writes a data packet row by row; the row count is patched in by finish().
class TDataPacketWriter
{
public:
    explicit TDataPacketWriter(QByteArray& out);
    ~TDataPacketWriter();
    TDataPacketWriter(const TDataPacketWriter&) = delete;
    TDataPacketWriter& operator=(const TDataPacketWriter&) = delete;
    void writeHeader(const std::vector<TPacketField>& fields);
    // Each row is exactly fields().size() cells, in field order, one write call per cell.
    void writeNull();
    void writeBool(bool v);
    void writeInt(int64_t v);
    void writeDouble(double v);
    void writeCurrency(Currency v);
    void writeText(QStringView v);          // texts, GUIDs, memos and FMTBcd decimal text
    void writeUtf8(QByteArrayView utf8);    // the same, already UTF-8
    void writeDate(QDate v);
    void writeTime(QTime v);
    void writeDateTime(const QDateTime& v);
    void writeBytes(QByteArrayView v);      // blobs
    // Converts by the type of the field whose turn it is.
    void writeValue(const QVariant& v);
    // Text of a value for its field's type, from libpq's text form (the local server's fast path);
    // nullptr is Null.
    void writePgText(const char* text, int length);
    // Room for a packet of this many rows in all, sized on the rows written so far, so that a
    // large fetch is not copied each time its buffer grows.
    void expectRows(int64_t rows);
    // The rows of a whole packet written with the same fields, after those written here.
    void appendRows(QByteArrayView packet);
    void finish();
    int64_t rowCount() const { return m_rows; }

private:
    // The rows go straight into m_out's buffer, grown ahead: m_out holds m_size bytes of packet
    // and an unused tail until finish() (or the destructor) cuts it.
    QByteArray& m_out;
    char* m_buf = nullptr;
    qsizetype m_size = 0;
    std::vector<TPacketField> m_fields;
    qsizetype m_start = 0;        // where the packet begins in m_out
    qsizetype m_countPos = -1;
    size_t m_col = 0;
    int64_t m_rows = 0;
    qsizetype m_rowPos = 0;       // null bitmap of the row being written
    std::vector<uint8_t> m_kinds; // storage of each field on the wire
    void advance()
    {
        if (++m_col == m_kinds.size()) {
            m_col = 0;
            ++m_rows;
        }
    }
    uint8_t currentKind() const
    {
        if (m_countPos < 0 || m_kinds.empty()) [[unlikely]]
            noFields();
        return m_kinds[m_col];
    }
    [[noreturn]] static void noFields();
    void putCurrent(const TPacketCell& cell);
    char* room(qsizetype n)
    {
        if (m_size + n > m_out.size())
            grow(n);
        char* p = m_buf + m_size;
        m_size += n;
        return p;
    }
    void grow(qsizetype n);
    void startRow();
    void putCellBytes(uint8_t kind, const TPacketCell& cell);
};

// Reads a data packet; the constructor checks the header. Throws EPacketError with a Portuguese
// message on anything truncated, oversized or malformed.
class TDataPacketReader
{
public:
    explicit TDataPacketReader(QByteArrayView data);
    const std::vector<TPacketField>& fields() const { return m_fields; }
    int64_t rowCount() const { return m_rowCount; }
    // Reads the next cell of the current row (the first call starts row 0). Call exactly
    // fields().size() times per row, rowCount() rows.
    void readCell(TPacketCell& cell);
    // Reads the whole next row, between rows only: cells[i] for each field. A null cell only gets
    // its flag; the others get the members their field's type uses. Returns the row's null
    // bitmap, one bit per field, LSB first (the same layout as a record's).
    const uchar* readRow(TPacketCell* cells);
    QVariant readValue(); // the same, as QVariant per the table above
    bool atEnd() const;

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    std::vector<TPacketField> m_fields;
    int64_t m_rowCount = 0;
    int64_t m_row = 0;
    size_t m_col = 0;
    qsizetype m_rowPos = 0;       // null bitmap of the current row
    std::vector<uint8_t> m_kinds; // storage of each field on the wire
};

// Memory that decoding one packet, or loading it into a dataset, may take (default 2 GiB); a packet
// that needs more is refused with EPacketError before the memory is taken. Process-wide.
qint64 packetMemoryBudget();
void setPacketMemoryBudget(qint64 bytes);
// Raises that EPacketError when rows of bytesPerRow each, and values change values besides
// (the cells of a delta's or a reconcile's rows), pass the budget together.
void checkPacketMemory(double rows, double bytesPerRow, double values = 0);

// Whole packets as plain values (small packets, tests, the server's apply path).
struct TDataPacket
{
    std::vector<TPacketField> fields;
    std::vector<std::vector<QVariant>> rows;
};
QByteArray encodeDataPacket(const TDataPacket& packet);
TDataPacket decodeDataPacket(QByteArrayView data);

enum class TUpdateStatus : uint8_t { usUnmodified = 0, usModified = 1, usInserted = 2, usDeleted = 3 };
enum class TUpdateKind : uint8_t { ukModify = 0, ukInsert = 1, ukDelete = 2 };

// A new value of a delta row; a modified row assigns only the fields that changed.
struct TDeltaValue
{
    bool assigned = false;
    QVariant value;
    bool operator==(const TDeltaValue& o) const { return assigned == o.assigned && (!assigned || value == o.value); }
};

struct TDeltaRow
{
    TUpdateStatus status = TUpdateStatus::usModified; // usModified, usInserted or usDeleted
    std::vector<QVariant> oldValues;                  // modified and deleted: the row as fetched
    std::vector<TDeltaValue> newValues;               // modified: changed fields; inserted: all
};

struct TDeltaPacket
{
    std::vector<TPacketField> fields;
    std::vector<TDeltaRow> rows;
};
QByteArray encodeDelta(const TDeltaPacket& delta);
TDeltaPacket decodeDelta(QByteArrayView data);

// One row the server refused, with the values it refused.
struct TReconcileRow
{
    int rowIndex = -1; // index of the row in the delta that was applied
    TUpdateKind updateKind = TUpdateKind::ukModify;
    QString message;
    int errorCode = 0;
    QString context; // e.g. the SQLSTATE and constraint name reported by the database
    std::vector<QVariant> oldValues;
    std::vector<TDeltaValue> newValues;
};

struct TReconcilePacket
{
    std::vector<TPacketField> fields;
    std::vector<TReconcileRow> rows;
};
QByteArray encodeReconcile(const TReconcilePacket& packet);
TReconcilePacket decodeReconcile(QByteArrayView data);
