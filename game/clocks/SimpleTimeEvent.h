// A time event of the older night clock: objects switched on and off once its time is reached.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace game {

struct SimpleTimeEvent {
    int hour = 0;
    int minute = 0;
    bool isAM = false; // a new event reads 0:00 PM, which counts as noon
    std::vector<engine::Ref<engine::GameObject>> turnOn;
    std::vector<engine::Ref<engine::GameObject>> turnOff;

    // State, never saved: the event has fired in this scene.
    bool triggered = false;

    static void Describe(engine::Fields<SimpleTimeEvent>& f) {
        f.Field("hour", &SimpleTimeEvent::hour)
            .Field("minute", &SimpleTimeEvent::minute)
            .Field("isAM", &SimpleTimeEvent::isAM)
            .Field("turnOn", &SimpleTimeEvent::turnOn)
            .Field("turnOff", &SimpleTimeEvent::turnOff);
    }
};

} // namespace game
