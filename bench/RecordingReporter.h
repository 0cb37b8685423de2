#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// The console report, keeping each benchmark's mean seconds per iteration for the ratios the
// programs print at the end.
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
    // -1 when the benchmark did not run.
    double seconds(const std::string& name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};
