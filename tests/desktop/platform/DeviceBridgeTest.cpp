#include "desktop/platform/DeviceBridge.h"

#include "desktop/platform/InputFeed.h"
#include "desktop/platform/SdlEvents.h"
#include "desktop/platform/VirtualPad.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputAction.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using desktop::DeviceBridge;
using engine::GamepadButton;

using namespace desktop_test;

// The events as a script writes them, one a line.
std::string Dump(const std::vector<engine::InputEvent>& events) {
    std::string text;
    for (const engine::InputEvent& e : events)
        text += engine::json::Dump(engine::WriteAction(engine::ToAction(e)), false) + "\n";
    return text;
}

// A 200x100 window drawn at 400x200 pixels (a high-density screen), as the bridge first sees it.
class DeviceBridgeTest : public ::testing::Test {
protected:
    DeviceBridgeTest() {
        bridge.SetWindowSize(200, 100, 400, 200);
        bridge.TakeEvents();
    }
    std::string Take() { return Dump(bridge.TakeEvents()); }
    DeviceBridge bridge;
};

TEST_F(DeviceBridgeTest, EventsBecomeScriptActionsInScreenPixelsFromTheBottomLeft) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        const char* actions;
    };
    const Case cases[] = {
        {"KeysByPlace",
         {Key(SDL_SCANCODE_W, true), Key(SDL_SCANCODE_W, false)},
         "{\"key\":\"W\",\"down\":true}\n{\"key\":\"W\",\"down\":false}\n"},
        {"RepeatsAreNotPresses", {Key(SDL_SCANCODE_E, true, true)}, ""},
        {"UnknownKeysAreDropped", {Key(SDL_SCANCODE_PRINTSCREEN, true)}, ""},
        {"DigitsAndSpace",
         {Key(SDL_SCANCODE_1, true), Key(SDL_SCANCODE_0, true), Key(SDL_SCANCODE_SPACE, true)},
         "{\"key\":\"Digit1\",\"down\":true}\n{\"key\":\"Digit0\",\"down\":true}\n{\"key\":\"Space\","
         "\"down\":true}\n"},
        {"PointerPosition", {Motion(50, 25)}, "{\"mousePosition\":[100.0,150.0]}\n"},
        {"MotionIsGatheredButKeepsItsPlaceBeforeAClick",
         {Motion(10, 10), Motion(50, 25), Button(SDL_BUTTON_LEFT, true, 50, 25), Motion(60, 25),
          Button(SDL_BUTTON_LEFT, false, 70, 25)},
         "{\"mousePosition\":[100.0,150.0]}\n{\"mouseButton\":\"Left\",\"down\":true}\n"
         "{\"mousePosition\":[140.0,150.0]}\n{\"mouseButton\":\"Left\",\"down\":false}\n"},
        {"AFingerMakesNoMouse",
         {Motion(50, 25, 0, 0, SDL_TOUCH_MOUSEID), Button(SDL_BUTTON_LEFT, true, 5, 5, SDL_TOUCH_MOUSEID)},
         ""},
        {"Wheel", {Wheel(1)}, "{\"scroll\":[0.0,1.0]}\n"},
        {"FingersFromTheirFirstTouch",
         {Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f),
          Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), Finger(SDL_FINGERUP, 7, 0.25f, 0.5f),
          Finger(SDL_FINGERDOWN, 8, 1, 1)},
         "{\"device\":\"Touchscreen\",\"present\":true}\n"
         "{\"touch\":0,\"position\":[100.0,150.0],\"phase\":\"Began\"}\n"
         "{\"touch\":1,\"position\":[200.0,100.0],\"phase\":\"Began\"}\n"
         "{\"touch\":0,\"position\":[100.0,100.0],\"phase\":\"Ended\"}\n"
         "{\"touch\":0,\"position\":[400.0,0.0],\"phase\":\"Began\"}\n"},
    };
    for (const Case& c : cases) {
        DeviceBridge fresh;
        fresh.SetWindowSize(200, 100, 400, 200);
        fresh.TakeEvents();
        for (const SDL_Event& e : c.events)
            EXPECT_FALSE(fresh.Handle(e));
        EXPECT_EQ(Dump(fresh.TakeEvents()), c.actions) << c.name;
    }
}

TEST_F(DeviceBridgeTest, AResizeIsAScreenActionAndClosingTheWindowEndsThePlay) {
    bridge.SetWindowSize(200, 100, 400, 200);
    EXPECT_EQ(Take(), "") << "the same size again is no change";
    bridge.SetWindowSize(640, 360, 640, 360);
    EXPECT_EQ(Take(), "{\"screen\":[640,360]}\n");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(bridge.Handle(quit));
}

// The actions reach the engine's devices at the next frame's input step, as a script's events do.
TEST_F(DeviceBridgeTest, FedActionsDriveTheEngineDevicesAtTheNextFrame) {
    engine::Runtime world;
    desktop::InputFeed feed(false);
    engine::Input& input = world.GetSystem<engine::Input>();
    bridge.Handle(Key(SDL_SCANCODE_E, true));
    bridge.Handle(Motion(50, 25));
    bridge.SetWindowSize(640, 360, 640, 360);
    feed.Feed(world, bridge.TakeEvents());
    EXPECT_FALSE(input.GetKeyboard()->IsPressed(engine::Key::E));
    world.Step(1.0f / 60);
    EXPECT_TRUE(input.GetKeyboard()->WasPressedThisFrame(engine::Key::E));
    EXPECT_EQ(input.GetMouse()->position, engine::Vec2(100, 150));
    EXPECT_EQ(world.App().screenWidth, 640);
    EXPECT_EQ(feed.RecordedCount(), 0u) << "nothing kept unless recording";
}

TEST_F(DeviceBridgeTest, ARecordingIsAnInputScriptOfTheFramesTimes) {
    engine::Runtime world;
    desktop::InputFeed feed(true);
    bridge.Handle(Key(SDL_SCANCODE_A, true));
    feed.Feed(world, bridge.TakeEvents());
    world.Step(0.5f);
    bridge.Handle(Key(SDL_SCANCODE_A, false));
    feed.Feed(world, bridge.TakeEvents());
    EXPECT_EQ(feed.ScriptText(), "{\"events\": [\n    {\"t\":0.0,\"key\":\"A\",\"down\":true},\n"
                                 "    {\"t\":0.5,\"key\":\"A\",\"down\":false}\n]}\n");
    const std::filesystem::path file = world.Data().Root() / "recorded.input";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(feed.Write(file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), feed.ScriptText());
    EXPECT_FALSE(feed.Write(world.Data().Root() / "no-such-folder" / "x.input"));
}

// A recording must replay: an event the script reader would refuse is neither played nor kept.
TEST_F(DeviceBridgeTest, AFedEventAScriptCannotHoldIsLoggedAndDropped) {
    engine::Runtime world;
    desktop::InputFeed feed(true);
    engine::LogCapture log;
    feed.Feed(world, {engine::KeyEvent{engine::Key::E, true}, engine::ScreenEvent{20000, 720}});
    world.Step(1.0f / 60);
    EXPECT_EQ(
        log.Count("Input: device events: \"screen\" must be [width, height] in whole pixels, 1 to 16384"), 1);
    EXPECT_NE(world.App().screenWidth, 20000);
    EXPECT_TRUE(world.GetSystem<engine::Input>().GetKeyboard()->IsPressed(engine::Key::E));
    EXPECT_EQ(feed.RecordedCount(), 1u);
}

// Pump SDL until the pad's events have come through the bridge.
std::string Pump(DeviceBridge& bridge) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        bridge.Handle(e);
    return Dump(bridge.TakeEvents());
}

TEST_F(DeviceBridgeTest, TheFirstPadPluggedInIsTheEnginesAndTheNextTakesOverWhenItGoes) {
    Pump(bridge);
    desktop_test::VirtualPad first;
    ASSERT_TRUE(first.IsPlugged()) << SDL_GetError();
    EXPECT_EQ(Pump(bridge), "{\"device\":\"Gamepad\",\"present\":true}\n");
    desktop_test::VirtualPad second;
    EXPECT_EQ(Pump(bridge), "") << "a second pad waits";
    EXPECT_EQ(bridge.OpenPadCount(), 2u);

    first.Press(SDL_CONTROLLER_BUTTON_A, true);
    first.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    first.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    second.Press(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Pump(bridge), "{\"stick\":\"Left\",\"value\":[0.0,1.0]}\n"
                            "{\"trigger\":\"Left\",\"value\":1.0}\n"
                            "{\"gamepad\":\"South\",\"down\":true}\n")
        << "SDL reports a pad's axes before its buttons";

    first.Unplug();
    EXPECT_EQ(Pump(bridge), "{\"stick\":\"Left\",\"value\":[0.0,0.0]}\n"
                            "{\"trigger\":\"Left\",\"value\":0.0}\n"
                            "{\"gamepad\":\"South\",\"down\":false}\n"
                            "{\"device\":\"Gamepad\",\"present\":false}\n"
                            "{\"device\":\"Gamepad\",\"present\":true}\n"
                            "{\"gamepad\":\"East\",\"down\":true}\n")
        << "a pad lets go of everything as it goes; the second comes in holding what it holds";
    second.Unplug();
    EXPECT_EQ(Pump(bridge),
              "{\"gamepad\":\"East\",\"down\":false}\n{\"device\":\"Gamepad\",\"present\":false}\n");
    EXPECT_FALSE(bridge.HasCurrentPad());
}

TEST_F(DeviceBridgeTest, RumbleDrivesTheCurrentPadsMotorsAndStopsWithThem) {
    engine::Runtime world;
    desktop::InputFeed feed(false);
    engine::Input& input = world.GetSystem<engine::Input>();
    desktop_test::VirtualPad pad;
    ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        bridge.Handle(e);
    feed.Feed(world, bridge.TakeEvents());
    world.Step(1.0f / 60);
    ASSERT_TRUE(input.GetGamepad());

    bridge.ApplyRumble(input);
    EXPECT_TRUE(pad.rumble.empty()) << "still motors send nothing";
    input.GetGamepad()->SetMotorSpeeds(1, 0.5f);
    bridge.ApplyRumble(input);
    bridge.ApplyRumble(input);
    input.GetGamepad()->ResetHaptics();
    bridge.ApplyRumble(input);
    const std::vector<std::pair<Uint16, Uint16>> expected = {{65535, 32767}, {0, 0}};
    EXPECT_EQ(pad.rumble, expected);
}

TEST_F(DeviceBridgeTest, TheCursorFollowsTheGamesLockAndVisibility) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    engine::Runtime world;
    engine::Input& input = world.GetSystem<engine::Input>();
    engine::Application app;
    app.cursorLock = engine::CursorLockMode::Locked;
    app.cursorVisible = false;
    bridge.ApplyCursor(app, input, nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(bridge.DrawsCursor()) << "a hidden cursor is not drawn either";
    // Confined and shown: relative motion where the driver has it, and then the game draws the pointer.
    app.cursorLock = engine::CursorLockMode::Confined;
    app.cursorVisible = true;
    bridge.ApplyCursor(app, input, nullptr);
    EXPECT_EQ(bridge.DrawsCursor(), SDL_GetRelativeMouseMode() == SDL_TRUE);
    app = engine::Application{};
    bridge.ApplyCursor(app, input, nullptr);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
    EXPECT_FALSE(bridge.DrawsCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
