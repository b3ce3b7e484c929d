// Rides on a look-frozen enemy: a lit flash on it enrages it into a fast chase that ignores being looked
// at, and a long enough stare from close by sends it to a random reset point.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/DontLookEnemy.h"

#include <vector>

namespace game {

class FlashAggroEnemy final : public engine::Behaviour {
public:
    // References
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> playerCamera; // flash and stare ray origin; the main camera when empty
    // Flash Detection
    float flashRange = 10; // m, length of the flash ray
    // Aggro
    float aggroDuration = 4; // s after the last hit frame
    float aggroSpeedMultiplier = 2;
    // Stare Reset
    float stareDistance = 8;        // m, farthest stare, and the stare ray's length
    float stareTimeRequired = 1.5f; // s
    // Teleport
    std::vector<engine::Ref<engine::Transform>> resetPoints;
    // Audio
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> aggroSound;
    engine::Ref<engine::AudioClip> resetSound;
    engine::Ref<engine::AudioClip> stareLoopSound;

    bool IsAggro() const { return aggroTimer > 0; }
    float StareTime() const { return stareTimer; }

    static void Describe(engine::Fields<FlashAggroEnemy>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void CheckFlash();
    void HandleStareReset();
    void HandleAggro();
    void ReturnToNormal();
    void TriggerAggro();
    void StartStareSound();
    void StopStareSound();
    void ResetEnemy();
    // Whether the camera's forward ray, `length` long on the default layers, meets this object first.
    bool CameraRayHitsMe(float length) const;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<DontLookEnemy> baseAI; // may be missing
    float aggroTimer = 0;              // s of aggro left
    float stareTimer = 0;              // s of unbroken stare
    float originalSpeed = 0;           // m/s
    bool isStaring = false;
};

} // namespace game
