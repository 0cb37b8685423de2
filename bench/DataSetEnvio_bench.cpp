/*
 * Times TClientDataSet::MergeSentDelta on rows edited again after being sent, next to a plain
 * vector loop making the same comparison. Both benchmarks rebuild their rows in every iteration
 * with the timer paused, so setup stays out of the result. main() finds the two timings by
 * benchmark name at each size and turns the ratios into the exit code.
 */
#include "BenchRatios.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;

// Accepting what an apply saved (MergeSentDelta) against a hand-written loop that compares every
// sent record with its copy once: the merge must stay linear in the rows sent, also when every one
// of them was changed again while the answer was on its way.
namespace {

void preencherEnvio(TClientDataSet& ds, int linhas)
{
    // The same dataset serves every iteration, so the old rows and field definitions go first;
    // otherwise ID and NOME would be defined twice.
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(u"ID"_s, TFieldType::ftInteger, 0, true);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 40);
    ds.CreateDataSet();
    for (int i = 0; i < linhas; ++i) {
        ds.Append();
        ds.FieldByName(u"ID"_s).setAsInteger(i);
        ds.FieldByName(u"NOME"_s).setAsString(u"registro "_s + QString::number(i));
        ds.Post();
    }
    // Folds the inserts into the base data, so that the edits below are changes to existing
    // records and not part of pending inserts.
    ds.MergeChangeLog();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"enviado "_s + ds.FieldByName(u"ID"_s).AsString());
        ds.Post();
    }
    ds.Delta();
    ds.MarkDeltaSent(u"chave"_s, 0);
    // Changed again before the answer: each record keeps one change over the saved values.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName(u"NOME"_s).setAsString(u"depois "_s + ds.FieldByName(u"ID"_s).AsString());
        ds.Post();
    }
}

void BM_MergeSentDelta(benchmark::State& state)
{
    const int linhas = int(state.range(0));
    TClientDataSet ds;
    for (auto _ : state) {
        state.PauseTiming();
        preencherEnvio(ds, linhas);
        state.ResumeTiming();
        ds.MergeSentDelta();
        benchmark::DoNotOptimize(ds.ChangeCount());
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

struct TLinhaManual
{
    int id;
    QString nome;
};

void BM_MergeManual(benchmark::State& state)
{
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<TLinhaManual> atuais, enviadas;
        // Each row starts as 1 and ends as 0 when it equals its sent copy, or 2 when it differs.
        std::vector<uint8_t> status(size_t(linhas), 1);
        for (int i = 0; i < linhas; ++i) {
            enviadas.push_back({i, u"enviado "_s + QString::number(i)});
            atuais.push_back({i, u"depois "_s + QString::number(i)});
        }
        std::vector<TLinhaManual> originais;
        // Reserved before the timer resumes, so that the push_back below never reallocates inside
        // the measure.
        originais.reserve(size_t(linhas));
        state.ResumeTiming();
        for (size_t k = 0; k < atuais.size(); ++k) {
            // The ids match but the names do not ("depois 5" against "enviado 5"), so every row
            // takes the changed path.
            const bool igual = atuais[k].id == enviadas[k].id && atuais[k].nome == enviadas[k].nome;
            status[k] = igual ? 0 : 2;
            if (!igual)
                originais.push_back(enviadas[k]);
        }
        benchmark::DoNotOptimize(originais.data());
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

BENCHMARK(BM_MergeSentDelta)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeManual)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;

    // Both sizes share one limit, which is what exposes growth: a quadratic merge would raise the
    // ratio about 25 times from 2 000 to 50 000 rows.
    const Target targets[] = {
        {"merge sent / manual, 2 000 rows", reporter.ratio("BM_MergeSentDelta/2000", "BM_MergeManual/2000"), 20, "x"},
        {"merge sent / manual, 50 000 rows", reporter.ratio("BM_MergeSentDelta/50000", "BM_MergeManual/50000"), 20, "x"},
    };
    return printTargets(targets, "merge of a sent delta") ? 0 : 1;
}
