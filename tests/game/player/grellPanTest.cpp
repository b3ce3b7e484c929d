/*
 * Pans a view left and right and compares two yaws: the target, which moves at a fixed speed
 * between -60 and 60, and the current one, which trails it smoothly. A view needs one Step after
 * it is created before its yaws are read, because the start yaw is taken over then.
 */
#include "game/player/grellPan.h"

#include "AidsFixture.h"

using game::grellPan;
using player_test::AidsWorld;

namespace {

namespace math = engine::math;

class grellPanTest : public AidsWorld {
protected:
    grellPan& View(float yaw, float pitch = 0) {
        engine::GameObject& object = world.CreateObject("View");
        object.GetTransform().SetLocalRotation(math::Euler(pitch, yaw, 0));
        return object.AddComponent<grellPan>();
    }
    static float ShownYaw(const grellPan& view) {
        // Brings the angle to the signed form that CurrentYaw uses, so 300 compares as -60.
        return grellPan::SignedYaw(math::EulerAngles(view.GetTransform().GetLocalRotation()).y);
    }
};

TEST_F(grellPanTest, StartsFromTheObjectsOwnYawBroughtIntoPlusMinus180) {
    struct Case {
        float yaw;
        float start;
    };
    for (const Case c : {Case{0, 0}, Case{30, 30}, Case{300, -60}, Case{330, -30}}) {
        grellPan& view = View(c.yaw);
        Step();
        EXPECT_NEAR(view.CurrentYaw(), c.start, 1e-3f) << c.yaw;
        world.Destroy(view.GetGameObject());
    }
}

TEST_F(grellPanTest, AHeldPanMovesTheTargetAtItsSpeedAndTheViewFollowsSmoothly) {
    grellPan& view = View(0, 10);
    Step();
    view.StartPanRight();
    Step();
    EXPECT_FLOAT_EQ(view.TargetYaw(), 80 * Frame);
    // The target moves 80 / 64 = 1.25 degrees in the first frame. The view covers 8 / 64 of that
    // gap, 0.15625 degrees.
    EXPECT_FLOAT_EQ(view.CurrentYaw(), 80 * Frame * 8 * Frame);
    Step(31);
    // 32 frames are half a second, so 80 degrees per second gives 40.
    EXPECT_NEAR(view.TargetYaw(), 40, 1e-3f);
    EXPECT_LT(view.CurrentYaw(), view.TargetYaw());
    Step(64);
    EXPECT_FLOAT_EQ(view.TargetYaw(), 60) << "stops at the right limit";
    view.StopPanRight();
    Step(128);
    EXPECT_NEAR(view.CurrentYaw(), 60, 0.01f);
    EXPECT_NEAR(ShownYaw(view), view.CurrentYaw(), 1e-3f);
    EXPECT_NEAR(math::EulerAngles(view.GetTransform().GetLocalRotation()).x, 10, 1e-3f) << "pitch kept";

    view.StartPanLeft();
    view.StartPanRight();
    Step(10);
    EXPECT_FLOAT_EQ(view.TargetYaw(), 60) << "both held cancel out";
    view.StopPanRight();
    // Only the left pan is still held. The 120 degrees from 60 to -60 take 1.5 s of these 4 s.
    Step(256);
    EXPECT_FLOAT_EQ(view.TargetYaw(), -60);
}

TEST_F(grellPanTest, AStartOutsideTheLimitsIsClampedThenFollowedSmoothly) {
    grellPan& view = View(90);
    Step();
    EXPECT_FLOAT_EQ(view.TargetYaw(), 60);
    // Only the target is clamped at once. The view starts from 90 and glides in, so it is still
    // beyond the limit after one frame.
    EXPECT_GT(view.CurrentYaw(), 60);
    Step(128);
    EXPECT_NEAR(view.CurrentYaw(), 60, 0.01f);
}

TEST_F(grellPanTest, NothingMovesWhileTimeIsStopped) {
    grellPan& view = View(0);
    Step();
    world.SetTimeScale(0);
    view.StartPanLeft();
    Step(30);
    EXPECT_FLOAT_EQ(view.TargetYaw(), 0);
    EXPECT_FLOAT_EQ(view.CurrentYaw(), 0);
}

} // namespace
