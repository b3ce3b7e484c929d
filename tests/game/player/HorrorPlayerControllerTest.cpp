#include "game/player/HorrorPlayerController.h"

#include "PlayerFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "game/progression/PlayerUpgrades.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using engine::GamepadButton;
using engine::Key;
using engine::Side;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using game::HorrorPlayerController;
using player_test::PlayerScene;

namespace {

constexpr float Tolerance = 1e-4f;

// ---- Sensitivity at creation ----

struct SensitivityCase {
    const char* name;
    // An absent file and a file without content are separate cases, which is why this is an
    // optional and not a plain string.
    std::optional<std::string> file; // settings.json; none: no file
    float expected;
};

// Three outcomes are told apart by value: a usable number in the file wins, a readable object
// without the key gives 0.15, and a file or value that cannot be used leaves the scene's 0.5. For
// example 1e39 is a valid number in the text but exceeds the largest float, about 3.4e38, so the
// result is 0.5.
class SensitivitySource : public ::testing::TestWithParam<SensitivityCase> {};

constexpr float Designer = 0.5f; // the scene's mouseSensitivity, apart from the record's default 0.15

TEST_P(SensitivitySource, IsTheFilesFiniteNumberElseTheRecordDefaultOrTheDesignerValue) {
    const SensitivityCase& c = GetParam();
    engine::LogCapture log;
    engine::Runtime world;
    if (c.file) {
        ASSERT_TRUE(world.Data().Write("settings.json", *c.file));
    }
    world.Scenes().RegisterSceneText("Sens", R"({"objects": [{"name": "Player", "components": [
                    {"component": "HorrorPlayerController", "mouseSensitivity": 0.5}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Sens"));
    const auto& player = *world.Find("Player")->GetComponent<HorrorPlayerController>();
    EXPECT_FLOAT_EQ(player.mouseSensitivity, c.expected);
    EXPECT_FLOAT_EQ(player.touchSensitivity, c.expected * 0.01f);
    EXPECT_FLOAT_EQ(player.controllerLookSensitivity, c.expected * 1300);
    EXPECT_TRUE(log.Lines().empty()) << "the settings panel reports its own file's faults";
}

INSTANTIATE_TEST_SUITE_P(
    HorrorPlayerController, SensitivitySource,
    ::testing::Values(
        SensitivityCase{"NoFile", std::nullopt, Designer},
        SensitivityCase{"FullRecord",
                        R"({"sensitivity": 0.3, "fov": 70, "brightness": 1, "controllerMode": false})", 0.3f},
        SensitivityCase{"EmptyObject", "{}", 0.15f}, SensitivityCase{"EmptyFile", "", Designer},
        SensitivityCase{"Whitespace", " \n\t", Designer},
        SensitivityCase{"Garbage", "sensitivity=0.3", Designer},
        SensitivityCase{"NotAnObject", "[0.3]", Designer},
        SensitivityCase{"WrongType", R"({"sensitivity": "fast"})", Designer},
        SensitivityCase{"Null", R"({"sensitivity": null})", Designer},
        SensitivityCase{"BeyondFloat", R"({"sensitivity": 1e39})", Designer},
        SensitivityCase{"Infinite", R"({"sensitivity": 1e999})", Designer},
        SensitivityCase{"NaNLiteral", R"({"sensitivity": NaN})", Designer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HorrorPlayerControllerRules, SetSensitivityScalesTouchAndGamepadLookAndRefusesNaN) {
    engine::LogCapture log;
    engine::Runtime world;
    auto& player = world.CreateObject("Player").AddComponent<HorrorPlayerController>();
    EXPECT_NE(player.GetComponent<engine::CharacterController>(), nullptr) << "the mover comes with it";
    player.SetSensitivity(0.15f);
    EXPECT_FLOAT_EQ(player.touchSensitivity, 0.0015f);
    EXPECT_FLOAT_EQ(player.controllerLookSensitivity, 195);
    player.SetSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(player.mouseSensitivity, 0.15f);
    EXPECT_FLOAT_EQ(player.controllerLookSensitivity, 195);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
}

// ---- Pure rules ----

struct DeadzoneCase {
    Vec2 stick;
    float deadzone;
    Vec2 expected;
};

// The length outside the dead zone is stretched back to the range 0 to 1 and the direction is
// kept. For 0.575 with a zone of 0.15 that is (0.575 - 0.15) / (1 - 0.15) = 0.5. A zone of 1 would
// make the divisor zero, and a centred stick has no direction to divide out, so both must give a
// zero vector. Without the cut at zero, the zone of -0.2 would turn 0.5 into about 0.583.
TEST(HorrorPlayerControllerRules, DeadzoneKeepsDirectionAndNeverDividesByZero) {
    const DeadzoneCase cases[] = {
        {{0.1f, 0}, 0.15f, {0, 0}},          // inside
        {{0, 0.575f}, 0.15f, {0, 0.5f}},     // half way out of it
        {{0.6f, 0.8f}, 0.15f, {0.6f, 0.8f}}, // full deflection
        {{0, 0}, 0.15f, {0, 0}},
        {{0, 0}, 0, {0, 0}},     // no dead zone, centred stick
        {{0, 0}, -0.2f, {0, 0}}, // a negative one counts as none
        {{0.5f, 0}, -0.2f, {0.5f, 0}},
        {{1, 0}, 1, {0, 0}}, // 1 or more: the stick reads zero
        {{1, 0}, 2.5f, {0, 0}},
        {{std::numeric_limits<float>::quiet_NaN(), 0}, 0.15f, {0, 0}},
    };
    for (const DeadzoneCase& c : cases) {
        const Vec2 out = HorrorPlayerController::ApplyDeadzone(c.stick, c.deadzone);
        EXPECT_NEAR(out.x, c.expected.x, Tolerance) << c.stick.x << "," << c.stick.y << " d " << c.deadzone;
        EXPECT_NEAR(out.y, c.expected.y, Tolerance) << c.stick.x << "," << c.stick.y << " d " << c.deadzone;
    }
}

// The speed is the square root of 2 * gravity * height: 2 * 18 * 1.1 = 39.6 gives 6.293. The jump
// bonus is added to the height, not to the speed, so 0.4 more gives the root of 54, which is
// 7.348.
TEST(HorrorPlayerControllerRules, TakeOffSpeedClimbsTheJumpHeight) {
    EXPECT_NEAR(HorrorPlayerController::TakeOffSpeed(-18, 1.1f), 6.293f, 1e-3f);
    EXPECT_NEAR(HorrorPlayerController::TakeOffSpeed(-18, 1.1f + 0.4f), 7.348f, 1e-3f);
}

// ---- Input in the scene ----

class HorrorPlayerControllerTest : public PlayerScene {
protected:
    void SetUp() override { Open(); }
    // A finger comes down on the on-screen joystick, `offset` pixels from its centre (the touch controls
    // show from that touch on).
    void PressJoystick(Vec2 offset) {
        Input().SetTouchscreenPresent(true);
        Input().QueueTouch(0, Vec2{300, 300} + offset, engine::TouchPhase::Began);
    }
    // The view turns once per frame by this many degrees (yaw), over `frames` frames.
    std::vector<float> YawSteps(int frames) {
        std::vector<float> steps;
        for (int i = 0; i < frames; ++i) {
            const float before = Yaw();
            Step();
            steps.push_back(Yaw() - before);
        }
        return steps;
    }
    // Highest rise of the body above where it stood, from a jump this frame until it lands again.
    float JumpApex(float dt) {
        const float ground = Body().GetPosition().y;
        Tap(Key::Space);
        float top = ground;
        for (int i = 0; i < 200; ++i) {
            Step(1, dt);
            top = std::max(top, Body().GetPosition().y);
            if (i > 0 && Player().IsGrounded()) break;
        }
        return top - ground;
    }
};

struct RegimeCase {
    const char* name;
    bool pad;
    bool controllerMode;
    Vec2 expectedMove; // W held on the keyboard, the left stick fully right
};

class InputRegime : public HorrorPlayerControllerTest, public ::testing::WithParamInterface<RegimeCase> {};

// Keyboard and stick are held in different directions at once, so the result shows which source
// was read: (1, 0) is the stick alone, (0, 1) the keyboard alone, and a mix would match neither.
// The hints and touch controls ignore whether a pad is present, so NoPadModeOn shows gamepad hints
// while the keyboard still moves the player.
TEST_P(InputRegime, GamepadAloneOnlyInControllerModeWithAPadAndTheInterfaceFollowsTheModeAlone) {
    const RegimeCase& c = GetParam();
    Input().SetGamepadPresent(c.pad);
    Player().controllerMode = c.controllerMode;
    Hold(Key::W);
    Input().QueueStick(Side::Left, {1, 0});
    Step();
    EXPECT_NEAR(Player().GetMoveInput().x, c.expectedMove.x, Tolerance);
    EXPECT_NEAR(Player().GetMoveInput().y, c.expectedMove.y, Tolerance);
    EXPECT_EQ(Find("Player/HUD/ControllerHints").IsActiveSelf(), c.controllerMode);
    EXPECT_EQ(Find("Player/HUD/TouchControls").IsActiveSelf(), !c.controllerMode);
}

INSTANTIATE_TEST_SUITE_P(HorrorPlayerController, InputRegime,
                         ::testing::Values(RegimeCase{"PadModeOn", true, true, {1, 0}},
                                           RegimeCase{"PadModeOff", true, false, {0, 1}},
                                           RegimeCase{"NoPadModeOn", false, true, {0, 1}},
                                           RegimeCase{"NoPadModeOff", false, false, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HorrorPlayerControllerTest, ControllerModeReassertsItsInterfaceEveryFrameOnlyWhileOn) {
    engine::GameObject& hints = Find("Player/HUD/ControllerHints");
    engine::GameObject& touch = Find("Player/HUD/TouchControls");
    Player().SetControllerMode(true);
    Step();
    hints.SetActive(false);
    touch.SetActive(true);
    Step();
    EXPECT_TRUE(hints.IsActiveSelf());
    EXPECT_FALSE(touch.IsActiveSelf());
    // The field is written directly here, without SetControllerMode. The next frame notices the
    // change and swaps the interface once; after that the touch controls may be hidden by others
    // and stay hidden.
    Player().controllerMode = false;
    Step();
    EXPECT_FALSE(hints.IsActiveSelf());
    EXPECT_TRUE(touch.IsActiveSelf());
    touch.SetActive(false);
    Step();
    EXPECT_FALSE(touch.IsActiveSelf()) << "outside controller mode nothing is re-asserted";
}

struct MoveCase {
    const char* name;
    std::vector<Key> keys;
    std::optional<Vec2> joystickOffset; // pixels from the joystick's centre (radius 100)
    Vec2 expected;
};

class MoveInput : public HorrorPlayerControllerTest, public ::testing::WithParamInterface<MoveCase> {};

// Keys and joystick are added before the cut. With D and the joystick at 60 of 100 pixels the sum
// 1 + 0.6 is cut to 1, while A and the same joystick give -1 + 0.6 = -0.4, which is short enough
// to stay. Cutting first would give other results in mixed cases. Both axes are scaled together,
// so W and D give 0.7071 on each.
TEST_P(MoveInput, SumsAreCutToLengthOneAndShorterOnesKeepTheirLength) {
    const MoveCase& c = GetParam();
    for (Key key : c.keys)
        Hold(key);
    if (c.joystickOffset) PressJoystick(*c.joystickOffset);
    Step();
    EXPECT_NEAR(Player().GetMoveInput().x, c.expected.x, Tolerance);
    EXPECT_NEAR(Player().GetMoveInput().y, c.expected.y, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    HorrorPlayerController, MoveInput,
    ::testing::Values(MoveCase{"ForwardAndRight", {Key::W, Key::D}, std::nullopt, {0.70710677f, 0.70710677f}},
                      MoveCase{"ForwardAndBack", {Key::W, Key::S}, std::nullopt, {0, 0}},
                      MoveCase{"JoystickAndRight", {Key::D}, Vec2{60, 0}, {1, 0}},
                      MoveCase{"JoystickHalfWay", {}, Vec2{0, 60}, {0, 0.6f}},
                      MoveCase{"JoystickAndLeft", {Key::A}, Vec2{60, 0}, {-0.4f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HorrorPlayerControllerTest, JoystickIsIgnoredOutsideMobileMode) {
    Player().mobileMode = false;
    PressJoystick({60, 0});
    Step();
    EXPECT_EQ(Player().GetMoveInput(), Vec2(0, 0));
}

TEST_F(HorrorPlayerControllerTest, HalfTiltedStickWalksAtHalfLengthAndASmallOneNotAtAll) {
    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    Input().QueueStick(Side::Left, {0, 0.575f});
    Step();
    EXPECT_NEAR(glm::length(Player().GetMoveInput()), 0.5f, Tolerance);
    Input().QueueStick(Side::Left, {0.1f, 0});
    Step();
    EXPECT_EQ(Player().GetMoveInput(), Vec2(0, 0));
}

TEST_F(HorrorPlayerControllerTest, TriggerPastHalfWayFlashesEveryFrameTheFKeyOncePerPress) {
    int flashes = 0;
    Player().onFlash.AddListener([&flashes] { ++flashes; });
    Hold(Key::F);
    Step(10);
    EXPECT_EQ(flashes, 1);
    Release(Key::F);

    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    // The count starts again so that the trigger's ten flashes are not mixed with the key's one.
    // The trigger has no press edge: held at 0.7 it fires in each of the ten frames, and at 0.3 it
    // stops.
    flashes = 0;
    Input().QueueTrigger(Side::Left, 0.7f);
    Step(10);
    EXPECT_EQ(flashes, 10);
    Input().QueueTrigger(Side::Left, 0.3f);
    Step(3);
    EXPECT_EQ(flashes, 10);
}

// ---- Touch look ----

struct TouchCase {
    const char* name;
    int averageFrames;
    float startX;                   // pixels from the left of a 1920-pixel screen
    std::vector<float> expectedYaw; // degrees per frame from the frame of the 30-pixel move on
};

// This suite derives from PlayerScene directly, so the test has to open the scene itself before it
// touches the player.
class TouchLook : public PlayerScene, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchLook, AveragesTheRightSidesMovementOverTheLastFrames) {
    const TouchCase& c = GetParam();
    Open();
    Player().touchAverageFrames = c.averageFrames;
    Player().SetSensitivity(100); // one degree per touch pixel
    Input().SetTouchscreenPresent(true);
    // The average runs over a window of recent frames, idle ones included. Filling it with zeros
    // first makes the 30-pixel move count as 30 / 3 = 10 degrees in each of three frames and then
    // drop out. The total turn is the same as with a window of one, which gives 30 at once.
    Step(3); // zero entries queued before the touch
    Input().QueueTouch(1, {c.startX, 500}, TouchPhase::Began);
    // The touch needs a frame of its own before it moves, so that the next frame sees a movement
    // of 30 pixels from a known start.
    Step();
    Input().QueueTouch(1, {c.startX + 30, 500}, TouchPhase::Moved);
    std::vector<float> steps;
    for (std::size_t i = 0; i < c.expectedYaw.size(); ++i) {
        const float before = Yaw();
        Step();
        steps.push_back(Yaw() - before);
    }
    ASSERT_EQ(steps.size(), c.expectedYaw.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], c.expectedYaw[i], 1e-3f) << "frame " << i;
}

// A window of zero or less is treated as one frame, which avoids dividing by zero. The dividing
// line between the sides is left of the screen's middle at 960: a drag from 760 to 790 turns the
// view in full, while one from 600 to 630 does nothing.
INSTANTIATE_TEST_SUITE_P(HorrorPlayerController, TouchLook,
                         ::testing::Values(TouchCase{"ThreeFrames", 3, 1500, {10, 10, 10, 0}},
                                           TouchCase{"OneFrame", 1, 1500, {30, 0, 0}},
                                           TouchCase{"ZeroCountsAsOne", 0, 1500, {30, 0, 0}},
                                           TouchCase{"NegativeCountsAsOne", -4, 1500, {30, 0, 0}},
                                           TouchCase{"LeftSideNeverTurns", 3, 600, {0, 0, 0, 0}},
                                           TouchCase{"DraggedOverTheLine", 1, 760, {30, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Look ----

TEST_F(HorrorPlayerControllerTest, PitchIsClampedAndAbsoluteYawIsRelative) {
    Player().SetSensitivity(1);
    Input().QueueMouseMove({0, 100});
    Step();
    EXPECT_FLOAT_EQ(Player().GetPitch(), -80);
    const Vec3 pitch = engine::math::EulerAngles(CameraRoot().GetLocalRotation());
    EXPECT_NEAR(pitch.x, 280, 1e-3f) << "80 degrees up";
    EXPECT_NEAR(pitch.y, 0, 1e-3f);
    Input().QueueMouseMove({0, 50});
    Step();
    EXPECT_FLOAT_EQ(Player().GetPitch(), -80) << "stays at the limit";
    // The excess of earlier moves must not be stored. From the limit, -30 leads straight to -50;
    // had the sums 100 and 50 been kept, the pitch would be at -120 and still stuck at the limit.
    Input().QueueMouseMove({20, -30});
    Step();
    EXPECT_FLOAT_EQ(Player().GetPitch(), -50);
    EXPECT_NEAR(Yaw(), 20, 1e-3f);
    Input().QueueMouseMove({0, -500});
    Step();
    EXPECT_FLOAT_EQ(Player().GetPitch(), 80);
}

// Movement that arrives during the lock is used up by its frame and discarded. The second half
// checks that it was not saved, since the view would otherwise jump when the lock ends.
TEST_F(HorrorPlayerControllerTest, LookDuringALockIsDroppedAndTheLockEndsWithoutCatchingUp) {
    Player().SetSensitivity(1);
    Player().lookLocked = true;
    Input().QueueMouseMove({30, 30});
    Step();
    EXPECT_EQ(Player().GetPitch(), 0);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
    Player().lookLocked = false;
    Step();
    EXPECT_EQ(Player().GetPitch(), 0);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
}

TEST_F(HorrorPlayerControllerTest, AtTimeScaleZeroMouseAndTouchTurnButGamepadLookAndWalkingDoNot) {
    Input().SetTouchscreenPresent(true);
    Player().SetSensitivity(1);
    World().SetTimeScale(0);
    const Vec3 start = Body().GetPosition();
    Hold(Key::W);
    Input().QueueMouseMove({10, 0});
    Step();
    EXPECT_NEAR(Yaw(), 10, 1e-3f);
    Input().QueueTouch(1, {1500, 500}, TouchPhase::Began);
    Step();
    Input().QueueTouch(1, {1600, 500}, TouchPhase::Moved);
    Step();
    // One frame after a move of 100 pixels a third of it has arrived, at 0.01 degrees per pixel:
    // about 0.333 degrees. Mouse and touch are movements and need no frame time.
    EXPECT_NEAR(Yaw(), 10 + 100.0f / 3 * 0.01f, 1e-3f) << "touch turned the view";
    EXPECT_EQ(Body().GetPosition(), start);

    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    Input().QueueStick(Side::Right, {1, 0});
    // Two thirds of the touch average are still waiting here. They do not turn the view once the
    // gamepad takes over, and the stick's turn is multiplied by a frame time of zero, so the yaw
    // must stay as it is.
    const float before = Yaw();
    Step(10);
    EXPECT_NEAR(Yaw(), before, 1e-4f);
}

TEST_F(HorrorPlayerControllerTest, GamepadLookTurnsBySensitivityPerSecond) {
    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    Player().SetSensitivity(0.15f); // 195 degrees per second
    Input().QueueStick(Side::Right, {1, 0});
    Step(16);
    // Sixteen frames are a quarter of a second, so 195 degrees per second give 48.75 degrees.
    EXPECT_NEAR(Yaw(), 195.0f / 4, 1e-2f);
}

// ---- Walking and jumping ----

struct WalkCase {
    const char* name;
    float speedMultiplier;
    float speedBonus;
    float expectedSpeed; // m/s
};

class Walking : public HorrorPlayerControllerTest, public ::testing::WithParamInterface<WalkCase> {};

// The distance after half a second is half the speed, to within a millimetre, so walking starts at
// full speed with no build-up. The upgrade case gives (4.5 + 1.5) * 1 = 6, or 3 m.
TEST_P(Walking, GroundSpeedIsWalkSpeedPlusBonusTimesMultiplier) {
    const WalkCase& c = GetParam();
    Player().speedMultiplier = c.speedMultiplier;
    Player().SetUpgradeBonuses(c.speedBonus, 0);
    const float z = Body().GetPosition().z;
    Hold(Key::W);
    Step(32); // half a second
    EXPECT_NEAR(Body().GetPosition().z - z, c.expectedSpeed / 2, 1e-3f);
    EXPECT_TRUE(Find("Player/CameraRoot/Camera").GetComponent<engine::Animator>()->GetBool("Moving"));
    Release(Key::W);
    Step();
    EXPECT_FALSE(Find("Player/CameraRoot/Camera").GetComponent<engine::Animator>()->GetBool("Moving"));
}

INSTANTIATE_TEST_SUITE_P(HorrorPlayerController, Walking,
                         ::testing::Values(WalkCase{"Default", 1, 0, 4.5f},
                                           WalkCase{"TimeSlowZone", 0.5f, 0, 2.25f},
                                           WalkCase{"SpeedUpgrade", 1, 1.5f, 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct JumpCase {
    const char* name;
    float speedMultiplier;
    float speedBonus;
    float jumpBonus;
    bool forward;
    float takeOff;    // m/s upward
    float airForward; // m/s carried at take-off
    float airTarget;  // m/s the air blend pulls toward while forward is held
    float apexAt60;   // m
};

class Jumping : public HorrorPlayerControllerTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(Jumping, TakeOffBoostAirBlendAndApex) {
    const JumpCase& c = GetParam();
    Player().speedMultiplier = c.speedMultiplier;
    Player().SetUpgradeBonuses(c.speedBonus, c.jumpBonus);
    const float dt = 1.0f / 60.0f;
    if (c.forward) {
        Hold(Key::W);
        Step(4, dt);
    }
    Tap(Key::Space);
    Step(1, dt);
    // Gravity is applied in the take-off frame too: 6.293 - 18 / 60 = 5.993.
    EXPECT_NEAR(Player().GetVerticalSpeed(), c.takeOff - 18 * dt, 1e-3f) << "one frame of gravity already";
    EXPECT_NEAR(Player().GetAirVelocity().z, c.airForward, 1e-3f);
    EXPECT_NEAR(Player().GetAirVelocity().x, 0, 1e-4f);
    Step(1, dt);
    ASSERT_FALSE(Player().IsGrounded());
    // The blend begins in the second frame and closes 8 * dt of the gap, here 8 / 60. For the
    // walking case that is 7 + 1.1 * 0.1333 = 7.147.
    EXPECT_NEAR(Player().GetAirVelocity().z, c.airForward + (c.airTarget - c.airForward) * 8 * dt, 1e-3f);
    if (c.forward) Release(Key::W);

    // The apex, from a standing jump.
    for (int i = 0; i < 120 && !Player().IsGrounded(); ++i)
        Step(1, dt);
    ASSERT_TRUE(Player().IsGrounded());
    Step(4, dt);
    // The apex stays below the exact jump height because gravity is taken off before each frame's
    // move. At 60 frames per second, 20 rising frames add up to 1.05 m instead of 1.1, and the
    // upgraded jump reaches 1.44 instead of 1.5.
    EXPECT_NEAR(JumpApex(dt), c.apexAt60, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    HorrorPlayerController, Jumping,
    ::testing::Values(JumpCase{"Standing", 1, 0, 0, false, 6.293f, 0, 0, 1.05f},
                      JumpCase{"Walking", 1, 0, 0, true, 6.293f, 7, 8.1f, 1.05f},
                      JumpCase{"SlowZoneKeepsFullAirSpeed", 0.5f, 0, 0, true, 6.293f, 7, 8.1f, 1.05f},
                      JumpCase{"Upgrades", 1, 1.5f, 0.4f, true, 7.348f, 8.5f, 10.8f, 1.44f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HorrorPlayerControllerTest, JumpAndLandingSoundsAndTheRumbleOfAConnectedPad) {
    auto& jump = World().Assets().Create<engine::AudioClip>("TestJump");
    auto& land = World().Assets().Create<engine::AudioClip>("TestLand");
    // A clip length of 5 outlasts the whole jump of about 0.7 s, so a sound that ends cannot
    // change the counts below.
    jump.length = land.length = 5;
    Player().jumpSound = &jump;
    Player().landSound = &land;
    auto& source = *Player().audioSource;
    Input().SetGamepadPresent(true);

    Tap(Key::Space);
    Step();
    EXPECT_EQ(source.OneShotCount(), 1u);
    engine::Gamepad& pad = *Input().GetGamepad();
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.35f, 0.45f}));
    Step(); // the take-off frame's ground check found ground; this one does not
    int frames = 0;
    while (!Player().IsGrounded() && frames < 200) {
        EXPECT_EQ(source.OneShotCount(), 1u) << "no landing in the air";
        Step();
        ++frames;
    }
    EXPECT_EQ(source.OneShotCount(), 2u) << "landed";
    // One set and one reset, although the player has landed by now: landing makes a sound but no
    // rumble. The jump came from the keyboard, so a connected pad is enough to feel it.
    ASSERT_EQ(pad.MotorHistory().size(), 2u);
    EXPECT_TRUE(pad.MotorHistory()[1].reset);
    EXPECT_NEAR(pad.MotorHistory()[1].time - pad.MotorHistory()[0].time, 0.08, 1.0 / 64);
    Step(10);
    EXPECT_EQ(source.OneShotCount(), 2u);
}

// The lock cuts the horizontal velocity at once but leaves gravity on, so the player still comes
// down within the 64 frames. A jump pressed under the lock has no effect.
TEST_F(HorrorPlayerControllerTest, MovementLockedInTheAirFallsStraightAndDropsTheJump) {
    Hold(Key::W);
    Step(4);
    Tap(Key::Space);
    Step(3);
    Player().movementLocked = true;
    const Vec3 locked = Body().GetPosition();
    Step(64);
    EXPECT_NEAR(Body().GetPosition().x, locked.x, 1e-4f);
    EXPECT_NEAR(Body().GetPosition().z, locked.z, 1e-4f);
    EXPECT_TRUE(Player().IsGrounded());
    EXPECT_FALSE(Find("Player/CameraRoot/Camera").GetComponent<engine::Animator>()->GetBool("Moving"));
    const float y = Body().GetPosition().y;
    Tap(Key::Space);
    Step(5);
    EXPECT_LE(Body().GetPosition().y, y + 1e-4f) << "no jump while locked";
}

// The landing is not checked while the lock holds, but the fact of having been in the air is kept.
// The sound is therefore late instead of lost, and it plays once.
TEST_F(HorrorPlayerControllerTest, LandingUnderALockSoundsAtTheFirstUnlockedFrameOnTheGround) {
    auto& land = World().Assets().Create<engine::AudioClip>("TestLand");
    land.length = 5;
    Player().landSound = &land;
    auto& source = *Player().audioSource;
    Tap(Key::Space);
    Step(3);
    Player().movementLocked = true;
    Step(64);
    ASSERT_TRUE(Player().IsGrounded());
    EXPECT_EQ(source.OneShotCount(), 0u);
    Player().movementLocked = false;
    Step();
    EXPECT_EQ(source.OneShotCount(), 1u);
    Step(5);
    EXPECT_EQ(source.OneShotCount(), 1u);
}

// Under the gamepad the on-screen request is neither used nor cleared. It survives three frames
// and becomes a jump in the first frame outside controller mode, with 6.293 - 18 / 64, about 6.01,
// left after gravity.
TEST_F(HorrorPlayerControllerTest, OnScreenJumpWaitsOutTheGamepadRegime) {
    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    Input().QueueClick("Player/HUD/TouchControls/JumpButton");
    Step(3);
    EXPECT_TRUE(Player().IsGrounded());
    EXPECT_LT(Player().GetVerticalSpeed(), 0) << "held, not jumped";
    Player().controllerMode = false;
    Step();
    EXPECT_GT(Player().GetVerticalSpeed(), 5) << "the request became a jump";
}

// The name is looked up as text, so renaming the field breaks this lookup without a compile error.
// Writing 2 through the pointer must change the walk itself: half a second covers 1 m.
TEST_F(HorrorPlayerControllerTest, WalkSpeedIsReachedByItsFieldName) {
    float* walkSpeed =
        engine::FindField<float>(Player(), engine::TypeOf<HorrorPlayerController>(), "walkSpeed");
    ASSERT_NE(walkSpeed, nullptr);
    EXPECT_EQ(*walkSpeed, 4.5f);
    *walkSpeed = 2;
    const float z = Body().GetPosition().z;
    Hold(Key::W);
    Step(32);
    EXPECT_NEAR(Body().GetPosition().z - z, 1, 1e-3f);
}

TEST_F(HorrorPlayerControllerTest, NoFrameTurnsTheViewByNaN) {
    // A dead zone of 1 would divide by 1 - 1 = 0. The right stick's length here is about 1.41,
    // beyond even that zone, and it must still read as zero.
    Player().controllerDeadzone = 1;
    Input().SetGamepadPresent(true);
    Player().controllerMode = true;
    Input().QueueStick(Side::Right, {1, 1});
    Input().QueueStick(Side::Left, {1, 0});
    Step(3);
    EXPECT_EQ(Player().GetMoveInput(), Vec2(0, 0));
    EXPECT_EQ(Player().GetPitch(), 0);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
    const engine::Quat body = Body().GetRotation();
    EXPECT_FALSE(std::isnan(body.w) || std::isnan(body.y));
}

// ---- The upgrade store ----

TEST(HorrorPlayerControllerUpgrades, StoreTotalsReachThePlayerAtCreation) {
    engine::Runtime world;
    ASSERT_TRUE(
        world.Data().Write(game::PlayerUpgrades::FileName,
                           R"({"purchasedIds":["s","j"],"totalSpeedBonus":1.5,"totalJumpBonus":0.4})"));
    world.CreateObject("Stores").AddComponent<game::PlayerUpgrades>();
    ASSERT_TRUE(world.Scenes().LoadNow("PlayerTest"));
    const auto& player = *world.Find("Player")->GetComponent<HorrorPlayerController>();
    EXPECT_FLOAT_EQ(player.upgradeSpeedBonus, 1.5f);
    EXPECT_FLOAT_EQ(player.upgradeJumpBonus, 0.4f);
}

TEST(HorrorPlayerControllerUpgrades, WithoutAStoreBothBonusesStayZero) {
    engine::Runtime world;
    ASSERT_TRUE(world.Scenes().LoadNow("PlayerTest"));
    const auto& player = *world.Find("Player")->GetComponent<HorrorPlayerController>();
    EXPECT_EQ(player.upgradeSpeedBonus, 0);
    EXPECT_EQ(player.upgradeJumpBonus, 0);
}

} // namespace
