// Navigation costs on a 50 x 50 m floor with a grid of pillars: path queries, nearest-point samples,
// re-cutting the mesh when a carving obstacle toggles, and the full bake.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using engine::Vec3;

struct PillarHall {
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();
    engine::NavMeshObstacle* door = nullptr;

    PillarHall() {
        // Centred 0.1 m down and 0.2 m thick, the floor has its top at y = 0, the height the path
        // queries use.
        AddBox("Floor", {0, -0.1f, 0}, {50, 0.2f, 50});
        // Nine steps each way give 81 pillars, with centres from -17.5 to 22.5. The 2.5 m shift
        // leaves the origin free for the door.
        for (int x = -20; x <= 20; x += 5)
            for (int z = -20; z <= 20; z += 5)
                AddBox("Pillar " + std::to_string(x) + "," + std::to_string(z), {x + 2.5f, 1, z + 2.5f},
                       {1, 2, 1});
        engine::GameObject& object = world.CreateObject("Door");
        object.GetTransform().SetPosition({0, 1, 0});
        door = &object.AddComponent<engine::NavMeshObstacle>();
        door->size = {0.2f, 2, 2};
        // Baked last, once the floor, pillars and door are all in place.
        nav.Bake();
    }

    void AddBox(std::string name, Vec3 center, Vec3 size) {
        engine::GameObject& object = world.CreateObject(std::move(name));
        object.GetTransform().SetPosition(center);
        object.AddComponent<engine::NavMeshSource>().size = size;
    }
};

// The same spread of end points every run: corner to corner, across the middle, short hops.
std::vector<std::pair<Vec3, Vec3>> Queries() {
    std::vector<std::pair<Vec3, Vec3>> queries;
    for (int i = 0; i < 16; ++i) {
        // Runs from -22 to 19.25 in 16 steps. At i = 0 the first query goes from (-22, -22) to
        // (22, 22); at i = 8, a is 0 and it runs straight through the door's spot. Each query
        // spans 44 m along one axis.
        const float a = -22 + 2.75f * static_cast<float>(i);
        queries.push_back({{a, 0, -22}, {-a, 0, 22}});
        queries.push_back({{-22, 0, a}, {22, 0, -a * 0.5f}});
    }
    return queries;
}

void BM_PathQuery(benchmark::State& state) {
    PillarHall hall;
    const auto queries = Queries();
    std::vector<Vec3> corners;
    std::size_t i = 0;
    for (auto _ : state) {
        // Wraps round the 32 queries, so the figure is a mix of them all.
        const auto& [from, to] = queries[i++ % queries.size()];
        benchmark::DoNotOptimize(hall.nav.CalculatePath(from, to, corners));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathQuery);

void BM_SamplePosition(benchmark::State& state) {
    PillarHall hall;
    engine::NavMeshHit hit;
    float x = -24;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hall.nav.SamplePosition({x, 0.5f, 2.4f}, hit, 2));
        // Sweeps the floor in 0.37 m steps and starts over once past 24. The line z = 2.4 cuts
        // through a row of pillars, which cover z from 2 to 3, so samples fall both on open floor
        // and inside pillars.
        x = x > 24 ? -24 : x + 0.37f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SamplePosition);

void BM_CarveToggle(benchmark::State& state) {
    PillarHall hall;
    for (auto _ : state) {
        // Flipping the flag gives each update a real change to handle. Iterations alternate
        // between cutting the door out and filling it back in, so the time is the average of both.
        hall.door->carving = !hall.door->carving;
        hall.nav.UpdateCarving();
    }
}
BENCHMARK(BM_CarveToggle)->Unit(benchmark::kMillisecond);

// The constructor has already baked once, so every timed bake is a repeat over unchanged boxes.
void BM_Bake(benchmark::State& state) {
    PillarHall hall;
    for (auto _ : state)
        benchmark::DoNotOptimize(hall.nav.Bake());
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

} // namespace
