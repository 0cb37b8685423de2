/*
 * Measures loading, filtering, ordering, locating and memory growth of the client dataset. main()
 * measures memory first, then runs the registered benchmarks, and last turns their times and
 * samples into ratios with limits. The fixtures are built on first use and shared, so a benchmark
 * that sets a filter or an index must clear it before it returns. Rows come from seeded generators
 * or fixed SQL, so each run meets the same data.
 */
#include "BenchRatios.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "support/PgTestCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

// The client dataset against what its users would otherwise do: libpq for loading, plain
// vectors and hand-written loops for filtering and ordering. main() prints the ratios and
// fails when one is off its target.
namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Text fields get size 40, the width of the varchar columns in kFillSql, and other types 0.
// measureMemory() lowers the text size to 10 afterwards.
std::vector<TPacketField> packetFields(const std::vector<std::pair<QString, TFieldType>>& columns)
{
    std::vector<TPacketField> fields;
    for (const auto& [name, type] : columns) {
        TPacketField f;
        f.name = name;
        f.dataType = type;
        f.size = type == TFieldType::ftString ? 40 : 0;
        fields.push_back(f);
    }
    return fields;
}

// ---- loading: 100 000 rows x 20 mixed columns, libpq against the packet decoder ----------------

constexpr int kFetchRows = 100000;

// When ok is false, error holds what the failing step reported and the packet must not be used.
// The connection stays open because BM_LoadPacket_100k fetches through it again in each iteration.
struct FetchFixture
{
    bool ok = false;
    QString error;
    PGconn* conn = nullptr;
    QByteArray packet;
};

// The row count must equal kFetchRows, and the first letters of the column names decide the field
// types in fetchFixture(). Text lengths run from 10 to 40 characters (10 + g % 31), so they fit
// varchar(40). The Nulls follow different moduli, so they fall on different rows in different
// columns.
const char* const kFillSql = R"(
DROP TABLE IF EXISTS bench_rows;
CREATE TABLE bench_rows (
  i1 integer, i2 integer, i3 integer, i4 integer, i5 integer,
  t1 varchar(40), t2 varchar(40), t3 varchar(40), t4 varchar(40), t5 varchar(40),
  c1 numeric(18,4), c2 numeric(18,4), c3 numeric(18,4),
  d1 date, d2 date, d3 date,
  ts1 timestamp, ts2 timestamp,
  b1 boolean, b2 boolean);
INSERT INTO bench_rows
SELECT g, (g * 7919) % 100003, CASE WHEN g % 10 = 0 THEN NULL ELSE g % 1000 END, -g, g * 3,
       left(repeat(md5(g::text), 2), 10 + g % 31),
       left(repeat(md5((g + 1)::text), 2), 10 + (g * 7) % 31),
       CASE WHEN g % 17 = 0 THEN NULL ELSE left(repeat(md5((g + 2)::text), 2), 10 + (g * 11) % 31) END,
       left('Cliente ' || g || ' ' || md5(g::text), 10 + (g * 13) % 31),
       left('Agência São João ' || md5(g::text), 10 + (g * 3) % 31),
       (g % 100000) / 100.0, CASE WHEN g % 11 = 0 THEN NULL ELSE g * 1.2345 END, -(g % 5000) / 4.0,
       date '2020-01-01' + g % 1500, CASE WHEN g % 19 = 0 THEN NULL ELSE date '2024-01-01' + g % 365 END,
       date '1999-12-31' - g % 9000,
       timestamp '2024-01-01 08:00' + g * interval '17 second',
       CASE WHEN g % 23 = 0 THEN NULL ELSE timestamp '2023-06-01' + g * interval '1 minute 1.5 second' END,
       g % 2 = 0, CASE WHEN g % 13 = 0 THEN NULL ELSE g % 3 = 0 END
FROM generate_series(1, 100000) g;
ANALYZE bench_rows;
)";

const char* const kFetchSql = "SELECT * FROM bench_rows";

// The lambda initialises a static, so the table is filled and the packet encoded once, at the
// first call. A failed step returns early with ok still false, and that result is kept too: later
// calls do not try again.
FetchFixture& fetchFixture()
{
    static FetchFixture fx = [] {
        FetchFixture f;
        PgTestCluster& cluster = PgTestCluster::instance();
        if (!cluster.available()) {
            f.error = cluster.error();
            return f;
        }
        f.conn = PQconnectdb(cluster.connInfo().constData());
        if (PQstatus(f.conn) != CONNECTION_OK) {
            f.error = QString::fromUtf8(PQerrorMessage(f.conn));
            return f;
        }
        PQsetNoticeProcessor(f.conn, [](void*, const char*) {}, nullptr); // DROP TABLE IF EXISTS
        // PQexec runs the whole string and returns only the last result, but it stops at the first
        // failing statement and returns that error, so one status check covers the drop, create,
        // insert and analyze.
        PGresult* fill = PQexec(f.conn, kFillSql);
        const bool filled = PQresultStatus(fill) == PGRES_COMMAND_OK;
        if (!filled)
            f.error = QString::fromUtf8(PQresultErrorMessage(fill));
        // The message was copied into a QString above because its text belongs to the result freed
        // here.
        PQclear(fill);
        if (!filled)
            return f;

        // The packet holds exactly the rows libpq delivers, converted the way the server does.
        PGresult* res = PQexec(f.conn, kFetchSql);
        if (PQresultStatus(res) != PGRES_TUPLES_OK || PQntuples(res) != kFetchRows) {
            f.error = QString::fromUtf8(PQresultErrorMessage(res));
            PQclear(res);
            return f;
        }
        std::vector<std::pair<QString, TFieldType>> columns;
        for (int c = 0; c < PQnfields(res); ++c) {
            // PostgreSQL reports unquoted names in lower case; the tests below expect capitals.
            const QString name = QString::fromUtf8(PQfname(res, c)).toUpper();
            const QChar k = name.front();
            // TS has to be tested before the single letter T: TS1 is a date-time, while T1 is
            // text. Names that match no test, B1 and B2, become Boolean.
            const TFieldType t = name.startsWith(u"TS"_s) ? TFieldType::ftDateTime
                                 : k == u'I'              ? TFieldType::ftInteger
                                 : k == u'T'              ? TFieldType::ftString
                                 : k == u'C'              ? TFieldType::ftCurrency
                                 : k == u'D'              ? TFieldType::ftDate
                                                          : TFieldType::ftBoolean;
            columns.emplace_back(name, t);
        }
        TDataPacketWriter w(f.packet);
        w.writeHeader(packetFields(columns));
        // Cells go out row by row in header order. PQgetvalue returns an empty string for a Null,
        // so PQgetisnull decides and a null pointer tells the writer that the cell is Null.
        for (int r = 0; r < kFetchRows; ++r)
            for (int c = 0; c < PQnfields(res); ++c)
                w.writePgText(PQgetisnull(res, r, c) ? nullptr : PQgetvalue(res, r, c), PQgetlength(res, r, c));
        w.finish();
        PQclear(res);
        f.ok = true;
        return f;
    }();
    return fx;
}

// Every sample of the load and of the libpq fetch, for the ratio printed at the end.
TAmostras g_load, g_libpq;

// The packet decoded into a dataset and libpq fetching the same rows, in turn within each
// iteration, so that both meet the same load of a shared machine (the database backend is not
// pinned with the client). The iteration's time is the load's.
void BM_LoadPacket_100k(benchmark::State& state)
{
    FetchFixture& fx = fetchFixture();
    if (!fx.ok)
        return state.SkipWithError(fx.error.toUtf8().constData());
    TClientDataSet ds;
    for (auto _ : state) {
        ds.Close(); // the previous rows go outside the timing
        const double load = segundosDe([&] {
            ds.setData(fx.packet);
            benchmark::DoNotOptimize(ds.RecordCount());
        });
        PGresult* res = nullptr;
        int rows = 0;
        const double libpq = segundosDe([&] {
            res = PQexec(fx.conn, kFetchSql);
            rows = PQntuples(res);
            const int cols = PQnfields(res);
            size_t sum = 0;
            // Reads one byte of every cell, so the fetch includes visiting the values. This is
            // valid for Null and empty cells too, where libpq returns a pointer to a terminating
            // zero.
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    sum += size_t(*PQgetvalue(res, r, c));
            benchmark::DoNotOptimize(sum);
        });
        PQclear(res); // outside the timing, as the dataset's close
        // A failed query yields zero rows and is caught here as well, before either sample is
        // stored, so g_load and g_libpq keep the same number of samples.
        if (rows != kFetchRows || ds.RecordCount() != kFetchRows) {
            state.SkipWithError("short fetch");
            return;
        }
        guardarAmostra(g_load, load);
        guardarAmostra(g_libpq, libpq);
        state.SetIterationTime(load);
    }
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}
// With manual time the library picks the iteration count from the load alone; the libpq fetches
// make the real run longer than the reported time.
BENCHMARK(BM_LoadPacket_100k)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 1 000 000 rows: filter, order, locate ------------------------------------------------------

constexpr int kBigRows = 1000000;

// The same rows as plain vectors, for the hand-written loops.
struct PlainRows
{
    std::vector<int32_t> codigo; // a permutation of 0..n-1
    std::vector<QString> nome;   // ten letters, the first upper case; an empty text is Null
    std::vector<uint8_t> nomeNull;
    std::vector<int64_t> valor; // Currency raw
    std::vector<uint8_t> valorNull;
    std::vector<uint8_t> ativo;
};

// The seed depends on n, so a given size yields the same rows in every run. The order of the draws
// is part of the data: adding or moving one changes all the values after it.
PlainRows makeRows(int n)
{
    std::mt19937 rng(20240531u + uint32_t(n));
    PlainRows p;
    p.codigo.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        p.codigo[size_t(i)] = i;
    // Shuffled so that CODIGO is unique and complete but not in storage order; locate() relies on
    // every key from 0 to n-1 being there.
    std::shuffle(p.codigo.begin(), p.codigo.end(), rng);
    std::uniform_int_distribution<int> letter(0, 25), cents(0, 50000), coin(0, 1);
    p.nome.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Rows 0, 97, 194 and so on have a Null name, and no letters are drawn for them.
        const bool nullName = i % 97 == 0;
        QString s;
        if (!nullName) {
            s.resize(10);
            s[0] = QChar(u'A' + letter(rng));
            for (int k = 1; k < 10; ++k)
                s[k] = QChar(u'a' + letter(rng));
        }
        p.nome.push_back(s);
        p.nomeNull.push_back(nullName);
        // The raw form has four decimals, so cents are multiplied by 100: 12345 cents, or 123,45,
        // is stored as 1234500.
        p.valor.push_back(int64_t(cents(rng)) * 100); // 0,00 .. 500,00
        p.valorNull.push_back(i % 89 == 0);
        p.ativo.push_back(uint8_t(coin(rng)));
    }
    return p;
}

// Encodes the rows from "from" up to but not including "to". Each row must write its four cells in
// the order of the header, because the cells carry no column name here.
QByteArray writeRows(const PlainRows& p, int from, int to)
{
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader(packetFields({{u"CODIGO"_s, TFieldType::ftInteger},
                                {u"NOME"_s, TFieldType::ftString},
                                {u"VALOR"_s, TFieldType::ftCurrency},
                                {u"ATIVO"_s, TFieldType::ftBoolean}}));
    for (int i = from; i < to; ++i) {
        const auto r = size_t(i);
        w.writeInt(p.codigo[r]);
        p.nomeNull[r] ? w.writeNull() : w.writeText(p.nome[r]);
        p.valorNull[r] ? w.writeNull() : w.writeCurrency(Currency::fromRaw(p.valor[r]));
        w.writeBool(p.ativo[r] != 0);
    }
    w.finish();
    return out;
}

struct BigFixture
{
    PlainRows rows;
    std::unique_ptr<TClientDataSet> ds;
};

// Keeps one fixture per row count for the life of the process. References handed out stay valid
// when another size is added, because std::map does not move its elements. The filter and sort
// benchmarks and the largest locate share the 1 000 000-row dataset.
BigFixture& bigFixture(int n = kBigRows)
{
    static std::map<int, BigFixture> fixtures;
    BigFixture& fx = fixtures[n];
    if (!fx.ds) {
        fx.rows = makeRows(n);
        fx.ds = std::make_unique<TClientDataSet>();
        fx.ds->setData(writeRows(fx.rows, 0, n));
    }
    return fx;
}

// Times encoding and loading together, since writeRows() is inside the loop; the fixture's rows
// are made before it. No target in main() depends on this one.
void BM_Build_1M(benchmark::State& state)
{
    const PlainRows& rows = bigFixture().rows;
    for (auto _ : state) {
        TClientDataSet ds;
        ds.setData(writeRows(rows, 0, kBigRows));
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kBigRows);
}
BENCHMARK(BM_Build_1M)->Iterations(2)->Unit(benchmark::kMillisecond);

// BM_FilterHandLoop_1M spells out the same conditions, so a change here must be repeated there.
// About 80% of the values pass, one name in 26 starts with A and half the rows are active, which
// leaves about 15 000 of the 1 000 000 rows.
const QString kFilter = u"VALOR > 100 AND NOME LIKE 'A%' AND ATIVO = True"_s;

void BM_FilterExpression_1M(benchmark::State& state)
{
    TClientDataSet& ds = *bigFixture().ds;
    ds.setFilter(kFilter);
    int count = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ds.setFiltered(true);
        // Counted inside the timing, so that any filtering put off until the rows are asked for is
        // still measured.
        count = ds.RecordCount();
        state.SetIterationTime(seconds(t0));
        // Switched off outside the timing, so that each iteration starts from the unfiltered rows.
        ds.setFiltered(false);
    }
    // The dataset is shared with the sort and locate benchmarks, which must not inherit this
    // filter.
    ds.setFilter({});
    state.counters["rows"] = count;
    state.SetItemsProcessed(state.iterations() * kBigRows);
}
BENCHMARK(BM_FilterExpression_1M)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FilterHandLoop_1M(benchmark::State& state)
{
    const PlainRows& p = bigFixture().rows;
    std::vector<uint32_t> out;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        out.clear();
        // clear() keeps the capacity, so only the first iteration allocates here.
        out.reserve(p.nome.size());
        // Compares raw integers: 100 units are 1000000 in the four-decimal form, and a value of
        // exactly 100,00 does not pass, as with the > in kFilter.
        const int64_t limit = Currency::fromUnits(100).raw();
        for (size_t i = 0; i < p.nome.size(); ++i)
            if (!p.valorNull[i] && p.valor[i] > limit && !p.nomeNull[i] && p.nome[i].startsWith(u'A') && p.ativo[i])
                out.push_back(uint32_t(i));
        benchmark::DoNotOptimize(out.data());
        state.SetIterationTime(seconds(t0));
    }
    // The filter benchmark reports the same counter, so the two row counts can be compared in the
    // output.
    state.counters["rows"] = double(out.size());
    state.SetItemsProcessed(state.iterations() * kBigRows);
}
BENCHMARK(BM_FilterHandLoop_1M)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortIndex_1M(benchmark::State& state)
{
    TClientDataSet& ds = *bigFixture().ds;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ds.setIndexFieldNames(u"NOME"_s);
        state.SetIterationTime(seconds(t0));
        // Goes back to no index outside the timing, so that each iteration orders from the same
        // starting point.
        ds.setIndexFieldNames({});
    }
    state.SetItemsProcessed(state.iterations() * kBigRows);
}
BENCHMARK(BM_SortIndex_1M)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortStdStable_1M(benchmark::State& state)
{
    const PlainRows& p = bigFixture().rows;
    for (auto _ : state) {
        // A fresh copy, made outside the timing; sorting the same vector again would measure input
        // already in order. Only the strings are sorted, without their rows, and the Null names
        // take part as empty strings.
        std::vector<QString> keys = p.nome;
        const auto t0 = Clock::now();
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        state.SetIterationTime(seconds(t0));
    }
    state.SetItemsProcessed(state.iterations() * kBigRows);
}
BENCHMARK(BM_SortStdStable_1M)->UseManualTime()->Unit(benchmark::kMillisecond);

// Times a single Locate by CODIGO, with or without an index on that field. Both variants draw
// their keys from the same seed, so at a given size they look for the same rows in the same
// sequence.
void locate(benchmark::State& state, bool indexed)
{
    const int n = int(state.range(0));
    BigFixture& fx = bigFixture(n);
    TClientDataSet& ds = *fx.ds;
    // Set before the timed loop, so that the cost of ordering is not charged to the lookups.
    ds.setIndexFieldNames(indexed ? u"CODIGO"_s : QString());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> key(0, n - 1);
    std::vector<int> keys(4096);
    for (int& k : keys)
        k = key(rng);
    size_t i = 0;
    int found = 0;
    // The mask works because the number of keys is a power of two: after key 4095 the counter 4096
    // wraps to key 0. The result is added up so that each lookup can be checked below.
    for (auto _ : state)
        found += ds.Locate(u"CODIGO"_s, keys[i++ & 4095]);
    // CODIGO holds every number from 0 to n-1, so each lookup must succeed and the count must
    // equal the iterations.
    if (found != int(state.iterations()))
        state.SkipWithError("a key was not found");
    ds.setIndexFieldNames({});
}

void BM_LocateIndexed(benchmark::State& state) { locate(state, true); }
BENCHMARK(BM_LocateIndexed)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The unindexed counterpart is there for comparison in the output; main() sets no target for it.
void BM_LocateScan(benchmark::State& state) { locate(state, false); }
BENCHMARK(BM_LocateScan)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// ---- memory: 1 000 000 rows x (5 integers, 5 ten-character texts) -------------------------------

struct MemoryResult
{
    // Counts filled cells only, 4 bytes for an integer and 10 for a text. One cell in 20 is Null,
    // so the full run gives 950 000 x 5 x 4 + 950 000 x 5 x 10 = 66.5 MB.
    double payloadBytes = 0;
    double peakBytes = 0;     // peak resident growth while building
    double retainedBytes = 0; // resident growth while the dataset lives
    bool ok = false;
};

// Picks one figure from the process status: a line such as "VmRSS: 1234 kB" gives 1234. The colon
// belongs to the prefix, so that a key does not match a longer name. Returns -1 when the file or
// the key is missing.
long statusKb(const char* key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toLong();
    return -1;
}

// Built as a fetch builds it, in packets of 10 000 rows, so the peak is the dataset's and not
// that of a 1M-row packet waiting to be read.
MemoryResult measureMemory()
{
    constexpr int kChunk = 10000;
    std::vector<TPacketField> fields;
    // Fields N0 to N4 are integers and T5 to T9 texts. Each call builds a one-column list, and
    // front() takes its only entry.
    for (int c = 0; c < 10; ++c)
        fields.push_back(packetFields({{(c < 5 ? u"N%1"_s : u"T%1"_s).arg(c), c < 5 ? TFieldType::ftInteger
                                                                                     : TFieldType::ftString}})
                             .front());
    for (int c = 5; c < 10; ++c)
        fields[size_t(c)].size = 10;

    MemoryResult m;
    {
        QFile clear(u"/proc/self/clear_refs"_s);
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets VmHWM to the current RSS
    }
    // Read after the reset above, so that current and peak growth start from the same base.
    const long before = statusKb("VmRSS");
    {
        TClientDataSet ds;
        std::mt19937 rng(99);
        std::uniform_int_distribution<int> letter(0, 25);
        char text[10];
        for (int from = 0; from < kBigRows; from += kChunk) {
            // Declared inside the loop, so each packet is released before the next one is built
            // and only one exists at a time.
            QByteArray packet;
            TDataPacketWriter w(packet);
            w.writeHeader(fields);
            for (int r = from; r < from + kChunk; ++r)
                for (int c = 0; c < 10; ++c) {
                    // The Null moves one column to the left with each row, so a row has at most
                    // one and every column gets the same number of them.
                    if ((r + c) % 20 == 0) {
                        w.writeNull();
                    } else if (c < 5) {
                        w.writeInt(r * (c + 1));
                        m.payloadBytes += 4;
                    } else {
                        for (char& ch : text)
                            ch = char('a' + letter(rng));
                        w.writeUtf8(QByteArrayView(text, sizeof text));
                        m.payloadBytes += sizeof text;
                    }
                }
            w.finish();
            // The first packet establishes the fields and rows; the other 99 add to them.
            if (from == 0)
                ds.setData(packet);
            else
                ds.AppendData(packet);
        }
        // Both figures are read while the dataset is still in scope; after the closing brace its
        // memory could already have been returned.
        const long after = statusKb("VmRSS");
        const long peak = statusKb("VmHWM");
        // An unreadable status figure or a wrong row count makes the whole measurement invalid,
        // and main() then passes -1 in place of the ratio.
        m.ok = ds.RecordCount() == kBigRows && before > 0 && after > 0 && peak > 0;
        m.retainedBytes = double(after - before) * 1024;
        m.peakBytes = double(peak - before) * 1024;
    }
    return m;
}

// ---- summary ------------------------------------------------------------------------------------

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // First, while the process is still small.
    const MemoryResult memory = measureMemory();

    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    auto ratio = [&](const char* a, const char* b) { return reporter.ratio(a, b); };
    // The names must match those the library reports: UseManualTime() adds "/manual_time" and
    // Arg() adds the row count. The load ratio comes from the paired samples instead, because a
    // single benchmark takes both.
    const Target targets[] = {
        {"load 100k x 20 / libpq fetch", TRazao::de(g_load, g_libpq), 0.25, "x"},
        {"filter 1M / hand loop", ratio("BM_FilterExpression_1M/manual_time", "BM_FilterHandLoop_1M/manual_time"), 2, "x"},
        {"order 1M / std::stable_sort", ratio("BM_SortIndex_1M/manual_time", "BM_SortStdStable_1M/manual_time"), 1.0, "x"},
        // An index: 100 times the rows must cost far less than 100 times the time.
        {"indexed locate 1M / 10k", ratio("BM_LocateIndexed/1000000", "BM_LocateIndexed/10000"), 10, "x"},
        {"indexed locate 1M / 100k", ratio("BM_LocateIndexed/1000000", "BM_LocateIndexed/100000"), 4, "x"},
        {"memory peak / payload", memory.ok ? memory.peakBytes / memory.payloadBytes : -1, 1.5, "x"},
    };
    std::printf("\nMemory, 1M rows x (5 integers, 5 texts): payload %.1f MB, peak growth %.1f MB, retained %.1f MB\n",
                memory.payloadBytes / 1e6, memory.peakBytes / 1e6, memory.retainedBytes / 1e6);
    const bool allMet = printTargets(targets);
    return allMet ? 0 : 1;
}
