// A canvas: the root of a tree of UI elements, drawn over the screen (in pixels) or standing in the world
// as a flat panel. A canvas below another canvas draws with it (its mode and order are the root's).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

template <class T>
class Fields;
class Transform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Screen canvases: a higher order draws on top.
    int sortingOrder = 0;
    // World canvases: the camera whose view the pointer's screen point is taken through. Empty: the
    // object tagged "MainCamera", if any (see UiSystem::ScreenPointToRay); a caller may give its own ray.
    Ref<Transform> eventCamera;

    bool IsRootCanvas() const;
    // The top-most canvas at or above this one.
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    bool IsWorldSpace() const { return GetRootCanvas().renderMode == RenderMode::WorldSpace; }
    // Canvas units to screen pixels: the root screen canvas's enabled CanvasScaler at the current screen
    // size, else 1 (world canvases are placed by their Transform instead).
    float GetScaleFactor() const;
    // The scale factor as if this canvas were the root (what GetScaleFactor gives on a root canvas).
    float ScaleFactorAsRoot() const;
    // Where a ray meets this world canvas's plane, as a canvas point, and how far along the ray (world
    // units). The front face is the one a camera looking along the canvas's forward (+z) sees; a ray that
    // meets the back face, runs parallel or starts past the plane misses.
    bool RaycastPlane(const PointerRay& ray, Vec2& canvasPoint, float& distance) const;

    static void Describe(Fields<Canvas>& f);

protected:
    // The UI service keeps its list of canvases from these calls.
    void Awake() override;
    void OnDestroy() override;
};

} // namespace engine
