// Wall-clock timing of a baseline run inside a benchmark, so that each figure stands beside its
// baseline from the same run, as a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace bench {

template <class F>
double SecondsOf(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of the calling thread spent in `work`: on a shared machine wall time counts the other programs.
template <class F>
double CpuSecondsOf(F&& work) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    work();
    return now() - start;
}

// Reports the measured and baseline costs per iteration (microseconds) and their ratio.
inline void ReportAgainstBaseline(benchmark::State& state, double measuredSeconds, double baselineSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["us"] = measuredSeconds / n * 1e6;
    state.counters["baseline_us"] = baselineSeconds / n * 1e6;
    state.counters["ratio"] = baselineSeconds > 0 ? measuredSeconds / baselineSeconds : 0;
}

} // namespace bench
