// A game controller made of SDL's virtual joystick: plugged in and out, its buttons and axes set by the
// test, and the rumble it is asked for kept.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace desktop_test {

class VirtualPad {
public:
    VirtualPad() {
        // A test's hidden window never has the focus, without which SDL holds back a pad's events.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.name = "Test pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumble.emplace_back(low, high);
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        // A virtual trigger rests at the bottom of its range, not in the middle.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad() {
        Unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsPlugged() const { return joystick != nullptr; }
    void Press(SDL_GameControllerButton button, bool down) {
        if (joystick) SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    // Triggers: -32768 at rest, 32767 fully pulled.
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
        if (joystick) SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }
    void Unplug() {
        if (!joystick) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    std::vector<std::pair<Uint16, Uint16>> rumble; // low, high, as asked

private:
    SDL_Joystick* joystick = nullptr;
};

} // namespace desktop_test
