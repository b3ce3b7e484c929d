// One night of the night clock: its start and end, their texts and events, and its scheduled and
// random events.
#pragma once

#include "game/clocks/RandomEventGroup.h"
#include "game/clocks/WorldEvent.h"

#include <string>
#include <vector>

namespace game {

struct DayCycle {
    std::string dayName = "Night 1";
    // Day start
    int dayStartHour = 12;
    int dayStartMinute = 0;
    bool dayStartIsAM = true;
    std::string dayStartText;
    std::vector<WorldEvent> dayStartEvents;
    // Day end
    int dayEndHour = 11;
    int dayEndMinute = 59;
    bool dayEndIsAM = false;
    std::string dayEndText;
    std::vector<WorldEvent> dayEndEvents;
    // Scheduled events
    std::vector<WorldEvent> scheduledEvents;
    // Random event groups
    std::vector<RandomEventGroup> randomEventGroups;
    // Reload the scene when this night begins. Entities spawn fresh from their scene positions.
    bool reloadSceneOnStart = false;

    // State, never saved: what has been handled in this scene.
    bool dayStartTriggered = false;
    bool dayEndTriggered = false;

    static void Describe(engine::Fields<DayCycle>& f) {
        f.Field("dayName", &DayCycle::dayName)
            .Field("dayStartHour", &DayCycle::dayStartHour)
            .Field("dayStartMinute", &DayCycle::dayStartMinute)
            .Field("dayStartIsAM", &DayCycle::dayStartIsAM)
            .Field("dayStartText", &DayCycle::dayStartText)
            .Field("dayStartEvents", &DayCycle::dayStartEvents)
            .Field("dayEndHour", &DayCycle::dayEndHour)
            .Field("dayEndMinute", &DayCycle::dayEndMinute)
            .Field("dayEndIsAM", &DayCycle::dayEndIsAM)
            .Field("dayEndText", &DayCycle::dayEndText)
            .Field("dayEndEvents", &DayCycle::dayEndEvents)
            .Field("scheduledEvents", &DayCycle::scheduledEvents)
            .Field("randomEventGroups", &DayCycle::randomEventGroups)
            .Field("reloadSceneOnStart", &DayCycle::reloadSceneOnStart);
    }
};

} // namespace game
