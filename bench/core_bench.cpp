// The engine core's frame costs: per-frame calls over many components and many waiting routines.
#include "engine/runtime/Runtime.h"

#include "Baseline.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class Spinner final : public engine::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += Time().deltaTime; }
};
const bool registered = engine::RegisterComponent<Spinner>("BenchSpinner");

// The loop never ends by itself, so every routine started here stays alive until it is stopped or
// its world goes. A half-second wait lasts about 30 steps of 1/60 s, so most steps find a given
// routine still waiting.
class Waiter final : public engine::Behaviour {
public:
    engine::Routine Loop() {
        while (true)
            co_await engine::Wait(0.5f);
    }
};
const bool waiterRegistered = engine::RegisterComponent<Waiter>("BenchWaiter");

void FrameWithComponents(benchmark::State& state) {
    engine::Runtime world;
    for (int i = 0; i < state.range(0); ++i)
        world.CreateObject("Spinner").AddComponent<Spinner>();
    world.Step(1.0f / 60);
    for (auto _ : state)
        world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithComponents)->Arg(100)->Arg(1000);

void FrameWithRoutines(benchmark::State& state) {
    engine::Runtime world;
    Waiter& owner = world.CreateObject("Waiter").AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i)
        owner.StartRoutine(owner.Loop());
    double measured = 0;
    for (auto _ : state)
        measured += bench::SecondsOf([&] { world.Step(1.0f / 60); });
    // Baseline: the same number of plain countdown timers, each ticked and rewound once a frame.
    std::vector<float> timers(static_cast<std::size_t>(state.range(0)), 0.5f);
    const double baseline = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            for (float& t : timers)
                if ((t -= 1.0f / 60) <= 0) t += 0.5f;
            benchmark::ClobberMemory();
        }
    });
    bench::ReportAgainstBaseline(state, measured, baseline);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithRoutines)->Arg(10000);

void StartShortRoutine(benchmark::State& state) {
    engine::Runtime world;
    Waiter& owner = world.CreateObject("Waiter").AddComponent<Waiter>();
    for (auto _ : state) {
        auto handle = owner.StartRoutine(owner.Loop());
        owner.StopRoutine(handle);
    }
}
BENCHMARK(StartShortRoutine);

} // namespace
