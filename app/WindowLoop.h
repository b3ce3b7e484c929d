// The window loop: the frame host of play in a window. Each frame reads the window's events into the
// devices (an input script's events first), steps the world by the time that passed (or by the fixed
// step), draws it, and sends rumble, cursor and display flags back to the devices and the window. The
// game holds still while the window has lost the focus or is minimised, and goes on when it is back.
#pragma once

#include "app/FrameHost.h"
#include "app/PlaySession.h"
#include "app/WindowPlayer.h"
#include "desktop/platform/DeviceBridge.h"
#include "desktop/platform/InputFeed.h"
#include "desktop/render/Frame.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace desktop {
class GlContext;
namespace render {
class SceneRenderer;
}
} // namespace desktop

namespace engine {
struct Application;
}

namespace app {

class WindowLoop final : public FrameHost {
public:
    WindowLoop(const PlayOptions& play, const WindowOptions& options, desktop::GlContext& context,
               desktop::render::SceneRenderer& renderer);

    bool Frame(engine::World& world, engine::InputScript& script) override;

    const desktop::InputFeed& Feed() const { return feed; }
    // Frames the game played (not those it waited out while the window was away).
    std::uint64_t Frames() const { return frames; }
    // Where the run started, as a replay must start too.
    const std::string& StartScene() const { return startScene; }
    const std::string& DataFolder() const { return dataFolder; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds PausedFrame{50};

    // The game plays while its window has the focus and is not minimised.
    bool Playing() const { return focused && !minimised; }

    // False when the person closed the window.
    bool ReadEvents();
    void OnWindowEvent(const SDL_WindowEvent& window);
    void UpdateWindowSize();
    void Draw(engine::World& world);
    float NextDelta(Clock::time_point start);
    void ApplyDisplay(const engine::Application& app);
    // Waits out the rest of the frame: the fixed step, else the target frame rate the game set while
    // vertical sync is off. Vertical sync paces itself in the swap.
    void Pace(const engine::Application& app);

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

} // namespace app
