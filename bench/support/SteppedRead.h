#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

// A window over tables kept in memory reads a long log a step per computation on the display's thread.
// `compute(first)` runs one computation (the first one made anew) and says whether it is still reading.

// Computes until the whole log is read; the number of computations it took.
inline int ComputeWhole(const std::function<bool(bool first)> &compute)
{
    int steps = 0;
    for (bool reading = true; reading; ++steps)
        reading = compute(steps == 0);
    return steps;
}

// Times the whole read from `clear()` on; "longest step ms" is the longest computation, what the display's
// thread spends at once, and "steps" how many there were.
inline void TimeSteppedRead(benchmark::State &state, const std::function<void()> &clear,
                            const std::function<bool(bool first)> &compute)
{
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        clear();
        steps = ComputeWhole([&](bool first) {
            const auto start = Clock::now();
            const bool reading = compute(first);
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
            return reading;
        });
    }
    state.counters["steps"] = steps;
    state.counters["longest step ms"] = longest * 1e3;
}
