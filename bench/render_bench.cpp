// The drawn frame: the "Office" scene stepped and drawn at 1280 x 720 with ambient occlusion on, on
// SDL's offscreen driver (Mesa's software renderer unless the machine has a GPU), beside the headless
// frame of the same scene in the same run.
#include "desktop/GlContext.h"
#include "desktop/render/FrameBuilder.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Rendering.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;
constexpr float Step = 1.0f / 60; // s

struct Office {
    int sink = engine::Log::AddSink([](const engine::LogLine&) {});
    engine::Runtime world;

    bool Load(benchmark::State& state, bool ambientOcclusion = true) {
        world.App().screenWidth = Width;
        world.App().screenHeight = Height;
        const engine::LoadStatus loaded = world.Scenes().LoadNow("Office");
        if (!loaded) {
            state.SkipWithError(loaded.message.c_str());
            return false;
        }
        world.GetSystem<engine::Rendering>().SetFeatureActive("ScreenSpaceAmbientOcclusion",
                                                              ambientOcclusion);
        world.StepSeconds(2, Step);
        return true;
    }
    ~Office() { engine::Log::RemoveSink(sink); }
};

// Frame times in microseconds, as the other frame benchmarks report them.
void Report(benchmark::State& state, double totalSeconds) {
    const double us = totalSeconds * 1e6 / static_cast<double>(state.iterations());
    state.counters["us"] = us;
    state.counters["fps"] = us > 0 ? 1e6 / us : 0;
}

void BM_HeadlessOfficeFrame(benchmark::State& state) {
    Office office;
    if (!office.Load(state)) return;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        office.world.Step(Step);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, seconds);
}
BENCHMARK(BM_HeadlessOfficeFrame)->Unit(benchmark::kMillisecond);

void BM_DrawnOfficeFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    desktop::GlContextOptions options;
    options.visible = false;
    options.vsync = false;
    auto gl = desktop::GlContext::Create(options, error);
    if (!gl) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = desktop::render::SceneRenderer::Create(error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Office office;
    if (!office.Load(state, state.range(0) != 0)) return;
    state.SetLabel(gl->VersionText());
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        office.world.Step(Step);
        renderer->Draw(office.world, Width, Height);
        gl->SwapBuffers();
        glFinish(); // the software renderer works behind the calls: count the frame once it is done
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Report(state, seconds);
    state.counters["items"] = static_cast<double>(renderer->LastFrame().items.size());
    state.counters["lights"] = static_cast<double>(renderer->LastFrame().lights.size());
}
// Argument: ambient occlusion on (1) or off (0).
BENCHMARK(BM_DrawnOfficeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The pure half alone: the walk from the engine's state into a frame description.
void BM_OfficeFrameDescription(benchmark::State& state) {
    Office office;
    if (!office.Load(state)) return;
    desktop::render::Frame frame;
    for (auto _ : state) {
        desktop::render::BuildFrame(office.world, Width, Height, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
}
BENCHMARK(BM_OfficeFrameDescription)->Unit(benchmark::kMicrosecond);

} // namespace
