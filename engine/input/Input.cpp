#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <type_traits>
#include <utility>

namespace engine {

// The pad keeps a pointer to the world's clock for stamping motor changes.
Input::Input(World& world) : world(world), gamepad(world.Time()) {}

void Input::SetKeyboardPresent(bool present) {
    // Resetting on removal drops held keys without release edges, and makes the keyboard come back
    // at rest.
    if (!present) keyboard.Reset();
    keyboardPresent = present;
}

void Input::SetMousePresent(bool present) {
    if (!present) mouse.Reset();
    mousePresent = present;
}

void Input::SetGamepadPresent(bool present) {
    // A pad that goes away stops rumbling.
    if (!present && gamepadPresent) gamepad.Reset();
    // Written last because the test above needs the old value: only a real disconnect resets the
    // pad.
    gamepadPresent = present;
}

void Input::SetTouchscreenPresent(bool present) {
    if (!present) {
        touchscreen.Reset();
        touchInUse = false;
    } else if (!touchscreenPresent) {
        // A phone's screen is its only control.
        touchInUse = world.App().isMobilePlatform;
        keyboardMouseSince = -1;
    }
    touchscreenPresent = present;
}

void Input::SceneUnloaded() {
    Application& app = world.App();
    app.cursorLock = CursorLockMode::None;
    app.cursorVisible = true;
    heldByMenu = false;
}

// The motion counts in full; only the pointer stops, at the window's edge or at its centre.
void Input::KeepCursorInWindow() {
    const Application& app = world.App();
    const Vec2 screen{static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    if (app.cursorLock == CursorLockMode::Locked)
        mouse.Place(screen * 0.5f);
    else if (app.cursorLock == CursorLockMode::Confined)
        mouse.Place(glm::clamp(mouse.position, Vec2(0, 0), screen));
}

void Input::NoteTouch() {
    touchInUse = true;
    keyboardMouseSince = -1;
}

void Input::NoteKeyboardOrMouse() {
    if (!touchInUse) return;
    const double now = world.Time().realtimeSinceStartup;
    if (keyboardMouseSince < 0)
        keyboardMouseSince = now;
    else if (now - keyboardMouseSince >= KeyboardMouseTakeover)
        touchInUse = false;
}

void Input::Queue(const InputEvent& event) {
    const auto* device = std::get_if<DeviceEvent>(&event);
    if (!device) {
        queued.push_back(event);
        return;
    }
    switch (device->device) {
    case InputDevice::Keyboard:
        SetKeyboardPresent(device->present);
        break;
    case InputDevice::Mouse:
        SetMousePresent(device->present);
        break;
    case InputDevice::Gamepad:
        SetGamepadPresent(device->present);
        break;
    case InputDevice::Touchscreen:
        SetTouchscreenPresent(device->present);
        break;
    }
}

void Input::QueueKey(Key key, bool down) {
    queued.emplace_back(KeyEvent{key, down});
}
void Input::QueueMouseMove(Vec2 delta) {
    queued.emplace_back(MouseMoveEvent{delta});
}
void Input::QueueMousePosition(Vec2 position) {
    queued.emplace_back(MousePositionEvent{position});
}
void Input::QueueMouseButton(MouseButton button, bool down) {
    queued.emplace_back(MouseButtonEvent{button, down});
}
void Input::QueueMouseScroll(Vec2 delta) {
    queued.emplace_back(MouseScrollEvent{delta});
}
void Input::QueueGamepadButton(GamepadButton button, bool down) {
    queued.emplace_back(PadButtonEvent{button, down});
}
void Input::QueueStick(Side side, Vec2 value) {
    queued.emplace_back(StickEvent{side, value});
}
void Input::QueueTrigger(Side side, float value) {
    queued.emplace_back(TriggerEvent{side, value});
}
void Input::QueueTouch(int touchId, Vec2 position, TouchPhase phase) {
    queued.emplace_back(TouchEvent{touchId, position, phase});
}
void Input::QueueScreenSize(int width, int height) {
    queued.emplace_back(ScreenEvent{width, height});
}
void Input::QueueClick(std::string objectPath) {
    queuedClicks.push_back(std::move(objectPath));
}

void Input::BeginFrame() {
    keyboard.BeginFrame();
    mouse.BeginFrame();
    gamepad.BeginFrame();
    touchscreen.BeginFrame();
    std::vector<InputEvent> events;
    events.swap(queued);
    for (const InputEvent& event : events)
        ApplyQueued(event);
    if (IsTouchInUse() != reportedTouchInUse) {
        reportedTouchInUse = IsTouchInUse();
        onTouchInUseChanged.Invoke(reportedTouchInUse);
    }
    clicksThisFrame.swap(queuedClicks);
    queuedClicks.clear();
}

std::vector<std::string> Input::TakeClicks() {
    return std::exchange(clicksThisFrame, {});
}

void Input::EndFrame() {
    for (const std::string& path : TakeClicks())
        Log::Warning("Input: no UI to click '" + path + "'");
}

// A DeviceEvent never waits in the queue (see Queue).
void Input::ApplyQueued(const InputEvent& event) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyEvent>) {
                if (!keyboardPresent) return;
                keyboard.SetKey(e.key, e.down);
                if (e.down) NoteKeyboardOrMouse();
            } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
                if (!mousePresent) return;
                mouse.Move(e.delta);
                KeepCursorInWindow();
                if (e.delta != Vec2(0, 0)) NoteKeyboardOrMouse();
            } else if constexpr (std::is_same_v<E, MousePositionEvent>) {
                if (!mousePresent) return;
                const Vec2 before = mouse.position;
                mouse.MoveTo(e.position);
                KeepCursorInWindow();
                if (mouse.position != before) NoteKeyboardOrMouse();
            } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
                if (!mousePresent) return;
                mouse.SetButton(e.button, e.down);
                if (e.down) NoteKeyboardOrMouse();
            } else if constexpr (std::is_same_v<E, MouseScrollEvent>) {
                if (!mousePresent) return;
                mouse.Scroll(e.delta);
                if (e.delta != Vec2(0, 0)) NoteKeyboardOrMouse();
            } else if constexpr (std::is_same_v<E, PadButtonEvent>) {
                if (gamepadPresent) gamepad.SetButton(e.button, e.down);
            } else if constexpr (std::is_same_v<E, StickEvent>) {
                if (gamepadPresent) gamepad.SetStick(e.side, e.value);
            } else if constexpr (std::is_same_v<E, TriggerEvent>) {
                if (gamepadPresent) gamepad.SetTrigger(e.side, e.value);
            } else if constexpr (std::is_same_v<E, TouchEvent>) {
                if (!touchscreenPresent) return;
                touchscreen.Apply(e.touchId, e.position, e.phase);
                const Touch* touch = touchscreen.FindTouch(e.touchId);
                if (touch && touch->pressed) NoteTouch();
            } else if constexpr (std::is_same_v<E, ScreenEvent>) {
                if (e.width >= 1 && e.height >= 1) {
                    world.App().screenWidth = e.width;
                    world.App().screenHeight = e.height;
                }
            }
        },
        event);
}

} // namespace engine
