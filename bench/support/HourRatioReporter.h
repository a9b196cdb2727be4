#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>

// The console report with one line more after each benchmark run at hour 24 of the race (an argument named
// "hour"): its figure at hour 1 beside the one at hour 24 and their ratio, so a refresh that grows with the
// race shows at a glance; real time first, then CPU time (steadier on a busy machine).
class HourRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &reports) override;

private:
    std::map<std::string, std::pair<double, double>> m_hourOne; // run name with "hour:1" → real and CPU time
};

// The benchmarks the command line names run and reported with the hour ratios; the mains' exit code.
int RunBenchmarks(int argc, char **argv);
