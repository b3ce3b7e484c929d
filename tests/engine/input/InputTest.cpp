#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

using engine::Gamepad;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::MouseButton;
using engine::Side;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct InputTest : ::testing::Test {
    engine::Runtime world;
    // Must be declared after world: members are initialised in declaration order, and this
    // reference is obtained from the world.
    Input& input = world.GetSystem<Input>();
    // Queued events take effect in this step, so an expectation about new input has to follow a
    // call to it.
    void Frame() { world.Step(1.0f / 60.0f); }
};

} // namespace

TEST_F(InputTest, DevicesPresentByDefaultAreKeyboardAndMouseOnly) {
    EXPECT_NE(input.GetKeyboard(), nullptr);
    EXPECT_NE(input.GetMouse(), nullptr);
    EXPECT_EQ(input.GetGamepad(), nullptr);
    EXPECT_EQ(input.GetTouchscreen(), nullptr);
}

TEST_F(InputTest, KeyWentDownIsReportedForOneFrameOnlyAndReleaseLikewise) {
    input.QueueKey(Key::E, true);
    EXPECT_FALSE(input.GetKeyboard()->IsPressed(Key::E)) << "queued input waits for the next frame";
    Frame();
    const engine::Keyboard& kb = *input.GetKeyboard();
    EXPECT_TRUE(kb.IsPressed(Key::E));
    EXPECT_TRUE(kb.WasPressedThisFrame(Key::E));
    EXPECT_FALSE(kb.WasPressedThisFrame(Key::F));
    Frame();
    EXPECT_TRUE(kb.IsPressed(Key::E));
    EXPECT_FALSE(kb.WasPressedThisFrame(Key::E));
    input.QueueKey(Key::E, true); // a repeat of the held state is no new press
    Frame();
    EXPECT_FALSE(kb.WasPressedThisFrame(Key::E));
    input.QueueKey(Key::E, false);
    Frame();
    EXPECT_FALSE(kb.IsPressed(Key::E));
    EXPECT_TRUE(kb.WasReleasedThisFrame(Key::E));
    Frame();
    EXPECT_FALSE(kb.WasReleasedThisFrame(Key::E));
}

// The key is up both before and after the step, so comparing the two states would miss the tap;
// the edges have to come from the events themselves.
TEST_F(InputTest, PressAndReleaseWithinOneFrameGiveBothEdgesAndLeaveTheKeyUp) {
    input.QueueKey(Key::Space, true);
    input.QueueKey(Key::Space, false);
    Frame();
    const engine::Keyboard& kb = *input.GetKeyboard();
    EXPECT_TRUE(kb.WasPressedThisFrame(Key::Space));
    EXPECT_TRUE(kb.WasReleasedThisFrame(Key::Space));
    EXPECT_FALSE(kb.IsPressed(Key::Space));
}

TEST_F(InputTest, ScriptNamesMapToTheirKeys) {
    const std::pair<const char*, Key> cases[] = {
        {"A", Key::A},           {"Z", Key::Z},         {"Digit0", Key::Digit0},
        {"Digit9", Key::Digit9}, {"Space", Key::Space}, {"LeftShift", Key::LeftShift},
        {"Right", Key::Right},   {"F12", Key::F12},     {"Backquote", Key::Backquote}};
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(engine::KeyFromName(name), key) << name;
        EXPECT_EQ(engine::KeyName(key), name);
    }
    // Names are matched with their case, and an unknown name gives nullopt, not some default key.
    EXPECT_EQ(engine::KeyFromName("space"), std::nullopt);
    EXPECT_EQ(engine::GamepadButtonFromName("RightTrigger"), GamepadButton::RightTrigger);
    EXPECT_EQ(engine::TouchPhaseFromName("Canceled"), TouchPhase::Canceled);
}

TEST_F(InputTest, MouseDeltaIsThisFramesMovementInPixelsWhateverTheTimeScale) {
    // Scaled time stands still here, which shows that mouse movement does not depend on it and
    // still arrives at a scale of 0.
    world.SetTimeScale(0);
    input.QueueMouseMove({10, 0});
    input.QueueMouseMove({5, -2});
    Frame();
    const engine::Mouse& mouse = *input.GetMouse();
    // Moves queued for the same frame add up: 10 + 5 = 15 and 0 - 2 = -2. The position reads the
    // same because the pointer began at the origin.
    EXPECT_EQ(mouse.delta, Vec2(15, -2));
    EXPECT_EQ(mouse.position, Vec2(15, -2));
    Frame();
    EXPECT_EQ(mouse.delta, Vec2(0, 0));
    input.QueueMousePosition({100, 50});
    Frame();
    // An absolute position yields a delta too, measured from the last position: 100 - 15 = 85 and
    // 50 - (-2) = 52.
    EXPECT_EQ(mouse.delta, Vec2(85, 52));
    input.QueueMouseButton(MouseButton::Left, true);
    Frame();
    EXPECT_TRUE(mouse.WasPressedThisFrame(MouseButton::Left));
    EXPECT_FALSE(mouse.IsPressed(MouseButton::Right));
}

TEST_F(InputTest, AbsentDeviceReadsNullAndDropsWhatWasQueuedForIt) {
    input.QueueGamepadButton(GamepadButton::South, true);
    // The step consumes the button event while no gamepad is present, so plugging one in
    // afterwards must not bring the press back.
    Frame();
    input.SetGamepadPresent(true);
    ASSERT_NE(input.GetGamepad(), nullptr);
    EXPECT_FALSE(input.GetGamepad()->IsPressed(GamepadButton::South));

    input.QueueKey(Key::W, true);
    // Removal comes after the event is queued but before the step that would apply it; the press
    // is dropped all the same.
    input.SetKeyboardPresent(false);
    Frame();
    EXPECT_EQ(input.GetKeyboard(), nullptr);
    input.SetKeyboardPresent(true);
    EXPECT_FALSE(input.GetKeyboard()->IsPressed(Key::W));
}

TEST_F(InputTest, TriggerIsAnAnalogueValueAndAButtonPressedFromHalfWay) {
    input.SetGamepadPresent(true);
    Gamepad& pad = *input.GetGamepad();
    struct Case {
        float value;
        float read;
        bool pressed;
        bool wentDown;
    };
    // The rows run in order on one pad, so wentDown depends on the row before. 0.49 is not pressed
    // and 0.5 is; 0.9 follows a pressed row and gives no new edge; 1.7 reads as 1.0; 0.2 releases,
    // which lets 0.6 count as a new press.
    const Case cases[] = {{0.3f, 0.3f, false, false}, {0.49f, 0.49f, false, false},
                          {0.5f, 0.5f, true, true},   {0.9f, 0.9f, true, false},
                          {1.7f, 1.0f, true, false},  {0.2f, 0.2f, false, false},
                          {0.6f, 0.6f, true, true}};
    for (const Case& c : cases) {
        input.QueueTrigger(Side::Left, c.value);
        Frame();
        EXPECT_FLOAT_EQ(pad.leftTrigger, c.read) << c.value;
        EXPECT_EQ(pad.IsPressed(GamepadButton::LeftTrigger), c.pressed) << c.value;
        EXPECT_EQ(pad.WasPressedThisFrame(GamepadButton::LeftTrigger), c.wentDown) << c.value;
    }
    EXPECT_FLOAT_EQ(pad.rightTrigger, 0);
}

TEST_F(InputTest, GamepadSticksAndButtonsHaveEdgesAndClampedAxes) {
    input.SetGamepadPresent(true);
    Gamepad& pad = *input.GetGamepad();
    input.QueueStick(Side::Left, {0.5f, -2.0f});
    input.QueueStick(Side::Right, {-1, 1});
    input.QueueGamepadButton(GamepadButton::DpadLeft, true);
    Frame();
    // Axes are clamped one by one to -1..1, without scaling the whole vector: x keeps 0.5 while y
    // goes from -2 to -1. The right stick's (-1, 1) passes unchanged although its length is about
    // 1.41.
    EXPECT_EQ(pad.leftStick, Vec2(0.5f, -1.0f));
    EXPECT_EQ(pad.rightStick, Vec2(-1, 1));
    EXPECT_TRUE(pad.WasPressedThisFrame(GamepadButton::DpadLeft));
    Frame();
    EXPECT_FALSE(pad.WasPressedThisFrame(GamepadButton::DpadLeft));
    EXPECT_TRUE(pad.IsPressed(GamepadButton::DpadLeft));
    EXPECT_EQ(pad.leftStick, Vec2(0.5f, -1.0f)) << "sticks hold their last value";
}

TEST_F(InputTest, RumbleKeepsItsSpeedsAndAHistoryWithTimes) {
    input.SetGamepadPresent(true);
    Gamepad& pad = *input.GetGamepad();
    world.StepFrames(3, 0.25f);
    pad.SetMotorSpeeds(0.25f, 1.5f);
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.25f, 1.0f}));
    world.StepFrames(2, 0.25f);
    pad.ResetHaptics();
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{}));
    ASSERT_EQ(pad.MotorHistory().size(), 2u);
    // Three steps of 0.25 s give 0.75 s at frame 3; two more give 1.25 s for the reset, which gets
    // a history entry of its own.
    EXPECT_DOUBLE_EQ(pad.MotorHistory()[0].realtime, 0.75);
    EXPECT_EQ(pad.MotorHistory()[0].frame, 3u);
    EXPECT_FALSE(pad.MotorHistory()[0].reset);
    EXPECT_DOUBLE_EQ(pad.MotorHistory()[1].realtime, 1.25);
    EXPECT_TRUE(pad.MotorHistory()[1].reset);
}

TEST_F(InputTest, UnpluggedPadStopsItsMotorsAndComesBackAtRest) {
    input.SetGamepadPresent(true);
    Gamepad* pad = input.GetGamepad();
    pad->SetMotorSpeeds(1, 1);
    input.QueueGamepadButton(GamepadButton::South, true);
    Frame();
    input.SetGamepadPresent(false);
    EXPECT_EQ(input.GetGamepad(), nullptr);
    EXPECT_EQ(pad->GetMotorSpeeds(), (engine::MotorSpeeds{})) << "a kept pointer stays valid and silent";
    input.SetGamepadPresent(true);
    EXPECT_FALSE(input.GetGamepad()->IsPressed(GamepadButton::South));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithPerFrameMovementAndNoMouse) {
    input.SetTouchscreenPresent(true);
    const engine::Touchscreen& screen = *input.GetTouchscreen();
    input.QueueTouch(4, {100, 200}, TouchPhase::Began);
    input.QueueTouch(1, {500, 500}, TouchPhase::Began);
    Frame();
    ASSERT_EQ(screen.touches.size(), 2u);
    EXPECT_EQ(screen.touches[0].touchId, 4) << "platform order: the order the touches began";
    EXPECT_EQ(screen.touches[0].phase, TouchPhase::Began);
    EXPECT_TRUE(screen.touches[0].pressed);
    EXPECT_EQ(screen.touches[0].delta, Vec2(0, 0));

    Frame();
    EXPECT_EQ(screen.touches[0].phase, TouchPhase::Stationary);

    input.QueueTouch(4, {110, 195}, TouchPhase::Moved);
    input.QueueTouch(4, {130, 190}, TouchPhase::Moved);
    Frame();
    EXPECT_EQ(screen.touches[0].phase, TouchPhase::Moved);
    // Both moves fall in one frame, so delta spans them: 130 - 100 = 30 and 190 - 200 = -10, while
    // position is the last one queued.
    EXPECT_EQ(screen.touches[0].delta, Vec2(30, -10));
    EXPECT_EQ(screen.touches[0].position, Vec2(130, 190));
    EXPECT_EQ(screen.touches[1].phase, TouchPhase::Stationary);

    input.QueueTouch(4, {130, 190}, TouchPhase::Ended);
    input.QueueTouch(1, {500, 500}, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(screen.touches.size(), 2u) << "an ended touch is listed for its last frame";
    EXPECT_EQ(screen.touches[0].phase, TouchPhase::Ended);
    EXPECT_FALSE(screen.touches[0].pressed);
    EXPECT_EQ(screen.touches[1].phase, TouchPhase::Canceled);
    Frame();
    EXPECT_TRUE(screen.touches.empty());

    const engine::Mouse& mouse = *input.GetMouse();
    EXPECT_EQ(mouse.position, Vec2(0, 0));
    EXPECT_FALSE(mouse.IsPressed(MouseButton::Left));
}

TEST_F(InputTest, TouchMovedBeforeItBeganIsRefusedWithAWarning) {
    input.SetTouchscreenPresent(true);
    engine::LogCapture log;
    input.QueueTouch(2, {1, 1}, TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(input.GetTouchscreen()->touches.empty());
    EXPECT_EQ(log.Count("Input: touch 2 Moved while not down; ignored"), 1);
}

TEST_F(InputTest, TouchIsInUseFromTheFirstTouchUntilKeyboardOrMouseTakeOverForAWhile) {
    const auto at = [&](double seconds) {
        while (world.Time().realtimeSinceStartup + 1e-9 < seconds)
            Frame();
    };
    input.QueueTouch(0, {10, 10}, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(input.IsTouchInUse()) << "no touchscreen: its events are dropped";

    input.SetTouchscreenPresent(true);
    Frame();
    EXPECT_FALSE(input.IsTouchInUse()) << "a touchscreen nobody touched";
    input.QueueTouch(0, {10, 10}, TouchPhase::Began);
    input.QueueTouch(0, {10, 10}, TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.IsTouchInUse());

    // Keyboard and mouse take over only when used for a while with no touch in between.
    at(1);
    input.QueueKey(Key::W, true);
    Frame();
    at(2.5);
    input.QueueTouch(1, {10, 10}, TouchPhase::Began);
    input.QueueTouch(1, {10, 10}, TouchPhase::Ended);
    Frame();
    at(3.5);
    input.QueueMouseMove({4, 0});
    Frame();
    at(5.4);
    input.QueueMousePosition(input.GetMouse()->position); // standing still is no use
    input.QueueKey(Key::W, false);                        // nor is letting go
    Frame();
    EXPECT_TRUE(input.IsTouchInUse()) << "the touch at 2.5 s restarted the count";
    input.QueueMouseButton(MouseButton::Left, true);
    Frame();
    EXPECT_TRUE(input.IsTouchInUse()) << "1.9 s of mouse use";
    at(5.6);
    input.QueueMouseScroll({0, 1});
    Frame();
    EXPECT_FALSE(input.IsTouchInUse()) << "2 s of keyboard and mouse use";

    input.QueueTouch(2, {10, 10}, TouchPhase::Began);
    Frame();
    EXPECT_TRUE(input.IsTouchInUse()) << "a touch shows it again";
    input.SetTouchscreenPresent(false);
    EXPECT_FALSE(input.IsTouchInUse()) << "unplugged";
    input.SetTouchscreenPresent(true);
    EXPECT_FALSE(input.IsTouchInUse()) << "plugged back in, untouched";
}

TEST_F(InputTest, TheFirstPositionIsNoMotionAndAHeldCursorStopsWhileItsMotionCountsInFull) {
    engine::Mouse& mouse = *input.GetMouse();
    world.App().screenWidth = 400;
    world.App().screenHeight = 200;
    input.QueueMousePosition({300, 150});
    Frame();
    EXPECT_EQ(mouse.delta, Vec2(0, 0)) << "where the pointer first stands is no motion";
    EXPECT_EQ(mouse.position, Vec2(300, 150));

    struct Case {
        const char* name;
        engine::CursorLockMode lock;
        Vec2 motion;
        Vec2 position; // where the pointer stands after the motion, from (300, 150)
    };
    const Case cases[] = {
        {"FreeFollowsTheMotion", engine::CursorLockMode::None, {500, -400}, {800, -250}},
        {"ConfinedStopsAtTheEdge", engine::CursorLockMode::Confined, {500, -400}, {400, 0}},
        {"ConfinedInsideMovesFreely", engine::CursorLockMode::Confined, {-100, 20}, {200, 170}},
        {"LockedStandsAtTheCentre", engine::CursorLockMode::Locked, {500, -400}, {200, 100}},
    };
    for (const Case& c : cases) {
        world.App().cursorLock = engine::CursorLockMode::None;
        input.QueueMousePosition({300, 150});
        Frame();
        world.App().cursorLock = c.lock;
        input.QueueMouseMove(c.motion * 0.5f);
        input.QueueMouseMove(c.motion * 0.5f);
        Frame();
        EXPECT_EQ(mouse.delta, c.motion) << c.name << ": the motion counts in full";
        EXPECT_EQ(mouse.position, c.position) << c.name;
    }

    input.SetMousePresent(false);
    input.SetMousePresent(true);
    world.App().cursorLock = engine::CursorLockMode::None;
    input.QueueMousePosition({10, 10});
    Frame();
    EXPECT_EQ(input.GetMouse()->delta, Vec2(0, 0))
        << "a mouse plugged in again starts where it is first seen";
}
