// A walk-in trigger that moves the player to a destination in the same scene, then rests a while.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class Teleporter final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> destination;     // required
    float cooldownTime = 5;                         // s, scaled
    engine::Ref<engine::AudioSource> TelaportSound; // after moving an object without a character mover

    bool CanTeleport() const { return canTeleport; }

    static void Describe(engine::Fields<Teleporter>& f);

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine TeleportCooldown();

    bool canTeleport = true;
};

} // namespace game
