#include "app/WindowPlayer.h"

#include "app/CommandLine.h"
#include "desktop/GlContext.h"
#include "desktop/audio/AudioOutput.h"
#include "desktop/platform/DeviceBridge.h"
#include "desktop/platform/DrawnCursor.h"
#include "desktop/platform/InputFeed.h"
#include "desktop/render/FrameBuilder.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Rendering.h"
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
        // While the window is away the game holds still (its clock, its input, its sound) and the frame
        // waits; what the devices sent meanwhile is played in the frame that follows the return.
        for (;;) {
            if (options.beforeFrame) options.beforeFrame(shown);
            ++shown;
            if (!ReadEvents()) return false;
            if (sound && !audioStarted) {
                desktop::StartAudioDevice(world);
                audioStarted = true;
            }
            desktop::PauseAudioDevice(world, !Playing());
            if (Playing()) break;
            Draw(world);
            if (options.paced) std::this_thread::sleep_for(PausedFrame);
            nextFrame = {};
            resumed = true;
        }
        if (frames == 0) {
            startScene = world.Scenes().GetActiveSceneName();
            dataFolder = world.Data().Root().string();
        }
        const Clock::time_point start = Clock::now();
        script.Apply(world);
        feed.Feed(world, bridge.TakeActions());
        world.Step(NextDelta(start));
        Draw(world);
        engine::Application& app = world.App();
        bridge.ApplyRumble(world.GetSystem<engine::Input>());
        bridge.ApplyCursor(app, world.GetSystem<engine::Input>(), context.Window());
        ApplyDisplay(app);
        Pace(app);
        ++frames;
        return true;
    }

    const desktop::InputFeed& Feed() const { return feed; }
    // Frames the game played (not those it waited out while the window was away).
    std::uint64_t Frames() const { return frames; }
    // Where the run started, as a replay must start too.
    const std::string& StartScene() const { return startScene; }
    const std::string& DataFolder() const { return dataFolder; }

private:
    static constexpr std::chrono::milliseconds PausedFrame{50};

    // The game plays while its window has the focus and is not minimised.
    bool Playing() const { return focused && !minimised; }

    // False when the person closed the window.
    bool ReadEvents() {
        // The size first: the first motion of the pointer is placed in a window of its real height.
        UpdateWindowSize();
        bool close = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_WINDOWEVENT) OnWindowEvent(event.window);
            close = bridge.Handle(event) || close;
        }
        UpdateWindowSize();
        return !close;
    }

    void OnWindowEvent(const SDL_WindowEvent& window) {
        switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised = false;
            break;
        default:
            break;
        }
    }

    void UpdateWindowSize() {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(context.Window(), &windowWidth, &windowHeight);
        const desktop::PixelSize pixels = context.DrawableSize();
        bridge.SetWindowSize(windowWidth, windowHeight, pixels.width, pixels.height);
    }

    void Draw(engine::World& world) {
        const desktop::PixelSize size = context.DrawableSize();
        if (!bridge.DrawsCursor()) {
            renderer.Draw(world, size.width, size.height);
        } else {
            world.GetSystem<engine::Rendering>(); // made if missing, as the renderer's Draw does
            desktop::render::BuildFrame(world, size.width, size.height, frame);
            const engine::Application& app = world.App();
            const engine::Mouse* mouse = world.GetSystem<engine::Input>().GetMouse();
            const float toFrame =
                static_cast<float>(size.height) / static_cast<float>(std::max(1, app.screenHeight));
            int windowWidth = 0, windowHeight = 0;
            SDL_GetWindowSize(context.Window(), &windowWidth, &windowHeight);
            const float density =
                static_cast<float>(size.height) / static_cast<float>(std::max(1, windowHeight));
            if (mouse) desktop::AddDrawnCursor(frame, mouse->position * toFrame, density);
            renderer.Draw(frame);
        }
        context.SwapBuffers();
    }

    float NextDelta(Clock::time_point start) {
        if (options.fixedStep || frames == 0 || resumed) {
            // Back from a pause: the time away is not played.
            resumed = false;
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
    std::uint64_t frames = 0; // played
    std::uint64_t shown = 0;  // every frame of the window, played or waited out
    bool audioStarted = false;
    bool focused = true;
    bool minimised = false;
    bool resumed = false;
    desktop::render::Frame frame; // kept, for its buffers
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
    desktop::render::SceneRendererOptions rendererOptions;
    rendererOptions.fitScaleToDevice = true; // a software renderer keeps its frame rate at a lower scale
    std::unique_ptr<desktop::render::SceneRenderer> renderer =
        desktop::render::SceneRenderer::Create(rendererOptions, error);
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
