// The UI service: keeps UI Transforms on their rectangles, casts pointer rays through the canvases and
// dispatches pointer events (see EventSystem for the rules) at its own step of the frame, once the input
// devices have their new state, when the world has an event system or a click is queued.
//
// Canvases and event systems are listed from their creation calls to their destroy calls, in creation
// order; the lists skip switched-off and destroyed ones as the world's queries do. The layout at the end
// of a frame walks the canvas trees only when a rectangle's fields, the world's structure (objects and
// components coming, going, switched on or off, reparented), the screen size or a root canvas's mode or
// scale changed since the last one; otherwise it only puts the elements below a moved Transform back on
// their rectangles. The mouse's hit is cast again only when those, the pointer or a world canvas's
// plane point changed.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/Devices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PadNavigation.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Input;
class Graphic;
class Transform;
struct TypeInfo;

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
    // Frame step 1, after the devices' new state: the pointers of `input` and the clicks queued on it.
    void DispatchPointers() override;
    void DispatchPointers(Input& input);
    // Down, up and click on the handler of the active object at `path`; a warning when there is none.
    void ClickPath(std::string_view path);
    void Click(GameObject& object);
    // Pressed when a pointer went down on the object and is still down; hovered when one is over it or
    // the pad has it selected.
    PointerOver PointerStateOf(const GameObject& object) const;

    // ---- Layout ----
    // Moves every UI Transform onto its rectangle's pivot, parents first.
    void LayoutNow();

    void EndFrame() override { LayoutNow(); }
    void SceneLoaded() override;
    void SceneUnloaded() override;

    // ---- Used by the UI components ----
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddEventSystem(EventSystem& system);
    void RemoveEventSystem(EventSystem& system);
    // The first active and enabled event system, in creation order.
    EventSystem* CurrentEventSystem() const;
    // The next layout walks every canvas tree (a rectangle's field changed, a RectTransform or canvas came
    // or went).
    void MarkLayoutChanged() {
        layoutChanged = true;
        ++layoutChanges;
    }

private:
    struct PointerState {
        Ref<GameObject> pressed;
        Ref<GameObject> hovered;
        Vec2 pressPosition{0, 0};
        bool down = false;
    };

    struct Candidate {
        RaycastResult result;
        bool world = false;
        int canvasIndex = 0;
    };
    // A step of a walk down a canvas tree: the rectangle of the nearest RectTransform above, and (layout)
    // the object above in the layout's list.
    struct WalkStep {
        GameObject* object = nullptr;
        RectTransform::Rect parentRect;
        int parent = -1;
    };
    // The main camera and its ray through the cast's point, worked out once for every world canvas of one
    // cast (at one screen point).
    struct CameraLookup {
        bool done = false;
        std::optional<PointerRay> ray;
    };

    static bool InFront(const Candidate& a, const Candidate& b);
    // Every hit at the point, unsorted; with `everyGraphic` also the graphics that are no ray cast targets.
    void CollectHits(Vec2 screenPoint, const PointerRay* worldRay, std::vector<Candidate>& hits,
                     std::vector<WalkStep>& walk, bool everyGraphic) const;
    std::optional<PointerRay> ScreenPointToRay(const Canvas& canvas, Vec2 screenPoint,
                                               CameraLookup& lookup) const;
    Graphic* AsGraphic(Component& component) const;
    GameObject* HandlerAt(Vec2 screenPoint);
    // Whether the layout's list of roots and rectangles may no longer be what a walk would find.
    bool LayoutStale(Vec2 screen) const;
    void LayOutEverything(Vec2 screen);
    // Puts the elements below a Transform that moved since the last layout back on their rectangles.
    void FollowMoves();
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
    PadNavigation navigation;
    std::map<int, PointerState> touches;
    std::vector<Canvas*> canvases;          // creation order
    std::vector<EventSystem*> eventSystems; // creation order
    // Whether a component type is a graphic, learnt once per type.
    mutable std::vector<std::pair<const TypeInfo*, bool>> graphicTypes;
    // What the last layout saw: each active object of every root canvas's tree, pre-order, a root's
    // objects together, with the rectangle it was put on.
    struct Placed {
        Transform* transform = nullptr;
        RectTransform* rect = nullptr; // null: a plain object of the tree
        RectTransform::Rect worldRect;
        int parent = -1; // in `placed`; -1 for the root
    };
    struct LaidOutRoot {
        const Canvas* canvas = nullptr;
        const Canvas* rectRoot = nullptr; // the canvas on the root's object that places its rectangle
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        float scale = 1;
        std::size_t first = 0; // its objects in `placed`
        std::size_t end = 0;
    };
    std::vector<Placed> placed;
    std::vector<LaidOutRoot> laidOutRoots;
    std::uint64_t laidOutEpoch = 0;
    std::uint64_t laidOutStructure = 0;
    Vec2 laidOutScreen{-1, -1};
    std::uint64_t layoutChanges = 0; // moves on with every MarkLayoutChanged
    bool layoutChanged = true;
    // What the mouse's last cast saw: its inputs and every graphic under the point (the ray cast targets
    // among them are picked each time, as their flag is a plain field).
    struct HitRoot {
        const Canvas* canvas = nullptr;
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        int sortingOrder = 0;
        float scale = 1;
        // A world canvas: the ray, whether it meets the canvas's plane, where and how far along
        Vec3 rayOrigin{0, 0, 0};
        Vec3 rayDirection{0, 0, 0};
        bool met = true;
        Vec2 canvasPoint{0, 0};
        float distance = 0;
        bool operator==(const HitRoot&) const = default;
    };
    struct HitKey {
        Vec2 point{0, 0};
        Vec2 screen{0, 0};
        std::uint64_t layoutChanges = 0;
        std::uint64_t structure = 0;
        std::vector<HitRoot> roots;
        bool operator==(const HitKey&) const = default;
    };
    HitKey castKey;
    HitKey nextKey;
    bool castValid = false;
    std::uint64_t castKeyEpoch = 0; // the transform epoch when castKey was worked out
    // Buffers kept between frames
    std::vector<char> moved;
    std::vector<WalkStep> walk;
    std::vector<Candidate> hits;
    std::vector<Touch> touchList;
};

} // namespace engine
