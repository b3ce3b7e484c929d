// Queries in a 20 x 20-room office built of boxes (floors and walls with a doorway in each): ray casts
// and agent path queries per second, the costs the enemies and the player's tools pay every frame.
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using engine::Vec3;

constexpr int Rooms = 20;
constexpr float RoomSize = 6;   // m
constexpr float WallHeight = 3; // m
constexpr float Door = 1.5f;    // doorway width, m

struct BoxOffice {
    engine::Runtime world;
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();

    BoxOffice() {
        const float extent = Rooms * RoomSize;
        AddBox({extent / 2, -0.1f, extent / 2}, {extent, 0.2f, extent});
        // Each room's south and west walls, split around a doorway in the middle.
        const float half = (RoomSize - Door) / 2;
        for (int x = 0; x < Rooms; ++x)
            for (int z = 0; z < Rooms; ++z) {
                const float x0 = x * RoomSize, z0 = z * RoomSize;
                AddBox({x0 + half / 2, WallHeight / 2, z0}, {half, WallHeight, 0.2f});
                AddBox({x0 + RoomSize - half / 2, WallHeight / 2, z0}, {half, WallHeight, 0.2f});
                AddBox({x0, WallHeight / 2, z0 + half / 2}, {0.2f, WallHeight, half});
                AddBox({x0, WallHeight / 2, z0 + RoomSize - half / 2}, {0.2f, WallHeight, half});
            }
        nav.Bake();
    }

    void AddBox(Vec3 center, Vec3 size) {
        engine::GameObject& object = world.CreateObject("Box " + std::to_string(boxes++));
        object.GetTransform().SetPosition(center);
        object.AddComponent<engine::BoxCollider>().size = size;
    }

    int boxes = 0;
};

BoxOffice& Office() {
    static BoxOffice office; // built once: the bake of 400 rooms is the slow part
    return office;
}

Vec3 RoomCentre(int x, int z) {
    return {(x + 0.5f) * RoomSize, 1.2f, (z + 0.5f) * RoomSize};
}

void BM_OfficeRaycast(benchmark::State& state) {
    BoxOffice& office = Office();
    int i = 0;
    for (auto _ : state) {
        const Vec3 origin = RoomCentre(i % Rooms, (i / Rooms) % Rooms);
        const float angle = 0.37f * static_cast<float>(i++);
        benchmark::DoNotOptimize(
            office.physics.Raycast(origin, {std::cos(angle), -0.05f, std::sin(angle)}, 100));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfficeRaycast);

void BM_OfficePathQuery(benchmark::State& state) {
    BoxOffice& office = Office();
    std::vector<Vec3> corners;
    int i = 0;
    for (auto _ : state) {
        const Vec3 from = RoomCentre(i % Rooms, 0);
        const Vec3 to = RoomCentre((i * 7) % Rooms, Rooms - 1 - (i % 5));
        ++i;
        benchmark::DoNotOptimize(office.nav.CalculatePath({from.x, 0, from.z}, {to.x, 0, to.z}, corners));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OfficePathQuery);

} // namespace
