#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which frame hook of the first service creates another service.
enum class Hook { BeginFrame, FixedStep, AfterRoutines, EndFrame };

struct Record {
    std::string calls; // "<service><hook letter> ..." in call order
    Hook creatingHook = Hook::BeginFrame;
};
Record* record = nullptr;

void Note(char service, char hook) {
    record->calls += {service, hook, ' '};
}

// A service that only notes its calls.
template <char Name>
struct Noting final : engine::WorldSystem {
    explicit Noting(engine::World&) {}
    void BeginFrame() override { Note(Name, 'b'); }
    void FixedStep() override { Note(Name, 'f'); }
    void AfterRoutines() override { Note(Name, 'a'); }
    void EndFrame() override { Note(Name, 'e'); }
};
using Second = Noting<'S'>; // created before Late: the walk that creates Late still reaches it
using Late = Noting<'L'>;   // created by First during a walk over the services

struct First final : engine::WorldSystem {
    explicit First(engine::World& world) : world(world) {}
    void BeginFrame() override { Call(Hook::BeginFrame, 'b'); }
    void FixedStep() override { Call(Hook::FixedStep, 'f'); }
    void AfterRoutines() override { Call(Hook::AfterRoutines, 'a'); }
    void EndFrame() override { Call(Hook::EndFrame, 'e'); }
    void Call(Hook hook, char letter) {
        Note('F', letter);
        if (hook == record->creatingHook) world.GetSystem<Late>();
    }
    engine::World& world;
};

TEST(WorldSystems, AServiceCreatedDuringAWalkJoinsFromTheNextWalkAndTheWalkGoesOn) {
    const struct {
        Hook creatingHook;
        const char* firstFrame;
    } cases[] = {
        {Hook::BeginFrame, "Fb Sb Ff Sf Lf Fa Sa La Fe Se Le "},
        {Hook::FixedStep, "Fb Sb Ff Sf Fa Sa La Fe Se Le "},
        {Hook::AfterRoutines, "Fb Sb Ff Sf Fa Sa Fe Se Le "},
        {Hook::EndFrame, "Fb Sb Ff Sf Fa Sa Fe Se "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstFrame);
        Record r;
        r.creatingHook = c.creatingHook;
        record = &r;
        {
            engine::Runtime world;
            world.GetSystem<First>();
            world.GetSystem<Second>();
            const float oneFixedStep = world.Time().fixedDeltaTime;
            world.Step(oneFixedStep);
            EXPECT_EQ(r.calls, c.firstFrame);
            r.calls.clear();
            world.Step(oneFixedStep);
            EXPECT_EQ(r.calls, "Fb Sb Lb Ff Sf Lf Fa Sa La Fe Se Le ");
            const std::vector<engine::WorldSystem*> expected{
                &world.GetSystem<First>(), &world.GetSystem<Second>(), &world.GetSystem<Late>()};
            EXPECT_EQ(world.Systems(), expected);
        }
        record = nullptr;
    }
}

} // namespace
