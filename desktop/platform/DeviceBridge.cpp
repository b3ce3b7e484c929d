#include "desktop/platform/DeviceBridge.h"

#include "engine/input/Devices.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace desktop {
namespace {

using engine::GamepadButton;
using engine::InputDevice;
using engine::Key;
using engine::MouseButton;
using engine::Side;
using engine::Vec2;

// Keys by their place on the keyboard, so that W, A, S and D sit where they do on any layout.
std::optional<Key> KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    static constexpr std::array<std::pair<SDL_Scancode, Key>, 36> Others = {{
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_TAB, Key::Tab},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_DELETE, Key::Delete},
        {SDL_SCANCODE_INSERT, Key::Insert},
        {SDL_SCANCODE_HOME, Key::Home},
        {SDL_SCANCODE_END, Key::End},
        {SDL_SCANCODE_PAGEUP, Key::PageUp},
        {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_RCTRL, Key::RightCtrl},
        {SDL_SCANCODE_LALT, Key::LeftAlt},
        {SDL_SCANCODE_RALT, Key::RightAlt},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_DOWN, Key::Down},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_MINUS, Key::Minus},
        {SDL_SCANCODE_EQUALS, Key::Equals},
        {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
        {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
        {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
        {SDL_SCANCODE_APOSTROPHE, Key::Quote},
        {SDL_SCANCODE_COMMA, Key::Comma},
        {SDL_SCANCODE_PERIOD, Key::Period},
        {SDL_SCANCODE_SLASH, Key::Slash},
        {SDL_SCANCODE_BACKSLASH, Key::Backslash},
        {SDL_SCANCODE_GRAVE, Key::Backquote},
        {SDL_SCANCODE_KP_MINUS, Key::Minus},
        {SDL_SCANCODE_KP_PLUS, Key::Equals},
    }};
    for (const auto& [sdl, key] : Others)
        if (sdl == code) return key;
    return std::nullopt;
}

std::optional<GamepadButton> PadButtonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Select;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GamepadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GamepadButton::RightStickPress;
    default:
        return std::nullopt;
    }
}

std::optional<MouseButton> MouseButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

// SDL's sticks point down for positive y; the engine's point up.
float StickAxis(Sint16 value, bool flip) {
    const float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
    return flip ? 0.0f - v : v; // never -0
}
float TriggerAxis(Sint16 value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
}

// SDL's rumble runs for a set time; a running motor is renewed well before it ends.
constexpr Uint32 RumbleMs = 1000;
constexpr Uint32 RumbleRenewMs = 500;

} // namespace

DeviceBridge::DeviceBridge() {
    // A finger is a finger, not also a mouse: the player's touch look would count it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Controllers already plugged in arrive as "added" events at the first poll.
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

DeviceBridge::~DeviceBridge() {
    for (Pad& pad : pads) {
        SDL_GameControllerRumble(pad.controller, 0, 0, 0);
        SDL_GameControllerClose(pad.controller);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// ---- Events ----

void DeviceBridge::SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    if (windowWidth < 1 || windowHeight < 1 || pixelWidth < 1 || pixelHeight < 1) return;
    scaleX = static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    scaleY = static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
    if (pixelWidth != screenWidth || pixelHeight != screenHeight) {
        screenWidth = pixelWidth;
        screenHeight = pixelHeight;
        Emit(engine::ScreenEvent{pixelWidth, pixelHeight});
    }
    if (!touchscreenPresent && SDL_GetNumTouchDevices() > 0) {
        touchscreenPresent = true;
        Emit(engine::DeviceEvent{InputDevice::Touchscreen, true});
    }
}

bool DeviceBridge::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return true;
    case SDL_WINDOWEVENT:
        return event.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnWheel(event.wheel);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        OnPadAdded(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        OnPadRemoved(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPadButton(event.cbutton);
        break;
    case SDL_CONTROLLERAXISMOTION:
        OnPadAxis(event.caxis);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        OnFinger(event.tfinger);
        break;
    default:
        break;
    }
    return false;
}

std::vector<engine::InputEvent> DeviceBridge::TakeEvents() {
    FlushMotion();
    std::vector<engine::InputEvent> taken;
    taken.swap(events);
    return taken;
}

void DeviceBridge::Emit(const engine::InputEvent& event) {
    FlushMotion();
    events.push_back(event);
}

// Gathered motion goes out before whatever comes after it, so the order of events holds.
void DeviceBridge::FlushMotion() {
    if (mouseDragged) {
        mouseDragged = false;
        events.emplace_back(engine::MouseMoveEvent{Vec2(mouseDX, mouseDY)});
        mouseDX = mouseDY = 0;
    }
    if (mouseMoved) {
        mouseMoved = false;
        events.emplace_back(engine::MousePositionEvent{Vec2(mouseX, mouseY)});
    }
    if (pendingAxes != padAxes) {
        if (pendingAxes.leftX != padAxes.leftX || pendingAxes.leftY != padAxes.leftY)
            events.emplace_back(engine::StickEvent{Side::Left, Vec2(pendingAxes.leftX, pendingAxes.leftY)});
        if (pendingAxes.rightX != padAxes.rightX || pendingAxes.rightY != padAxes.rightY)
            events.emplace_back(
                engine::StickEvent{Side::Right, Vec2(pendingAxes.rightX, pendingAxes.rightY)});
        if (pendingAxes.leftTrigger != padAxes.leftTrigger)
            events.emplace_back(engine::TriggerEvent{Side::Left, pendingAxes.leftTrigger});
        if (pendingAxes.rightTrigger != padAxes.rightTrigger)
            events.emplace_back(engine::TriggerEvent{Side::Right, pendingAxes.rightTrigger});
        padAxes = pendingAxes;
    }
}

void DeviceBridge::OnKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    if (const std::optional<Key> k = KeyOf(key.keysym.scancode))
        Emit(engine::KeyEvent{*k, key.state == SDL_PRESSED});
}

void DeviceBridge::OnMouseMotion(const SDL_MouseMotionEvent& motion) {
    if (motion.which == SDL_TOUCH_MOUSEID) return;
    if (SDL_GetRelativeMouseMode()) {
        // The pointer stands still; only its motion counts.
        mouseDragged = true;
        mouseDX += static_cast<float>(motion.xrel) * scaleX;
        mouseDY -= static_cast<float>(motion.yrel) * scaleY;
        return;
    }
    mouseMoved = true;
    mouseX = ToScreenX(static_cast<float>(motion.x));
    mouseY = ToScreenY(static_cast<float>(motion.y));
}

void DeviceBridge::OnMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.which == SDL_TOUCH_MOUSEID) return;
    const std::optional<MouseButton> pressed = MouseButtonOf(button.button);
    if (!pressed) return;
    if (!SDL_GetRelativeMouseMode()) {
        const float x = ToScreenX(static_cast<float>(button.x)), y = ToScreenY(static_cast<float>(button.y));
        if (x != mouseX || y != mouseY) {
            mouseMoved = true;
            mouseX = x;
            mouseY = y;
        }
    }
    Emit(engine::MouseButtonEvent{*pressed, button.state == SDL_PRESSED});
}

void DeviceBridge::OnWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID) return;
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    Emit(engine::MouseScrollEvent{Vec2(flip * wheel.preciseX, flip * wheel.preciseY)});
}

void DeviceBridge::OnPadAdded(int deviceIndex) {
    if (FindPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    pads.push_back({controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))});
    if (current < 0) MakeCurrent(&pads.back());
}

void DeviceBridge::OnPadRemoved(SDL_JoystickID id) {
    const auto it = std::find_if(pads.begin(), pads.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads.end()) return;
    SDL_GameControllerClose(it->controller);
    pads.erase(it);
    if (rumbledPad == id) rumbledPad = -1;
    if (id == current) MakeCurrent(pads.empty() ? nullptr : &pads.front());
}

void DeviceBridge::OnPadButton(const SDL_ControllerButtonEvent& button) {
    if (button.which != current) return;
    if (const std::optional<GamepadButton> b = PadButtonOf(button.button))
        Emit(engine::PadButtonEvent{*b, button.state == SDL_PRESSED});
}

void DeviceBridge::OnPadAxis(const SDL_ControllerAxisEvent& axis) {
    if (axis.which != current) return;
    switch (axis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        pendingAxes.leftX = StickAxis(axis.value, false);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:
        pendingAxes.leftY = StickAxis(axis.value, true);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        pendingAxes.rightX = StickAxis(axis.value, false);
        break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        pendingAxes.rightY = StickAxis(axis.value, true);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        pendingAxes.leftTrigger = TriggerAxis(axis.value);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        pendingAxes.rightTrigger = TriggerAxis(axis.value);
        break;
    default:
        break;
    }
}

void DeviceBridge::MakeCurrent(Pad* pad) {
    // The engine's pad comes back at rest from a reconnect, so everything this pad holds is sent anew.
    pendingAxes = padAxes = Axes{};
    if (current >= 0) Emit(engine::DeviceEvent{InputDevice::Gamepad, false});
    current = pad ? pad->id : -1;
    if (!pad) return;
    Emit(engine::DeviceEvent{InputDevice::Gamepad, true});
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const std::optional<GamepadButton> button = PadButtonOf(static_cast<Uint8>(b));
        if (button && SDL_GameControllerGetButton(pad->controller, static_cast<SDL_GameControllerButton>(b)))
            Emit(engine::PadButtonEvent{*button, true});
    }
    const auto axis = [pad](SDL_GameControllerAxis a) {
        return SDL_GameControllerGetAxis(pad->controller, a);
    };
    pendingAxes = {StickAxis(axis(SDL_CONTROLLER_AXIS_LEFTX), false),
                   StickAxis(axis(SDL_CONTROLLER_AXIS_LEFTY), true),
                   StickAxis(axis(SDL_CONTROLLER_AXIS_RIGHTX), false),
                   StickAxis(axis(SDL_CONTROLLER_AXIS_RIGHTY), true),
                   TriggerAxis(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)),
                   TriggerAxis(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT))};
}

DeviceBridge::Pad* DeviceBridge::FindPad(SDL_JoystickID id) {
    for (Pad& pad : pads)
        if (pad.id == id) return &pad;
    return nullptr;
}

void DeviceBridge::OnFinger(const SDL_TouchFingerEvent& finger) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    const bool began = finger.type == SDL_FINGERDOWN;
    const int id = FingerId(finger.fingerId, began);
    if (id < 0) return; // a finger that was down before the window saw it
    if (!touchscreenPresent) {
        touchscreenPresent = true;
        Emit(engine::DeviceEvent{InputDevice::Touchscreen, true});
    }
    using engine::TouchPhase;
    const TouchPhase phase = began                         ? TouchPhase::Began
                             : finger.type == SDL_FINGERUP ? TouchPhase::Ended
                                                           : TouchPhase::Moved;
    Emit(engine::TouchEvent{id,
                            Vec2(finger.x * static_cast<float>(screenWidth),
                                 (1.0f - finger.y) * static_cast<float>(screenHeight)),
                            phase});
    if (finger.type == SDL_FINGERUP)
        std::erase_if(fingers, [&](const Finger& f) { return f.sdl == finger.fingerId; });
}

// Fingers get the smallest id that no finger down holds, as a touchscreen numbers them.
int DeviceBridge::FingerId(SDL_FingerID finger, bool began) {
    for (const Finger& f : fingers)
        if (f.sdl == finger) return f.id;
    if (!began) return -1;
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; }))
        ++id;
    fingers.push_back({finger, id});
    return id;
}

float DeviceBridge::ToScreenX(float windowX) const {
    return windowX * scaleX;
}

float DeviceBridge::ToScreenY(float windowY) const {
    return static_cast<float>(screenHeight) - windowY * scaleY;
}

// ---- After the frame ----

void DeviceBridge::ApplyRumble(engine::Input& input) {
    Pad* pad = FindPad(current);
    const engine::Gamepad* enginePad = input.GetGamepad();
    if (!pad || !enginePad) return;
    const engine::MotorSpeeds speeds = enginePad->GetMotorSpeeds();
    const Uint32 now = SDL_GetTicks();
    const bool running = speeds.low > 0 || speeds.high > 0;
    const bool changed = speeds.low != sentLow || speeds.high != sentHigh || rumbledPad != pad->id;
    if (!changed && !(running && now - sentAt >= RumbleRenewMs)) return;
    const auto level = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // A pad without motors refuses; nothing else to do about it.
    SDL_GameControllerRumble(pad->controller, level(speeds.low), level(speeds.high), running ? RumbleMs : 0);
    sentLow = speeds.low;
    sentHigh = speeds.high;
    sentAt = now;
    rumbledPad = pad->id;
}

void DeviceBridge::ApplyCursor(const engine::Application& app, engine::Input& input, SDL_Window* window) {
    const bool hidden = !app.cursorVisible;
    const bool held = app.cursorLock != engine::CursorLockMode::None;
    const bool wasRelative = SDL_GetRelativeMouseMode() == SDL_TRUE;
    if (held != wasRelative) {
        // Refused by a driver without it: the pointer then moves as the system moves it.
        SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE);
        const engine::Mouse* mouse = input.GetMouse();
        if (wasRelative && !held && mouse) WarpTo(window, mouse->position.x, mouse->position.y);
    }
    const bool relative = SDL_GetRelativeMouseMode() == SDL_TRUE;
    if (window && held != (SDL_GetWindowMouseGrab(window) == SDL_TRUE))
        SDL_SetWindowMouseGrab(window, held ? SDL_TRUE : SDL_FALSE);
    const int shown = hidden ? SDL_DISABLE : SDL_ENABLE;
    if (SDL_ShowCursor(SDL_QUERY) != shown) SDL_ShowCursor(shown);
    drawsCursor = relative && !hidden;
}

void DeviceBridge::WarpTo(SDL_Window* window, float screenX, float screenY) const {
    if (!window || screenWidth < 1 || screenHeight < 1) return;
    const float x = screenX / scaleX;
    const float y = (static_cast<float>(screenHeight) - screenY) / scaleY;
    SDL_WarpMouseInWindow(window, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

} // namespace desktop
