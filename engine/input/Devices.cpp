#include "engine/input/Devices.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> KeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Space", "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "Backslash", "Backquote"};

constexpr std::array<std::string_view, static_cast<std::size_t>(MouseButton::Count)> MouseButtonNames = {
    "Left", "Right", "Middle"};

// The array size comes from Count, so an extra name fails to compile, but a forgotten one
// compiles: later names shift down and the last entry is an empty string.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> GamepadButtonNames = {
    "South", "East", "West", "North",
    "LeftShoulder", "RightShoulder",
    "Start", "Select",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
    "LeftStickPress", "RightStickPress",
    "LeftTrigger", "RightTrigger"};
// clang-format on

constexpr std::array<std::string_view, 5> TouchPhaseNames = {"Began", "Moved", "Stationary", "Ended",
                                                             "Canceled"};

// The match is exact and case-sensitive, and the index found becomes the enumerator: "Middle" sits
// at index 2, which is MouseButton::Middle.
template <class E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// Values past the table, Count included, read as "?" instead of indexing out of bounds.
template <class E, std::size_t N>
std::string_view ToName(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : std::string_view("?");
}

// Must run before std::clamp, which lets NaN through because every comparison with it is false.
// Infinity also becomes 0, not the nearest limit.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Axes are clamped separately, so a diagonal of (1, 1) stays as it is, with a length of about
// 1.41.
Vec2 ClampAxes(Vec2 v) {
    return {std::clamp(Finite(v.x), -1.0f, 1.0f), std::clamp(Finite(v.y), -1.0f, 1.0f)};
}

Vec2 FiniteVec(Vec2 v) {
    return {Finite(v.x), Finite(v.y)};
}

} // namespace

// A repeated down on a held button changes nothing, so it gives no second press edge. Neither
// branch clears the opposite edge; that is left to ClearEdges.
void ButtonState::Set(bool down) {
    if (down && !pressed) {
        pressed = true;
        wasPressedThisFrame = true;
    } else if (!down && pressed) {
        pressed = false;
        wasReleasedThisFrame = true;
    }
}

// ---- Names ----

std::string_view KeyName(Key key) {
    return ToName(KeyNames, key);
}
std::optional<Key> KeyFromName(std::string_view name) {
    return FromName<Key>(KeyNames, name);
}
// Scene data names a component's key field as the input scripts do.
const bool keyNamesRegistered = RegisterEnum<Key>({KeyNames.begin(), KeyNames.end()});
std::string_view MouseButtonName(MouseButton b) {
    return ToName(MouseButtonNames, b);
}
std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
    return FromName<MouseButton>(MouseButtonNames, name);
}
std::string_view GamepadButtonName(GamepadButton b) {
    return ToName(GamepadButtonNames, b);
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return FromName<GamepadButton>(GamepadButtonNames, name);
}
std::string_view SideName(Side side) {
    return side == Side::Left ? "Left" : "Right";
}
std::optional<Side> SideFromName(std::string_view name) {
    if (name == "Left") return Side::Left;
    if (name == "Right") return Side::Right;
    return std::nullopt;
}
std::string_view TouchPhaseName(TouchPhase phase) {
    return ToName(TouchPhaseNames, phase);
}
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    return FromName<TouchPhase>(TouchPhaseNames, name);
}

// ---- Keyboard ----

const ButtonState& Keyboard::State(Key key) const {
    // A shared resting state gives out-of-range values something valid to refer to, since the
    // method returns a reference.
    static const ButtonState none;
    const auto i = static_cast<std::size_t>(key);
    return i < keys.size() ? keys[i] : none;
}

bool Keyboard::AnyKeyPressedThisFrame() const {
    return std::any_of(keys.begin(), keys.end(), [](const ButtonState& k) { return k.wasPressedThisFrame; });
}

void Keyboard::BeginFrame() {
    for (ButtonState& k : keys)
        k.ClearEdges();
}

void Keyboard::SetKey(Key key, bool down) {
    const auto i = static_cast<std::size_t>(key);
    if (i < keys.size()) keys[i].Set(down);
}

// ---- Mouse ----

const ButtonState& Mouse::State(MouseButton b) const {
    static const ButtonState none;
    const auto i = static_cast<std::size_t>(b);
    return i < buttons.size() ? buttons[i] : none;
}

void Mouse::BeginFrame() {
    // Position and held buttons carry over between frames; only movement, scroll and edges start
    // again.
    delta = {0, 0};
    scroll = {0, 0};
    for (ButtonState& b : buttons)
        b.ClearEdges();
}

void Mouse::Move(Vec2 by) {
    by = FiniteVec(by);
    delta += by;
    position += by;
    placed = true;
}

void Mouse::MoveTo(Vec2 to) {
    if (!placed)
        Place(to);
    else
        Move(FiniteVec(to) - position);
}

void Mouse::Place(Vec2 to) {
    position = FiniteVec(to);
    placed = true;
}

void Mouse::SetButton(MouseButton b, bool down) {
    const auto i = static_cast<std::size_t>(b);
    if (i < buttons.size()) buttons[i].Set(down);
}

// ---- Gamepad ----

const ButtonState& Gamepad::State(GamepadButton b) const {
    static const ButtonState none;
    const auto i = static_cast<std::size_t>(b);
    return i < buttons.size() ? buttons[i] : none;
}

void Gamepad::SetMotorSpeeds(float low, float high) {
    motors = {std::clamp(Finite(low), 0.0f, 1.0f), std::clamp(Finite(high), 0.0f, 1.0f)};
    RecordMotors(false);
}

void Gamepad::ResetHaptics() {
    motors = {};
    RecordMotors(true);
}

// Stamps the entry with the clock as it reads at the moment of the call, so the FrameTime given to
// the constructor must outlive the pad. Entries pile up until ClearMotorHistory.
void Gamepad::RecordMotors(bool reset) {
    history.push_back({motors, clock->time, clock->realtimeSinceStartup, clock->frameCount, reset});
}

void Gamepad::BeginFrame() {
    for (ButtonState& b : buttons)
        b.ClearEdges();
}

void Gamepad::SetButton(GamepadButton b, bool down) {
    // Triggers take the analogue route so that value and button agree: down stores 1.0, which is
    // past PressPoint, and up stores 0.
    if (b == GamepadButton::LeftTrigger) return SetTrigger(Side::Left, down ? 1.0f : 0.0f);
    if (b == GamepadButton::RightTrigger) return SetTrigger(Side::Right, down ? 1.0f : 0.0f);
    const auto i = static_cast<std::size_t>(b);
    if (i < buttons.size()) buttons[i].Set(down);
}

void Gamepad::SetStick(Side side, Vec2 value) {
    (side == Side::Left ? leftStick : rightStick) = ClampAxes(value);
}

void Gamepad::SetTrigger(Side side, float value) {
    const float v = std::clamp(Finite(value), 0.0f, 1.0f);
    (side == Side::Left ? leftTrigger : rightTrigger) = v;
    // One threshold serves both directions: 0.5 counts as pressed, 0.49 as released, and each
    // crossing raises an edge. Mutable has no bounds check, which holds here because both
    // arguments are real enumerators.
    Mutable(side == Side::Left ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger)
        .Set(v >= PressPoint);
}

void Gamepad::Reset() {
    leftStick = rightStick = {0, 0};
    leftTrigger = rightTrigger = 0;
    // Replaces the edges along with the held state, so buttons that were down give no release
    // edge.
    buttons = {};
    // A pad whose motors are already still adds no history entry.
    if (motors != MotorSpeeds{}) ResetHaptics();
}

// ---- Touchscreen ----

const Touch* Touchscreen::FindTouch(int touchId) const {
    // The pointer refers into the vector, so it must not be kept across BeginFrame, Reset or an
    // Apply that adds a touch. A touch that ended this frame is still found.
    for (const Touch& t : touches)
        if (t.touchId == touchId) return &t;
    return nullptr;
}

void Touchscreen::BeginFrame() {
    // Touches that ended last frame have now been visible for their one frame. The rest keep their
    // order and read as Stationary until an event says otherwise.
    std::erase_if(touches, [](const Touch& t) { return !t.pressed; });
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.delta = {0, 0};
    }
}

void Touchscreen::Apply(int touchId, Vec2 position, TouchPhase phase) {
    position = FiniteVec(position);
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.touchId == touchId; });
    if (phase == TouchPhase::Began) {
        // A finger that is already down starts afresh in its place.
        if (it == touches.end()) it = touches.insert(touches.end(), Touch{});
        *it = Touch{touchId, position, {0, 0}, TouchPhase::Began, true};
        return;
    }
    // Being listed is not enough: an ended touch stays in the list with pressed false until the
    // next BeginFrame.
    if (it == touches.end() || !it->pressed) {
        Log::Warning("Input: touch " + std::to_string(touchId) + " " + std::string(TouchPhaseName(phase)) +
                     " while not down; ignored");
        return;
    }
    // Needs the old position, so it comes before the assignment. From (10, 10), moves to (12, 10)
    // and (15, 10) add up to (5, 0).
    it->delta += position - it->position;
    it->position = position;
    switch (phase) {
    case TouchPhase::Moved:
        // A touch that began this frame still reads as began.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
    case TouchPhase::Stationary:
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        // Overrides even Began, so a touch that starts and ends within one frame reads as ended.
        it->phase = phase;
        it->pressed = false;
        break;
    // Handled by the early return above; listed so that the switch covers every phase.
    case TouchPhase::Began:
        break;
    }
}

} // namespace engine
