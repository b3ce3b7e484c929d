// Walks a character at random around a fixed origin: a walkable point nearby at a random speed, a
// random pause on arrival, then the next point. It never reacts to the player.
#pragma once

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class NPCWander final : public engine::Behaviour {
public:
    static constexpr float RetryDelay = 0.5f; // s after a pick that found no walkable point

    engine::Vec3 GetOrigin() const { return originPosition; }
    bool IsWaiting() const { return waiting; }

    static void Describe(engine::Fields<NPCWander>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void PickNewDestination();

    // ══════ Wander Settings ══════ (designer settings)
    float wanderRadius = 15;   // m, reach around the origin and radius of the walkable-point search
    float minWaitTime = 1;     // s
    float maxWaitTime = 4;     // s
    float minWalkSpeed = 1.2f; // m/s
    float maxWalkSpeed = 2.5f; // m/s
    // ══════ Origin ══════
    bool useSpawnAsOrigin = true;
    engine::Ref<engine::Transform> customOrigin; // the origin when useSpawnAsOrigin is off
    // State
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vec3 originPosition{0, 0, 0}; // fixed once before the first frame
    float waitTimer = 0;                  // s left in the pause
    bool waiting = false;
};

} // namespace game
