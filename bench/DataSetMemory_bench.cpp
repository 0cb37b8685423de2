#include "BenchRatios.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"
#include "platform/RecordStore.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

// What a loaded dataset takes in memory against the packet it came from, for ordinary rows (a
// register's mixed columns), wide rows (hundreds of filled columns) and sparse rows (thousands of
// columns, nearly all null). Each benchmark loads its packet and counts the heap the dataset
// keeps; main() prints the ratios and fails when the ordinary one is off its target.
namespace {

struct TForma
{
    int colunas;
    double nulos; // share of null cells
    int linhas;   // 0: about 8 MB of packet
};

const std::map<std::string, TForma> kFormas = {
    {"ordinary", {20, 0.1, 0}},
    {"wide", {400, 0.1, 0}},
    {"sparse", {4096, 0.995, 65536}},
};

// Columns cycle through integer, text, currency, date, date-time, Boolean and large integer.
TFieldType tipoDaColuna(int c)
{
    static const TFieldType tipos[] = {TFieldType::ftInteger, TFieldType::ftString, TFieldType::ftCurrency,
                                       TFieldType::ftString,  TFieldType::ftDate,   TFieldType::ftDateTime,
                                       TFieldType::ftBoolean, TFieldType::ftLargeint};
    return tipos[c % 8];
}

QByteArray pacote(const TForma& f, int linhas)
{
    std::vector<TPacketField> campos;
    for (int c = 0; c < f.colunas; ++c) {
        TPacketField p;
        p.name = u"C%1"_s.arg(c);
        p.dataType = tipoDaColuna(c);
        p.size = p.dataType == TFieldType::ftString ? 40 : 0;
        campos.push_back(p);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> sorte(0, 1);
    std::uniform_int_distribution<int> letra(0, 25), tamanho(8, 36);
    QByteArray out;
    TDataPacketWriter w(out);
    w.writeHeader(campos);
    char texto[40];
    for (int r = 0; r < linhas; ++r)
        for (int c = 0; c < f.colunas; ++c) {
            if (sorte(rng) < f.nulos) {
                w.writeNull();
                continue;
            }
            switch (tipoDaColuna(c)) {
            case TFieldType::ftInteger: w.writeInt(r * 31 + c); break;
            case TFieldType::ftLargeint: w.writeInt(qint64(r) * 1000003 + c); break;
            case TFieldType::ftCurrency: w.writeCurrency(Currency::fromCents(r * 7 + c)); break;
            case TFieldType::ftDate: w.writeDate(QDate(2024, 1, 1).addDays(r % 900)); break;
            case TFieldType::ftDateTime: w.writeDateTime(QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(r)); break;
            case TFieldType::ftBoolean: w.writeBool(r % 2 == 0); break;
            default: {
                const int n = tamanho(rng);
                for (int i = 0; i < n; ++i)
                    texto[i] = char('a' + letra(rng));
                w.writeUtf8(QByteArrayView(texto, n));
            }
            }
        }
    w.finish();
    return out;
}

// Small blocks, the large ones the allocator maps on their own, and the record store's chunks
// mapped past the allocator.
size_t heapEmUso()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + TRecordStore::mappedBytes();
}

std::map<std::string, double> g_razoes, g_razoesManuais;

// The baseline: what a hand-written reader keeps, one struct per filled cell (its column and
// value) in a vector per row.
struct TCelulaManual
{
    int coluna;
    qint64 inteiro;
    QByteArray texto;
};

size_t memoriaManual(const QByteArray& p)
{
    const size_t antes = heapEmUso();
    std::vector<std::vector<TCelulaManual>> linhas;
    {
        TDataPacketReader r(p);
        TPacketCell cell;
        const int n = int(r.fields().size());
        while (!r.atEnd()) {
            std::vector<TCelulaManual> linha;
            for (int c = 0; c < n; ++c) {
                r.readCell(cell);
                if (!cell.null)
                    linha.push_back({c, cell.i, cell.bytes.isEmpty() ? QByteArray() : cell.bytes.toByteArray()});
            }
            linha.shrink_to_fit();
            linhas.push_back(std::move(linha));
        }
    }
    const size_t depois = heapEmUso();
    benchmark::DoNotOptimize(linhas.data());
    return depois - antes;
}

void BM_MemoriaDoDataSet(benchmark::State& state, const std::string& forma)
{
    const TForma f = kFormas.at(forma);
    const int linhas = f.linhas > 0 ? f.linhas : std::max(1, int(8e6 / (f.colunas * (1 - f.nulos) * 12 + f.colunas / 8.0)));
    const QByteArray p = pacote(f, linhas);
    double razao = 0;
    for (auto _ : state) {
        const size_t antes = heapEmUso();
        TClientDataSet ds;
        ds.setData(p);
        benchmark::DoNotOptimize(ds.RecordCount());
        razao = double(heapEmUso() - antes) / double(p.size());
    }
    const double manual = double(memoriaManual(p)) / double(p.size());
    state.counters["vector_of_structs_per_packet_byte"] = manual;
    g_razoesManuais[forma] = manual;
    state.counters["rows"] = linhas;
    state.counters["packet_MB"] = double(p.size()) / 1e6;
    state.counters["memory_per_packet_byte"] = razao;
    g_razoes[forma] = razao;
}

BENCHMARK_CAPTURE(BM_MemoriaDoDataSet, ordinary, std::string("ordinary"))->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoriaDoDataSet, wide, std::string("wide"))->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoriaDoDataSet, sparse, std::string("sparse"))->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    struct TAlvo
    {
        const char* forma;
        double limite;
    };
    // Nulls and empty cells of a sparse packet must cost close to nothing.
    const TAlvo alvos[] = {{"ordinary", 1.5}, {"wide", 1.5}, {"sparse", 3}};
    printTargetsHeader("dataset memory / packet size");
    bool ok = true;
    for (const TAlvo& a : alvos) {
        const auto it = g_razoes.find(a.forma);
        ok = printTarget(a.forma, it == g_razoes.end() ? TRazao() : TRazao(it->second), a.limite, "x") && ok;
    }
    for (const TAlvo& a : alvos)
        if (g_razoes.count(a.forma) && g_razoesManuais.count(a.forma))
            std::printf("%-44s %9.3fx  (a vector of structs of the filled cells: %.3fx the packet)\n", a.forma,
                        g_razoes[a.forma] / g_razoesManuais[a.forma], g_razoesManuais[a.forma]);
    std::printf("(the packet memory budget is %lld MiB)\n", packetMemoryBudget() / (1024 * 1024));
    return ok ? 0 : 1;
}
