// The UI used with a gamepad while the game is paused (time scale 0), as a pause menu is: the left stick
// moves the selection to the nearest usable control in its direction, or a selected slider by a step
// left and right; South clicks the selected control. Only the front-most screen canvas that holds a usable
// control is walked. While playing the pad stays the player's (its stick walks, its d-pad and South have
// jobs of their own), so nothing here happens at a time scale above 0.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Gamepad;
class UiSystem;
class World;

class PadNavigation {
public:
    static constexpr float StickPoint = 0.5f;   // how far the stick leans before it counts
    static constexpr double RepeatDelay = 0.4;  // real s held before the move repeats
    static constexpr double RepeatEvery = 0.15; // real s between repeats

    // A step of the stick or of South; `canvases` in creation order.
    void Dispatch(World& world, UiSystem& ui, const Gamepad* pad, const std::vector<Canvas*>& canvases);
    // The selected control, or nullptr; drawn as if the pointer were over it.
    const GameObject* Selected() const { return selected.Get(); }
    void Clear();

    // Which control a move from `from` in `direction` (a unit axis) reaches among `centres`: the nearest
    // ahead, sideways distance counting double; -1 when none lies ahead.
    static int Nearest(Vec2 from, Vec2 direction, const std::vector<Vec2>& centres);

private:
    struct Control {
        GameObject* object;
        Vec2 centre;
    };
    std::vector<Control> UsableControls(const std::vector<Canvas*>& canvases) const;
    void Move(Vec2 direction, const std::vector<Control>& controls);

    Ref<GameObject> selected;
    Vec2 held{0, 0}; // the stick's direction last frame, or none
    double nextRepeat = 0;
};

} // namespace engine
