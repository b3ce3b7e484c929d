/*
 * Update turns the horizontal distance covered in a frame into a smoothed speed; while the body is
 * grounded and fast enough, a timer counts up to the step interval and then plays a random clip.
 * One ratio, smoothed speed to walking speed, sets both interval and volume. Speed comes from
 * positions, not from input, so pushing against a wall makes no steps.
 */
#include "game/player/FootstepPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/player/HorrorPlayerController.h"

namespace game {

namespace math = engine::math;
using engine::Vec3;

float FootstepPlayer::WalkSpeedOf(HorrorPlayerController& controller, const engine::TypeInfo& type) {
    const float* walkSpeed = engine::FindField<float>(controller, type, "walkSpeed");
    return walkSpeed ? *walkSpeed : FallbackWalkSpeed;
}

float FootstepPlayer::SpeedRatio(float speed, float walkSpeed) {
    // Written as a negation so that NaN ends here too, along with zero and negative values.
    if (!(walkSpeed > 0)) return 1; // any speed is at or above a reference of nothing
    return math::Clamp01(speed / walkSpeed);
}

float FootstepPlayer::StepInterval(float ratio) const {
    // Linear between the two ends: with the defaults, a ratio of 0.5 gives 0.425 s.
    return baseStepInterval + (minStepInterval - baseStepInterval) * ratio;
}

float FootstepPlayer::StepVolume(float ratio) const {
    return minVolume + (maxVolume - minVolume) * ratio;
}

void FootstepPlayer::Start() {
    _player = GetComponent<HorrorPlayerController>();
    _cc = GetComponent<engine::CharacterController>();
    // Without this, the first update would take the distance from the origin for movement.
    _prevPosition = GetTransform().GetPosition();
    _stepTimer = baseStepInterval;
    if (!audioSource) {
        engine::AudioSource& added = GetGameObject().AddComponent<engine::AudioSource>();
        added.spatialBlend = 0;
        added.playOnAwake = false;
        audioSource = &added;
    }
    if (footstepClips.empty()) engine::Log::Error("[Footstep] No clips assigned!");
}

void FootstepPlayer::Update() {
    const float dt = Time().deltaTime;
    const Vec3 position = GetTransform().GetPosition();
    // A frame of no time (a pause) measures nothing: the speed and its smoothing hold.
    if (dt > 0) {
        const float speed =
            glm::length(engine::Vec2{position.x - _prevPosition.x, position.z - _prevPosition.z}) / dt;
        // Closes a share of the gap that grows with frame time: at 0.02 s the share is 0.2, so a
        // jump from 0 to 3.5 m/s first gives 0.7. The clamp keeps frames longer than 0.1 s from
        // overshooting.
        _smoothedSpeed += (speed - _smoothedSpeed) * math::Clamp01(10 * dt);
    }
    _prevPosition = position;

    if (!IsGrounded(position) || _smoothedSpeed < minSpeed) {
        // Half an interval is credited in advance, so the first step comes soon after moving or
        // landing: at full ratio with the defaults, the timer goes from 0.25 to 0.35 s.
        _stepTimer = baseStepInterval * 0.5f;
        return;
    }
    const float walkSpeed = _player ? WalkSpeedOf(*_player, _player->GetType()) : FallbackWalkSpeed;
    const float ratio = SpeedRatio(_smoothedSpeed, walkSpeed);
    _stepTimer += dt;
    if (_stepTimer >= StepInterval(ratio)) {
        _stepTimer = 0;
        PlayStep(ratio);
    }
}

bool FootstepPlayer::IsGrounded(Vec3 position) const {
    if (_cc && _cc->isGrounded) return true;
    // The cast reaches slightly below the object's position: with a radius of 0.5, the sphere's
    // lowest point travels from 0.1 above it to 0.1 below.
    const float r = _cc ? _cc->radius : 0.5f;
    // Starts inside our own capsule, which the cast therefore never reports.
    return GetWorld()
        .GetSystem<engine::Physics>()
        .SphereCast(position + Vec3{0, r + 0.05f, 0}, 0.9f * r, {0, -1, 0}, 0.2f)
        .has_value();
}

void FootstepPlayer::PlayStep(float ratio) {
    if (footstepClips.empty() || !audioSource) return;
    const auto& clip = footstepClips[engine::Random::Range(0, static_cast<int>(footstepClips.size()))];
    if (clip) audioSource->PlayOneShot(clip, StepVolume(ratio));
}

void FootstepPlayer::Describe(engine::Fields<FootstepPlayer>& f) {
    f.Requires<HorrorPlayerController>()
        .Field("audioSource", &FootstepPlayer::audioSource)
        .Field("footstepClips", &FootstepPlayer::footstepClips)
        .Field("baseStepInterval", &FootstepPlayer::baseStepInterval)
        .Field("minStepInterval", &FootstepPlayer::minStepInterval)
        .Field("minVolume", &FootstepPlayer::minVolume)
        .Field("maxVolume", &FootstepPlayer::maxVolume)
        .Field("minSpeed", &FootstepPlayer::minSpeed);
}

const bool registered = engine::RegisterComponent<FootstepPlayer>("FootstepPlayer");

} // namespace game
