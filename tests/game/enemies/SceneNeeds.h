// The enemies' components: what the scene data must give them.
#pragma once

#include "game/scenes/SceneNeeds.h"

namespace scenes {

inline const std::vector<SceneNeeds> EnemiesSceneNeeds = {
    {"AmbushEnemy", {"agent", "player", "spawnPoints"}, {}},
    {"Cameraman", {"spawnPoints"}, {}},
    // Without its target or its agent the chaser stands still.
    {"ConstantChaseEnemy", {"player", "agent"}, {}},
};

} // namespace scenes
