// Mouse look in the office, with mouse motion only: it never stops at the window's edge, the pointer
// stays inside the window, and after a reload the same motions turn the view the same way wherever the
// pointer was left.
#include "GameRun.h"

#include "engine/input/Input.h"
#include "engine/platform/Application.h"

#include <cmath>

namespace e2e {
namespace {

constexpr float Width = 1280;
constexpr float Height = 720;

class MouseLook : public GameRun {
protected:
    void SetUp() override {
        world->GetSystem<engine::Input>().QueueScreenSize(static_cast<int>(Width), static_cast<int>(Height));
        Load("Office");
        Play(0.5);
    }
    // Degrees to the right of the scene's forward (+z), -180..180.
    float Yaw() {
        const engine::Vec3 f = Object("Player").GetTransform().Forward();
        return std::atan2(f.x, f.z) * 180 / 3.14159265f;
    }
    // `pixels` to the right, 100 a frame; the pointer must stay inside the window all along.
    void TurnRight(float pixels) {
        engine::Input& input = world->GetSystem<engine::Input>();
        for (float moved = 0; moved < pixels; moved += 100) {
            input.QueueMouseMove({100, 0});
            Play(Step);
            const engine::Vec2 pointer = input.GetMouse()->position;
            ASSERT_TRUE(pointer.x >= 0 && pointer.x <= Width && pointer.y >= 0 && pointer.y <= Height)
                << pointer.x << ", " << pointer.y;
        }
    }
    static float Turned(float from, float to) { return std::remainder(to - from, 360.0f); }
};

TEST_F(MouseLook, TheViewTurnsPastTheWindowsEdgeAndTheSameMotionsTurnItAlikeAfterAReload) {
    ASSERT_EQ(world->App().cursorLock, engine::CursorLockMode::Confined) << "the office holds the cursor";
    const float start = Yaw();
    // 0.15 degrees a pixel: 600 pixels are a quarter turn, 2400 a whole one, far past the window's width.
    TurnRight(600);
    const float quarter = Yaw();
    EXPECT_NEAR(Turned(start, quarter), 90, 0.5f);
    TurnRight(1800);
    EXPECT_NEAR(Turned(start, Yaw()), 0, 0.5f) << "a whole turn comes back where it began";
    EXPECT_EQ(world->GetSystem<engine::Input>().GetMouse()->position.x, Width) << "the pointer stopped";

    Load("Office");
    Play(0.5);
    EXPECT_NEAR(Turned(start, Yaw()), 0, 0.5f);
    TurnRight(600);
    EXPECT_NEAR(Turned(quarter, Yaw()), 0, 0.5f) << "the pointer left at the edge changes nothing";
}

} // namespace
} // namespace e2e
