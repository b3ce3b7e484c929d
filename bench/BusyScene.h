// The busy scene that the frame benchmarks run: the office (or, until it loads, the enemies test scene)
// in the middle of its night, with a door sliding.
#pragma once

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/DoorController.h"
#include "game/defences/PowerManager.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bench {

constexpr float FrameStep = 1.0f / 60; // s
// The game's office when it loads, else the enemies test scene (player, clock, power, doors, enemies).
constexpr std::array<const char*, 2> BusyScenes = {"Office", "EnemiesTest"};
// A door toggles every two seconds, so one is sliding or has just stopped in every frame measured.
constexpr int DoorTogglePeriod = 120; // frames

// Keeps the game's log lines off the benchmark's output for as long as it lives.
class QuietLog {
public:
    QuietLog() : sink(engine::Log::AddSink([](const engine::LogLine&) {})) {}
    ~QuietLog() { engine::Log::RemoveSink(sink); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int sink;
};

// Loads the first busy scene that loads; its name, or empty with the last failure in `error`.
inline std::string LoadBusyScene(engine::World& world, std::string& error) {
    for (const char* name : BusyScenes) {
        if (!world.Scenes().IsKnownScene(name)) continue;
        const engine::LoadStatus loaded = world.Scenes().LoadNow(name);
        if (loaded) return name;
        error = loaded.message;
    }
    return {};
}

class BusyScene {
public:
    // Loads the scene and plays it to 3 AM; false (with the reason in the state) when it cannot load.
    bool Load(benchmark::State& state) {
        std::string error = "no busy scene in the game";
        name = LoadBusyScene(world, error);
        if (name.empty()) {
            state.SkipWithError(error.c_str());
            return false;
        }
        state.SetLabel(name);
        world.StepSeconds(2, FrameStep);
        Settle();
        world.StepSeconds(1, FrameStep);
        return true;
    }

    // One frame of the game, keeping the night in its middle and the door moving. False when the frame
    // replaced the scene (the door enemy caught the player and the scene reloaded): that frame is a scene
    // load, not a steady-state frame.
    bool Frame() {
        if (++frame % DoorTogglePeriod == 0) KeepBusy();
        world.Step(FrameStep);
        if (door) return true;
        ++reloads;
        Settle(); // back to the middle of the night
        return false;
    }

    int Reloads() const { return reloads; }
    const std::string& Name() const { return name; }

    std::size_t ComponentCount() const { return world.FindObjectsOfType<engine::Component>(true).size(); }

    engine::Runtime world;

private:
    void Settle() {
        if (game::WorldTimer::Instance) game::WorldTimer::Instance->SetTime(3, 0, true);
        engine::GameObject* left = world.Find("LeftDoor");
        door = left ? left->GetComponent<game::DoorController>() : nullptr;
    }

    void KeepBusy() {
        if (door) door->ToggleDoor();
        if (game::PowerManager::Instance) game::PowerManager::Instance->AddPower(100); // no power out
        // Hold the clock at 3 AM so the night never ends under a long run.
        if (frame % (DoorTogglePeriod * 25) == 0 && game::WorldTimer::Instance)
            game::WorldTimer::Instance->SetTime(3, 0, true);
    }

    QuietLog quiet;
    std::string name;
    engine::Ref<game::DoorController> door;
    long frame = 0;
    int reloads = 0;
};

// The baseline of a frame: one virtual call per component over the same number of bare objects.
class BareLoop {
public:
    explicit BareLoop(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            items.push_back(std::make_unique<Item>());
    }
    void Frame() {
        for (const auto& item : items)
            item->Update(FrameStep);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Update(float dt) = 0;
    };
    struct Item final : Base {
        float value = 0;
        void Update(float dt) override { value += dt; }
    };
    std::vector<std::unique_ptr<Base>> items;
};

} // namespace bench
