// Scene objects switched on or off by whether a night is unlocked.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace game {

struct NightGameObjectGroup {
    int nightIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> gameObjectsToEnable;  // on while unlocked
    std::vector<engine::Ref<engine::GameObject>> gameObjectsToDisable; // off while unlocked

    static void Describe(engine::Fields<NightGameObjectGroup>& f) {
        f.Field("nightIndex", &NightGameObjectGroup::nightIndex)
            .Field("gameObjectsToEnable", &NightGameObjectGroup::gameObjectsToEnable)
            .Field("gameObjectsToDisable", &NightGameObjectGroup::gameObjectsToDisable);
    }
};

} // namespace game
