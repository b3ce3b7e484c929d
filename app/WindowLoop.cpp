#include "app/WindowLoop.h"

#include "desktop/GlContext.h"
#include "desktop/audio/AudioOutput.h"
#include "desktop/platform/DrawnCursor.h"
#include "desktop/render/FrameBuilder.h"
#include "desktop/render/SceneRenderer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Rendering.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <thread>

namespace app {
namespace {

// A stall (a window dragged, a breakpoint) must not throw the game seconds ahead in one frame.
constexpr double MaxRealDelta = 0.25; // s

} // namespace

WindowLoop::WindowLoop(const PlayOptions& play, const WindowOptions& options, desktop::GlContext& context,
                       desktop::render::SceneRenderer& renderer)
    : options(options), context(context), renderer(renderer), feed(!options.record.empty()),
      step(static_cast<float>(play.step)), sound(options.sound && play.audioOut.empty()) {}

bool WindowLoop::Frame(engine::World& world, engine::InputScript& script) {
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
    feed.Feed(world, bridge.TakeEvents());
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

bool WindowLoop::ReadEvents() {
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

void WindowLoop::OnWindowEvent(const SDL_WindowEvent& window) {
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

void WindowLoop::UpdateWindowSize() {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(context.Window(), &windowWidth, &windowHeight);
    const desktop::PixelSize pixels = context.DrawableSize();
    bridge.SetWindowSize(windowWidth, windowHeight, pixels.width, pixels.height);
}

void WindowLoop::Draw(engine::World& world) {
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
        const float density = static_cast<float>(size.height) / static_cast<float>(std::max(1, windowHeight));
        if (mouse) desktop::AddDrawnCursor(frame, mouse->position * toFrame, density);
        renderer.Draw(frame);
    }
    context.SwapBuffers();
}

float WindowLoop::NextDelta(Clock::time_point start) {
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

void WindowLoop::ApplyDisplay(const engine::Application& app) {
    const bool vsync = app.vSyncCount > 0;
    if (vsync != vsyncOn) {
        context.SetVsync(vsync);
        vsyncOn = vsync;
    }
}

void WindowLoop::Pace(const engine::Application& app) {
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
    const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    const Clock::time_point now = Clock::now();
    // Behind by more than a few frames: start the count again rather than rush to catch up.
    if (nextFrame == Clock::time_point{} || now - nextFrame > 4 * length) nextFrame = now;
    nextFrame += length;
    std::this_thread::sleep_until(nextFrame);
}

} // namespace app
