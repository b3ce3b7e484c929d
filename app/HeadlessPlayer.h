// The headless player: runs the game from a scene at a fixed frame step, as fast as the machine goes,
// printing each log line with its game time, a line at each in-game hour and at each night's end, and a
// summary at the end: the scene, the night and its clock, power, temperature, money, whether the player
// died, and the files in the data folder.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/clocks/GrellTimer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class InputScript;
}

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

// Tells the night as it is played, so that the output alone shows a night played and survived: a line
// when a night clock is first seen and at each new in-game hour, with the clock, power and temperature,
// and one when a night ends and the next begins. A death's rewind to the start of the hour, and the
// reload after it, tell nothing new.
class NightTeller {
public:
    // After each frame: the lines that the frame brought, without their time.
    std::vector<std::string> Observe(engine::World& world);

private:
    struct Reading {
        int night = -1; // -1 for the older clock, which keeps no nights
        int nights = 0; // how many the night clock has
        int hour = 0;
        int minute = 0;
        bool am = true;
    };
    std::optional<Reading> Read(engine::World& world);

    std::optional<Reading> last;
    const void* clock = nullptr;         // the clock last read: a new one (a reload) starts at its next frame
    engine::Ref<game::GrellTimer> older; // found once per scene; the night clock has an Instance
    std::string searchedScene;
    bool searched = false;
};

// Drives the frames of a run in place of the fixed-step loop (the window player does).
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // One frame: feed the devices (the run's script first), then step the world. False ends the run
    // before the frame.
    virtual bool Frame(engine::World& world, engine::InputScript& script) = 0;
};

// The process exit status: 0 after a run, 2 when it cannot start (unknown scene, unreadable file), 1 when
// the sound could not be written.
// Without a host, frames of `options.step` are played as fast as the machine goes.
int Play(const PlayOptions& options, FrameHost* host = nullptr);

} // namespace app
