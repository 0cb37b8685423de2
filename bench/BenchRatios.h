#pragma once

#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <type_traits>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The seconds of every sample of one way of doing the work. On a shared machine the best sample
// is a lucky one: a benchmark reports the median of at least kMinAmostras, and the spread.
constexpr size_t kMinAmostras = 5;

class TAmostras
{
public:
    void add(double segundos) { m_v.push_back(segundos); }
    size_t size() const { return m_v.size(); }
    bool empty() const { return m_v.empty(); }
    const std::vector<double>& valores() const { return m_v; }

    // The q-quantile (0 the least, 1 the greatest), interpolated; 0 without samples.
    double quantil(double q) const { return quantilDe(m_v, q); }
    double mediana() const { return quantil(0.5); }
    // The median, so that a set of samples reads where one time did.
    operator double() const { return mediana(); }
    // (greatest - least) / median.
    double espalhamento() const
    {
        const double m = mediana();
        return m > 0 ? (quantil(1) - quantil(0)) / m : 0;
    }

    static double quantilDe(std::vector<double> v, double q)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const double pos = q * double(v.size() - 1);
        const size_t i = size_t(std::floor(pos));
        const size_t j = std::min(i + 1, v.size() - 1);
        return v[i] + (v[j] - v[i]) * (pos - double(i));
    }

private:
    std::vector<double> m_v;
};

// A ratio of medians with its spread: the quartiles of the ratios of every sample of the one
// to every sample of the other. -1 when one of them did not run.
struct TRazao
{
    double valor = -1;
    double baixo = -1;
    double alto = -1;
    size_t amostras = 0; // the fewer samples of the two sides

    TRazao() = default;
    // A figure without samples (a memory ratio, say).
    TRazao(double v) : valor(v), amostras(v < 0 ? 0 : kMinAmostras) {}

    static TRazao de(const TAmostras& a, const TAmostras& b)
    {
        TRazao r;
        if (a.empty() || b.empty() || b.mediana() <= 0)
            return r;
        r.valor = a.mediana() / b.mediana();
        std::vector<double> pares;
        // Every pair, or an even thinning of them for long series.
        const size_t passoA = std::max<size_t>(1, a.size() / 1000), passoB = std::max<size_t>(1, b.size() / 1000);
        for (size_t i = 0; i < a.size(); i += passoA)
            for (size_t j = 0; j < b.size(); j += passoB)
                if (b.valores()[j] > 0)
                    pares.push_back(a.valores()[i] / b.valores()[j]);
        r.baixo = TAmostras::quantilDe(pares, 0.25);
        r.alto = TAmostras::quantilDe(pares, 0.75);
        r.amostras = std::min(a.size(), b.size());
        return r;
    }
};

// The samples of every benchmark that ran, one per repetition, for the ratios main() prints.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                m_amostras[r.benchmark_name()].add(r.real_accumulated_time / double(r.iterations));
    }
    // The median seconds per iteration, or -1 when it did not run.
    double seconds(const std::string& name) const
    {
        const auto it = m_amostras.find(name);
        return it == m_amostras.end() ? -1 : it->second.mediana();
    }
    const TAmostras& amostras(const std::string& name) const
    {
        static const TAmostras nenhuma;
        const auto it = m_amostras.find(name);
        return it == m_amostras.end() ? nenhuma : it->second;
    }
    TRazao ratio(const char* a, const char* b) const { return TRazao::de(amostras(a), amostras(b)); }

private:
    std::map<std::string, TAmostras> m_amostras;
};

// The arguments with "--benchmark_repetitions=5" added unless the caller chose a number, so
// that every benchmark gives at least five samples.
class TArgumentosComRepeticoes
{
public:
    TArgumentosComRepeticoes(int argc, char** argv) : m_argv(argv, argv + argc)
    {
        bool escolhido = false;
        for (int i = 1; i < argc; ++i)
            escolhido = escolhido || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
        if (!escolhido)
            m_argv.push_back(m_repeticoes);
        m_argc = int(m_argv.size());
        m_argv.push_back(nullptr);
    }
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    char m_repeticoes[32] = "--benchmark_repetitions=5";
    std::vector<char*> m_argv;
    int m_argc = 0;
};

// The main of a benchmark: its environment (local server, peer, sample data) is prepared before
// any benchmark runs (a failure ends the program with 1 and its message); relatorio prints the
// verdict and gives the exit code. Every benchmark repeats five times unless the command line says
// otherwise. Benchmarks of widgets or pictures run under a QApplication or QGuiApplication.
template <class TApp = QCoreApplication>
int rodarBenchmarks(int argc, char** argv, const std::function<void()>& preparar, const std::function<int()>& relatorio)
{
    // Widgets and pictures are measured offscreen unless the environment names a platform.
    if constexpr (!std::is_same_v<TApp, QCoreApplication>)
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    TApp app(argc, argv);
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return 1;
    try {
        if (preparar)
            preparar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Ambiente do benchmark indisponível: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return relatorio();
}

// The main of a benchmark whose environment is a test fixture (Iniciar before the first
// benchmark, Terminar before the report), made and ended while the application lives; Global
// points at it meanwhile.
template <class TAmbiente, class TApp>
int rodarComAmbiente(int argc, char** argv, TAmbiente*& Global, const std::function<int()>& relatorio)
{
    std::optional<TAmbiente> ambiente;
    return rodarBenchmarks<TApp>(
        argc, argv,
        [&] {
            ambiente.emplace().Iniciar();
            Global = &*ambiente;
        },
        [&] {
            ambiente->Terminar();
            ambiente.reset();
            Global = nullptr;
            return relatorio();
        });
}

// Runs the benchmarks named on the command line into reporter; false when an argument is not known.
// Each iteration of f timed on its own into amostras (manual time).
template <class F>
void medirAmostras(benchmark::State& state, TAmostras& amostras, F&& f)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        amostras.add(s);
        state.SetIterationTime(s);
    }
}

// The seconds one call of f takes.
template <class F>
double segundosDe(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Two ways of doing the work in turn within each iteration, so that both meet the same load of a
// shared machine; the iteration's time is the first's.
template <class FA, class FB>
void medirEmPares(benchmark::State& state, TAmostras& a, TAmostras& b, FA&& fa, FB&& fb)
{
    for (auto _ : state) {
        const double sa = segundosDe(fa);
        b.add(segundosDe(fb));
        a.add(sa);
        state.SetIterationTime(sa);
    }
}

// Runs the benchmarks named on the command line (five repetitions unless it says otherwise);
// false when an argument is not known.
inline bool runBenchmarks(int argc, char** argv)
{
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

inline bool runBenchmarks(int& argc, char** argv, RecordingReporter& reporter)
{
    TArgumentosComRepeticoes args(argc, argv);
    benchmark::Initialize(&args.argc(), args.argv());
    if (benchmark::ReportUnrecognizedArguments(args.argc(), args.argv()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

struct Target
{
    const char* what;
    TRazao value;
    double limit;
    const char* unit;
};

// One line of the table: the median ratio, its spread and the verdict; true when it met the
// limit on enough samples (not run counts as met: a filtered run).
inline bool printTarget(const char* what, const TRazao& v, double limit, const char* unit)
{
    if (v.valor < 0) {
        std::printf("%-44s %10s %8.2f  not run\n", what, "-", limit);
        return true;
    }
    const bool poucas = v.amostras < kMinAmostras;
    const bool met = !poucas && v.valor <= limit;
    char spread[48] = "";
    if (v.baixo >= 0)
        std::snprintf(spread, sizeof spread, "%.3f-%.3f", v.baixo, v.alto);
    std::printf("%-44s %9.3f%s %7.2f%s  %-13s %s\n", what, v.valor, unit, limit, unit, spread,
                poucas ? "TOO FEW SAMPLES" : met ? "ok" : "MISSED");
    return met;
}

inline void printTargetsHeader(const char* title)
{
    std::printf("\n%-44s %10s %8s  %-13s\n", title, "median", "limit", "quartiles");
}

// Prints the table of ratios; true when every one that ran met its limit.
template <size_t N> bool printTargets(const Target (&targets)[N], const char* title = "ratio")
{
    printTargetsHeader(title);
    bool allMet = true;
    for (const Target& t : targets)
        allMet = printTarget(t.what, t.value, t.limit, t.unit) && allMet;
    return allMet;
}

// Keeps the time of one iteration of a way of doing the work, for the ratio printed at the end.
inline void guardarAmostra(TAmostras& amostras, double segundos)
{
    amostras.add(segundos);
}

// The closing line of a benchmark against a hand-written baseline, "<O que>: <Medido> x ms,
// <Base> y ms, razão r (quartis a-b, máximo m): ok", medians of at least five samples each, and
// the program's exit code: 0 within the limit, 2 above it or on too few samples, SemMedida when
// one of the two did not run.
inline int relatarRazao(const QString& OQue, const char* Medido, const TAmostras& Amostras, const char* Base,
                        const TAmostras& AmostrasBase, double Maximo, int SemMedida)
{
    const TRazao r = TRazao::de(Amostras, AmostrasBase);
    if (r.valor < 0)
        return SemMedida;
    const bool poucas = r.amostras < kMinAmostras;
    const bool ok = !poucas && r.valor <= Maximo;
    std::printf("%s: %s %.1f ms (%zu amostras, espalhamento %.0f%%), %s %.1f ms (%zu, %.0f%%), razão %.2f "
                "(quartis %.2f-%.2f, máximo %.2f): %s\n",
                qPrintable(OQue), Medido, Amostras.mediana() * 1000, Amostras.size(), Amostras.espalhamento() * 100, Base,
                AmostrasBase.mediana() * 1000, AmostrasBase.size(), AmostrasBase.espalhamento() * 100, r.valor, r.baixo,
                r.alto, Maximo, poucas ? "POUCAS AMOSTRAS" : ok ? "ok" : "ACIMA DO LIMITE");
    return ok ? 0 : 2;
}
