// The bridge between SDL's devices and the engine's: keyboard, mouse, game controllers and fingers become
// the engine's typed input events, which the host hands to Input before the frame's input step, exactly
// where a script's events go; rumble and the cursor go back the other way after the frame.
//
// The engine has one current pad: the first controller plugged in. Another one waits until the current
// one is unplugged, then takes over. Mouse and axis motion is gathered into one event per frame.
#pragma once

#include "engine/input/InputEvent.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {
class Input;
struct Application;
} // namespace engine

namespace desktop {

class DeviceBridge {
public:
    // Starts SDL's event and game-controller subsystems (the window's video subsystem is its own).
    DeviceBridge();
    ~DeviceBridge();
    DeviceBridge(const DeviceBridge&) = delete;
    DeviceBridge& operator=(const DeviceBridge&) = delete;

    // ---- Events ----
    // The window's size in its own coordinates and in pixels; a new pixel size becomes a screen event.
    void SetWindowSize(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Takes one SDL event. Returns true when it asks to close the window.
    bool Handle(const SDL_Event& event);
    // The events gathered since the last call, in the order they happened.
    std::vector<engine::InputEvent> TakeEvents();

    // ---- After the frame ----
    // Drives the current controller's motors from the engine's pad.
    void ApplyRumble(engine::Input& input);
    // While the game locks or confines the cursor, SDL's relative mode: the view turns by the mouse's motion
    // alone, never stopped by the window's edge, and the engine keeps the pointer inside the window (see
    // Input). The system cursor is hidden in that mode, so the game draws its own where the engine's pointer
    // is (DrawsCursor). Leaving the mode puts the system cursor where the engine's pointer stands, so that
    // the same place is pointed at either way. Without relative mode (a driver that has none) the pointer
    // moves as the system moves it.
    void ApplyCursor(const engine::Application& app, engine::Input& input, SDL_Window* window);
    // The game must draw the cursor itself: relative mode is on and the game shows the cursor.
    bool DrawsCursor() const { return drawsCursor; }

    // ---- Read back ----
    bool HasCurrentPad() const { return current >= 0; }
    std::size_t OpenPadCount() const { return pads.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
    };
    struct Finger {
        SDL_FingerID sdl = 0;
        int id = 0;
    };
    // The state the engine was last given for the current pad's axes.
    struct Axes {
        float leftX = 0, leftY = 0, rightX = 0, rightY = 0, leftTrigger = 0, rightTrigger = 0;
        bool operator==(const Axes&) const = default;
    };

    void Emit(const engine::InputEvent& event);
    void FlushMotion();
    void OnKey(const SDL_KeyboardEvent& key);
    void OnMouseMotion(const SDL_MouseMotionEvent& motion);
    void OnMouseButton(const SDL_MouseButtonEvent& button);
    void OnWheel(const SDL_MouseWheelEvent& wheel);
    void OnPadAdded(int deviceIndex);
    void OnPadRemoved(SDL_JoystickID id);
    void OnPadButton(const SDL_ControllerButtonEvent& button);
    void OnPadAxis(const SDL_ControllerAxisEvent& axis);
    void OnFinger(const SDL_TouchFingerEvent& finger);
    // Makes `pad` (or none) the engine's pad and hands over its present state.
    void MakeCurrent(Pad* pad);
    Pad* FindPad(SDL_JoystickID id);
    int FingerId(SDL_FingerID finger, bool began);
    float ToScreenX(float windowX) const;
    float ToScreenY(float windowY) const;
    void WarpTo(SDL_Window* window, float screenX, float screenY) const;

    std::vector<engine::InputEvent> events;
    std::vector<Pad> pads;       // in the order they were plugged in
    SDL_JoystickID current = -1; // the engine's pad, or -1
    Axes padAxes;                // as the engine has them
    Axes pendingAxes;            // as SDL has them, sent at the next flush
    std::vector<Finger> fingers;
    bool touchscreenPresent = false;
    // Screen (pixels, from the bottom-left) per window coordinate.
    float scaleX = 1, scaleY = 1;
    int screenWidth = 0, screenHeight = 0;
    bool mouseMoved = false;
    float mouseX = 0, mouseY = 0; // pending absolute position, screen pixels
    bool mouseDragged = false;
    float mouseDX = 0, mouseDY = 0; // pending relative motion, screen pixels
    // Rumble as last sent, and when (SDL's rumble runs for a set time: it is renewed while it runs).
    float sentLow = 0, sentHigh = 0;
    std::uint32_t sentAt = 0;
    SDL_JoystickID rumbledPad = -1;
    bool drawsCursor = false;
};

} // namespace desktop
