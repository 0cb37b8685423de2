/*
 * Times two ways of turning the same 18 250 in-memory rows into a line chart with one series per
 * account, and reports the ratio between them. Both benchmarks read the one dataset that linhas()
 * builds. An iteration takes its own clock readings, stores the seconds in its side's sample list
 * and hands the same figure to the library as manual time. main creates the application object and
 * the rows first, runs the benchmarks, then passes both lists to relatarRazao, whose result is the
 * exit code.
 */
#include "BenchRatios.h"
#include "billing/ui/GridChartView.h"
#include "billing/ui/GridChartViewSeriesBindingHelper.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"

#include <QApplication>
#include <QChart>
#include <QDate>
#include <QHash>
#include <QLineSeries>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

// The per-account cash-flow chart: the binder filling a chart view from 365 days of 50 accounts
// (its two passes and the drawing) against a hand-written loop that reads the same rows and appends
// each point to its account's Qt Charts line series directly. At most 2x.
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDias = 365;
constexpr int kContas = 50;
constexpr double kMaxRatio = 2.0;

TAmostras amostrasBinder, amostrasDireto;

TClientDataSet& linhas()
{
    // Built on first use and shared from then on, so both sides read identical rows.
    static TClientDataSet* ds = [] {
        auto* d = new TClientDataSet;
        d->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50);
        d->CreateField(u"DATA"_s, TFieldType::ftDate, 0);
        d->CreateField(u"SALDO"_s, TFieldType::ftCurrency, 0);
        d->CreateDataSet();
        const QDate inicio(2026, 1, 1);
        for (int c = 0; c < kContas; ++c)
            for (int dia = 0; dia < kDias; ++dia) {
                d->Append();
                d->Fields(0)->setAsString(u"Conta %1"_s.arg(c + 1, 2, 10, QChar(u'0')));
                d->Fields(1)->setAsDate(inicio.addDays(dia));
                // As % binds tighter than +, the balance stays between 800.00 and 1299.99. With c
                // = 1 and dia = 1 it is 80137 cents, 801.37; with c = 0 it is 800.00 on all days.
                d->Fields(2)->setAsCurrency(Currency::fromCents(100000 + 137 * c * dia % 50000 - 20000));
                d->Post();
            }
        d->MergeChangeLog();
        d->First();
        return d;
    }();
    return *ds;
}

void BM_Binder(benchmark::State& state)
{
    TClientDataSet& ds = linhas();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TGridChartView view;
        view.SetDiagrama(TGridChartView::TDiagrama::Linha);
        view.SetLarguraLinha(2);
        auto* b = new TcxGridChartViewSeriesBindingHelper(&view, &ds);
        b->SeriesFieldName = u"DESCRICAO"_s;
        b->CategoryFieldName = u"DATA"_s;
        b->ValueFieldName = u"SALDO"_s;
        b->RetrieveData();
        benchmark::DoNotOptimize(view.Chart()->series().size());
        // The clock is read before view goes out of scope, so destroying the chart is not counted.
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        guardarAmostra(amostrasBinder, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_Binder)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// The baseline: a chart, and for each row the account's series (found by name) gets the point.
void BM_SeriesDiretas(benchmark::State& state)
{
    TClientDataSet& ds = linhas();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QChart chart;
        QHash<QString, QLineSeries*> series;
        const TField& conta = *ds.Fields(0);
        const TField& data = *ds.Fields(1);
        const TField& saldo = *ds.Fields(2);
        ds.DisableControls();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // operator[] adds a null pointer for a name not seen yet, and s refers to that slot,
            // so the assignment below stores the new series in the hash.
            QLineSeries*& s = series[conta.AsString()];
            if (!s) {
                s = new QLineSeries(&chart);
                s->setName(conta.AsString());
            }
            s->append(double(QDateTime(data.AsDate(), QTime(0, 0)).toMSecsSinceEpoch()), saldo.AsFloat());
        }
        ds.EnableControls();
        for (QLineSeries* s : series)
            chart.addSeries(s);
        // The axes are made from the series already in the chart, so this has to follow addSeries.
        chart.createDefaultAxes();
        benchmark::DoNotOptimize(chart.series().size());
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        guardarAmostra(amostrasDireto, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_SeriesDiretas)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is constructed, so the default must be set
    // before that; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    linhas();
    RecordingReporter reporter;
    if (!runBenchmarks(argc, argv, reporter))
        return 1;
    return relatarRazao(u"Gráfico por conta (%1 dias x %2 contas)"_s.arg(kDias).arg(kContas), "RetrieveData",
                        amostrasBinder, "séries Qt Charts diretas", amostrasDireto, kMaxRatio, 0);
}
