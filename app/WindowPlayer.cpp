#include "app/WindowPlayer.h"

#include "app/CommandLine.h"
#include "desktop/GlContext.h"
#include "desktop/audio/AudioOutput.h"
#include "desktop/platform/DeviceBridge.h"
#include "desktop/platform/InputFeed.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/SceneManager.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// A stall (a window dragged, a breakpoint) must not throw the game seconds ahead in one frame.
constexpr double MaxRealDelta = 0.25; // s

class WindowHost final : public FrameHost {
public:
    WindowHost(const PlayOptions& play, const WindowOptions& options, desktop::GlContext& context,
               desktop::render::SceneRenderer& renderer)
        : options(options), context(context), renderer(renderer), feed(!options.record.empty()),
          step(static_cast<float>(play.step)), sound(options.sound && play.audioOut.empty()) {}

    bool Frame(engine::World& world, engine::InputScript& script) override {
        if (options.beforeFrame) options.beforeFrame(frames);
        if (!ReadEvents()) return false;
        if (frames == 0) {
            if (sound) desktop::StartAudioDevice(world);
            startScene = world.Scenes().GetActiveSceneName();
            dataFolder = world.Data().Root().string();
        }
        const Clock::time_point start = Clock::now();
        script.Apply(world);
        feed.Feed(world, bridge.TakeActions());
        world.Step(NextDelta(start));
        const desktop::PixelSize size = context.DrawableSize();
        renderer.Draw(world, size.width, size.height);
        context.SwapBuffers();
        engine::Application& app = world.App();
        bridge.ApplyRumble(world.GetSystem<engine::Input>());
        bridge.ApplyCursor(app, context.Window());
        ApplyDisplay(app);
        Pace(app);
        ++frames;
        return true;
    }

    const desktop::InputFeed& Feed() const { return feed; }
    std::uint64_t Frames() const { return frames; }
    // Where the run started, as a replay must start too.
    const std::string& StartScene() const { return startScene; }
    const std::string& DataFolder() const { return dataFolder; }

private:
    // False when the person closed the window.
    bool ReadEvents() {
        if (frames == 0) ReadWindowSize(); // the first events' positions need it
        bool close = false;
        SDL_Event event;
        while (SDL_PollEvent(&event))
            close = bridge.Handle(event) || close;
        ReadWindowSize();
        return !close;
    }

    void ReadWindowSize() {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(context.Window(), &windowWidth, &windowHeight);
        const desktop::PixelSize pixels = context.DrawableSize();
        bridge.SetWindowSize(windowWidth, windowHeight, pixels.width, pixels.height);
    }

    float NextDelta(Clock::time_point start) {
        if (options.fixedStep || frames == 0) {
            lastStart = start;
            return step;
        }
        const double real = std::chrono::duration<double>(start - lastStart).count();
        lastStart = start;
        return static_cast<float>(std::clamp(real, 0.0, MaxRealDelta));
    }

    void ApplyDisplay(const engine::Application& app) {
        const bool vsync = app.vSyncCount > 0;
        if (vsync != vsyncOn) {
            context.SetVsync(vsync);
            vsyncOn = vsync;
        }
    }

    // Waits out the rest of the frame: the fixed step, else the target frame rate the game set while
    // vertical sync is off. Vertical sync paces itself in the swap.
    void Pace(const engine::Application& app) {
        if (!options.paced) return;
        double period = 0;
        if (options.fixedStep)
            period = step;
        else if (!vsyncOn && app.targetFrameRate > 0)
            period = 1.0 / app.targetFrameRate;
        if (period <= 0) {
            nextFrame = {};
            return;
        }
        const auto length =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        const Clock::time_point now = Clock::now();
        // Behind by more than a few frames: start the count again rather than rush to catch up.
        if (nextFrame == Clock::time_point{} || now - nextFrame > 4 * length) nextFrame = now;
        nextFrame += length;
        std::this_thread::sleep_until(nextFrame);
    }

    const WindowOptions& options;
    desktop::GlContext& context;
    desktop::render::SceneRenderer& renderer;
    desktop::DeviceBridge bridge;
    desktop::InputFeed feed;
    const float step;
    const bool sound;
    std::uint64_t frames = 0;
    Clock::time_point lastStart;
    Clock::time_point nextFrame;
    bool vsyncOn = true;
    std::string startScene;
    std::string dataFolder;
};

} // namespace

int PlayInWindow(const PlayOptions& play, const WindowOptions& window) {
    // The window before the world: if it cannot be made, nothing is written anywhere.
    desktop::GlContextOptions contextOptions;
    contextOptions.width = window.width;
    contextOptions.height = window.height;
    contextOptions.fullscreen = window.fullscreen;
    contextOptions.visible = window.visible;
    std::string error;
    std::unique_ptr<desktop::GlContext> context = desktop::GlContext::Create(contextOptions, error);
    if (!context) {
        std::fprintf(stderr, "afterhours: cannot open the window: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<desktop::render::SceneRenderer> renderer = desktop::render::SceneRenderer::Create(error);
    if (!renderer) {
        std::fprintf(stderr, "afterhours: cannot draw: %s\n", error.c_str());
        return 2;
    }
    const desktop::PixelSize size = context->DrawableSize();
    std::fprintf(stderr, "afterhours: playing in a window of %dx%d pixels, OpenGL %s\n", size.width,
                 size.height, context->VersionText().c_str());
    WindowHost host(play, window, *context, *renderer);
    const int status = Play(play, &host);
    if (status == 0 && !window.record.empty()) {
        if (engine::IoResult written = host.Feed().Write(window.record); !written) {
            std::fprintf(stderr, "afterhours: the recording was not written: %s\n", written.error.c_str());
            return 1;
        }
        const ReplaySetup replay{RunningProgram(),
                                 host.StartScene(),
                                 std::filesystem::absolute(window.record).string(),
                                 static_cast<double>(host.Frames()) *
                                     static_cast<double>(static_cast<float>(play.step)),
                                 play.step,
                                 host.DataFolder(),
                                 play.seed.value_or(0)};
        // The run's own saves changed the data folder: a replay starts from the folder as it was.
        std::fprintf(stderr,
                     "afterhours: recorded %zu events in %s; replay them on the data folder as it was before "
                     "the run with\n  %s\n",
                     host.Feed().RecordedCount(), window.record.c_str(), ReplayCommand(replay).c_str());
    }
    return status;
}

} // namespace app
