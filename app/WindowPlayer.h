// The window player: the game in a window drawn by the OpenGL renderer, for a person with keyboard and
// mouse, a gamepad or a touchscreen (or for the demo script), with the headless player's log lines and
// summary. The game holds still while the window has lost the focus or is minimised, and goes on when
// it is back. Device events reach the engine exactly where an input script's do, so `record` writes an input
// script that the headless player replays into the same run.
#pragma once

#include "app/PlaySession.h"

#include <cstdint>
#include <functional>
#include <string>

namespace app {

struct WindowOptions {
    int width = 1280; // pixels
    int height = 720;
    bool fullscreen = false;
    std::string record; // empty: nothing recorded
    // Frames of PlayOptions::step, paced to real time, in place of real-time deltas: what a script timed
    // in frames (the demo) and a recording that must replay headless need.
    bool fixedStep = false;
    // The game's sound on the default output device (unless PlayOptions::audioOut records it instead).
    bool sound = true;
    // Tests: a hidden window, frames as fast as the machine goes, and a call before each frame's events
    // are read (frame 0 is the first; the frames waited out while the window is away count too), to push
    // SDL events.
    bool visible = true;
    bool paced = true;
    std::function<void(std::uint64_t frame)> beforeFrame;
};

// Exit status: 0 after a run, 2 when the window, the OpenGL context or the renderer cannot be made (the
// message names what is missing; the data folder is untouched) or when the run cannot start.
int PlayInWindow(const PlayOptions& play, const WindowOptions& window);

} // namespace app
