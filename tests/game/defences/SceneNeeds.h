// The office defences' and tools' components: what the scene data must give them.
#pragma once

#include "game/scenes/SceneNeeds.h"

namespace scenes {

inline const std::vector<SceneNeeds> DefencesSceneNeeds = {
    {"GunManager", {"JumpButton"}, {}},
    // A layout needs a battery and as many assigned points as it lays out.
    {"BatterySpawner", {"batteryPrefab", "spawnPoints"}, {}},
};

} // namespace scenes
