// A navigation-mesh enemy that walks at the player only while the player's camera is not looking its
// way, with a looping movement sound that grows louder near the player and drifts in pitch.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"

namespace game {

class DontLookEnemy final : public engine::Behaviour {
public:
    // References
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Camera> playerCamera;
    // Vision Settings
    float viewAngleThreshold = 0.6f; // 0..1, dot-product bound of the view cone (about 53 degrees)
    // Audio Settings
    float movementThreshold = 0.1f; // m/s, agent speed above which the movement sound plays
    float maxVolume = 1;            // at the player
    float minVolume = 0.2f;         // at maxDistance and beyond
    float maxDistance = 20;         // m
    // Pitch Variation
    float minPitch = 0.9f;
    float maxPitch = 1.1f;
    float pitchChangeSpeed = 1; // per second

    // Rules
    // Whether a point at `offset` from the eye lies strictly inside the cone around `forward`.
    static bool IsInViewCone(engine::Vec3 offset, engine::Vec3 forward, float threshold);
    // The movement sound's volume at `distance` from the player.
    static float VolumeAt(float distance, float maxDistance, float minVolume, float maxVolume);

    static void Describe(engine::Fields<DontLookEnemy>& f);

protected:
    void Start() override;
    void Update() override;

private:
    bool IsPlayerLookingAtMe() const;
    void HandleMovementAudio();

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AudioSource> audioSource;
    float targetPitch = 0;
};

} // namespace game
