// An enemy that lies dormant at a spawn point and attacks at fixed intervals: it shows a warning, plays an
// attack sound and a monitor ping, and chases the player; a door panel met by its short ray, its reach
// test or a contact sends it back to a random spawn point with a thud, and so does being stuck.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"

#include <string>
#include <vector>

namespace game {

class AmbushEnemy final : public engine::Behaviour {
public:
    // References
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::NavMeshAgent> agent; // assigned by the scene data, never looked up
    // Spawn Points
    std::vector<engine::Ref<engine::Transform>> spawnPoints = std::vector<engine::Ref<engine::Transform>>(3);
    // UI + Audio
    engine::Ref<engine::GameObject> warningText; // shown while an attack runs
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioClip> attackSound; // once at the start of each attack
    engine::Ref<engine::AudioSource> Thud;      // at each door hit
    engine::Ref<engine::AudioSource> MoniterPing;
    // Settings
    float attackInterval = 30;      // s, from the start of one attack to the next
    float stuckResetTime = 5;       // s below CrawlSpeed during an attack before a reset
    float doorCheckDistance = 1.5f; // m, length of the door ray
    float overlapRadius = 1.2f;     // m, radius of the door reach test

    static constexpr float CrawlSpeed = 0.1f; // m/s

    bool IsAttacking() const { return isActive; }
    float TimeToNextAttack() const { return timer; }

    static void Describe(engine::Fields<AmbushEnemy>& f);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void StartAttack();
    void ResetEnemy();
    void TriggerDoorHit(const std::string& method);
    bool IsDoor(const engine::GameObject& object) const { return object.GetLayer() == doorLayer; }
    bool IsOwnCollider(const engine::Collider& collider) const;
    void CheckStuck();
    void CheckDoorRay();
    void CheckDoorReach();
    // One warning per kind of missing scene data, not one per frame.
    bool HasAgent();
    void WarnEmptySlot();

    float timer = 0;
    bool isActive = false;
    float stuckTimer = 0;
    int doorLayer = 0;
    bool warnedNoAgent = false;
    bool warnedEmptySlot = false;
    std::vector<engine::Collider*> overlaps; // kept between frames: the door check reuses it
    std::vector<engine::RaycastHit> rayHits; // kept between frames: the door ray reuses it
};

} // namespace game
