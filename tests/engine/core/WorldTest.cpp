#include "engine/core/Reflection.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// Which frame hook of the first service creates another service.
enum class Hook { BeginFrame, FixedStep, AfterRoutines, EndFrame };

struct Record {
    std::string calls; // "<service><hook letter> ..." in call order
    Hook creatingHook = Hook::BeginFrame;
};
// Global because GetSystem constructs a service from the world alone, leaving no way to pass the
// record in. It must be set before any hook runs.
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
        // The note comes first, so creating Late cannot change First's place in the string. On
        // later frames the same call finds the existing Late and adds nothing.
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

// Notes its per-frame calls ("fA uA lA") and, once, runs a step of the test from inside its update.
class Walker final : public engine::Behaviour {
public:
    std::string label;
    std::function<void()> duringUpdate;
    static std::string calls;

protected:
    void FixedUpdate() override { calls += "f" + label + " "; }
    void Update() override {
        calls += "u" + label + " ";
        if (auto step = std::exchange(duringUpdate, nullptr)) step();
    }
    void LateUpdate() override { calls += "l" + label + " "; }
};
std::string Walker::calls;
const bool walkerRegistered = engine::RegisterComponent<Walker>("TestWalker");

// A world of three walkers A, B and C on objects of their own, made and started in that order, and a
// switched-off object "Room" made before them all.
struct Walkers {
    engine::Runtime world;
    engine::GameObject& room = world.CreateObject("Room");
    Walker& a = Add("A");
    Walker& b = Add("B");
    Walker& c = Add("C");

    Walkers() {
        room.SetActive(false);
        const float oneFixedStep = world.Time().fixedDeltaTime;
        world.Step(oneFixedStep);
        Walker::calls.clear();
    }
    Walker& Add(const std::string& label) {
        auto& walker = world.CreateObject(label).AddComponent<Walker>();
        walker.label = label;
        return walker;
    }
    // The calls of one frame of exactly one fixed step.
    std::string Frame() {
        world.Step(world.Time().fixedDeltaTime);
        return std::exchange(Walker::calls, "");
    }
};

// Each frame calls every component that runs a hook in creation order, looked at as it is reached: a
// change made by an earlier component's call counts for the later ones in the same walk, and a component
// that comes back takes its old place.
TEST(WorldFrameWalks, ChangesMadeDuringAWalkCountFromTheComponentsNotYetReachedAndTheOrderStays) {
    const struct {
        const char* name;
        std::function<void(Walkers&)> before; // between frames
        std::function<void(Walkers&)> byB;    // from B's update
        const char* frame;                    // the frame in which B makes the change
        const char* next;
    } cases[] = {
        {"switches a later one off", nullptr, [](Walkers& w) { w.c.SetEnabled(false); },
         "fA fB fC uA uB lA lB ", "fA fB uA uB lA lB "},
        {"switches an earlier one off", nullptr, [](Walkers& w) { w.a.SetEnabled(false); },
         "fA fB fC uA uB uC lB lC ", "fB fC uB uC lB lC "},
        {"switches a later one on", [](Walkers& w) { w.c.SetEnabled(false); },
         [](Walkers& w) { w.c.SetEnabled(true); }, "fA fB uA uB uC lA lB lC ", "fA fB fC uA uB uC lA lB lC "},
        {"switches an earlier one on", [](Walkers& w) { w.a.SetEnabled(false); },
         [](Walkers& w) { w.a.SetEnabled(true); }, "fB fC uB uC lA lB lC ", "fA fB fC uA uB uC lA lB lC "},
        {"switches a later one off and on again", nullptr,
         [](Walkers& w) {
             w.c.SetEnabled(false);
             w.c.SetEnabled(true);
         },
         "fA fB fC uA uB uC lA lB lC ", "fA fB fC uA uB uC lA lB lC "},
        {"switches a later object off", nullptr, [](Walkers& w) { w.c.GetGameObject().SetActive(false); },
         "fA fB fC uA uB lA lB ", "fA fB uA uB lA lB "},
        {"switches on a later object that was off", [](Walkers& w) { w.c.GetGameObject().SetActive(false); },
         [](Walkers& w) { w.c.GetGameObject().SetActive(true); }, "fA fB uA uB uC lA lB lC ",
         "fA fB fC uA uB uC lA lB lC "},
        {"switches on the parent of an earlier object that was off",
         [](Walkers& w) { w.a.GetTransform().SetParent(&w.room.GetTransform()); },
         [](Walkers& w) { w.room.SetActive(true); }, "fB fC uB uC lA lB lC ", "fA fB fC uA uB uC lA lB lC "},
        {"destroys a later one", nullptr, [](Walkers& w) { w.world.Destroy(w.c.GetGameObject()); },
         "fA fB fC uA uB lA lB ", "fA fB uA uB lA lB "},
        {"destroys a later component at once", nullptr, [](Walkers& w) { w.world.DestroyImmediate(w.c); },
         "fA fB fC uA uB lA lB ", "fA fB uA uB lA lB "},
        {"destroys its own object at once", nullptr,
         [](Walkers& w) { w.world.DestroyImmediate(w.b.GetGameObject()); }, "fA fB fC uA uB uC lA lC ",
         "fA fC uA uC lA lC "},
        {"adds a walker to an earlier object: it comes last, from the next frame", nullptr,
         [](Walkers& w) { w.a.GetGameObject().AddComponent<Walker>().label = "D"; },
         "fA fB fC uA uB uC lA lB lC ", "fA fB fC fD uA uB uC uD lA lB lC lD "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Walkers w;
        if (c.before) c.before(w);
        w.b.duringUpdate = [&] { c.byB(w); };
        EXPECT_EQ(w.Frame(), c.frame);
        EXPECT_EQ(w.Frame(), c.next);
        EXPECT_EQ(w.Frame(), c.next);
    }
}

} // namespace
