// The world save ("worldsave.json") of the busy scene as the frame pays for it (the record made and handed
// to the writer beside the frame), beside the same bytes written atomically without JSON and written
// plainly in place. Counters also give what the writer does with it: disk writes per save when saves
// come faster than the disk, and a save made durable at once (handed over, then waited for).
#include "Baseline.h"
#include "BusyScene.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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
    game::WorldTimer& timer = *game::WorldTimer::Instance;
    engine::DataFolder& data = scene.world.Data();
    engine::SaveWriter& writer = scene.world.Saves();
    writer.Flush();
    const std::uint64_t writesBefore = writer.GetCounts().written;
    double measured = 0;
    for (auto _ : state)
        measured += bench::SecondsOf([&] { timer.SaveGame(); });
    writer.Flush();
    const double diskWrites = static_cast<double>(writer.GetCounts().written - writesBefore);
    const double durable = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            timer.SaveGame();
            writer.Flush();
        }
    });

    const std::string bytes = data.Read(game::WorldTimer::SaveFileName).value_or("");
    const double atomic = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
            if (!data.Write("baseline.json", bytes)) state.SkipWithError("baseline write failed");
    });
    const std::string plainPath = data.PathOf("plain.json").string();
    const double plain = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            std::ofstream out(plainPath, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    });
    bench::ReportAgainstBaseline(state, measured, atomic);
    state.counters["plain_us"] = plain / static_cast<double>(state.iterations()) * 1e6;
    state.counters["durable_us"] = durable / static_cast<double>(state.iterations()) * 1e6;
    state.counters["disk_writes_per_save"] = diskWrites / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(WorldSave)->Unit(benchmark::kMicrosecond);

} // namespace
