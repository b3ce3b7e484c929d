// What a run of the game tells as it goes and at its end, in the game's own terms: a line when a night
// clock is first seen and at each new in-game hour (the clock, power and temperature), one when a night
// ends and the next begins, the deaths counted from the death components' lines, and the state of the
// game for the run's summary. A death's rewind to the start of the hour, and the reload after it, tell
// nothing new.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/clocks/GrellTimer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class RunReport {
public:
    // After each frame: the lines that the frame brought, without their time.
    std::vector<std::string> Observe(engine::World& world);

    // Every log line of the run goes through here; the death lines are counted.
    void OnLogLine(std::string_view text);
    int Deaths() const { return deaths; }

    // The state of the game now: the night and its clock, power, temperature, money, alive or dead.
    std::string State() const;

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
    const void* clock = nullptr;   // the clock last read: a new one (a reload) starts at its next frame
    engine::Ref<GrellTimer> older; // found once per scene; the night clock has an Instance
    std::string searchedScene;
    bool searched = false;
    int deaths = 0;
};

} // namespace game
