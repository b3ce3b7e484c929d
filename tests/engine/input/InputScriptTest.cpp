#include "engine/input/InputScript.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using engine::GamepadButton;
using engine::Input;
using engine::InputScript;
using engine::Key;

namespace {

// A power of two keeps every frame's start time exact, so an event at 0.125 falls precisely on the
// start of frame 9.
constexpr float Step = 1.0f / 64.0f;

// The frame script of a run: one line per frame that had anything to report.
std::string Trace(const char* text, int frames) {
    engine::Runtime world;
    InputScript script;
    EXPECT_TRUE(script.LoadText(text));
    Input& input = world.GetSystem<Input>();
    std::ostringstream out;
    for (int frame = 1; frame <= frames; ++frame) {
        script.Apply(world);
        world.Step(Step);
        std::ostringstream line;
        if (const engine::Keyboard* kb = input.GetKeyboard()) {
            if (kb->WasPressedThisFrame(Key::E)) line << " E-down";
            if (kb->WasReleasedThisFrame(Key::E)) line << " E-up";
            if (kb->IsPressed(Key::W)) line << " W-held";
        }
        if (const engine::Mouse* mouse = input.GetMouse(); mouse && mouse->delta != engine::Vec2(0, 0))
            line << " mouse" << mouse->delta.x << "," << mouse->delta.y;
        if (const engine::Gamepad* pad = input.GetGamepad()) {
            line << " pad";
            if (pad->WasPressedThisFrame(GamepadButton::South)) line << " South-down";
            if (pad->leftStick.y != 0) line << " stick" << pad->leftStick.y;
        }
        if (const engine::Touchscreen* screen = input.GetTouchscreen())
            for (const engine::Touch& t : screen->touches)
                line << " touch" << t.touchId << ":" << engine::TouchPhaseName(t.phase);
        if (!line.str().empty()) out << frame << ":" << line.str() << "\n";
    }
    return out.str();
}

// A touch at 0.15 is listed ahead of the event that makes the touchscreen present. Both are due in
// frame 11, and the touch must still arrive as Began.
constexpr const char* Demo = R"({"events": [
    {"t": 0, "key": "W", "down": true},
    {"t": 0.05, "tap": "E"},
    {"t": 0.05, "mouse": [10, -4]},
    {"t": 0.1, "key": "W", "down": false},
    {"t": 0.1, "device": "Gamepad", "present": true},
    {"t": 0.1, "gamepad": "South", "down": true},
    {"t": 0.125, "stick": "Left", "value": [0, 0.5]},
    {"t": 0.15, "touch": 0, "position": [100, 200], "phase": "Began"},
    {"t": 0.15, "device": "Touchscreen", "present": true},
    {"t": 0.2, "touch": 0, "position": [120, 200], "phase": "Ended"}
]})";

} // namespace

TEST(InputScript, EventsReachTheDevicesInTheFrameTheirTimeComes) {
    // Frame n starts at real time (n-1)/64: 0.05 is due in frame 5 (0.0625), 0.1 in frame 8 (0.109).
    EXPECT_EQ(Trace(Demo, 15), "1: W-held\n2: W-held\n3: W-held\n4: W-held\n"
                               "5: E-down W-held mouse10,-4\n6: E-up W-held\n7: W-held\n"
                               "8: pad South-down\n9: pad stick0.5\n10: pad stick0.5\n"
                               "11: pad stick0.5 touch0:Began\n12: pad stick0.5 touch0:Stationary\n"
                               "13: pad stick0.5 touch0:Stationary\n14: pad stick0.5 touch0:Ended\n"
                               "15: pad stick0.5\n");
}

TEST(InputScript, ReplayingGivesTheSameFrames) {
    EXPECT_EQ(Trace(Demo, 20), Trace(Demo, 20));

    engine::Runtime world;
    InputScript script;
    ASSERT_TRUE(script.LoadText(R"([{"t": 0, "tap": "E"}])"));
    int downs = 0;
    for (int run = 0; run < 2; ++run) {
        script.Rewind();
        for (int i = 0; i < 3; ++i) {
            script.Apply(world);
            world.Step(Step);
            downs += world.GetSystem<Input>().GetKeyboard()->WasPressedThisFrame(Key::E);
        }
        script.Apply(world.GetSystem<Input>(), 0);
        world.Step(Step);
    }
    EXPECT_EQ(downs, 2);
    EXPECT_TRUE(script.IsFinished());
}

TEST(InputScript, BadFilesFailWithAMessageNamingTheEvent) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "test.json: the file is empty"},
        {"[{\"t\": 1, \"key\": \"E\"", "test.json: "},
        {R"({"moves": []})", "test.json: expected {\"events\": [...]} or a list of events"},
        {R"([{"t": 1, "key": "Kee", "down": true}])", "test.json: event 1: unknown key 'Kee'"},
        {R"([{"t": 1, "key": "E"}])", "test.json: event 1: needs \"down\" (true or false)"},
        {R"([{"key": "E", "down": true}])", "test.json: event 1: needs \"t\""},
        {R"([{"t": -1, "tap": "E"}])", "test.json: event 1: \"t\" must not be negative"},
        {R"([{"t": 1, "tap": "E"}, {"t": 2, "tap": "E", "down": true}])",
         "test.json: event 2: unknown key \"down\""},
        {R"([{"t": 1, "tap": "E", "mouse": [1, 1]}])", "test.json: event 1: needs exactly one action"},
        {R"([{"t": 1, "mouse": [1]}])", "test.json: event 1: \"mouse\" must be [x, y]"},
        {R"([{"t": 1, "stick": "Left", "value": [0, 2]}])",
         "test.json: event 1: stick \"value\" axes must be"},
        {R"([{"t": 1, "trigger": "Middle", "value": 1}])",
         "test.json: event 1: unknown trigger (Left or Right) 'Middle'"},
        {R"([{"t": 1, "touch": 0.5, "position": [0, 0], "phase": "Began"}])",
         "test.json: event 1: \"touch\" must be a whole number"},
        {R"([{"t": 1, "touch": 0, "position": [0, 0], "phase": "Up"}])",
         "test.json: event 1: unknown touch phase 'Up'"},
        {R"([{"t": 1, "device": "Joystick", "present": true}])",
         "test.json: event 1: unknown device 'Joystick'"},
        {R"([{"t": 1, "present": true}])", "test.json: event 1: needs exactly one action"},
        {R"([{"t": 1, "mousePositon": [1, 2]}])",
         "test.json: event 1: needs exactly one action: \"mousePositon\" is none of key, tap, mouse, "
         "mousePosition, mouseButton, mouseClick, scroll, gamepad, gamepadTap, stick, trigger, touch, "
         "device, "
         "click, screen"},
        {R"([{"t": 1}])", "test.json: event 1: needs exactly one action (key, tap, mouse, mousePosition, "},
        {R"([3])", "test.json: event 1: expected an object"},
        {R"([{"t": 1, "screen": [1280.5, 720]}])", "test.json: event 1: \"screen\" must be [width, height]"},
        {R"([{"t": 1, "screen": [0, 720]}])", "test.json: event 1: \"screen\" must be [width, height]"},
    };
    for (const auto& [text, message] : cases) {
        InputScript script;
        ASSERT_TRUE(script.LoadText(R"([{"t": 0, "tap": "A"}])"));
        const engine::InputScriptStatus status = script.LoadText(text, "test.json");
        EXPECT_FALSE(status) << text;
        EXPECT_EQ(status.message.rfind(message, 0), 0u) << text << "\n  gave: " << status.message;
        EXPECT_EQ(script.EventCount(), 1u) << "a bad file keeps what the script had";
    }
}

TEST(InputScript, LoadsFromAFileAndNamesAFileItCannotRead) {
    engine::Runtime world;
    const auto path = world.Data().Root() / "script.json";
    std::ofstream(path) << Demo;
    InputScript script;
    EXPECT_TRUE(script.LoadFile(path));
    EXPECT_EQ(script.EventCount(), 10u);
    const engine::InputScriptStatus missing = script.LoadFile(world.Data().Root() / "none.json");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message.find("none.json"), std::string::npos) << missing.message;
}

TEST(InputScript, ClickPressesTheControlAtAnObjectPath) {
    engine::Runtime world;
    engine::GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& play = world.CreateObject("Play", &canvas.GetTransform());
    play.AddComponent<engine::Image>();
    int clicks = 0;
    play.AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });
    InputScript script;
    ASSERT_TRUE(script.LoadText(R"([{"t": 0, "click": "Canvas/Play"}, {"t": 0, "click": "Canvas/Quit"}])"));
    engine::LogCapture log;
    script.Apply(world);
    EXPECT_EQ(clicks, 0) << "clicks arrive in the frame's pointer step";
    world.Step(Step);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log.Count("Input: no active object 'Canvas/Quit' to click"), 1);
}

TEST(InputScript, ScreenSizeChangesAtTheFramesInputStep) {
    engine::Runtime world;
    InputScript script;
    ASSERT_TRUE(script.LoadText(R"([{"t": 0, "screen": [1280, 720]}])"));
    script.Apply(world);
    EXPECT_EQ(world.App().screenWidth, 1920) << "not before the frame";
    world.Step(Step);
    EXPECT_EQ(world.App().screenWidth, 1280);
    EXPECT_EQ(world.App().screenHeight, 720);
}
