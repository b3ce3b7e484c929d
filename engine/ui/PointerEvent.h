// What the UI event system hands to pointer handlers: where the pointer is, how it moved, and what it
// pressed; and the ray that hit-tests world-space canvases.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEvent {
    static constexpr int MousePointerId = -1;

    Vec2 position{0, 0};            // screen pixels from the bottom-left
    Vec2 delta{0, 0};               // pixels moved this frame
    int pointerId = MousePointerId; // the mouse's left button, or a touch's finger id
    GameObject* pressed = nullptr;  // the object that got the down, while the pointer is down
    Vec2 pressPosition{0, 0};       // where the pointer went down
};

// A ray in world space; the direction need not be unit length.
struct PointerRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

// Components that follow a pressed pointer as it moves (the event system calls OnDrag on the object that
// got the down, each frame the pointer moves while down).
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};

// What a pointer is doing over an element, for the controls' tints.
enum class PointerOver { None, Hovered, Pressed };

} // namespace engine
