// Frames in generated offices as they fill: 10 x 10 and 40 x 40 rooms (the office generator's own
// run) with 0, 1, 10, 100 and 1,000 agents chasing a target that walks round the office. Each agent
// is a navigation agent with a capsule and a body, as the enemies are, and asks for a new path to the
// target every half second (staggered). The cost of an agent should stay flat as agents are added, and
// the empty office's frame should not grow with the office beyond its colliders' broad phase.
//
// Counters: `us` of CPU per frame, `us_per_agent` (the frame less the empty office's frame, over the agents),
// `colliders`. A table of all runs is printed at the end.
#include "bench/BusyScene.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "game/tools/OfficeGenerator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using engine::Vec3;

constexpr float FrameStep = 1.0f / 60;       // s
constexpr int RepathPeriod = 30;             // frames between one agent's path requests
constexpr float RoomSize = 10;               // m, the generator's default
constexpr int WarmFrames = RepathPeriod * 2; // before measuring: every agent has a path

// Asks for a path to the target every RepathPeriod frames, starting at its own offset.
class Chaser final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    int offset = 0;

protected:
    void Update() override {
        if ((frame++ + offset) % RepathPeriod != 0 || !target) return;
        if (auto* agent = GetGameObject().GetComponent<engine::NavMeshAgent>())
            agent->SetDestination(target->GetPosition());
    }

private:
    int frame = 0;
};

// Walks a loop round room (1, 1), through the rooms beside it.
class Wanderer final : public engine::Behaviour {
protected:
    void Update() override {
        angle += FrameStep * 0.2f;
        GetTransform().SetPosition({RoomSize * (1 + std::cos(angle)), 0, RoomSize * (1 + std::sin(angle))});
    }

private:
    float angle = 0;
};

const bool chaserRegistered = engine::RegisterComponent<Chaser>("BenchChaser");
const bool wandererRegistered = engine::RegisterComponent<Wanderer>("BenchWanderer");

struct Office {
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();
    engine::Transform* target = nullptr;
    std::vector<engine::GameObject*> agents;
    int rooms = 0;
    std::string error;

    explicit Office(int rooms) : rooms(rooms) {
        if (engine::LoadStatus loaded = world.Scenes().LoadNow("Generator"); !loaded) {
            error = loaded.message;
            return;
        }
        auto* generator = world.FindObjectOfType<game::OfficeGenerator>(true);
        if (!generator) {
            error = "no OfficeGenerator in the scene 'Generator'";
            return;
        }
        generator->gridWidth = generator->gridHeight = rooms;
        generator->useRandomSeed = false;
        generator->entityCount = 1;
        generator->Generate();
        if (!nav.Bake()) error = "nothing walkable in the generated office";
        engine::GameObject& walker = world.CreateObject("Target");
        walker.AddComponent<Wanderer>();
        target = &walker.GetTransform();
        world.StepFrames(2, FrameStep);
    }

    void SetAgents(int count) {
        for (engine::GameObject* agent : agents)
            world.Destroy(*agent);
        agents.clear();
        for (int i = 0; i < count; ++i) {
            // Spread over the rooms, a few to a room in the small office.
            const int room = (i * 7919) % (rooms * rooms);
            const float shift = 0.2f * static_cast<float>(i % 3 - 1); // rooms are centred on whole multiples
            const Vec3 at{(static_cast<float>(room % rooms) + shift) * RoomSize, 0,
                          static_cast<float>(room / rooms) * RoomSize};
            engine::GameObject& object = world.CreateObject("Chaser " + std::to_string(i));
            object.GetTransform().SetPosition(at);
            auto& capsule = object.AddComponent<engine::CapsuleCollider>();
            capsule.radius = 0.4f;
            capsule.height = 1.8f;
            capsule.center = {0, 0.9f, 0};
            object.AddComponent<engine::Rigidbody>();
            auto& agent = object.AddComponent<engine::NavMeshAgent>();
            agent.speed = 3;
            auto& chaser = object.AddComponent<Chaser>();
            chaser.target = *target;
            chaser.offset = i;
            agents.push_back(&object);
        }
        world.StepFrames(WarmFrames, FrameStep);
    }

    int Colliders() { return static_cast<int>(world.FindObjectsOfType<engine::Collider>().size()); }
};

struct Row {
    double us = 0, perAgent = 0;
    int colliders = 0;
};
// The table printed when the program ends, by (rooms, agents).
struct Table {
    std::map<std::pair<int, int>, Row> rows;
    ~Table() {
        std::printf("\nrooms   agents   frame us   us per agent   colliders\n");
        for (const auto& [key, row] : rows)
            std::printf("%2d x %-2d %6d %10.1f %14.2f %11d\n", key.first, key.first, key.second, row.us,
                        row.perAgent, row.colliders);
    }
};
Table table;

void BM_FilledOffice(benchmark::State& state) {
    const bench::QuietLog quiet;
    const int rooms = static_cast<int>(state.range(0)), count = static_cast<int>(state.range(1));
    // Made afresh for each run (the generated office is the same): a world kept in a static would be
    // torn down after the engine's own statics at exit.
    Office office(rooms);
    if (!office.error.empty()) {
        state.SkipWithError(office.error.c_str());
        return;
    }
    office.SetAgents(count);
    // CPU time of this thread: the machine is shared, and wall time there counts the other programs.
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double seconds = 0;
    for (auto _ : state) {
        const double start = cpu();
        office.world.StepFrames(1, FrameStep);
        seconds += cpu() - start;
    }
    const double us = seconds / static_cast<double>(state.iterations()) * 1e6;
    Row& row = table.rows[{rooms, count}];
    row.us = us;
    row.colliders = office.Colliders();
    const auto empty = table.rows.find({rooms, 0});
    if (count > 0 && empty != table.rows.end()) row.perAgent = (us - empty->second.us) / count;
    state.counters["us"] = us;
    state.counters["us_per_agent"] = row.perAgent;
    state.counters["colliders"] = row.colliders;
}
BENCHMARK(BM_FilledOffice)
    ->ArgsProduct({{10, 40}, {0, 1, 10, 100, 1000}})
    ->ArgNames({"rooms", "agents"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

} // namespace
