/*
 * Turns one random generator into device events, frame by frame, and queues them into the world's
 * engine::Input. Queue advances the clock `now`, then runs the key, mouse, gamepad and touch steps
 * and sometimes a UI click. Presses wait in the held lists with their release times, so a later
 * frame can send the matching release. All draws share `rng`, so adding, removing or reordering a
 * single one changes the input that follows for a seed.
 */
#include "reliability/RandomInput.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Selectable.h"
#include "game/player/MobileHoldButton.h"
#include "game/player/MobileTapButton.h"

#include <algorithm>
#include <array>

namespace reliability {
namespace {

using engine::GamepadButton;
using engine::Key;
using engine::MouseButton;
using engine::Vec2;

// The keys the game reads, pressed far more often than the rest of the keyboard.
constexpr std::array GameKeys{Key::W, Key::A, Key::S, Key::D, Key::E, Key::F, Key::Space};

// "Root/Child/Leaf", or empty when a name holds a '/' and the path would name another object.
std::string PathOf(const engine::World& world, engine::GameObject& object) {
    std::string path = object.GetName();
    for (const engine::Transform* up = object.GetTransform().GetParent(); up; up = up->GetParent())
        path = up->GetGameObject().GetName() + "/" + path;
    return world.Find(path) == &object ? path : std::string();
}

} // namespace

RandomInput::RandomInput(std::uint32_t seed) : rng(seed) {}

// Sends no releases, unlike LetGo, because the next world has devices of its own. The generator,
// the clock, the finger ids and the counts run on, so the next world gets new input rather than a
// repeat. A restUntil of 0 lies in the past and ends a rest.
void RandomInput::Forget() {
    heldKeys.clear();
    heldMouse.clear();
    heldPad.clear();
    fingers.clear();
    look = {0, 0};
    restUntil = 0;
    gamepadPresent = false;
    touchscreenPresent = false;
}

// The rate times the frame length is the probability for this frame: 3 per second at a frame of
// 1/60 s gives 0.05. At most one event comes per call, however long the frame.
bool RandomInput::Chance(double ratePerSecond, float frame) {
    return std::uniform_real_distribution<double>(0, 1)(rng) < ratePerSecond * frame;
}

float RandomInput::Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(rng);
}

// Gives 0 to n - 1; n must be at least 1, as the distribution needs a range that is not reversed.
int RandomInput::Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

Vec2 RandomInput::ScreenPoint(engine::World& world) {
    const engine::Application& app = world.App();
    return {Uniform(0, static_cast<float>(app.screenWidth)),
            Uniform(0, static_cast<float>(app.screenHeight))};
}

void RandomInput::Queue(engine::World& world, float frame) {
    dt = frame;
    now += frame;
    engine::Input& input = world.GetSystem<engine::Input>();
    // Now and then the player sits still for a while, as players at the desk do: what hunts them
    // gets its chance.
    if (now < restUntil) return;
    // Comes about once in 25 s of play. What is held has to be let go first, because ReleaseDue
    // does not run during a rest and a key would stay down for up to 40 s.
    if (Chance(0.04, frame)) {
        restUntil = now + Uniform(5, 40);
        LetGo(input);
        return;
    }
    QueueKeys(input);
    QueueMouse(world, input, frame);
    QueueGamepad(input, frame);
    QueueTouches(world, input, frame);
    if (Chance(0.6, frame)) QueueUiClick(world, input);
}

template <class Button, class Send>
void RandomInput::ReleaseDue(std::vector<Held<Button>>& held, Send send) {
    std::erase_if(held, [&](const Held<Button>& one) {
        if (one.releaseAt > now) return false;
        send(one.button, false);
        return true;
    });
}

template <class Button, class Send>
bool RandomInput::Press(std::vector<Held<Button>>& held, Button button, float longest, Send send) {
    // A second entry for the same button would send a release while the other still counts it as
    // down.
    if (std::ranges::any_of(held, [&](const Held<Button>& one) { return one.button == button; }))
        return false;
    send(button, true);
    held.push_back({button, now + Uniform(0.02f, longest)});
    return true;
}

void RandomInput::LetGo(engine::Input& input) {
    for (const Held<Key>& held : heldKeys)
        input.QueueKey(held.button, false);
    for (const Held<MouseButton>& held : heldMouse)
        input.QueueMouseButton(held.button, false);
    for (const Held<GamepadButton>& held : heldPad)
        input.QueueGamepadButton(held.button, false);
    // Sticks have no held entry, so they are centred here by hand, and just when a pad is there to
    // move.
    if (gamepadPresent) {
        input.QueueStick(engine::Side::Left, {0, 0});
        input.QueueStick(engine::Side::Right, {0, 0});
    }
    for (const Finger& finger : fingers)
        input.QueueTouch(finger.id, finger.position, engine::TouchPhase::Ended);
    heldKeys.clear();
    heldMouse.clear();
    heldPad.clear();
    fingers.clear();
    // Otherwise the old drift would go on as soon as the rest ends; now the mouse looks nowhere
    // until a new one is drawn.
    look = {0, 0};
}

void RandomInput::QueueKeys(engine::Input& input) {
    const auto send = [&](Key key, bool down) { input.QueueKey(key, down); };
    ReleaseDue(heldKeys, send);
    if (!Chance(3, dt)) return;
    const Key key = Below(10) < 8 ? GameKeys[static_cast<std::size_t>(Below(GameKeys.size()))]
                                  : static_cast<Key>(Below(static_cast<int>(Key::Count)));
    if (Press(heldKeys, key, 1.5f, send)) ++counts.keys;
}

void RandomInput::QueueMouse(engine::World& world, engine::Input& input, float frame) {
    // The look wanders: a new drift now and then, a little of it each frame.
    if (Chance(1.5, frame)) look = {Uniform(-900, 900), Uniform(-300, 300)};
    // look is in pixels per second: a drift of 900 moves 15 pixels in a frame of 1/60 s.
    input.QueueMouseMove(look * frame);
    if (Chance(0.3, frame)) input.QueueMousePosition(ScreenPoint(world));
    if (Chance(0.2, frame)) input.QueueMouseScroll({0, Uniform(-3, 3)});

    const auto send = [&](MouseButton button, bool down) { input.QueueMouseButton(button, down); };
    ReleaseDue(heldMouse, send);
    if (!Chance(0.8, frame)) return;
    // Button 0 comes up in 11 draws of 15: three in five directly, plus a third of the other two
    // fifths. Values 1 and 2 share the rest evenly.
    const MouseButton button = static_cast<MouseButton>(Below(5) < 3 ? 0 : Below(3));
    if (Press(heldMouse, button, 0.6f, send)) ++counts.mouseButtons;
}

void RandomInput::QueueGamepad(engine::Input& input, float frame) {
    if (Chance(0.05, frame)) {
        // A pad comes back at rest and forgets what was held.
        gamepadPresent = !gamepadPresent;
        input.SetGamepadPresent(gamepadPresent);
        heldPad.clear();
        ++counts.deviceChanges;
    }
    if (!gamepadPresent) return;
    const auto send = [&](GamepadButton button, bool down) { input.QueueGamepadButton(button, down); };
    ReleaseDue(heldPad, send);
    if (Chance(1, frame)) {
        const auto side = static_cast<engine::Side>(Below(2));
        // One time in four the stick goes back to the centre; otherwise each axis is drawn by
        // itself, so a push into a corner can be longer than 1.
        const bool centre = Below(4) == 0;
        input.QueueStick(side, centre ? Vec2{0, 0} : Vec2{Uniform(-1, 1), Uniform(-1, 1)});
    }
    if (Chance(0.3, frame)) input.QueueTrigger(static_cast<engine::Side>(Below(2)), Uniform(0, 1));
    if (!Chance(1, frame)) return;
    const auto button = static_cast<GamepadButton>(Below(static_cast<int>(GamepadButton::Count)));
    if (Press(heldPad, button, 0.8f, send)) ++counts.padButtons;
}

void RandomInput::QueueTouches(engine::World& world, engine::Input& input, float frame) {
    if (Chance(0.03, frame)) {
        touchscreenPresent = !touchscreenPresent;
        input.SetTouchscreenPresent(touchscreenPresent);
        fingers.clear(); // a screen that goes away takes its fingers with it
        ++counts.deviceChanges;
    }
    if (!touchscreenPresent) return;
    // Each finger already down sends one event per frame: lifted, resting or moved. New fingers
    // join after this pass, so a Began has its frame to itself.
    std::erase_if(fingers, [&](Finger& finger) {
        if (finger.liftAt <= now) {
            input.QueueTouch(finger.id, finger.position,
                             Below(6) == 0 ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended);
            return true;
        }
        if (Below(3) == 0) {
            input.QueueTouch(finger.id, finger.position, engine::TouchPhase::Stationary);
        } else {
            finger.position += Vec2{Uniform(-12, 12), Uniform(-12, 12)};
            input.QueueTouch(finger.id, finger.position, engine::TouchPhase::Moved);
        }
        return false;
    });
    // With three fingers down the test stops before Chance, so no random number is used up.
    if (fingers.size() >= 3 || !Chance(0.8, frame)) return;
    Finger finger{nextFingerId++, ScreenPoint(world), now + Uniform(0.05f, 2.5f)};
    input.QueueTouch(finger.id, finger.position, engine::TouchPhase::Began);
    fingers.push_back(finger);
    ++counts.touches;
}

void RandomInput::QueueUiClick(engine::World& world, engine::Input& input) {
    clickTargets.clear();
    const auto add = [&](engine::Component& control) {
        if (std::string path = PathOf(world, control.GetGameObject()); !path.empty())
            clickTargets.push_back(std::move(path));
    };
    // An object found under several types is listed once for each, which raises its odds of being
    // clicked. Only a Selectable is asked whether it can be used.
    for (engine::Selectable* control : world.FindObjectsOfType<engine::Selectable>())
        if (control->IsInteractable()) add(*control);
    for (engine::EventTrigger* trigger : world.FindObjectsOfType<engine::EventTrigger>())
        add(*trigger);
    for (game::MobileTapButton* button : world.FindObjectsOfType<game::MobileTapButton>())
        add(*button);
    for (game::MobileHoldButton* button : world.FindObjectsOfType<game::MobileHoldButton>())
        add(*button);
    if (clickTargets.empty()) return;
    input.QueueClick(clickTargets[static_cast<std::size_t>(Below(static_cast<int>(clickTargets.size())))]);
    ++counts.uiClicks;
}

} // namespace reliability
