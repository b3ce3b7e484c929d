// Seeded random play for the soak: every frame it queues a little of everything a player can do —
// keys held and tapped, mouse looks and clicks, a gamepad plugged in and out, fingers on a touchscreen,
// clicks on whatever UI control or world button is on screen. The same seed and frame step give the
// same input, so a soak night that fails can be replayed.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Devices.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Input;
class World;
} // namespace engine

namespace reliability {

struct InputCounts {
    long keys = 0;
    long mouseButtons = 0;
    long padButtons = 0;
    long touches = 0;
    long uiClicks = 0;
    long deviceChanges = 0;
};

class RandomInput {
public:
    explicit RandomInput(std::uint32_t seed);

    // Queues this frame's input into the world's devices; call before World::Step with its frame step.
    void Queue(engine::World& world, float dt);
    // Forgets what is held: the next world starts with its devices at rest (a relaunch).
    void Forget();

    const InputCounts& Counts() const { return counts; }

private:
    template <class Button>
    struct Held {
        Button button;
        double releaseAt;
    };
    struct Finger {
        int id;
        engine::Vec2 position;
        double liftAt;
    };

    bool Chance(double ratePerSecond, float dt);
    float Uniform(float low, float high);
    int Below(int n);
    engine::Vec2 ScreenPoint(engine::World& world);

    // Lets go of what is due, through `send(button, false)`.
    template <class Button, class Send>
    void ReleaseDue(std::vector<Held<Button>>& held, Send send);
    // Holds `button` down for up to `longest` s, unless it is down already; true when pressed.
    template <class Button, class Send>
    bool Press(std::vector<Held<Button>>& held, Button button, float longest, Send send);
    void LetGo(engine::Input& input); // releases everything held
    void QueueKeys(engine::Input& input);
    void QueueMouse(engine::World& world, engine::Input& input, float dt);
    void QueueGamepad(engine::Input& input, float dt);
    void QueueTouches(engine::World& world, engine::Input& input, float dt);
    void QueueUiClick(engine::World& world, engine::Input& input);

    std::mt19937 rng;
    double now = 0; // unscaled seconds of input given
    float dt = 0;
    std::vector<Held<engine::Key>> heldKeys;
    std::vector<Held<engine::MouseButton>> heldMouse;
    std::vector<Held<engine::GamepadButton>> heldPad;
    std::vector<Finger> fingers;
    int nextFingerId = 0;
    engine::Vec2 look{0, 0}; // mouse pixels per second, wandering
    double restUntil = 0;    // no input before this
    bool gamepadPresent = false;
    bool touchscreenPresent = false;
    std::vector<std::string> clickTargets; // scratch
    InputCounts counts;
};

} // namespace reliability
