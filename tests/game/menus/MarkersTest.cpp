/*
 * Checks three components that react each frame to where something is: a marker that sits on its
 * target and grows with distance from the camera, a board that turns along the line from the
 * camera, and a toggle that hides an object while its own object moves. Each test places the
 * objects, steps a frame and reads the transform or the active state. Division by zero distance,
 * zero range and zero frame time gets its own cases, since NaN in a transform would spread.
 */
#include "MenusFixture.h"

#include "engine/render/Camera.h"
#include "game/menus/BillboardUI.h"
#include "game/menus/MovementObjectToggle.h"
#include "game/menus/ObjectiveMarker.h"

#include <cmath>

namespace menus_test {
namespace {

using engine::Vec3;

// The tolerance of 1e-4 per axis absorbs the rounding of rotations turned into direction vectors.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// ---- Objective marker ----

struct ScaleCase {
    float distance;
    float maxDistance;
    float scale;
};

// The cases with a maxDistance of zero or less must still give a finite scale.
class MarkerScaleTest : public MenusTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(MarkerScaleTest, SitsOnTheTargetFacesTheViewAndGrowsWithDistance) {
    engine::GameObject& eye = world.CreateObject("Camera");
    // The target stays at the origin, so this z offset is the whole distance. The rotation has
    // pitch, yaw and roll all non-zero, so that copying the wrong part of it shows.
    eye.GetTransform().SetPositionAndRotation({0, 0, -GetParam().distance}, engine::math::Euler(10, 30, 25));
    auto& marker = world.CreateObject("Marker").AddComponent<game::ObjectiveMarker>();
    marker.target = &world.CreateObject("Objective").GetTransform();
    marker.cam = &eye.AddComponent<engine::Camera>();
    marker.maxDistance = GetParam().maxDistance;
    Frames(1);
    const engine::Transform& self = marker.GetTransform();
    ExpectNear(self.GetPosition(), {0, 0, 0}, "position");
    ExpectNear(self.Forward(), eye.GetTransform().Forward(), "forward");
    // A level right axis means no roll. Copying the camera's rotation outright would carry its 25
    // degrees over and tilt the marker.
    EXPECT_NEAR(self.Right().y, 0, 1e-4f) << "the camera's roll is not copied";
    const Vec3 scale = self.GetLocalScale();
    EXPECT_FALSE(std::isnan(scale.x));
    ExpectNear(scale, {GetParam().scale, GetParam().scale, GetParam().scale}, "scale");
    Frames(2);
    // Three frames have run by now, so a count of 1 also proves that the message is not repeated
    // each frame.
    EXPECT_EQ(log.CountContaining("[ObjectiveMarker] maxDistance"), GetParam().maxDistance > 0 ? 0 : 1);
}

// The scale runs from 0.5 at the camera to 2 at maxDistance: at 50 of 100 it is 0.5 + 0.5 * 1.5 =
// 1.25, and at 150 it stays at 2. Without a positive maxDistance the full size 2 is used, even at
// distance 0, where 0 / 0 would be NaN.
INSTANTIATE_TEST_SUITE_P(Distances, MarkerScaleTest,
                         ::testing::Values(ScaleCase{0, 100, 0.5f}, ScaleCase{50, 100, 1.25f},
                                           ScaleCase{100, 100, 2}, ScaleCase{150, 100, 2}, ScaleCase{0, 0, 2},
                                           ScaleCase{7, 0, 2}, ScaleCase{7, -5, 2}));

// The camera is set but the target is not. The marker must not move to the origin or rescale
// itself on half of its inputs.
TEST_F(MenusTest, MarkerWithoutATargetOrCameraLeavesItselfAlone) {
    auto& marker = world.CreateObject("Marker").AddComponent<game::ObjectiveMarker>();
    marker.GetTransform().SetPosition({3, 3, 3});
    marker.cam = &world.CreateObject("Camera").AddComponent<engine::Camera>();
    Frames(2);
    ExpectNear(marker.GetTransform().GetPosition(), {3, 3, 3}, "position");
    ExpectNear(marker.GetTransform().GetLocalScale(), {1, 1, 1}, "scale");
}

// ---- Billboard ----

struct FacingCase {
    const char* name;
    Vec3 camera;
    bool lockY;
    bool invert;
    Vec3 forward; // expected; zero: the rotation stays as it was
};

class BillboardTest : public MenusTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(BillboardTest, FacesAlongTheLineFromTheCamera) {
    const FacingCase& c = GetParam();
    auto& board = world.CreateObject("Board").AddComponent<game::BillboardUI>();
    // Starts facing +x, a direction no case expects from a turn, so a board that kept its rotation
    // can be told from one that turned.
    board.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
    engine::GameObject& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition(c.camera);
    board.targetCamera = &eye.AddComponent<engine::Camera>();
    board.lockY = c.lockY;
    board.invert = c.invert;
    Frames(1);
    const Vec3 expected = c.forward == Vec3{0, 0, 0} ? Vec3{1, 0, 0} : c.forward;
    ExpectNear(board.GetTransform().Forward(), expected, c.name);
    // Upright is demanded for locked boards. A free one tilts with the camera's height, so its own
    // Up is passed as the expected value.
    ExpectNear(board.GetTransform().Up(), c.lockY ? Vec3{0, 1, 0} : board.GetTransform().Up(), "upright");
}

// The board is at the origin, so its forward is the negated, normalised camera position. For {0,
// 5, -5} that is {0, -5, 5} / 7.07 when free; locking drops the height first and leaves {0, 0, 1}.
// Straight above with lockY nothing is left after dropping the height, and at 0.01 away the line
// is too short to trust, so both keep the old rotation.
INSTANTIATE_TEST_SUITE_P(
    Cameras, BillboardTest,
    ::testing::Values(FacingCase{"BackToTheCamera", {0, 0, -5}, true, false, {0, 0, 1}},
                      FacingCase{"InvertedShowsTheFront", {0, 0, -5}, true, true, {0, 0, -1}},
                      FacingCase{"HeightIgnoredWhenLocked", {0, 5, -5}, true, false, {0, 0, 1}},
                      FacingCase{
                          "HeightFollowedWhenFree", {0, 5, -5}, false, false, {0, -0.70710677f, 0.70710677f}},
                      FacingCase{"CameraStraightAboveKeepsTheRotation", {0, 8, 0}, true, false, {0, 0, 0}},
                      FacingCase{"CameraOnTopKeepsTheRotation", {0, 0.01f, 0}, false, false, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The view direction is parallel to the up axis here, where a plain look rotation has no defined
// right axis and can end in NaN. Unlike in the locked case, a rotation must be returned.
TEST_F(MenusTest, BillboardStraightBelowTheCameraUnlockedGetsAValidRotation) {
    const auto rotation = game::BillboardUI::Facing({0, 0, 0}, {0, 9, 0}, false, false);
    ASSERT_TRUE(rotation);
    EXPECT_FALSE(std::isnan(rotation->w) || std::isnan(rotation->x) || std::isnan(rotation->y) ||
                 std::isnan(rotation->z));
    ExpectNear(engine::math::Rotate(*rotation, {0, 0, 1}), {0, -1, 0}, "looks down");
}

TEST_F(MenusTest, ASwitchedOffBillboardKeepsItsLastRotation) {
    auto& board = world.CreateObject("Board").AddComponent<game::BillboardUI>();
    engine::GameObject& eye = world.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 0, -5});
    board.targetCamera = &eye.AddComponent<engine::Camera>();
    Frames(1);
    board.SetEnabled(false);
    // Were the board still following, it would now face {-1, 0, 0}.
    eye.GetTransform().SetPosition({5, 0, 0});
    Frames(1);
    ExpectNear(board.GetTransform().Forward(), {0, 0, 1}, "unchanged");
}

// ---- Movement toggle ----

class MovementToggleTest : public MenusTest {
protected:
    // Sets both fields before the first frame, which then gives the toggle a resting position to
    // measure from and shows the hidden target.
    MovementToggleTest() {
        toggle.targetObject = &shown;
        toggle.moveThreshold = 0.5f; // m/s: 1/128 m in a 1/64 s frame
        Frames(1);
    }
    // Moves once and steps one frame, so dx * 64 is the speed seen at normal time scale.
    void Move(float dx) {
        engine::Transform& t = toggle.GetTransform();
        t.SetPosition(t.GetPosition() + Vec3{dx, 0, 0});
        Frames(1);
    }

    engine::GameObject& shown = Object("Hint", false);
    game::MovementObjectToggle& toggle =
        world.CreateObject("Walker").AddComponent<game::MovementObjectToggle>();
};

TEST_F(MovementToggleTest, ShowsTheTargetUpToTheThresholdSpeedAndHidesItAbove) {
    EXPECT_TRUE(shown.IsActiveSelf()) << "standing still";
    // 1/64 m in a 1/64 s frame is 1 m/s, twice the threshold.
    Move(1.0f / 64);
    EXPECT_FALSE(shown.IsActiveSelf());
    // Exactly 0.5 m/s. The distances are powers of two, so the float arithmetic is exact and the
    // comparison at the limit is not left to rounding.
    Move(1.0f / 128);
    EXPECT_TRUE(shown.IsActiveSelf()) << "exactly the threshold still shows";
    Frames(1);
    EXPECT_TRUE(shown.IsActiveSelf());
}

// A frame of zero length gives no speed to compare. Any movement then counts as too fast: 0.1 mm
// hides the target, although at normal scale it would be 0.0064 m/s, far under the threshold.
TEST_F(MovementToggleTest, WithTimeStoppedOnlyStandingStillShows) {
    world.SetTimeScale(0);
    Frames(1);
    EXPECT_TRUE(shown.IsActiveSelf());
    Move(1e-4f);
    EXPECT_FALSE(shown.IsActiveSelf());
}

// The state is written each frame, not just when the movement changes, so other code cannot keep
// the target hidden while the walker stands still.
TEST_F(MovementToggleTest, OverridesOtherCodeEveryFrame) {
    shown.SetActive(false);
    Frames(1);
    EXPECT_TRUE(shown.IsActiveSelf());
}

} // namespace
} // namespace menus_test
