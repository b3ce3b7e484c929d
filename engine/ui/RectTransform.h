// The rectangle of a UI element, beside its Transform: anchored to its parent's rectangle, sized and
// pivoted. On a world-space canvas the units are the canvas plane's own x/y (the root canvas's local
// space, which its Transform places, turns and scales in the world). On a screen-space canvas the fields
// are canvas units, which the root canvas's scale factor (see CanvasScaler) turns into screen pixels:
// world rectangles are pixels from the bottom-left, local rectangles and local points are canvas units.
//
// The rectangle fields are the truth: the UI keeps the Transform's world position on the pivot (so a
// screen-space element's position is its pivot in pixels), at the end of every frame and on scene load.
// Move UI elements through these fields, not the Transform. The fields are written through the setters
// (or the field table), so the UI hears of every change and lays out only then. Rotation and scale of
// elements below the root canvas are not applied to their rectangles.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvent.h"

#include <array>

namespace engine {

template <class T>
class Fields;
class Canvas;

class RectTransform final : public Component {
public:
    struct Rect {
        Vec2 min{0, 0};
        Vec2 max{0, 0};
        Vec2 Size() const { return max - min; }
        Vec2 Center() const { return (min + max) * 0.5f; }
        // Edges included.
        bool Contains(Vec2 point) const;
    };

    Vec2 GetAnchoredPosition() const { return anchoredPosition; }
    Vec2 GetSizeDelta() const { return sizeDelta; }
    Vec2 GetAnchorMin() const { return anchorMin; }
    Vec2 GetAnchorMax() const { return anchorMax; }
    Vec2 GetPivot() const { return pivot; }
    void SetAnchoredPosition(Vec2 value) { Set(anchoredPosition, value); }
    void SetSizeDelta(Vec2 value) { Set(sizeDelta, value); }
    void SetAnchorMin(Vec2 value) { Set(anchorMin, value); }
    void SetAnchorMax(Vec2 value) { Set(anchorMax, value); }
    void SetPivot(Vec2 value) { Set(pivot, value); }

    // Geometry (see above for the units)
    Rect GetWorldRect() const;
    // The rectangle relative to the pivot, in canvas units, as local points are.
    Rect GetLocalRect() const;
    Vec2 GetPivotPoint() const;
    // The world-space corners: bottom-left, top-left, top-right, bottom-right (z = 0 on a screen canvas).
    std::array<Vec3, 4> GetWorldCorners() const;
    // A point of the canvas plane in world space (on a screen canvas: (x, y, 0) pixels).
    Vec3 CanvasToWorld(Vec2 canvasPoint) const;
    // The root canvas above (or on) this element, or nullptr.
    Canvas* GetRootCanvas() const;

    // Moves the Transform onto the pivot when it is elsewhere.
    void SyncTransform();

    // Layout steps, for the UI service's walk down a canvas tree (GetWorldRect and SyncTransform are
    // these steps with the parents looked up)
    // The rectangle inside the rectangle of the nearest RectTransform above (or the screen), with the
    // root canvas's scale factor applied to the size and offset.
    Rect GetRectIn(const Rect& parentRect, float scale = 1) const;
    // The rectangle when `own`, a canvas on this object, is a root canvas: the screen, or on a world
    // canvas its own size about its pivot.
    Rect GetRootCanvasRect(const Canvas& own) const;
    // SyncTransform with the root canvas above and this element's rectangle already known.
    void SyncTransform(const Canvas& root, const Rect& worldRect);

    static void Describe(Fields<RectTransform>& f);
    // Called by the field table after it wrote a field (scene data, templates, copies, by name).
    void FieldWritten();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Set(Vec2& field, Vec2 value);

    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
};

// The nearest canvas on the object or above it.
Canvas* FindCanvasInParents(GameObject& object);

// The screen point as a point of the rectangle relative to its pivot, in canvas units. On a world-space
// canvas the point is taken along `worldRay` (or, without one, the canvas's event camera through the point);
// false when there is no canvas, or the ray misses the canvas plane or meets it from behind.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local);
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const PointerRay* worldRay, Vec2& local);

} // namespace engine
