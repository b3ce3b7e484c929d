// The game's own frame cost on the busy scene, a whole night played headless at 60 frames a second, and
// the scene's load time, each beside a baseline from the same run.
#include "Baseline.h"
#include "BusyScene.h"

#include "engine/runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double NightSeconds = 6 * 60; // 6 in-game hours at one scaled second a minute
constexpr int NightFrames = 21600;      // at 60 frames a second

// The first load of the scene in the process, before anything it reads is cached: registered first so that
// it runs first. One load is one sample; run the program a few times for the spread.
void FirstSceneLoad(benchmark::State& state) {
    bench::QuietLog quiet;
    for (auto _ : state) {
        engine::Runtime world;
        std::string error = "no busy scene in the game";
        std::string name;
        double cpu = 0;
        const double seconds = bench::SecondsOf(
            [&] { cpu = bench::CpuSecondsOf([&] { name = bench::LoadBusyScene(world, error); }); });
        if (name.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["us"] = seconds * 1e6;
        state.counters["cpu_us"] = cpu * 1e6;
        state.SetLabel(name);
    }
}
BENCHMARK(FirstSceneLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

// "us" and "ratio" leave out the frames that reloaded the scene; those are scene loads.
void BusyFrame(benchmark::State& state) {
    bench::BusyScene scene;
    if (!scene.Load(state)) return;
    bench::BareLoop bare(scene.ComponentCount());
    double steady = 0, reloading = 0;
    for (auto _ : state) {
        bool wasSteady = true;
        const double seconds = bench::SecondsOf([&] { wasSteady = scene.Frame(); });
        (wasSteady ? steady : reloading) += seconds;
    }
    const double baseline = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
            bare.Frame();
    });
    const double frames = static_cast<double>(state.iterations() - scene.Reloads());
    const double frameSeconds = steady / frames;
    const double baselineSeconds = baseline / static_cast<double>(state.iterations());
    state.counters["us"] = frameSeconds * 1e6;
    state.counters["baseline_us"] = baselineSeconds * 1e6;
    state.counters["ratio"] = frameSeconds / baselineSeconds;
    state.counters["budget_%"] = frameSeconds / bench::FrameStep * 100;
    state.counters["components"] = static_cast<double>(scene.ComponentCount());
    state.counters["reloads"] = scene.Reloads();
    state.counters["reload_ms"] = scene.Reloads() > 0 ? reloading / scene.Reloads() * 1e3 : 0;
}
BENCHMARK(BusyFrame)->Unit(benchmark::kMicrosecond);

// A played night, from the scene's load to 6 AM: both doors kept shut and the power topped up every
// two seconds, as a player at the doors would, so that the door enemy never gets in. The night's own
// start, events and saves every in-game minute are all in it.
void KeepDoorsShut(engine::World& world) {
    for (const char* name : {"LeftDoor", "RightDoor"})
        if (engine::GameObject* object = world.Find(name))
            if (auto* door = object->GetComponent<game::DoorController>(); door && !door->IsClosed())
                door->ToggleDoor();
    if (game::PowerManager::Instance) game::PowerManager::Instance->AddPower(100);
}

void WholeNight(benchmark::State& state) {
    bench::QuietLog quiet;
    double measured = 0, baseline = 0;
    std::string ending;
    for (auto _ : state) {
        engine::Runtime world;
        std::string error = "no busy scene in the game";
        if (bench::LoadBusyScene(world, error).empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        measured += bench::SecondsOf([&] {
            for (int frame = 0; frame < NightFrames; ++frame) {
                if (frame % bench::DoorTogglePeriod == 0) KeepDoorsShut(world);
                world.Step(bench::FrameStep);
            }
        });
        state.PauseTiming();
        bench::BareLoop bare(world.FindObjectsOfType<engine::Component>(true).size());
        baseline += bench::SecondsOf([&] {
            for (int i = 0; i < NightFrames; ++i)
                bare.Frame();
        });
        ending = world.Scenes().GetActiveSceneName();
        if (game::WorldTimer::Instance)
            ending += " at " + std::to_string(game::WorldTimer::Instance->CurrentHour()) + ":" +
                      std::to_string(game::WorldTimer::Instance->CurrentMinute()) +
                      (game::WorldTimer::Instance->CurrentIsAM() ? " AM" : " PM");
        state.ResumeTiming();
    }
    bench::ReportAgainstBaseline(state, measured, baseline);
    state.counters["x_realtime"] = NightSeconds * static_cast<double>(state.iterations()) / measured;
    state.SetLabel("ends in " + ending);
}
BENCHMARK(WholeNight)->Iterations(3)->Unit(benchmark::kMillisecond);

// Each load replaces the last one, as the game's reloads do. Baseline: the scene file read and parsed.
void SceneLoad(benchmark::State& state) {
    bench::QuietLog quiet;
    engine::Runtime world;
    std::string error = "no busy scene in the game";
    const std::string name = bench::LoadBusyScene(world, error);
    if (name.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double measured = 0;
    for (auto _ : state) {
        measured += bench::SecondsOf([&] {
            if (engine::LoadStatus loaded = world.Scenes().LoadNow(name); !loaded)
                state.SkipWithError(loaded.message.c_str());
        });
    }
    const std::string path = (world.ScenesRoot() / (name + ".json")).string();
    const double baseline = bench::SecondsOf([&] {
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text.str()));
        }
    });
    bench::ReportAgainstBaseline(state, measured, baseline);
    state.SetLabel(name);
}
BENCHMARK(SceneLoad)->Unit(benchmark::kMillisecond);

} // namespace
