// The work of a scene teleport, on an object of its own that survives the load: loads the scene, then
// puts the player on the new scene's spawn point and removes itself.
#pragma once

#include "engine/core/World.h"

#include <string>

namespace game {

class SceneTeleportRunner final : public engine::Behaviour {
public:
    void BeginTeleport(std::string sceneToLoad, std::string playerTag, std::string spawnTag);

private:
    engine::Routine LoadSceneAndTeleport(std::string sceneToLoad, std::string playerTag,
                                         std::string spawnTag);
    void MovePlayer(const std::string& playerTag, const std::string& spawnTag);
};

} // namespace game
