/*
 * Measures the data packet in both directions: writing it from libpq-style texts, reading it back
 * cell by cell, and decoding it whole with decodeDataPacket. mixedFields sets the columns, pgText
 * invents their values and writePacket turns them into a packet; the two reading benchmarks share
 * one such packet from samplePacket. Times are only reported, with no limit checked.
 */
#include "platform/DataPacket.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

// 100 000 rows of 20 mixed columns, the size of a large fetch; decoding must stay far below what
// libpq takes to deliver the same rows.
namespace {

constexpr int kRows = 100000;

std::vector<TPacketField> mixedFields()
{
    const TFieldType types[] = {TFieldType::ftInteger, TFieldType::ftString, TFieldType::ftString,
                                TFieldType::ftCurrency, TFieldType::ftDate, TFieldType::ftDateTime,
                                TFieldType::ftBoolean, TFieldType::ftLargeint, TFieldType::ftFloat,
                                TFieldType::ftString, TFieldType::ftSmallint, TFieldType::ftCurrency,
                                TFieldType::ftMemo, TFieldType::ftInteger, TFieldType::ftDate,
                                TFieldType::ftString, TFieldType::ftFMTBcd, TFieldType::ftTime,
                                TFieldType::ftInteger, TFieldType::ftString};
    std::vector<TPacketField> fields;
    for (TFieldType t : types) {
        TPacketField f;
        // The size before the insertion serves as the index, so the names run from COLUNA_0 to
        // COLUNA_19.
        f.name = u"COLUNA_%1"_s.arg(fields.size());
        f.dataType = t;
        fields.push_back(f);
    }
    return fields;
}

// libpq's text for each column of row r (every seventh value Null).
const char* pgText(TFieldType t, int r, int c, char* buf)
{
    // Row 0 has Nulls in columns 0, 7 and 14, and row 1 in columns 6 and 13, so they move through
    // all columns.
    if ((r + c) % 7 == 0)
        return nullptr;
    switch (t) {
    case TFieldType::ftString: case TFieldType::ftMemo:
        std::snprintf(buf, 64, "Cliente %d São Paulo", r);
        break;
    case TFieldType::ftCurrency: case TFieldType::ftFMTBcd:
        std::snprintf(buf, 64, "%d.%02d", r * 3, r % 100);
        break;
    // Days stop at 28, so that every month gives a valid date. The result points into buf, which
    // must hold 64 bytes and is overwritten by the next call.
    case TFieldType::ftDate: std::snprintf(buf, 64, "2024-%02d-%02d", 1 + r % 12, 1 + r % 28); break;
    case TFieldType::ftDateTime: std::snprintf(buf, 64, "2024-05-%02d 10:%02d:00.123456", 1 + r % 28, r % 60); break;
    case TFieldType::ftTime: std::snprintf(buf, 64, "%02d:30:15", r % 24); break;
    case TFieldType::ftBoolean: std::snprintf(buf, 64, "%c", r % 2 ? 't' : 'f'); break;
    case TFieldType::ftFloat: std::snprintf(buf, 64, "%d.25", r); break;
    case TFieldType::ftSmallint: std::snprintf(buf, 64, "%d", r % 30000); break;
    default: std::snprintf(buf, 64, "%d", r * 11); break;
    }
    return buf;
}

QByteArray writePacket(const std::vector<TPacketField>& fields)
{
    // libpq's buffers, made once: the benchmark measures the writer, not snprintf.
    constexpr int kDistinct = 1000;
    // Filled from the fields of the first call and reused by later ones, so every call has to pass
    // the same column types.
    static std::vector<std::vector<std::optional<std::string>>> texts;
    if (texts.empty()) {
        char buf[64];
        for (int r = 0; r < kDistinct; ++r) {
            auto& row = texts.emplace_back();
            for (size_t c = 0; c < fields.size(); ++c) {
                const char* t = pgText(fields[c].dataType, r, int(c), buf);
                row.push_back(t ? std::optional<std::string>(t) : std::nullopt);
            }
        }
    }
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader(fields);
    // The 1 000 distinct rows are repeated 100 times. Nothing marks the end of a row, so each must
    // supply one cell per field of the header, in the same order; a Null goes as a null pointer
    // with length 0.
    for (int r = 0; r < kRows; ++r)
        for (const auto& text : texts[r % kDistinct])
            w.writePgText(text ? text->data() : nullptr, text ? int(text->size()) : 0);
    w.finish();
    return out;
}

// Built once, when a reading benchmark asks for it before its timed loop.
const QByteArray& samplePacket()
{
    static const QByteArray packet = writePacket(mixedFields());
    return packet;
}

void BM_WritePgText(benchmark::State& state)
{
    const auto fields = mixedFields();
    for (auto _ : state)
        benchmark::DoNotOptimize(writePacket(fields));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WritePgText)->Unit(benchmark::kMillisecond);

void BM_ReadCells(benchmark::State& state)
{
    const QByteArray& packet = samplePacket();
    for (auto _ : state) {
        // Reading uses the packet up, so each iteration needs a new reader. The cell is reused for
        // all 2 million reads.
        TDataPacketReader r(packet);
        TPacketCell cell;
        int64_t sum = 0;
        const size_t n = r.fields().size();
        // The end is tested once a row, which relies on the packet holding whole rows. The sum
        // uses every cell, so the reads cannot be optimised away.
        while (!r.atEnd())
            for (size_t c = 0; c < n; ++c) {
                r.readCell(cell);
                sum += cell.i + cell.bytes.size();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(BM_ReadCells)->Unit(benchmark::kMillisecond);

void BM_DecodeToVariants(benchmark::State& state)
{
    const QByteArray& packet = samplePacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeDataPacket(packet));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DecodeToVariants)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
