// The jumpscare death: on the player's touch (or a call of Kill()) it rewinds the night clock to the start
// of the hour, takes the player's collider, control, animation and HUD away, silences every other sound,
// holds the main camera on the enemy with a shake while the body turns to face it and a red effect fades,
// then cuts to black and reloads the scene.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include <string>

namespace game {

class DefKill final : public engine::Behaviour {
public:
    enum class KillMode {
        Trigger = 0, // a trigger contact with the player starts the death
        Direct = 1,  // a collision with the player starts it
    };

    engine::Ref<engine::Animator> PlayerAnimator; // switched off at death
    // ══ KILL MODE ══
    KillMode killMode = KillMode::Trigger;
    // ══ REFERENCES ══
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Transform> enemyTransform; // the real enemy, so the camera frames the monster
    engine::Ref<engine::AudioSource> deathSound;
    engine::Ref<engine::Animator> deathPanel;           // "IdlePanel" at start, "DeathEffects" at death
    engine::Ref<engine::GameObject> blackScreenOverlay; // on an interface layer that stays active
    // ══ SHADER SETTINGS ══
    engine::Ref<engine::Material> jumpscareMaterial;
    std::string shaderIntensityName = "_Intensity"; // 0 off, 1 full
    float shaderFadeDuration = 1.5f;                // s, the fade before the cut to black
    // ══ CINEMATIC DEATH SETTINGS ══
    engine::Ref<engine::GameObject> gameplayHUD;
    engine::Ref<engine::Behaviour> playerControlScript;
    engine::Ref<engine::Camera> mainCamera; // the scene's main camera when left empty
    float shakeIntensity = 0.8f;            // m, radius of the random camera offset
    float cameraForwardOffset = 2;          // m in front of the enemy
    float cameraUpOffset = 1.5f;            // m above the enemy, for the camera and its aim
    // ══ DEATH SETTINGS ══
    float deathDelay = 5; // s, length of the shot

    static constexpr float BlackScreenTime = 3; // s between the cut to black and the reload

    // Runs the death once; later calls only switch the player's animator off again.
    void Kill();
    bool HasDied() const { return hasDied; }

    static void Describe(engine::Fields<DefKill>& f);

protected:
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void ResetShaderIntensity();
    void SetShaderIntensity(float value);
    void RewindClock();
    void StopOtherSounds();
    engine::Routine DeathSequence();
    engine::Routine JumpscareRumble();
    // The cut to black and the reload, on an object of its own: they come even when this component's
    // object is switched off or destroyed during the shot.
    static engine::Routine BlackAndReload(engine::World& world, float shotLength,
                                          engine::Ref<engine::GameObject> overlay);

    engine::Ref<engine::Collider> playerCollider;
    bool hasDied = false;
};

} // namespace game
