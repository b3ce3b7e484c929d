// A navigation-mesh enemy that chases the player without pause, re-aiming a few times a second and
// rebuilding its path when it has been stuck for a moment.
#pragma once

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class ConstantChaseEnemy final : public engine::Behaviour {
public:
    static constexpr float StuckSpeed = 0.1f; // m/s; slower than this counts as stuck

    // Target
    engine::Ref<engine::Transform> player;
    // Movement
    engine::Ref<engine::NavMeshAgent> agent; // its own agent when empty
    // Settings
    float repathRate = 0.1f;     // s between re-aims
    float stuckCheckTime = 1.5f; // s nearly motionless before the path is rebuilt

    static void Describe(engine::Fields<ConstantChaseEnemy>& f);

protected:
    void Start() override;
    void Update() override;

private:
    float repathTimer = 0; // s since the last re-aim
    float stuckTimer = 0;  // s of near standstill
};

} // namespace game
