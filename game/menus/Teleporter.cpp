/*
 * An entry by an object with the player tag moves it to the destination and starts a routine that
 * holds canTeleport false for cooldownTime. Entries during that span are ignored, not queued.
 */
#include "game/menus/Teleporter.h"

#include "engine/physics/CharacterController.h"
#include "game/shared/GameNames.h"

namespace game {

void Teleporter::OnTriggerEnter(engine::Collider& other) {
    if (!canTeleport || !other.GetGameObject().CompareTag(names::PlayerTag)) return;
    const engine::Vec3 target = destination->GetPosition();
    // A mover would otherwise hold on to where it was; the rotation stays as it is.
    if (auto* mover = other.GetComponent<engine::CharacterController>()) {
        mover->SetEnabled(false);
        other.GetTransform().SetPosition(target);
        mover->SetEnabled(true);
    } else {
        other.GetTransform().SetPosition(target);
        if (TelaportSound) TelaportSound->Play();
    }
    StartRoutine(TeleportCooldown());
}

engine::Routine Teleporter::TeleportCooldown() {
    canTeleport = false;
    // Nothing is checked again when the wait ends: a player still standing in the trigger has to
    // leave and enter it anew to be moved.
    co_await engine::Wait(cooldownTime);
    canTeleport = true;
}

void Teleporter::Describe(engine::Fields<Teleporter>& f) {
    f.Field("destination", &Teleporter::destination)
        .Field("cooldownTime", &Teleporter::cooldownTime)
        .Field("TelaportSound", &Teleporter::TelaportSound);
}

namespace {
const bool registered = engine::RegisterComponent<Teleporter>("Teleporter");
}

} // namespace game
