// Footstep sounds for the player: the faster the body moves against its walking speed, the shorter the
// gap between steps and the louder each one.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"

#include <vector>

namespace game {

class HorrorPlayerController;

class FootstepPlayer final : public engine::Behaviour {
public:
    static constexpr float FallbackWalkSpeed = 3.5f; // m/s, when the controller has no "walkSpeed"

    // Audio
    engine::Ref<engine::AudioSource> audioSource; // one is added at start when missing
    std::vector<engine::Ref<engine::AudioClip>> footstepClips;
    // Timing
    float baseStepInterval = 0.5f; // s, seconds between steps at normal walk speed (at speed 0)
    float minStepInterval = 0.35f; // s, fastest possible step rate (at or above the walk speed)
    // Volume
    float minVolume = 0.4f; // 0..1, at speed 0
    float maxVolume = 1;    // 0..1, at or above the walk speed
    // Threshold
    float minSpeed = 0.5f; // m/s of smoothed speed below which no steps play

    // Rules
    // The controller's private walking speed read by its field name, or the fallback when `type` has
    // no such float field.
    static float WalkSpeedOf(HorrorPlayerController& controller, const engine::TypeInfo& type);
    // Speed against the walking speed, 0..1.
    static float SpeedRatio(float speed, float walkSpeed);
    float StepInterval(float ratio) const;
    float StepVolume(float ratio) const;

    // State that tests read
    float StepTimer() const { return _stepTimer; }
    float SmoothedSpeed() const { return _smoothedSpeed; }

    static void Describe(engine::Fields<FootstepPlayer>& f);

protected:
    void Start() override;
    void Update() override;

private:
    bool IsGrounded(engine::Vec3 position) const;
    void PlayStep(float ratio);

    engine::Ref<HorrorPlayerController> _player;
    engine::Ref<engine::CharacterController> _cc;
    float _stepTimer = 0.5f;
    engine::Vec3 _prevPosition{0, 0, 0};
    float _smoothedSpeed = 0;
};

} // namespace game
