// The solid twin of Kill: the same death, fired when the player collides with this object's collider.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

class KillNonTrigger final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Player; // its collider is taken once before the first frame
    engine::Ref<engine::AudioSource> Deathsound;
    engine::Ref<engine::AudioSource> Ambience;
    engine::Ref<engine::AudioSource> ExtraSoundCue;
    engine::Ref<engine::Animator> DeathPanel_black; // "IdlePanel" at start, "DeathEffects" at death

    bool HasDied() const { return hasDied; }

    static void Describe(engine::Fields<KillNonTrigger>& f);

protected:
    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Ref<engine::Collider> playerCollider;
    bool hasDied = false;
};

} // namespace game
