#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Feeds one input to every packet decoder. Only EPacketError may come out of a decoder; anything
// else (another exception, a crash, a sanitizer report) is a fault. What decodes must encode back
// to bytes that decode to the same encoding again.
namespace {

template <typename Decode, typename Encode> void roundTrip(QByteArrayView data, Decode decode, Encode encode)
{
    try {
        const QByteArray once = encode(decode(data));
        if (encode(decode(once)) != once)
            std::abort();
    } catch (const EPacketError&) {
    }
}

// The cells' null flags, read one by one; false when the packet was refused.
bool streamCells(QByteArrayView data, std::vector<bool>& nulls)
{
    try {
        TDataPacketReader reader(data);
        TPacketCell cell;
        const size_t n = reader.fields().size();
        while (!reader.atEnd())
            for (size_t i = 0; i < n; ++i) {
                reader.readCell(cell);
                nulls.push_back(cell.null);
            }
        return true;
    } catch (const EPacketError&) {
        return false;
    }
}

// The same read a row at a time.
bool streamRows(QByteArrayView data, std::vector<bool>& nulls)
{
    try {
        TDataPacketReader reader(data);
        std::vector<TPacketCell> cells(reader.fields().size());
        while (!reader.atEnd()) {
            reader.readRow(cells.data());
            for (const TPacketCell& c : cells)
                nulls.push_back(c.null);
        }
        return true;
    } catch (const EPacketError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    // Both ways refuse the same packets and read the same cells.
    std::vector<bool> byCell, byRow;
    const bool cellsRead = streamCells(input, byCell);
    if (cellsRead != streamRows(input, byRow) || (cellsRead && byCell != byRow))
        std::abort();
    roundTrip(input, decodeDataPacket, encodeDataPacket);
    roundTrip(input, decodeDelta, encodeDelta);
    roundTrip(input, decodeReconcile, encodeReconcile);
    return 0;
}
