// A navigation-mesh enemy that walks at the player and is beaten back by the camera flash: each counted
// hit darkens it and teleports it, enough hits hide it at a holding point for a while, and it returns at
// the teleport point farthest from the player with its collider off for a short grace period.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"

#include <optional>
#include <vector>

namespace game {

class FlashSensitiveEnemy final : public engine::Behaviour {
public:
    // ══ REFERENCES ══
    engine::Ref<engine::Transform> player;       // chase target; teleport distances are measured from it
    engine::Ref<engine::Transform> playerCamera; // flash ray origin and direction; the main camera when empty
    // ══ DETECTION ══
    float flashRange = 8;  // m, farthest camera distance at which a flash counts, and the ray's length
    int detectionMask = 0; // layers the flash ray hits: the enemy's own and every blocking layer
    // ══ MOVEMENT ══
    std::vector<engine::Ref<engine::Transform>> teleportPoints;
    float randomOffsetRadius = 6;                // m, spread of the aim point near the player after a warp
    engine::Ref<engine::Transform> holdingPoint; // off the map; where the enemy waits while disabled
    // ══ FLASH STUN ══
    int flashesToDisable = 3;
    float disableDuration = 5;          // s
    float flashCooldown = 2;            // s between counted hits
    float flashCounterResetTime = 8;    // s without a hit before the count returns to 0
    float minRespawnDistFromPlayer = 8; // m, wanted distance of the return point from the player
    float recoveryGracePeriod = 2;      // s after the return with the collider off
    // ══ LIGHTS ══
    std::vector<engine::Ref<engine::Light>> enemyLights; // off at every hit, on again at the return
    // ══ AUDIO ══
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> flashHitSound;
    engine::Ref<engine::AudioClip> flashWarningSound;
    engine::Ref<engine::AudioClip> flashDisableSound;
    engine::Ref<engine::AudioClip> flashRecoverSound;

    int FlashCount() const { return _flashCount; }
    bool IsDisabled() const { return _isDisabled; }

    // Rules
    struct ReturnChoice {
        int slot = -1;            // -1: no usable point
        float distance = 0;       // m from the player
        bool belowMinimum = true; // even the chosen point is nearer than the minimum
    };
    // The farthest usable point, the earliest slot winning ties. `distances` holds one entry per slot,
    // empty for a slot without a point.
    static ReturnChoice ChooseReturnPoint(const std::vector<std::optional<float>>& distances,
                                          float minDistance);

    static void Describe(engine::Fields<FlashSensitiveEnemy>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void CheckFlashHit();
    void OnFlashed();
    void Teleport();
    void SafeTeleport();
    void WarpTo(engine::Vec3 dest);
    void SetLights(bool on);
    void SetRenderers(bool on);
    void PlaySound(const engine::Ref<engine::AudioClip>& clip);
    engine::Routine DisableRoutine();

    engine::Ref<engine::NavMeshAgent> _agent;
    double _lastFlashTime = 0; // game time of the last counted hit (cool-down)
    int _flashCount = 0;
    double _lastFlashHitTime = 0; // game time of the last counted hit (decay)
    bool _isDisabled = false;
};

} // namespace game
