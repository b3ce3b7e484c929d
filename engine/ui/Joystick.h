// An on-screen joystick: the player presses inside its rectangle and drags; the game reads the direction
// from the rectangle's centre, each axis -1..1 and never longer than 1. It rests at zero while not pressed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

template <class T>
class Fields;
class RectTransform;

class Joystick final : public Component, public DragHandler {
public:
    // How far the handle travels, as a share of the background's half-size (display only).
    float handleRange = 1;
    // Directions this short (as a share of the half-size) read as zero.
    float deadZone = 0;
    // The knob that follows the finger; optional.
    Ref<RectTransform> handle;

    Vec2 Direction() const { return input; }
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }

    // The direction for a pointer `offset` from the centre of a background with half-size `radius`.
    static Vec2 ComputeDirection(Vec2 offset, Vec2 radius, float deadZone);

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    static void Describe(Fields<Joystick>& f);

protected:
    void OnDisable() override;

private:
    void FollowPointer(const PointerEvent& event);
    void SetInput(Vec2 value, Vec2 radius);

    Vec2 input{0, 0};
};

} // namespace engine
