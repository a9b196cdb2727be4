/*
 * Runs a program's benchmarks and adds to the console table a line that sets an hour 24 run beside
 * its hour 1 run. The reporter stores an hour 1 run's times under its full name, and an hour 24
 * run finds them by putting hour 1 into its own name. The hour 1 run therefore has to be reported
 * first, or no line is printed.
 */
#include "support/HourRatioReporter.h"

#include <cstdio>
#include <ostream>

namespace {

const std::string HourOne = "hour:1";
const std::string HourLast = "hour:24";

// Where the run's name holds `part` as a whole argument; npos when it does not.
std::size_t argumentAt(const std::string &name, const std::string &part)
{
    for (std::size_t at = name.find(part); at != std::string::npos; at = name.find(part, at + 1)) {
        const std::size_t end = at + part.size();
        // The slash checks keep hour:1 from matching the start of hour:12.
        if (at > 0 && name[at - 1] == '/' && (end == name.size() || name[end] == '/'))
            return at;
    }
    return std::string::npos;
}

} // namespace

int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    HourRatioReporter console;
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}

void HourRatioReporter::ReportRuns(const std::vector<Run> &reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        // Failed runs and aggregates of repetitions, such as the mean, get no ratio.
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        std::string name = run.benchmark_name();
        if (const std::size_t at = argumentAt(name, HourOne); at != std::string::npos) {
            m_hourOne[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            continue;
        }
        const std::size_t at = argumentAt(name, HourLast);
        if (at == std::string::npos)
            continue;
        // BM_X/hour:24/real_time becomes BM_X/hour:1/real_time, the stored key; the text before
        // the hour is unchanged, so the position still holds below.
        name.replace(at, HourLast.size(), HourOne);
        const auto first = m_hourOne.find(name);
        if (first == m_hourOne.end() || first->second.first <= 0 || first->second.second <= 0)
            continue;
        const auto [real, cpu] = first->second;
        const double lastReal = run.GetAdjustedRealTime(), lastCpu = run.GetAdjustedCPUTime();
        const char *unit = benchmark::GetTimeUnitString(run.time_unit);
        char line[300];
        // Both times are printed with the hour 24 run's unit, so the two runs must share one.
        std::snprintf(line, sizeof line,
                      "  %-56s h1 %9.3f %s  h24 %9.3f %s  x%.2f   (CPU h1 %9.3f  h24 %9.3f  x%.2f)\n",
                      name.substr(0, at - 1).c_str(), real, unit, lastReal, unit, lastReal / real, cpu,
                      lastCpu, lastCpu / cpu);
        GetOutputStream() << static_cast<const char *>(line);
    }
}
