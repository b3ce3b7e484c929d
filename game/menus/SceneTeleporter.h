// A walk-in trigger that loads another scene and puts the player on its spawn point there.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <string>

namespace game {

class SceneTeleporter final : public engine::Behaviour {
public:
    // Scene Settings
    std::string sceneToLoad;
    // Spawn Settings
    std::string playerTag = "Player";
    std::string spawnTag = "LocationOffice";

    static void Describe(engine::Fields<SceneTeleporter>& f);

protected:
    // Every contact starts its own runner and load.
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
