#include "platform/DataPacket.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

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

void streamCells(QByteArrayView data)
{
    try {
        TDataPacketReader reader(data);
        TPacketCell cell;
        const size_t n = reader.fields().size();
        while (!reader.atEnd())
            for (size_t i = 0; i < n; ++i)
                reader.readCell(cell);
    } catch (const EPacketError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    streamCells(input);
    roundTrip(input, decodeDataPacket, encodeDataPacket);
    roundTrip(input, decodeDelta, encodeDelta);
    roundTrip(input, decodeReconcile, encodeReconcile);
    return 0;
}
