// The UI service: keeps UI Transforms on their rectangles, casts pointer rays through the canvases and
// dispatches pointer events (see EventSystem for the rules). Input calls DispatchPointers at frame step 1,
// after the devices have their new state, when the world has an event system.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEvent.h"

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class Input;
class Canvas;
class Transform;

class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);

    // ---- Rays for world canvases ----
    // The ray through a screen point for a world canvas. The default looks through the canvas's event
    // camera, else the active object tagged "MainCamera": its Transform, the vertical field of view of a
    // "fieldOfView" field on one of its object's components (else 60 degrees) and the screen's aspect. A
    // rendering service may install its own.
    static constexpr const char* MainCameraTag = "MainCamera";
    using ScreenRayFunction =
        std::function<std::optional<PointerRay>(const Canvas& canvas, Vec2 screenPoint)>;
    void SetScreenRay(ScreenRayFunction function) { screenRay = std::move(function); }
    std::optional<PointerRay> ScreenPointToRay(const Canvas& canvas, Vec2 screenPoint) const;
    // A pinhole camera at `camera` (y up, looking along +z): the ray through `screenPoint` of a screen
    // of `screenSize` pixels.
    static PointerRay CameraRay(const Transform& camera, float verticalFieldOfView, Vec2 screenSize,
                                Vec2 screenPoint);

    // ---- Ray casts ----
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint, const PointerRay* worldRay) const;
    // The object that takes pointer events for a hit object, or nullptr.
    static GameObject* FindHandler(GameObject* hit);

    // ---- Pointers ----
    void DispatchPointers(Input& input);
    // Down, up and click on the handler of the active object at `path`; a warning when there is none.
    void ClickPath(std::string_view path);
    void Click(GameObject& object);

    // ---- Layout ----
    // Moves every UI Transform onto its rectangle's pivot, parents first.
    void LayoutNow();

    void EndFrame() override { LayoutNow(); }
    void SceneLoaded() override;
    void SceneUnloaded() override { ReleaseAll(); }

private:
    struct PointerState {
        Ref<GameObject> pressed;
        Ref<GameObject> hovered;
        Vec2 pressPosition{0, 0};
        bool down = false;
    };

    GameObject* HandlerAt(Vec2 screenPoint) const;
    void Hover(PointerState& state, GameObject* current, PointerEvent& event);
    void Press(PointerState& state, GameObject* current, PointerEvent& event);
    void Release(PointerState& state, GameObject* current, PointerEvent& event, bool click);
    void Drag(PointerState& state, PointerEvent& event);
    void DispatchMouse(Input& input);
    void DispatchTouches(Input& input);
    // Pointers that went away (a device switched off, a scene unloaded) are let go without a click.
    void ReleaseAll();

    World& world;
    ScreenRayFunction screenRay;
    PointerState mouse;
    std::map<int, PointerState> touches;
};

} // namespace engine
