// The office generator's cost: one "Generate" (clearing the last office first) for small to large grids,
// with every template list filled, and the draw sequence on its own.
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "game/tools/OfficeGenerator.h"
#include "game/tools/SubtractiveRandom.h"

#include "Baseline.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using game::OfficeGenerator;

// The generator and its templates are made through the given world, so the returned reference must
// not be used after that world is gone. The seed is left for the caller to set, which is why
// random seeding is turned off.
OfficeGenerator& FurnishedGenerator(engine::World& world, int size) {
    auto make = [&](const std::string& name) {
        return OfficeGenerator::Template(&world.Assets().CreateTemplate(name));
    };
    OfficeGenerator& generator = world.CreateObject("Generator").AddComponent<OfficeGenerator>();
    generator.useRandomSeed = false;
    generator.gridWidth = size;
    generator.gridHeight = size;
    generator.floorPrefab = make("Floor");
    generator.ceilingPrefab = make("Ceiling");
    generator.wallPrefab = make("Wall");
    generator.doorwayPrefabs = {make("Door"), make("Arch")};
    generator.tablePrefabs = {make("Desk")};
    generator.chairPrefabs = {make("Chair")};
    generator.bookshelfPrefabs = {make("Shelf")};
    generator.lightPrefabs = {make("Lamp")};
    generator.entityVariants = {make("Crawler"), make("Watcher")};
    generator.entityCount = 20;
    return generator;
}

void Generate(benchmark::State& state) {
    const int quiet = engine::Log::AddSink([](const engine::LogLine&) {}); // two lines a run
    engine::Runtime world;
    OfficeGenerator& generator = FurnishedGenerator(world, static_cast<int>(state.range(0)));
    int seed = 0;
    double measured = 0;
    for (auto _ : state) {
        generator.seed = ++seed;
        measured += bench::SecondsOf([&] { generator.Generate(); });
    }
    // Baseline: as many bare objects as the office holds, created and removed.
    const std::size_t objects = world.ObjectCount();
    std::vector<engine::GameObject*> made;
    made.reserve(objects);
    const double baseline = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            for (std::size_t n = 0; n < objects; ++n)
                made.push_back(&world.CreateObject("Bare"));
            for (engine::GameObject* object : made)
                world.DestroyImmediate(*object);
            made.clear();
        }
    });
    engine::Log::RemoveSink(quiet);
    bench::ReportAgainstBaseline(state, measured, baseline);
    state.counters["objects"] = static_cast<double>(objects);
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0)); // rooms
}
BENCHMARK(Generate)->Arg(6)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);

void DrawSequence(benchmark::State& state) {
    // Built once with a fixed seed, so every run times the same sequence and none of the seeding.
    game::SubtractiveRandom rng(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(rng.DrawBelow(1000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DrawSequence);

} // namespace
