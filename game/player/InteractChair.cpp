/*
 * Sitting saves the body's pose and switches interface objects, colliders and the movement lock;
 * getting up restores the pose and reverses those switches. The isSitting flag gates both calls,
 * so they can only alternate, starting with a sit. References are checked before any state
 * changes, so a refused call leaves everything as it was.
 */
#include "game/player/InteractChair.h"

#include "engine/core/Log.h"
#include "game/player/HorrorPlayerController.h"

#include <string>

namespace game {

void InteractChair::SitDown() {
    if (isSitting || !HasRequiredReferences("SitDown")) return;
    isSitting = true;
    LiveUi->SetActive(false);
    joystick->SetActive(false);
    // Saved before the teleport, or getting up would return the player to the seat.
    lastPosition = player->GetPosition();
    lastRotation = player->GetRotation();
    // Both colliders go off before the body moves to the seat, and GetUp turns them on only after
    // it has left.
    if (chairCollider) chairCollider->SetEnabled(false);
    if (Desk) Desk->SetEnabled(false);
    Teleport(sitPoint->GetPosition(), sitPoint->GetRotation());
    if (horrorController) horrorController->movementLocked = true;
    if (interactUI) interactUI->SetActive(false);
    if (getUpUI) getUpUI->SetActive(true);
    SitSound->Play();
}

void InteractChair::GetUp() {
    // Checked again because a reference may have gone since the sit; the player then stays seated
    // and the call can be repeated.
    if (!isSitting || !HasRequiredReferences("GetUp")) return;
    isSitting = false;
    LiveUi->SetActive(true);
    joystick->SetActive(true);
    Teleport(lastPosition, lastRotation);
    if (horrorController) horrorController->movementLocked = false;
    if (chairCollider) chairCollider->SetEnabled(true);
    if (Desk) Desk->SetEnabled(true);
    if (interactUI) interactUI->SetActive(true);
    if (getUpUI) getUpUI->SetActive(false);
    GetUpSound->Play();
}

bool InteractChair::HasRequiredReferences(const char* call) const {
    // Holds only what both calls use without a test of their own; the optional references are
    // tested where they are used.
    const std::pair<bool, const char*> required[] = {
        {static_cast<bool>(LiveUi), "LiveUi"},
        {static_cast<bool>(joystick), "joystick"},
        {static_cast<bool>(player), "player"},
        {static_cast<bool>(playerController), "playerController"},
        {static_cast<bool>(sitPoint), "sitPoint"},
        {static_cast<bool>(SitSound), "SitSound"},
        {static_cast<bool>(GetUpSound), "GetUpSound"},
    };
    bool complete = true;
    for (const auto& [present, field] : required) {
        // Goes on past the first gap, so one call reports all missing references.
        if (present) continue;
        engine::Log::Error("[InteractChair] " + GetGameObject().GetName() + ": " + call + " needs '" + field +
                           "', which is not set");
        complete = false;
    }
    return complete;
}

void InteractChair::Teleport(engine::Vec3 position, engine::Quat rotation) {
    // The mover is off while the body jumps, so the move is a teleport and not a sweep.
    playerController->SetEnabled(false);
    player->SetPosition(position);
    player->SetRotation(rotation);
    // Switched on regardless of its state before the teleport.
    playerController->SetEnabled(true);
}

// SitDown and GetUp are listed as operations so they can be called by name.
void InteractChair::Describe(engine::Fields<InteractChair>& f) {
    f.Field("joystick", &InteractChair::joystick)
        .Field("Desk", &InteractChair::Desk)
        .Field("LiveUi", &InteractChair::LiveUi)
        .Field("SitSound", &InteractChair::SitSound)
        .Field("GetUpSound", &InteractChair::GetUpSound)
        .Field("player", &InteractChair::player)
        .Field("playerController", &InteractChair::playerController)
        .Field("horrorController", &InteractChair::horrorController)
        .Field("sitPoint", &InteractChair::sitPoint)
        .Field("chairCollider", &InteractChair::chairCollider)
        .Field("interactUI", &InteractChair::interactUI)
        .Field("getUpUI", &InteractChair::getUpUI)
        .Operation("SitDown", &InteractChair::SitDown)
        .Operation("GetUp", &InteractChair::GetUp);
}

const bool registered = engine::RegisterComponent<InteractChair>("InteractChair");

} // namespace game
