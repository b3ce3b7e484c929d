// The physics service's costs: rays in a room of boxes and in a large office, the character mover walking
// through the room, and the contact pass of a fixed step.
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using engine::Vec3;

void AddBox(engine::World& world, Vec3 position, Vec3 size, bool trigger = false) {
    engine::GameObject& object = world.CreateObject("Box");
    object.GetTransform().SetPosition(position);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
}

// A 20 x 20 m room: floor, four walls and about 200 crates and pillars, some of them triggers.
void BuildRoom(engine::World& world) {
    AddBox(world, {0, -0.5f, 0}, {20, 1, 20});
    AddBox(world, {10.5f, 1.5f, 0}, {1, 3, 22});
    AddBox(world, {-10.5f, 1.5f, 0}, {1, 3, 22});
    AddBox(world, {0, 1.5f, 10.5f}, {22, 3, 1});
    AddBox(world, {0, 1.5f, -10.5f}, {22, 3, 1});
    for (int x = 0; x < 14; ++x)
        for (int z = 0; z < 14; ++z) {
            if (x == 7 && z == 7) continue; // the player's spot
            const float height = 0.3f + static_cast<float>((x * 7 + z * 3) % 5) * 0.4f;
            AddBox(world, {-9 + x * 1.35f, height / 2, -9 + z * 1.35f}, {0.5f, height, 0.5f},
                   (x + z) % 9 == 0);
        }
}

// An office of 20 x 20 rooms of 5 m with a wall on two sides of each and a door gap in each wall.
void BuildOffice(engine::World& world) {
    AddBox(world, {50, -0.5f, 50}, {100, 1, 100});
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const float x = i * 5.0f, z = j * 5.0f;
            AddBox(world, {x + 1, 1.5f, z}, {2, 3, 0.2f});
            AddBox(world, {x + 4.25f, 1.5f, z}, {1.5f, 3, 0.2f});
            AddBox(world, {x, 1.5f, z + 1}, {0.2f, 3, 2});
            AddBox(world, {x, 1.5f, z + 4.25f}, {0.2f, 3, 1.5f});
        }
}

Vec3 Direction(int i) {
    const float yaw = static_cast<float>(i) * 2.399963f; // golden angle: directions spread evenly
    const float pitch = std::sin(static_cast<float>(i) * 0.37f) * 0.3f;
    return {std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)};
}

void RaycastInRoom(benchmark::State& state) {
    engine::Runtime world;
    BuildRoom(world);
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    int i = 0, hits = 0;
    for (auto _ : state)
        hits += physics.Raycast({0.4f, 1.2f, 0.4f}, Direction(i++), 30.0f).has_value();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RaycastInRoom);

void RaycastInOffice(benchmark::State& state) {
    engine::Runtime world;
    BuildOffice(world);
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3 origin{2.5f + static_cast<float>(i % 20) * 5, 1.5f,
                          2.5f + static_cast<float>((i / 20) % 20) * 5};
        hits += physics.Raycast(origin, Direction(i), 100.0f).has_value();
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RaycastInOffice);

void SphereCastInRoom(benchmark::State& state) {
    engine::Runtime world;
    BuildRoom(world);
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    int i = 0, hits = 0;
    for (auto _ : state)
        hits += physics.SphereCast({0.4f, 1.2f, 0.4f}, 0.3f, Direction(i++), 30.0f).has_value();
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SphereCastInRoom);

// One Move per iteration, the player walking in circles among the crates under gravity.
void MoverMoveInRoom(benchmark::State& state) {
    engine::Runtime world;
    BuildRoom(world);
    engine::GameObject& player = world.CreateObject("Player");
    player.GetTransform().SetPosition({0.4f, 0.08f, 0.4f});
    auto& mover = player.AddComponent<engine::CharacterController>();
    mover.center = {0, 1, 0};
    int i = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(i++) * 0.02f;
        mover.Move(Vec3{std::cos(t), 0, std::sin(t)} * 0.08f + Vec3{0, -0.03f, 0});
        if (i % 2000 == 0) player.GetTransform().SetPosition({0.4f, 0.08f, 0.4f});
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MoverMoveInRoom);

// The contact pass of one fixed step with a moving player and 20 moving bodies in the room.
void ContactStepInRoom(benchmark::State& state) {
    engine::Runtime world;
    BuildRoom(world);
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    std::vector<engine::Transform*> bodies;
    for (int b = 0; b < 20; ++b) {
        engine::GameObject& enemy = world.CreateObject("Enemy");
        enemy.AddComponent<engine::Rigidbody>();
        enemy.AddComponent<engine::CapsuleCollider>();
        bodies.push_back(&enemy.GetTransform());
    }
    int i = 0;
    for (auto _ : state) {
        for (std::size_t b = 0; b < bodies.size(); ++b) {
            const float t = static_cast<float>(i + static_cast<int>(b) * 37) * 0.05f;
            bodies[b]->SetPosition({std::cos(t) * 8, 1, std::sin(t * 0.7f) * 8});
        }
        physics.FixedStep();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ContactStepInRoom);

} // namespace

namespace {
// The usual frame: something moved since the last query, so poses are re-read first.
void RaycastInOfficeAfterAMove(benchmark::State& state) {
    engine::Runtime world;
    BuildOffice(world);
    engine::GameObject& player = world.CreateObject("Player");
    player.AddComponent<engine::CapsuleCollider>();
    engine::Physics& physics = world.GetSystem<engine::Physics>();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const Vec3 origin{2.5f + static_cast<float>(i % 20) * 5, 1.5f,
                          2.5f + static_cast<float>((i / 20) % 20) * 5};
        player.GetTransform().SetPosition(origin + Vec3{0, 0, 0.5f});
        hits += physics.Raycast(origin, Direction(i), 100.0f).has_value();
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RaycastInOfficeAfterAMove);
} // namespace
