// The office desk chair: seats the player on its sit point with movement locked (looking stays free)
// and stands the player back up where they stood.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace game {

class HorrorPlayerController;

class InteractChair final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> joystick; // hidden while seated
    engine::Ref<engine::Collider> Desk;       // optional; off while seated
    engine::Ref<engine::GameObject> LiveUi;   // the in-play interface; hidden while seated
    engine::Ref<engine::AudioSource> SitSound;
    engine::Ref<engine::AudioSource> GetUpSound;
    // Player
    engine::Ref<engine::Transform> player;                     // the body that is teleported
    engine::Ref<engine::CharacterController> playerController; // off around each teleport
    engine::Ref<HorrorPlayerController> horrorController;      // optional; gets the movement lock
    // Chair
    engine::Ref<engine::Transform> sitPoint;     // the seated body's world pose
    engine::Ref<engine::Collider> chairCollider; // optional; off while seated
    // UI
    engine::Ref<engine::GameObject> interactUI; // optional; shown while standing
    engine::Ref<engine::GameObject> getUpUI;    // optional; shown while seated

    void SitDown();
    void GetUp();
    bool IsSitting() const { return isSitting; }

    static void Describe(engine::Fields<InteractChair>& f);

private:
    // One error line naming each required reference that is missing; the call then does nothing, so a
    // half-done sit never leaves a pose to teleport back to.
    bool HasRequiredReferences(const char* call) const;
    void Teleport(engine::Vec3 position, engine::Quat rotation);

    bool isSitting = false;
    engine::Vec3 lastPosition{0, 0, 0};
    engine::Quat lastRotation{1, 0, 0, 0};
};

} // namespace game
