// A plain death on a trigger volume: when the player enters it, the player's collider goes, the death
// panel plays, two scene sounds stop and the death sound plays; 8 seconds later the preference store is
// cleared and flushed and "Office" loads. Its twin KillNonTrigger fires on a collision instead.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

#include <string>

namespace game {

class Kill final : public engine::Behaviour {
public:
    // Carries the end of a death on an object of its own, so that the death still ends (with its scene
    // load) when the object of the component that started it is switched off or destroyed meanwhile;
    // otherwise the player would be left without a collider for good.
    class Ending;

    engine::Ref<engine::GameObject> Player; // its collider is taken once before the first frame
    engine::Ref<engine::AudioSource> Deathsound;
    engine::Ref<engine::AudioSource> Ambience;
    engine::Ref<engine::AudioSource> ExtraSoundCue;
    engine::Ref<engine::Animator> DeathPanel_black; // "IdlePanel" at start, "DeathEffects" at death

    static constexpr float WaitBeforeReset = 8; // s, scaled

    bool HasDied() const { return hasDied; }

    // The end of a plain death (either twin): the wait, the cleared and flushed store, the load of "Office".
    static engine::Routine WaitForAfewSeconds(engine::World& world);

    static void Describe(engine::Fields<Kill>& f);

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::Collider> playerCollider;
    bool hasDied = false;
};

class Kill::Ending final : public engine::Behaviour {
public:
    // Runs `routine` on a new root object named `name`; the object lives until the scene is replaced.
    static void Run(engine::World& world, const std::string& name, engine::Routine routine);
};

} // namespace game
