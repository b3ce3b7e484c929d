// The drawn frame: the "Office" scene stepped and drawn at 1280 x 720 with ambient occlusion on, on
// SDL's offscreen driver (Mesa's software renderer unless the machine has a GPU), beside the headless
// frame of the same scene and a plain GL program drawing the same work, in the same run.
#include "Baseline.h"
#include "RenderReference.h"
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
#include <ctime>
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
        world.StepSeconds(2, Step);
        // After the first frames: the settings panel's start applies the saved setting.
        world.GetSystem<engine::Rendering>().SetFeatureActive("ScreenSpaceAmbientOcclusion",
                                                              ambientOcclusion);
        return true;
    }
    ~Office() { engine::Log::RemoveSink(sink); }
};

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    desktop::render::SceneRendererOptions rendererOptions;
    rendererOptions.fitScaleToDevice = state.range(1) != 0; // as the played window draws
    auto renderer = desktop::render::SceneRenderer::Create(rendererOptions, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    Office office;
    if (!office.Load(state, state.range(0) != 0)) return;
    // The reference draws the office's work as the renderer describes it after the first frames.
    bench::RenderReference reference;
    if (!reference.Build(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    desktop::render::Frame work;
    desktop::render::BuildFrame(office.world, Width, Height, work);
    reference.Capture(work);
    state.SetLabel(gl->VersionText());
    // One frame of each before the timing: the software renderer compiles its shader variants at their
    // first draw, which would otherwise be the first iteration, and the only one when it takes long.
    renderer->Draw(office.world, Width, Height);
    reference.Draw();
    glFinish();
    // Each iteration draws one frame of each, so that both see the same load on a shared machine.
    // The process's CPU time beside the wall time: on a software renderer it is the shading work of all
    // its threads, which a loaded machine stretches less than the wall time.
    double seconds = 0, referenceSeconds = 0, cpu = 0, referenceCpu = 0;
    for (auto _ : state) {
        double start = ProcessSeconds();
        seconds += bench::SecondsOf([&] {
            office.world.Step(Step);
            renderer->Draw(office.world, Width, Height);
            gl->SwapBuffers();
            glFinish(); // the software renderer works behind the calls: count the frame once it is done
        });
        cpu += ProcessSeconds() - start;
        start = ProcessSeconds();
        referenceSeconds += bench::SecondsOf([&] {
            reference.Draw();
            gl->SwapBuffers();
            glFinish();
        });
        referenceCpu += ProcessSeconds() - start;
    }
    bench::ReportAgainstBaseline(state, seconds, referenceSeconds);
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = seconds > 0 ? n / seconds : 0;
    state.counters["baseline_fps"] = referenceSeconds > 0 ? n / referenceSeconds : 0;
    state.counters["cpu_us"] = cpu / n * 1e6;
    state.counters["baseline_cpu_us"] = referenceCpu / n * 1e6;
    state.counters["items"] = static_cast<double>(renderer->LastFrame().items.size());
    state.counters["lights"] = static_cast<double>(renderer->LastFrame().lights.size());
    state.counters["scale"] = static_cast<double>(renderer->LastFrame().renderScale);
    state.counters["baseline_rects"] = static_cast<double>(reference.Rectangles());
}
// Arguments: ambient occlusion on (1) or off (0); the render scale fitted to the renderer as the played
// window draws (1) or the pipeline's full scale as pictures draw (0). "ratio" is the frame time over the
// reference's, which draws at full scale.
BENCHMARK(BM_DrawnOfficeFrame)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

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
