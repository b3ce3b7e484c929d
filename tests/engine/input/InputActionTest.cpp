#include "engine/input/InputAction.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using engine::InputAction;
using engine::TimedAction;
using engine::Vec2;

namespace {

// What the recorder writes is the text a replay reads: every action comes back as the same typed event,
// floats bit for bit, times to the last digit of a double.
TEST(InputAction, EveryActionWrittenReadsBackAsTheSameEvent) {
    using namespace engine;
    const std::vector<TimedAction> cases = {
        {0, KeyEvent{Key::Digit1, true}},
        {1.0 / 3.0, KeyTap{Key::Backquote}},
        {12.345678901234567, MouseMoveEvent{Vec2(-0.3f, 1e-7f)}},
        {2, MousePositionEvent{Vec2(1279.75f, 0.1f)}},
        {2, MouseButtonEvent{MouseButton::Middle, false}},
        {2, MouseTap{MouseButton::Right}},
        {3, MouseScrollEvent{Vec2(0, -1.5f)}},
        {4, PadButtonEvent{GamepadButton::RightTrigger, true}},
        {4, PadTap{GamepadButton::DpadLeft}},
        {5, StickEvent{Side::Right, Vec2(-1, 0.70710677f)}},
        {5, TriggerEvent{Side::Left, 0.33333334f}},
        {6, TouchEvent{3, Vec2(100.5f, 200), TouchPhase::Canceled}},
        {7, DeviceEvent{InputDevice::Touchscreen, false}},
        {8, PathClick{"Canvas/Menu/Play \"now\""}},
        {9, ScreenEvent{16384, 1}},
    };
    std::set<std::size_t> kinds;
    for (const TimedAction& written : cases) {
        kinds.insert(written.action.index());
        const std::string text = engine::json::Dump(engine::WriteTimedAction(written), false);
        const engine::json::ParseResult parsed = engine::json::Parse(text);
        ASSERT_TRUE(parsed.value) << text;
        TimedAction read;
        std::string error;
        EXPECT_TRUE(engine::ReadTimedAction(*parsed.value, "event", read, error)) << text << ": " << error;
        EXPECT_EQ(read, written) << text;
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<InputAction>) << "a case for every action";
}

TEST(InputAction, ValuesAScriptCannotHoldAreNamed) {
    using namespace engine;
    const std::pair<InputAction, const char*> cases[] = {
        {StickEvent{Side::Left, Vec2(0, 1.5f)}, "stick \"value\" axes must be within -1..1"},
        {TriggerEvent{Side::Right, -0.1f}, "trigger \"value\" must be within 0..1"},
        {ScreenEvent{0, 720}, "\"screen\" must be [width, height] in whole pixels, 1 to 16384"},
        {PathClick{""}, "\"click\" needs an object path"},
        {StickEvent{Side::Left, Vec2(-1, 1)}, ""},
        {KeyEvent{Key::E, true}, ""},
    };
    for (const auto& [action, problem] : cases)
        EXPECT_EQ(engine::ActionProblem(action), problem)
            << engine::json::Dump(engine::WriteAction(action), false);
}

} // namespace
