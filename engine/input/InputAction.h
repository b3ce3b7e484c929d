// The vocabulary of input scripts: every action a script's event can hold. One table (InputAction.cpp)
// gives each action its name, its reader and its writer side by side, so that the script reader and the
// recorder that writes scripts speak the same words. A device event is an action as it is; scripts add
// taps (down this frame, up the next) and clicks by object path. InputScript.h shows the file's form.
#pragma once

#include "engine/core/Json.h"
#include "engine/input/InputEvent.h"

#include <string>
#include <variant>

namespace engine {

struct KeyTap {
    Key key = Key::A;
    bool operator==(const KeyTap&) const = default;
};
struct MouseTap {
    MouseButton button = MouseButton::Left;
    bool operator==(const MouseTap&) const = default;
};
struct PadTap {
    GamepadButton button = GamepadButton::South;
    bool operator==(const PadTap&) const = default;
};
// A click on the UI control at an object path ("Canvas/Menu/Play").
struct PathClick {
    std::string path;
    bool operator==(const PathClick&) const = default;
};

using InputAction = std::variant<KeyEvent, KeyTap, MouseMoveEvent, MousePositionEvent, MouseButtonEvent,
                                 MouseTap, MouseScrollEvent, PadButtonEvent, PadTap, StickEvent, TriggerEvent,
                                 TouchEvent, DeviceEvent, PathClick, ScreenEvent>;

struct TimedAction {
    double time = 0; // unscaled seconds since start
    InputAction action;
    bool operator==(const TimedAction&) const = default;
};

InputAction ToAction(const InputEvent& event);

// One event of a script ({"t": 1.5, "key": "E", "down": true}). False and a message that starts with
// `where` when it is none: an unknown key, a missing or mistyped value, an unknown name.
[[nodiscard]] bool ReadTimedAction(const json::Json& entry, const std::string& where, TimedAction& out,
                                   std::string& error);
// The event as ReadTimedAction reads it back.
json::Json WriteTimedAction(const TimedAction& event);
// The action's keys alone ({"key": "E", "down": true}).
json::Json WriteAction(const InputAction& action);
// Why the reader would refuse this action's values (a stick past its range, a screen of no pixels);
// empty when it would take them.
std::string ActionProblem(const InputAction& action);

} // namespace engine
