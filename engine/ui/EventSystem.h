// The UI event system: ray casts at a screen point through every canvas, front-most first, and (through
// UiSystem) the pointer events of the mouse's left button and the touches, dispatched at frame step 1.
//
// Order of a ray cast: screen canvases first (higher sorting order first, then the later canvas, then
// later-drawn graphics first: a later sibling or a child above its parent); then world canvases, nearer
// first along the ray. Only graphics that are ray targets, active and enabled, on an active and enabled
// canvas are hit. 3-D geometry does not block it; the back face of a world canvas is never hit.
//
// Pointer events go to the hit's handler: the hit object, or the nearest object above it, that has a
// component other than the UI's plain pieces (Transform, RectTransform, Canvas, graphics, EventSystem).
// Down goes to the front-most hit's handler; up to the object that got the down; click on up when the
// pointer is still over that same object; exit when the pointer leaves the object it was over (a touch
// leaves when it ends). Calls go to every active and enabled component of that object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

#include <vector>

namespace engine {

template <class T>
class Fields;
class World;
class Graphic;
class Canvas;

// Pointers in a result are valid until the end of the frame.
struct RaycastResult {
    GameObject* gameObject = nullptr; // the graphic's own object (a label child is its own hit)
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr; // the root canvas
    float distance = 0;       // along the ray, world units; 0 on a screen canvas
    Vec2 screenPosition{0, 0};
    Vec3 worldPosition{0, 0, 0};
    int sortingOrder = 0;
    int depth = 0; // draw order within its canvas; later-drawn is higher
};

class EventSystem final : public Component {
public:
    // The first active and enabled event system of the world, or nullptr.
    static EventSystem* Current(World& world);

    // World canvases are taken through their event cameras.
    std::vector<RaycastResult> RaycastAll(const PointerEvent& event) const;
    // With a ray, every world canvas is taken along it instead.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint, const PointerRay* worldRay = nullptr) const;

    static void Describe(Fields<EventSystem>& f);

protected:
    // Makes sure the input and UI services run, so pointers are dispatched from the next frame; the UI
    // service keeps its list of event systems from these calls.
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
