// The input devices the game polls each frame: keyboard, mouse, gamepad (with rumble) and touchscreen.
// Each takes its new state at the start of a frame (see Input), so "went down this frame" holds for
// exactly one frame per press.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

struct FrameTime;

// Held state and this frame's edges of one button or key. A press and release queued within one frame
// give both edges that frame and leave the button up.
struct ButtonState {
    bool pressed = false;
    bool wasPressedThisFrame = false;
    bool wasReleasedThisFrame = false;

    void Set(bool down);
    void ClearEdges() { wasPressedThisFrame = wasReleasedThisFrame = false; }
};

// ---- Keyboard ----

// Scripts name keys as written here ("A", "Digit1", "Space", "LeftShift", "F5").
// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash, Backslash, Backquote,
    Count
};
// clang-format on
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

class Keyboard {
public:
    bool IsPressed(Key key) const { return State(key).pressed; }
    bool WasPressedThisFrame(Key key) const { return State(key).wasPressedThisFrame; }
    bool WasReleasedThisFrame(Key key) const { return State(key).wasReleasedThisFrame; }
    bool AnyKeyPressedThisFrame() const;
    const ButtonState& State(Key key) const;

    // Driven by Input.
    void BeginFrame();
    void SetKey(Key key, bool down);
    void Reset() { *this = Keyboard(); }

private:
    std::array<ButtonState, static_cast<std::size_t>(Key::Count)> keys{};
};

// ---- Mouse ----

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };
std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);

// The first position the mouse is given only says where it stands: it is no motion (the view of a game
// that turns by the mouse must not jump when the window first sees the pointer).
class Mouse {
public:
    Vec2 position{0, 0}; // pixels from the bottom-left of the screen
    Vec2 delta{0, 0};    // pixels moved this frame (no time factor)
    Vec2 scroll{0, 0};   // wheel movement this frame

    bool IsPressed(MouseButton b) const { return State(b).pressed; }
    bool WasPressedThisFrame(MouseButton b) const { return State(b).wasPressedThisFrame; }
    bool WasReleasedThisFrame(MouseButton b) const { return State(b).wasReleasedThisFrame; }
    const ButtonState& State(MouseButton b) const;

    // Driven by Input.
    void BeginFrame();
    void Move(Vec2 by);
    void MoveTo(Vec2 to);
    // Puts the pointer at `to` with no motion (the cursor kept in the window, or at its centre).
    void Place(Vec2 to);
    void Scroll(Vec2 by) { scroll += by; }
    void SetButton(MouseButton b, bool down);
    void Reset() { *this = Mouse(); }

private:
    std::array<ButtonState, static_cast<std::size_t>(MouseButton::Count)> buttons{};
    bool placed = false; // a position or a motion has been given
};

// ---- Gamepad ----

// The triggers are buttons too: pressed while their analogue value is at least Gamepad::PressPoint.
// clang-format off
enum class GamepadButton : std::uint8_t {
    South, East, West, North,
    LeftShoulder, RightShoulder,
    Start, Select,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftStickPress, RightStickPress,
    LeftTrigger, RightTrigger,
    Count
};
// clang-format on
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

enum class Side : std::uint8_t { Left, Right };
std::string_view SideName(Side side);
std::optional<Side> SideFromName(std::string_view name);

struct MotorSpeeds {
    float low = 0;  // 0..1, the heavy low-frequency motor
    float high = 0; // 0..1, the light high-frequency motor
    bool operator==(const MotorSpeeds&) const = default;
};

// One call that set the motors, for tests to read back.
struct MotorChange {
    MotorSpeeds speeds;
    double time = 0;     // scaled seconds since start
    double realtime = 0; // unscaled seconds since start
    std::uint64_t frame = 0;
    bool reset = false; // made by ResetHaptics
};

class Gamepad {
public:
    static constexpr float PressPoint = 0.5f;

    Vec2 leftStick{0, 0}; // each axis -1..1
    Vec2 rightStick{0, 0};
    float leftTrigger = 0; // 0..1
    float rightTrigger = 0;

    bool IsPressed(GamepadButton b) const { return State(b).pressed; }
    bool WasPressedThisFrame(GamepadButton b) const { return State(b).wasPressedThisFrame; }
    bool WasReleasedThisFrame(GamepadButton b) const { return State(b).wasReleasedThisFrame; }
    const ButtonState& State(GamepadButton b) const;

    // Rumble. Speeds are clamped to 0..1; every call is kept in the history.
    void SetMotorSpeeds(float low, float high);
    void ResetHaptics();
    MotorSpeeds GetMotorSpeeds() const { return motors; }
    const std::vector<MotorChange>& MotorHistory() const { return history; }
    void ClearMotorHistory() { history.clear(); }

    // Driven by Input.
    explicit Gamepad(const FrameTime& clock) : clock(&clock) {}
    void BeginFrame();
    void SetButton(GamepadButton b, bool down);
    void SetStick(Side side, Vec2 value);
    void SetTrigger(Side side, float value);
    // Back to rest: buttons up, sticks centred, motors stopped (the history is kept).
    void Reset();

private:
    void RecordMotors(bool reset);
    ButtonState& Mutable(GamepadButton b) { return buttons[static_cast<std::size_t>(b)]; }

    const FrameTime* clock;
    std::array<ButtonState, static_cast<std::size_t>(GamepadButton::Count)> buttons{};
    MotorSpeeds motors;
    std::vector<MotorChange> history;
};

// ---- Touchscreen ----

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };
std::string_view TouchPhaseName(TouchPhase phase);
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);

struct Touch {
    int touchId = 0;     // the finger id, stable while the finger is down
    Vec2 position{0, 0}; // pixels from the bottom-left of the screen
    Vec2 delta{0, 0};    // pixels moved this frame
    TouchPhase phase = TouchPhase::Began;
    bool pressed = false; // false from the frame the touch ends
};

// Touches in the platform's order (the order they began). A touch that ended or was cancelled is listed
// for that one frame and gone the next. Touches never move the mouse.
class Touchscreen {
public:
    std::vector<Touch> touches;

    const Touch* FindTouch(int touchId) const;

    // Driven by Input. An event for a finger that is not down (other than Began) is refused with a warning.
    void BeginFrame();
    void Apply(int touchId, Vec2 position, TouchPhase phase);
    void Reset() { touches.clear(); }
};

} // namespace engine
