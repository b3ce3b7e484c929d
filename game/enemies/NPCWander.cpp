/*
 * Alternates between walking and pausing, with the waiting flag telling Update which of the two is
 * running. PickNewDestination either sends the agent off or, when no walkable point turns up,
 * starts a short pause, so both outcomes lead back to another pick. Without an agent the component
 * does nothing after Start.
 */
#include "game/enemies/NPCWander.h"

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"

namespace game {

void NPCWander::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
}

void NPCWander::Start() {
    // Read once: a moving origin object is not followed.
    originPosition =
        useSpawnAsOrigin || !customOrigin ? GetTransform().GetPosition() : customOrigin->GetPosition();
    PickNewDestination();
}

void NPCWander::Update() {
    if (!agent) return;
    if (waiting) {
        waitTimer -= Time().deltaTime;
        if (waitTimer <= 0) {
            waiting = false;
            PickNewDestination();
        }
    } else if (!agent->pathPending && agent->remainingDistance <= agent->stoppingDistance) {
        // Reached only once the path is ready, because the remaining distance says nothing about
        // arrival while a path is still pending.
        waiting = true;
        waitTimer = engine::Random::Range(minWaitTime, maxWaitTime);
    }
}

void NPCWander::PickNewDestination() {
    if (!agent) return;
    // The candidate lies within wanderRadius of the origin, and the search may move it by as much
    // again: with 15 m, the destination can be up to 30 m away.
    const engine::Vec3 candidate = originPosition + engine::Random::InsideUnitSphere() * wanderRadius;
    engine::NavMeshHit hit;
    if (GetWorld().GetSystem<engine::NavMesh>().SamplePosition(candidate, hit, wanderRadius,
                                                               engine::NavMesh::AllAreas)) {
        agent->speed = engine::Random::Range(minWalkSpeed, maxWalkSpeed);
        agent->SetDestination(hit.position);
    } else {
        // A failed pick borrows the pause, so the next try comes after RetryDelay rather than on
        // the next frame.
        waiting = true;
        waitTimer = RetryDelay;
    }
}

void NPCWander::Describe(engine::Fields<NPCWander>& f) {
    f.Field("wanderRadius", &NPCWander::wanderRadius)
        .Field("minWaitTime", &NPCWander::minWaitTime)
        .Field("maxWaitTime", &NPCWander::maxWaitTime)
        .Field("minWalkSpeed", &NPCWander::minWalkSpeed)
        .Field("maxWalkSpeed", &NPCWander::maxWalkSpeed)
        .Field("useSpawnAsOrigin", &NPCWander::useSpawnAsOrigin)
        .Field("customOrigin", &NPCWander::customOrigin);
}

namespace {
const bool registered = engine::RegisterComponent<NPCWander>("NPCWander");
}

} // namespace game
