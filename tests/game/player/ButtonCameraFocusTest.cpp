/*
 * Checks how an interact request becomes a button click and a camera pan, using the player scene
 * and its sign. A request casts at the crosshair, logs the UI hits, clicks the first usable button
 * and pans the camera to a viewpoint, holds it and brings it back. Tests queue input first and
 * then step, since the step after a tap is the frame that handles the press. Many step counts rest
 * on 64 frames a second: 32 frames out, 64 held, 32 back, and one more to finish.
 */
#include "game/player/ButtonCameraFocus.h"

#include "PlayerFixture.h"
#include "engine/ui/Button.h"

#include <string>
#include <vector>

using engine::GamepadButton;
using engine::Key;
using engine::Quat;
using engine::Vec3;
using game::ButtonCameraFocus;
using player_test::PlayerScene;

namespace {

class ButtonCameraFocusTest : public PlayerScene {
protected:
    void SetUp() override { Open(); }

    ButtonCameraFocus& Focus() const { return *Find("Sign/DoorButton").GetComponent<ButtonCameraFocus>(); }
    engine::Transform& Viewpoint() const { return Find("Viewpoint").GetTransform(); }
    // Keeps just the lines with the interact prefix, in the order they were logged, so tests can
    // compare the whole sequence without other messages getting in the way.
    std::vector<std::string> InteractLines() const {
        std::vector<std::string> lines;
        for (const engine::LogLine& line : log.Lines())
            if (line.text.starts_with("[Interact]")) lines.push_back(line.text);
        return lines;
    }
    // A pan must hold both locks; either one alone does not count.
    bool Locked() const { return Player().lookLocked && Player().movementLocked; }
    // Compares with small tolerances because a glide adds up float steps. The text names the stage
    // of the pan in a failure message.
    void ExpectCameraAt(Vec3 position, Quat rotation, const char* where) const {
        EXPECT_NEAR(glm::distance(Camera().GetPosition(), position), 0, 1e-4f) << where;
        EXPECT_NEAR(engine::math::Angle(Camera().GetRotation(), rotation), 0, 0.05f) << where;
    }
    // Puts the player within reach of the wall, still facing the sign.
    void StepUpToTheWall() {
        // Keeps the body's height and changes only where it stands. At z 1.5 it is past the 1.2 by
        // which the walking test has found the wall in reach. The step lets the player code see
        // the new place.
        Body().SetPosition({0, Body().GetPosition().y, 1.5f});
        Step();
    }
};

// The locked button and the label lie in front of the door button. Both are logged and passed
// over, and the search ends at the first button that can be used.
TEST_F(ButtonCameraFocusTest, PressLogsEveryHitUpToTheFirstUsableButtonAndClicksIt) {
    Tap(Key::E);
    Step();
    EXPECT_EQ(InteractLines(), (std::vector<std::string>{
                                   "[Interact] Press detected",
                                   "[Interact] UI hits: 3",
                                   "[Interact] Hit UI: LockedButton",
                                   "[Interact] Hit UI: Label",
                                   "[Interact] Hit UI: DoorButton",
                               }));
    EXPECT_EQ(DoorClicks(), 1);
    EXPECT_TRUE(Player().IsCameraPanning());
}

TEST_F(ButtonCameraFocusTest, PressWithNothingUnderTheCrosshairClicksNothing) {
    // A quarter turn takes the sign out from under the crosshair. The step comes before the tap so
    // that the press is handled with the new view.
    Body().SetRotation(engine::math::Euler(0, 90, 0));
    Step();
    Tap(Key::E);
    Step();
    EXPECT_EQ(InteractLines(),
              (std::vector<std::string>{"[Interact] Press detected", "[Interact] UI hits: 0"}));
    EXPECT_EQ(DoorClicks(), 0);
    EXPECT_FALSE(Player().IsCameraPanning());
}

TEST_F(ButtonCameraFocusTest, PressWithoutAnEventSystemIsAnError) {
    // The step after the destroy lets the removal take effect before the press. The press itself
    // is still logged, and only the UI search fails.
    World().Destroy(Find("EventSystem"));
    Step();
    Tap(Key::E);
    Step();
    EXPECT_EQ(log.Count("[Interact] No EventSystem in scene!"), 1);
    EXPECT_EQ(log.Count("[Interact] Press detected"), 1);
    EXPECT_EQ(DoorClicks(), 0);
}

enum class Source { EKey, WestButton, OnScreenButton };
struct SourceCase {
    const char* name;
    Source source;
};

// Joins the scene fixture with a parameter, so each input source runs as its own test in a freshly
// opened scene.
class InteractionSource : public ButtonCameraFocusTest, public ::testing::WithParamInterface<SourceCase> {};

// The three sources must meet in one path: a single detected press and a single door click.
// Standing near the wall is needed for the on-screen button, which is hidden farther away.
TEST_P(InteractionSource, EveryRequestActsAtTheCrosshair) {
    StepUpToTheWall();
    switch (GetParam().source) {
    case Source::EKey:
        Tap(Key::E);
        break;
    case Source::WestButton:
        Input().SetGamepadPresent(true);
        Player().controllerMode = true;
        Input().QueueGamepadButton(GamepadButton::West, true);
        break;
    case Source::OnScreenButton:
        // An assertion, not an expectation, so the case stops here instead of queueing a click on
        // a hidden button.
        ASSERT_TRUE(Find("Player/HUD/InteractButton").IsActiveSelf()) << "shown within reach of the wall";
        Input().QueueClick("Player/HUD/InteractButton");
        break;
    }
    Step();
    EXPECT_EQ(log.Count("[Interact] Press detected"), 1);
    EXPECT_EQ(DoorClicks(), 1);
}

// The lambda turns the case name into the test's suffix. GoogleTest needs these names to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(ButtonCameraFocus, InteractionSource,
                         ::testing::Values(SourceCase{"EKey", Source::EKey},
                                           SourceCase{"WestButton", Source::WestButton},
                                           SourceCase{"OnScreenButton", Source::OnScreenButton}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonCameraFocusTest, InteractButtonShowsOnlyWhileTheRayReachesTheInteractionLayers) {
    engine::GameObject& button = Find("Player/HUD/InteractButton");
    engine::GameObject& cross = Find("Player/HUD/IntCrosshair");
    EXPECT_FALSE(button.IsActiveSelf()) << "the wall is 4 m away";
    Hold(Key::W);
    // Stops on the first frame that shows the button, or after 64 frames, so the position checked
    // below is the one where the ray first reached the wall.
    for (int i = 0; i < 64 && !button.IsActiveSelf(); ++i)
        Step();
    Release(Key::W);
    EXPECT_TRUE(button.IsActiveSelf()) << "walked within 3 m";
    EXPECT_TRUE(cross.IsActiveSelf());
    EXPECT_LT(Body().GetPosition().z, 1.2f);

    Player().interactLayer = 0;
    Step();
    EXPECT_FALSE(button.IsActiveSelf()) << "no layers, no hit";
    // A nonzero mask comes back in the same frame that mobile mode ends. The button was hidden one
    // step earlier, so it stays hidden only if the player code no longer touches it.
    Player().interactLayer = 64;
    Player().mobileMode = false;
    Step();
    EXPECT_FALSE(button.IsActiveSelf()) << "left alone outside mobile mode";
}

// The stages add up to 1 + 31 frames out, 64 held and 32 back, 128 in all. The camera is home on
// frame 128, but the locks and the panning flag clear on frame 129.
TEST_F(ButtonCameraFocusTest, PanGlidesOutHoldsGlidesBackAndClearsTheLocks) {
    const Vec3 homePos = Camera().GetPosition();
    const Quat homeRot = Camera().GetRotation();
    Tap(Key::E);
    Step(); // the press frame takes the first step out
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(Player().IsCameraPanning());
    EXPECT_EQ(Player().GetOriginalCamPos(), homePos);
    // One frame of 1/64 s in a glide of 0.5 s is 1/32 of the way.
    const float firstT = 1.0f / 32;
    ExpectCameraAt(glm::mix(homePos, Viewpoint().GetPosition(), firstT),
                   engine::math::Slerp(homeRot, Viewpoint().GetRotation(), firstT), "first step");

    Step(31); // 0.5 s out
    ExpectCameraAt(Viewpoint().GetPosition(), Viewpoint().GetRotation(), "arrived");
    Step(64); // the hold, 1 s
    ExpectCameraAt(Viewpoint().GetPosition(), Viewpoint().GetRotation(), "held");
    EXPECT_TRUE(Locked());
    Step(32); // 0.5 s back
    ExpectCameraAt(homePos, homeRot, "back");
    Step();
    EXPECT_FALSE(Player().IsCameraPanning());
    EXPECT_FALSE(Player().lookLocked);
    EXPECT_FALSE(Player().movementLocked);
    EXPECT_EQ(DoorClicks(), 1) << "the button's own listener asked again and was ignored";
}

TEST_F(ButtonCameraFocusTest, SecondPressDuringAPanClicksAgainButStartsNoNewPan) {
    const Vec3 homePos = Camera().GetPosition();
    Tap(Key::E);
    // Frame 40 falls in the hold, which runs from frame 33 to 96, so the second press comes while
    // the camera is at the viewpoint. Saving the home position again here would make the camera
    // return to the wrong place.
    Step(40);
    Tap(Key::E);
    Step();
    EXPECT_EQ(DoorClicks(), 2);
    EXPECT_EQ(Player().GetOriginalCamPos(), homePos) << "not re-saved at the viewpoint";
    // 40 + 1 + 87 = 128 frames, the last of the glide back; the next step ends the pan.
    Step(87); // to the pan's last glide step, 127 frames after the first press
    EXPECT_TRUE(Player().IsCameraPanning());
    Step();
    EXPECT_FALSE(Player().IsCameraPanning()) << "ends when the first pan ends";
    EXPECT_NEAR(glm::distance(Camera().GetPosition(), homePos), 0, 1e-4f);
}

// A pointer click skips the crosshair search, so no press is logged. The pan can then come only
// from the listener on the button.
TEST_F(ButtonCameraFocusTest, ClickByPointerPansThroughTheFocusOwnListener) {
    Input().QueueClick("Sign/DoorButton");
    Step();
    EXPECT_EQ(DoorClicks(), 1);
    EXPECT_TRUE(Player().IsCameraPanning());
    EXPECT_EQ(log.Count("[Interact] Press detected"), 0);
}

// With nowhere to go the pan ends in the same frame, so a missing target must not leave the player
// locked.
TEST_F(ButtonCameraFocusTest, FocusWithoutATargetSetsAndClearsTheLocksAndTheClickGoesAhead) {
    Focus().cameraTarget.Reset();
    const Vec3 homePos = Camera().GetPosition();
    Tap(Key::E);
    Step();
    EXPECT_EQ(DoorClicks(), 1);
    EXPECT_FALSE(Player().IsCameraPanning());
    EXPECT_FALSE(Player().lookLocked);
    EXPECT_EQ(Camera().GetPosition(), homePos);
}

// A zero duration skips the glide, and the camera never visits the viewpoint. The 0.25 s hold is
// 16 frames: still running at frame 8, over by frame 24.
TEST_F(ButtonCameraFocusTest, ZeroDurationHoldsInPlaceForTheHoldTime) {
    Focus().panDuration = 0;
    Focus().holdTime = 0.25f;
    const Vec3 homePos = Camera().GetPosition();
    Tap(Key::E);
    Step(8);
    EXPECT_TRUE(Player().IsCameraPanning());
    EXPECT_EQ(Camera().GetPosition(), homePos);
    Step(16);
    EXPECT_FALSE(Player().IsCameraPanning());
    EXPECT_EQ(Camera().GetPosition(), homePos);
}

// Both stages run on scaled time. Ten frames before the stop and 22 after it make the 32 of the
// glide out. The second stop comes 30 frames into the 64 of the hold, and 300 frozen frames do not
// use up the rest.
TEST_F(ButtonCameraFocusTest, AtTimeScaleZeroThePanStandsStill) {
    Tap(Key::E);
    Step(10);
    const Vec3 midway = Camera().GetPosition();
    World().SetTimeScale(0);
    Step(300);
    EXPECT_EQ(Camera().GetPosition(), midway);
    EXPECT_TRUE(Player().IsCameraPanning());
    World().SetTimeScale(1);
    Step(22);
    ExpectCameraAt(Viewpoint().GetPosition(), Viewpoint().GetRotation(), "glide resumed");
    Step(30);
    World().SetTimeScale(0);
    Step(300);
    EXPECT_TRUE(Player().IsCameraPanning()) << "the hold does not end";
    ExpectCameraAt(Viewpoint().GetPosition(), Viewpoint().GetRotation(), "held");
}

// The end of a pan clears both locks outright and does not restore what was set before. Code that
// wants the player to stay locked must set its lock again.
TEST_F(ButtonCameraFocusTest, EndOfAPanFreesLocksThatOthersSet) {
    Player().movementLocked = true; // seated at the chair, say
    Tap(Key::E);
    Step(129);
    EXPECT_FALSE(Player().movementLocked);
    EXPECT_FALSE(Player().lookLocked);
}

// The click goes by pointer, so the listener is the only way to a pan, and without a player it has
// no one to ask.
TEST_F(ButtonCameraFocusTest, FocusWithoutAPlayerOnlyClicks) {
    Focus().player.Reset();
    Input().QueueClick("Sign/DoorButton");
    Step();
    EXPECT_EQ(DoorClicks(), 1);
    EXPECT_FALSE(Player().IsCameraPanning());
}

} // namespace
