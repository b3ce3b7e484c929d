// Wall-clock timing of a baseline run inside a benchmark, so that each figure stands beside its
// baseline from the same run, as a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class F>
double SecondsOf(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports the measured and baseline costs per iteration (microseconds) and their ratio.
inline void ReportAgainstBaseline(benchmark::State& state, double measuredSeconds, double baselineSeconds) {
    const double n = static_cast<double>(state.iterations());
    state.counters["us"] = measuredSeconds / n * 1e6;
    state.counters["baseline_us"] = baselineSeconds / n * 1e6;
    state.counters["ratio"] = baselineSeconds > 0 ? measuredSeconds / baselineSeconds : 0;
}

} // namespace bench
