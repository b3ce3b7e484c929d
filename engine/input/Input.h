// The input service: the devices the game polls, each present or absent, and the queue through which
// tests, input scripts and the window drive them. Everything queued since the last frame is applied
// in order at the start of the next frame (frame step 1); then the UI (engine/ui/UiSystem.h) reads the
// devices and dispatches the mouse's left button and the touches as pointer events.
//
//     engine::Input& input = world.GetSystem<engine::Input>();
//     if (engine::Keyboard* kb = input.GetKeyboard(); kb && kb->WasPressedThisFrame(engine::Key::E)) ...
//
// Keyboard and mouse are present by default; gamepad and touchscreen are absent. A device switched off
// reads as absent at once (its getter returns nullptr), ignores what is applied while it is absent and
// comes back at rest. Device objects live as long as the service, so a pointer kept past a disconnect stays
// valid.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/Devices.h"
#include "engine/input/InputEvent.h"

#include <string>
#include <vector>

namespace engine {

class Input final : public WorldSystem {
public:
    explicit Input(World& world);

    // ---- Devices (nullptr when absent) ----
    Keyboard* GetKeyboard() { return keyboardPresent ? &keyboard : nullptr; }
    Mouse* GetMouse() { return mousePresent ? &mouse : nullptr; }
    // The current pad.
    Gamepad* GetGamepad() { return gamepadPresent ? &gamepad : nullptr; }
    Touchscreen* GetTouchscreen() { return touchscreenPresent ? &touchscreen : nullptr; }

    void SetKeyboardPresent(bool present);
    void SetMousePresent(bool present);
    void SetGamepadPresent(bool present);
    void SetTouchscreenPresent(bool present);

    // ---- Touch in use ----
    // Whether the person plays by touch, so that touch controls show only then: false while no touchscreen
    // is present; true from the frame a touch begins (on a mobile platform, from the touchscreen's arrival);
    // false again once the keyboard or mouse has been used for KeyboardMouseTakeover seconds (real time)
    // with no touch in between, as on a hybrid device. A single stray key or nudge of the mouse does not
    // count as a switch.
    static constexpr double KeyboardMouseTakeover = 2; // s
    bool IsTouchInUse() const { return touchscreenPresent && touchInUse; }
    // Raised at the input step with the new value, before the pointer events, so that controls shown by
    // a touch already take that touch.
    EventOf<bool> onTouchInUseChanged;

    // ---- Held by a menu ----
    // Set while a menu over the game (the settings panel) has the devices: what reads them for play on its
    // own (the flash key, the pad's shortcuts) then acts on nothing, while the menu's controls still answer.
    // The devices report as ever. A scene load ends the hold with the menu that held it.
    void SetHeldByMenu(bool held) { heldByMenu = held; }
    bool IsHeldByMenu() const { return heldByMenu; }

    // ---- Driving (applied at the next frame's start, in the order queued) ----
    // A device's arrival or departure takes effect at once, as its Set...Present does, so that what is
    // queued after it in the same frame finds it there.
    void Queue(const InputEvent& event);
    void QueueKey(Key key, bool down);
    // Motion counts in full whatever the cursor does; while the application locks the cursor it stands at
    // the window's centre, while it confines it the pointer stops at the window's edge.
    void QueueMouseMove(Vec2 delta);
    void QueueMousePosition(Vec2 position);
    void QueueMouseButton(MouseButton button, bool down);
    void QueueMouseScroll(Vec2 delta);
    void QueueGamepadButton(GamepadButton button, bool down);
    void QueueStick(Side side, Vec2 value);
    void QueueTrigger(Side side, float value);
    void QueueTouch(int touchId, Vec2 position, TouchPhase phase);
    // The window's new size in pixels (Application's screen width and height); sizes below 1 are ignored.
    void QueueScreenSize(int width, int height);
    // A click (down, up, click) on the UI control at an object path ("Canvas/Panel/Play"), delivered in the
    // pointer step of the next frame. An unknown path is a warning.
    void QueueClick(std::string objectPath);
    // The clicks of this frame's pointer step, for the UI; each is handed out once.
    std::vector<std::string> TakeClicks();

    // Frame step 1.
    void BeginFrame() override;
    // Clicks that no UI took are warned about and dropped.
    void EndFrame() override;
    // Each scene starts with the free, shown system cursor and no menu hold: a scene that locks or confines
    // the cursor says so in its own data (its LockCursor), so a menu after the office is used with the
    // system pointer.
    void SceneUnloaded() override;

private:
    void ApplyQueued(const InputEvent& event);
    void KeepCursorInWindow();
    void NoteTouch();
    void NoteKeyboardOrMouse();

    World& world;
    Keyboard keyboard;
    Mouse mouse;
    Gamepad gamepad;
    Touchscreen touchscreen;
    bool keyboardPresent = true;
    bool mousePresent = true;
    bool gamepadPresent = false;
    bool touchscreenPresent = false;
    bool touchInUse = false;
    bool reportedTouchInUse = false; // as last raised
    bool heldByMenu = false;
    double keyboardMouseSince = -1; // real time of the first key or mouse use since the last touch; -1: none
    std::vector<InputEvent> queued;
    std::vector<std::string> queuedClicks;
    std::vector<std::string> clicksThisFrame;
};

} // namespace engine
