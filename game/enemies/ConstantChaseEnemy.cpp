/*
 * Chases the player with two independent timers in Update: one re-aims the agent at a fixed rate,
 * the other rebuilds the path after a spell of near standstill. Both stand still while the player
 * or the agent is missing.
 */
#include "game/enemies/ConstantChaseEnemy.h"

namespace game {

void ConstantChaseEnemy::Start() {
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void ConstantChaseEnemy::Update() {
    if (!player || !agent) return;
    const float dt = Time().deltaTime;
    repathTimer += dt;
    if (repathTimer >= repathRate) {
        agent->SetDestination(player->GetPosition());
        // With 0.04 s frames and a rate of 0.1 s, the re-aim comes on the third frame, at 0.12 s,
        // and counting restarts from 0.
        repathTimer = 0; // the excess is dropped
    }
    if (engine::math::Magnitude(agent->velocity) < StuckSpeed) {
        stuckTimer += dt;
        if (stuckTimer < stuckCheckTime) return;
        // Discarding the old path first makes the agent plan afresh instead of keeping a route it
        // is stuck on.
        agent->ResetPath();
        agent->SetDestination(player->GetPosition());
        stuckTimer = 0;
    } else {
        stuckTimer = 0;
    }
}

void ConstantChaseEnemy::Describe(engine::Fields<ConstantChaseEnemy>& f) {
    f.Field("player", &ConstantChaseEnemy::player)
        .Field("agent", &ConstantChaseEnemy::agent)
        .Field("repathRate", &ConstantChaseEnemy::repathRate)
        .Field("stuckCheckTime", &ConstantChaseEnemy::stuckCheckTime);
}

namespace {
const bool registered = engine::RegisterComponent<ConstantChaseEnemy>("ConstantChaseEnemy");
}

} // namespace game
