// The world save ("worldsave.json") of the busy scene, with its atomic replace, beside the same bytes
// written atomically without JSON and written plainly in place.
#include "Baseline.h"
#include "BusyScene.h"

#include "engine/platform/DataFolder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

void WorldSave(benchmark::State& state) {
    bench::BusyScene scene;
    if (!scene.Load(state)) return;
    if (!game::WorldTimer::Instance) {
        state.SkipWithError("the busy scene has no night clock");
        return;
    }
    // No frame is played after this point, so the scene can't reload and replace the clock while
    // the reference is in use.
    game::WorldTimer& timer = *game::WorldTimer::Instance;
    engine::DataFolder& data = scene.world.Data();
    double measured = 0;
    for (auto _ : state)
        measured += bench::SecondsOf([&] { timer.SaveGame(); });

    // Read back after the last save, so both baselines write exactly the bytes that save left. If
    // the read fails the string is empty and they write empty files.
    const std::string bytes = data.Read(game::WorldTimer::SaveFileName).value_or("");
    const double atomic = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
            if (!data.Write("baseline.json", bytes)) state.SkipWithError("baseline write failed");
    });
    const std::string plainPath = data.PathOf("plain.json").string();
    const double plain = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            // The stream is closed at the end of each pass, so opening, flushing and closing all
            // count in the plain time.
            std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    });
    // The ratio is taken against the atomic write, leaving the cost of building the save; the
    // plain write only gets its own counter.
    bench::ReportAgainstBaseline(state, measured, atomic);
    state.counters["plain_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(WorldSave)->Unit(benchmark::kMicrosecond);

} // namespace
