#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The seconds per iteration of every benchmark that ran, for the ratios main() prints.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                m_seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
    }
    double seconds(const std::string& name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? -1 : it->second;
    }
    // a / b, or -1 when one of them did not run.
    double ratio(const char* a, const char* b) const
    {
        const double x = seconds(a), y = seconds(b);
        return x < 0 || y <= 0 ? -1 : x / y;
    }

private:
    std::map<std::string, double> m_seconds;
};

// Runs the benchmarks named on the command line into reporter; false when an argument is not known.
inline bool runBenchmarks(int& argc, char** argv, RecordingReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

struct Target
{
    const char* what;
    double value;
    double limit;
    const char* unit;
};

// Prints the table of ratios; true when every one that ran met its limit.
template <size_t N> bool printTargets(const Target (&targets)[N], const char* title = "ratio")
{
    std::printf("\n%-36s %10s %8s  %s\n", title, "measured", "target", "");
    bool allMet = true;
    for (const Target& t : targets) {
        if (t.value < 0) {
            std::printf("%-36s %10s %8.2f  not run\n", t.what, "-", t.limit);
            continue;
        }
        const bool met = t.value <= t.limit;
        allMet = allMet && met;
        std::printf("%-36s %9.3f%s %7.2f%s  %s\n", t.what, t.value, t.unit, t.limit, t.unit, met ? "ok" : "MISSED");
    }
    return allMet;
}
