// A walk-in trigger that takes the player to the story scene.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class LoadLivingRoom final : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace game
