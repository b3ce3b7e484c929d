// Events of which one may be drawn each in-game minute inside a time window of the night clock.
#pragma once

#include "game/clocks/WorldEvent.h"

#include <string>
#include <vector>

namespace game {

struct RandomEventGroup {
    std::string groupName = "Random Group";
    // Time window: start included, end excluded
    int windowStartHour = 1;
    int windowStartMinute = 0;
    bool windowStartIsAM = true;
    int windowEndHour = 3;
    int windowEndMinute = 0;
    bool windowEndIsAM = true;
    // Chance
    float chancePerMinute = 0.25f; // 0..1
    bool fireOnce = true;
    // Possible events
    std::vector<WorldEvent> possibleEvents;

    // State, never saved: the group is spent.
    bool triggered = false;

    static void Describe(engine::Fields<RandomEventGroup>& f) {
        f.Field("groupName", &RandomEventGroup::groupName)
            .Field("windowStartHour", &RandomEventGroup::windowStartHour)
            .Field("windowStartMinute", &RandomEventGroup::windowStartMinute)
            .Field("windowStartIsAM", &RandomEventGroup::windowStartIsAM)
            .Field("windowEndHour", &RandomEventGroup::windowEndHour)
            .Field("windowEndMinute", &RandomEventGroup::windowEndMinute)
            .Field("windowEndIsAM", &RandomEventGroup::windowEndIsAM)
            .Field("chancePerMinute", &RandomEventGroup::chancePerMinute)
            .Field("fireOnce", &RandomEventGroup::fireOnce)
            .Field("possibleEvents", &RandomEventGroup::possibleEvents);
    }
};

} // namespace game
