// The player test scene stepped in 0.02 s frames, one physics step each, with the player moved in and out
// of the slow zones by teleport.
#pragma once

#include "PlayerFixture.h"
#include "engine/core/Reflection.h"

namespace player_test {

class ZoneScene : public PlayerScene {
protected:
    static constexpr float Tick = 0.02f; // s, the fixed delta

    void SetUp() override { Open(); }

    float& WalkSpeed() const { return *engine::FindField<float>(Player(), Player().GetType(), "walkSpeed"); }
    void MoveTo(float x, float z) { Body().SetPosition({x, Body().GetPosition().y, z}); }
    void Ticks(int count = 1) { Step(count, Tick); }
};

} // namespace player_test
