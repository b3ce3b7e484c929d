// What a device did, typed: the events the window's devices hand to Input and that an input script's
// actions become. Positions are screen pixels from the bottom-left.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Devices.h"

#include <variant>

namespace engine {

struct KeyEvent {
    Key key = Key::A;
    bool down = false;
    bool operator==(const KeyEvent&) const = default;
};
struct MouseMoveEvent {
    Vec2 delta{0, 0};
    bool operator==(const MouseMoveEvent&) const = default;
};
struct MousePositionEvent {
    Vec2 position{0, 0};
    bool operator==(const MousePositionEvent&) const = default;
};
struct MouseButtonEvent {
    MouseButton button = MouseButton::Left;
    bool down = false;
    bool operator==(const MouseButtonEvent&) const = default;
};
struct MouseScrollEvent {
    Vec2 delta{0, 0};
    bool operator==(const MouseScrollEvent&) const = default;
};
struct PadButtonEvent {
    GamepadButton button = GamepadButton::South;
    bool down = false;
    bool operator==(const PadButtonEvent&) const = default;
};
struct StickEvent {
    Side side = Side::Left;
    Vec2 value{0, 0}; // each axis -1..1
    bool operator==(const StickEvent&) const = default;
};
struct TriggerEvent {
    Side side = Side::Left;
    float value = 0; // 0..1
    bool operator==(const TriggerEvent&) const = default;
};
struct TouchEvent {
    int touchId = 0;
    Vec2 position{0, 0};
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const TouchEvent&) const = default;
};
struct ScreenEvent {
    int width = 0; // pixels
    int height = 0;
    bool operator==(const ScreenEvent&) const = default;
};

enum class InputDevice : std::uint8_t { Keyboard, Mouse, Gamepad, Touchscreen };
// A device plugged in or out.
struct DeviceEvent {
    InputDevice device = InputDevice::Keyboard;
    bool present = false;
    bool operator==(const DeviceEvent&) const = default;
};

using InputEvent =
    std::variant<KeyEvent, MouseMoveEvent, MousePositionEvent, MouseButtonEvent, MouseScrollEvent,
                 PadButtonEvent, StickEvent, TriggerEvent, TouchEvent, ScreenEvent, DeviceEvent>;

} // namespace engine
