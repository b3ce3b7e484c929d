// The living room and the trial are closed rooms like the night scenes: whichever way the player walks
// and jumps, the body stays inside their walls (the ways out switched off, so the walk stays in the room).
#include "NightScene.h"

namespace e2e {
namespace {

class SideRooms : public NightScene {};

TEST_F(SideRooms, WalkingInAnyDirectionNeverLeavesTheLivingRoom) {
    Load("LivingRoom");
    Play(Step);
    WalkEveryWay({{-5, -0.5f, -8}, {5, 2.8f, 7}}, {"Front Door"}, 12);
}

TEST_F(SideRooms, WalkingInAnyDirectionNeverLeavesTheTrial) {
    Load("Trial");
    Play(Step);
    WalkEveryWay({{-13, -0.5f, -13}, {13, 3.5f, 13}}, {"Exit Wall", "Living Room Door", "Teleport Pad"}, 12);
}

} // namespace
} // namespace e2e
