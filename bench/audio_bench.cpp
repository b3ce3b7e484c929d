// What sound costs a scene load: every clip asset's sound file header read for the first time, and
// again in a new world (kept from the first read), against loading the same assets as silent clips (no
// file), and against the whole Basement load.
#include "desktop/audio/SoundFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ClipNames(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        if (text.str().find("\"AudioClip\"") != std::string::npos)
            names.push_back(entry.path().stem().string());
    }
    return names;
}

// Loads every clip asset by name into a fresh world per iteration, timing only the loads.
template <class Load>
void LoadClips(benchmark::State& state, Load load) {
    engine::Runtime probe;
    const auto names = ClipNames(probe.ScenesRoot() / "assets");
    for (auto _ : state) {
        state.PauseTiming();
        engine::WorldOptions options;
        options.loadProject = false;
        auto world = std::make_unique<engine::Runtime>(options);
        state.ResumeTiming();
        for (const std::string& name : names)
            benchmark::DoNotOptimize(load(*world, name));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}

void BM_LoadClipAssetsReadingHeaders(benchmark::State& state) {
    LoadClips(state, [](engine::World& world, const std::string& name) {
        return world.Assets().Load<engine::AudioClip>(name);
    });
}
BENCHMARK(BM_LoadClipAssetsReadingHeaders)->Unit(benchmark::kMillisecond);

void BM_LoadClipAssetsSilent(benchmark::State& state) {
    LoadClips(state, [](engine::World& world, const std::string& name) {
        return world.Assets().LoadFromText(name, R"({"type": "AudioClip", "length": 1})");
    });
}
BENCHMARK(BM_LoadClipAssetsSilent)->Unit(benchmark::kMillisecond);

void BM_ReadEveryClipHeaderFirstTime(benchmark::State& state) {
    engine::Runtime world;
    std::vector<std::filesystem::path> files;
    for (const std::string& name : ClipNames(world.ScenesRoot() / "assets"))
        if (const auto* clip = world.Assets().Load<engine::AudioClip>(name)) files.push_back(clip->GetPath());
    std::string error;
    for (auto _ : state)
        for (const auto& file : files)
            benchmark::DoNotOptimize(desktop::SoundFile::ReadHeader(file, error));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK(BM_ReadEveryClipHeaderFirstTime)->Unit(benchmark::kMillisecond);

void BM_LoadBasement(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::Runtime>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(world->Scenes().LoadNow("Basement"));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadBasement)->Unit(benchmark::kMillisecond);

} // namespace
