// A play run, headless or in a window: the game from a scene, frame after frame from a frame host,
// printing each log line with its game time, a line at each in-game hour and at each night's end, and a
// summary at the end: the scene, the frames and the time they took, the state of the game, and the
// files in the data folder.
#pragma once

#include "app/FrameHost.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct PlayOptions {
    std::string scene;                 // empty: the project's start scene
    double seconds = 30;               // unscaled seconds of play, more than 0 and at most MaxSeconds
    double step = 1.0 / 60;            // s per frame
    std::string dataFolder;            // empty: the per-user data folder
    std::string inputScript;           // empty: no input
    std::optional<std::uint32_t> seed; // fixes engine::Random for the run; none: the generator's default
    std::string audioOut;              // empty: no sound; else the session's mix is written here (WAV)

    // One year of game time: far past any night, and small enough that every frame step still adds to
    // the elapsed time in double precision, so that the run ends.
    static constexpr double MaxSeconds = 365.0 * 24 * 60 * 60;
};

// The process exit status: 0 after a run, 2 when it cannot start (unknown scene, unreadable file), 1 when
// the sound could not be written.
// Without a host, frames of `options.step` are played as fast as the machine goes (FixedStepLoop).
int Play(const PlayOptions& options, FrameHost* host = nullptr);

} // namespace app
