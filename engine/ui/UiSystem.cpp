#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The engine is a static library: a component's own registration is linked only when something refers
// to its file. Input and every UI piece refer to this file, so a scene can name any UI component even
// when no code does. (Registering twice is harmless.)
const bool uiComponentsRegistered =
    RegisterComponent<RectTransform>("RectTransform") && RegisterComponent<Canvas>("Canvas") &&
    RegisterComponent<Image>("Image") && RegisterComponent<Text>("Text") &&
    RegisterComponent<Selectable>("Selectable") && RegisterComponent<Button>("Button") &&
    RegisterComponent<Slider>("Slider") && RegisterComponent<Toggle>("Toggle") &&
    RegisterComponent<Joystick>("Joystick") && RegisterComponent<EventTrigger>("EventTrigger") &&
    RegisterComponent<EventSystem>("EventSystem");

constexpr float DefaultFieldOfView = 60; // degrees, vertical

// The UI's plain pieces never take pointer events, so a hit on a label passes up to its button. (The
// final classes are told by their type tables, without a cast.)
bool TakesPointerEvents(const Component& c) {
    const TypeInfo* type = &c.GetType();
    return type != &TypeOf<Transform>() && type != &TypeOf<RectTransform>() && type != &TypeOf<Canvas>() &&
           type != &TypeOf<EventSystem>() && !dynamic_cast<const Graphic*>(&c);
}

// Calls `hook` on every active and enabled pointer-taking component of `object`.
void Send(GameObject* object, void (Component::*hook)(const PointerEvent&), const PointerEvent& event,
          const char* name) {
    if (!object || !object->IsAlive() || !object->IsActiveInHierarchy()) return;
    // Gathered before any call, so a hook that adds or removes components does not disturb the
    // loop over the object's list. Each target is tested again just before its call, because an
    // earlier hook may have switched it off.
    std::vector<Component*> targets;
    for (const auto& c : object->Components())
        if (TakesPointerEvents(*c)) targets.push_back(c.get());
    for (Component* c : targets) {
        if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
        GuardedCall(c, name, [&] { (c->*hook)(event); });
    }
}

Vec2 ScreenSize(World& world) {
    return {static_cast<float>(world.App().screenWidth), static_cast<float>(world.App().screenHeight)};
}

// Keeps `list` in creation order, so it lists what the world's queries would find in their order.
template <class T>
void InsertByCreation(std::vector<T*>& list, T& item) {
    // Adding the same item twice leaves a single entry.
    if (std::find(list.begin(), list.end(), &item) != list.end()) return;
    // With creation numbers 2, 5 and 9 in the list, an item numbered 7 goes in before 9.
    const auto at =
        std::upper_bound(list.begin(), list.end(), item.GetCreationNumber(),
                         [](std::uint64_t n, const T* other) { return n < other->GetCreationNumber(); });
    list.insert(at, &item);
}

// Alive and active in its hierarchy, as FindObjectsOfType takes a component.
bool IsFound(const Component& c) {
    // Whether the component is enabled is not asked; callers that care test it themselves.
    return c.IsAlive() && c.GetGameObject().IsActiveInHierarchy();
}

// Whether `transform` or one above it changed after the world's transform epoch was `epoch`.
bool MovedSince(const Transform& transform, std::uint64_t epoch) {
    for (const Transform* t = &transform; t; t = t->GetParent())
        if (t->GetChangeEpoch() > epoch) return true;
    return false;
}

// What GetWorldRect takes as the parent rectangle of `object`: the nearest RectTransform above it, or the
// screen.
RectTransform::Rect RectAbove(const GameObject& object, World& world) {
    for (const Transform* t = object.GetTransform().GetParent(); t; t = t->GetParent())
        if (const RectTransform* r = t->GetGameObject().GetComponentOfExactType<RectTransform>())
            return r->GetWorldRect();
    return {{0, 0}, ScreenSize(world)};
}

} // namespace

UiSystem::UiSystem(World& world) : world(world) {}

// Screen canvases before world ones; then nearer; then higher order; then the later canvas; then later-drawn.
bool UiSystem::InFront(const Candidate& a, const Candidate& b) {
    if (a.world != b.world) return !a.world;
    // Distance counts only between two world canvases. A screen hit of order 0 still comes before
    // a world hit of order 10, and world hits at equal distance fall through to the sorting order.
    if (a.world && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.result.depth > b.result.depth;
}

// ---- Lists ----

void UiSystem::AddCanvas(Canvas& canvas) {
    InsertByCreation(canvases, canvas);
    MarkLayoutChanged();
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases, &canvas);
    MarkLayoutChanged();
}

void UiSystem::AddEventSystem(EventSystem& system) {
    InsertByCreation(eventSystems, system);
}

void UiSystem::RemoveEventSystem(EventSystem& system) {
    std::erase(eventSystems, &system);
}

// The list is in creation order, so the earliest created system that is active and enabled wins.
EventSystem* UiSystem::CurrentEventSystem() const {
    for (EventSystem* system : eventSystems)
        if (IsFound(*system) && system->IsEnabled()) return system;
    return nullptr;
}

// Remembers for each component type whether it is a graphic, so the dynamic_cast runs once per
// type and later calls compare type pointers. The static_cast is valid because that type has
// already passed the dynamic_cast.
Graphic* UiSystem::AsGraphic(Component& c) const {
    const TypeInfo* type = &c.GetType();
    for (const auto& [known, graphic] : graphicTypes)
        if (known == type) return graphic ? static_cast<Graphic*>(&c) : nullptr;
    Graphic* graphic = dynamic_cast<Graphic*>(&c);
    graphicTypes.emplace_back(type, graphic != nullptr);
    return graphic;
}

// ---- Rays ----

PointerRay UiSystem::CameraRay(const Transform& camera, float verticalFieldOfView, Vec2 screenSize,
                               Vec2 screenPoint) {
    // Builds a camera-space point at depth 1 and turns it into the world. At 60 degrees on 1920 x
    // 1080, tanHalf is about 0.577 and the aspect 1.778, so the top-right corner gives about
    // (1.026, 0.577, 1) and the centre gives (0, 0, 1), straight ahead.
    const float tanHalf = std::tan(glm::radians(verticalFieldOfView) * 0.5f);
    // A screen without width or height falls back to the centre instead of dividing by zero.
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    const Vec2 ndc = {screenSize.x > 0 ? screenPoint.x / screenSize.x * 2 - 1 : 0,
                      screenSize.y > 0 ? screenPoint.y / screenSize.y * 2 - 1 : 0};
    const Vec3 local = {ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1};
    return {camera.GetPosition(), math::Normalized(math::Rotate(camera.GetRotation(), local))};
}

std::optional<PointerRay> UiSystem::ScreenPointToRay(const Canvas& canvas, Vec2 screenPoint) const {
    CameraLookup lookup;
    return ScreenPointToRay(canvas, screenPoint, lookup);
}

std::optional<PointerRay> UiSystem::ScreenPointToRay(const Canvas& canvas, Vec2 screenPoint,
                                                     CameraLookup& lookup) const {
    if (screenRay) return screenRay(canvas, screenPoint);
    const auto rayOf = [&](const Transform& camera) {
        float fieldOfView = DefaultFieldOfView;
        for (const auto& c : camera.GetGameObject().Components())
            if (const float* fov = FindField<float>(*c, c->GetType(), "fieldOfView")) {
                fieldOfView = *fov;
                break;
            }
        return CameraRay(camera, fieldOfView, ScreenSize(world), screenPoint);
    };
    if (const Transform* camera = canvas.eventCamera.Get()) return rayOf(*camera);
    if (!lookup.done) {
        lookup.done = true;
        if (const GameObject* main = world.FindWithTag(MainCameraTag))
            lookup.ray = rayOf(main->GetTransform());
    }
    return lookup.ray;
}

// ---- Ray casts ----

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 screenPoint, const PointerRay* worldRay) const {
    // Own buffers: a screen-ray function may cast again.
    std::vector<Candidate> found;
    std::vector<WalkStep> steps;
    CollectHits(screenPoint, worldRay, found, steps, false);
    std::stable_sort(found.begin(), found.end(), InFront);
    std::vector<RaycastResult> results;
    results.reserve(found.size());
    for (const Candidate& c : found)
        results.push_back(c.result);
    return results;
}

void UiSystem::CollectHits(Vec2 screenPoint, const PointerRay* worldRay, std::vector<Candidate>& out,
                           std::vector<WalkStep>& steps, bool everyGraphic) const {
    out.clear();
    CameraLookup lookup;
    int canvasIndex = 0;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* root = canvases[i];
        if (!IsFound(*root) || !root->IsRootCanvas() || !root->IsEnabled()) continue;
        ++canvasIndex;
        const bool worldSpace = root->renderMode == RenderMode::WorldSpace;
        Vec2 canvasPoint = screenPoint;
        float distance = 0;
        if (worldSpace) {
            std::optional<PointerRay> ray = worldRay ? std::optional<PointerRay>(*worldRay)
                                                     : ScreenPointToRay(*root, screenPoint, lookup);
            if (!ray || !root->RaycastPlane(*ray, canvasPoint, distance)) continue;
        }
        // Draw order is the pre-order walk of the canvas tree; a switched-off nested canvas hides its tree.
        // Rectangles are worked out on the way down, as GetWorldRect would from each element up.
        GameObject& top = root->GetGameObject();
        const Canvas& rectRoot = *top.GetComponentOfExactType<Canvas>();
        const float scale = root->GetScaleFactor();
        int depth = 0;
        steps.clear();
        steps.push_back({&top, RectAbove(top, world)});
        while (!steps.empty()) {
            const WalkStep step = steps.back();
            steps.pop_back();
            GameObject* object = step.object;
            if (!object->IsActiveInHierarchy()) continue;
            if (const Canvas* nested = object->GetComponentOfExactType<Canvas>();
                nested && !nested->IsEnabled())
                continue;
            ++depth;
            const RectTransform* rect = object->GetComponentOfExactType<RectTransform>();
            RectTransform::Rect here = step.parentRect;
            if (rect)
                here = object == &top ? rect->GetRootCanvasRect(rectRoot)
                                      : rect->GetRectIn(step.parentRect, scale);
            const auto& children = object->GetTransform().Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                steps.push_back({&(*it)->GetGameObject(), here});
            if (!rect || !here.Contains(canvasPoint)) continue;
            for (const auto& component : object->Components()) {
                if (!component->IsAlive()) continue;
                Graphic* graphic = AsGraphic(*component);
                if (!graphic || (!everyGraphic && !graphic->raycastTarget) || !graphic->IsEnabled()) continue;
                Candidate c;
                c.result = {object,
                            graphic,
                            root,
                            distance,
                            screenPoint,
                            rect->CanvasToWorld(canvasPoint),
                            root->sortingOrder,
                            depth};
                c.world = worldSpace;
                c.canvasIndex = canvasIndex;
                out.push_back(c);
            }
        }
    }
}

GameObject* UiSystem::FindHandler(GameObject* hit) {
    // Climbs from the hit itself. A disabled component still makes its object the handler, so a
    // switched-off button keeps the hit from reaching objects above it; Send then skips the
    // component.
    for (GameObject* object = hit; object;) {
        for (const auto& c : object->Components())
            if (c->IsAlive() && TakesPointerEvents(*c)) return object;
        Transform* parent = object->GetTransform().GetParent();
        object = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

GameObject* UiSystem::HandlerAt(Vec2 screenPoint) {
    // The cast's inputs, when the layout's list of roots is still what a walk would find.
    const Vec2 screen = ScreenSize(world);
    const bool keyed = !LayoutStale(screen);
    if (keyed) {
        nextKey.point = screenPoint;
        nextKey.screen = screen;
        nextKey.layoutChanges = layoutChanges;
        nextKey.structure = world.StructureEpoch();
        nextKey.roots.clear();
        CameraLookup lookup;
        for (const LaidOutRoot& root : laidOutRoots) {
            const Canvas& canvas = *root.canvas;
            if (!canvas.IsEnabled()) continue;
            HitRoot hit{&canvas, canvas.renderMode, canvas.sortingOrder, root.scale};
            if (canvas.renderMode == RenderMode::WorldSpace) {
                const std::optional<PointerRay> ray = ScreenPointToRay(canvas, screenPoint, lookup);
                if (ray) {
                    hit.rayOrigin = ray->origin;
                    hit.rayDirection = ray->direction;
                }
                // The same ray on a canvas whose pose did not change meets it where it did last time.
                const std::size_t at = nextKey.roots.size();
                const HitRoot* last = castValid && at < castKey.roots.size() ? &castKey.roots[at] : nullptr;
                if (ray && last && last->canvas == &canvas && last->rayOrigin == hit.rayOrigin &&
                    last->rayDirection == hit.rayDirection &&
                    !MovedSince(canvas.GetTransform(), castKeyEpoch)) {
                    hit.met = last->met;
                    hit.canvasPoint = last->canvasPoint;
                    hit.distance = last->distance;
                } else {
                    hit.met = ray && canvas.RaycastPlane(*ray, hit.canvasPoint, hit.distance);
                }
            }
            nextKey.roots.push_back(hit);
        }
    }
    if (!keyed || !castValid || nextKey != castKey) {
        CollectHits(screenPoint, nullptr, hits, walk, true);
        castValid = keyed;
        if (keyed) std::swap(castKey, nextKey);
    }
    castKeyEpoch = world.TransformEpoch();
    // The front-most ray cast target: the first of a stable sort.
    const Candidate* front = nullptr;
    for (const Candidate& c : hits)
        if (c.result.graphic->raycastTarget && (!front || InFront(c, *front))) front = &c;
    return front ? FindHandler(front->result.gameObject) : nullptr;
}

// ---- Pointers ----

PointerOver UiSystem::PointerStateOf(const GameObject& object) const {
    PointerOver over = PointerOver::None;
    const auto note = [&](const PointerState& state) {
        if (state.down && state.pressed.Get() == &object)
            over = PointerOver::Pressed;
        else if (over == PointerOver::None && state.hovered.Get() == &object)
            over = PointerOver::Hovered;
    };
    note(mouse);
    for (const auto& [id, touch] : touches)
        note(touch);
    if (over == PointerOver::None && navigation.Selected() == &object) over = PointerOver::Hovered;
    return over;
}

void UiSystem::Hover(PointerState& state, GameObject* current, PointerEvent& event) {
    GameObject* previous = state.hovered.Get();
    // Staying on the same object sends nothing, so an exit is sent once per departure.
    if (previous == current) return;
    // Stored before the exit call, so the state already names the new object while the handler
    // runs.
    state.hovered = current;
    event.pressed = state.pressed.Get();
    if (previous) Send(previous, &Component::OnPointerExit, event, "OnPointerExit");
}

void UiSystem::Press(PointerState& state, GameObject* current, PointerEvent& event) {
    // Set even when nothing was hit: the pointer counts as down, but Drag and Release find no
    // target and send nothing.
    state.down = true;
    state.pressed = current;
    state.pressPosition = event.position;
    event.pressed = current;
    event.pressPosition = event.position;
    if (current) Send(current, &Component::OnPointerDown, event, "OnPointerDown");
}

void UiSystem::Drag(PointerState& state, PointerEvent& event) {
    GameObject* target = state.pressed.Get();
    // The target is the object that got the down, not the one under the pointer now, so a slider
    // keeps following a finger that slides off it.
    if (!state.down || !target || !target->IsActiveInHierarchy()) return;
    event.pressed = target;
    event.pressPosition = state.pressPosition;
    std::vector<Component*> handlers;
    // DragHandler is not a Component, so the list keeps Component pointers for the alive and
    // enabled tests, and the cast is repeated for the call.
    for (const auto& c : target->Components())
        if (dynamic_cast<DragHandler*>(c.get())) handlers.push_back(c.get());
    for (Component* c : handlers)
        if (c->IsAlive() && c->IsActiveAndEnabled())
            GuardedCall(c, "OnDrag", [&] { dynamic_cast<DragHandler*>(c)->OnDrag(event); });
}

void UiSystem::Release(PointerState& state, GameObject* current, PointerEvent& event, bool click) {
    GameObject* target = state.pressed.Get();
    event.pressed = target;
    event.pressPosition = state.pressPosition;
    // Cleared before the calls below, so a handler that leads to ReleaseAll finds this pointer
    // already up and does not get a second up.
    state.down = false;
    state.pressed.Reset();
    if (!target) return;
    Send(target, &Component::OnPointerUp, event, "OnPointerUp");
    // Down on A and up over B gives A its up but nobody a click. The up comes first, and Send
    // checks the target again in case the up handler destroyed it.
    if (click && target == current) Send(target, &Component::OnPointerClick, event, "OnPointerClick");
}

void UiSystem::DispatchPointers() {
    Input* input = world.FindSystem<Input>();
    if (!input) return;
    const std::vector<std::string> clicks = input->TakeClicks();
    if (clicks.empty() && !CurrentEventSystem()) return;
    DispatchPointers(*input);
    for (const std::string& path : clicks)
        ClickPath(path);
}

void UiSystem::DispatchPointers(Input& input) {
    DispatchMouse(input);
    DispatchTouches(input);
    navigation.Dispatch(world, *this, input.GetGamepad(), canvases);
}

void UiSystem::DispatchMouse(Input& input) {
    const Mouse* device = input.GetMouse();
    PointerEvent event;
    event.pointerId = PointerEvent::MousePointerId;
    if (!device) {
        // A mouse that went away while held still ends its press, without a click, and then leaves
        // the object it was over.
        if (mouse.down) Release(mouse, nullptr, event, false);
        Hover(mouse, nullptr, event);
        return;
    }
    event.position = device->position;
    event.delta = device->delta;
    // Hit-tested once per frame, before any call is made; the exit, press and release below all
    // use this one answer.
    GameObject* current = HandlerAt(device->position);
    Hover(mouse, current, event);
    const ButtonState& left = device->State(MouseButton::Left);
    // Both edges in one frame: a release then a new press when the button ends down, else the reverse.
    if (left.wasPressedThisFrame && left.wasReleasedThisFrame && left.pressed) {
        // The release ends the press held from earlier frames and may click; the new press then
        // starts on the same hit and stays down.
        Release(mouse, current, event, true);
        Press(mouse, current, event);
        return;
    }
    // A press and release in one frame that leaves the button up runs this branch and the release
    // below: down, up and click together. The frame of a press sends no drag.
    if (left.wasPressedThisFrame)
        Press(mouse, current, event);
    else if (mouse.down && device->delta != Vec2{0, 0})
        Drag(mouse, event);
    // The down test ignores a release whose press is no longer held here, for instance after
    // ReleaseAll. When the pointer also moved this frame, the drag has been sent first.
    if (left.wasReleasedThisFrame && mouse.down) Release(mouse, current, event, true);
}

void UiSystem::DispatchTouches(Input& input) {
    const Touchscreen* screen = input.GetTouchscreen();
    // A copy: pointer calls may change the screen's list.
    if (screen)
        touchList = screen->touches;
    else
        touchList.clear();
    const std::vector<Touch>& list = touchList;
    // Fingers that vanished without an end (the screen went away) are let go without a click.
    for (auto it = touches.begin(); it != touches.end();) {
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const Touch& t) { return t.touchId == it->first; });
        if (listed) {
            ++it;
            continue;
        }
        PointerEvent event;
        event.pointerId = it->first;
        if (it->second.down) Release(it->second, nullptr, event, false);
        Hover(it->second, nullptr, event);
        // Erasing returns the next entry, which keeps the loop valid while it removes states.
        it = touches.erase(it);
    }
    for (const Touch& touch : list) {
        // Creates an empty state the first time a finger id is seen.
        PointerState& state = touches[touch.touchId];
        PointerEvent event;
        event.pointerId = touch.touchId;
        event.position = touch.position;
        event.delta = touch.delta;
        GameObject* current = HandlerAt(touch.position);
        switch (touch.phase) {
        case TouchPhase::Began:
            Hover(state, current, event);
            Press(state, current, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Hover(state, current, event);
            // The delta decides rather than the phase, so a finger that did not move sends no
            // drag.
            if (touch.delta != Vec2{0, 0}) Drag(state, event);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A touch that began and ended within one frame still presses first.
            if (!state.down) {
                Hover(state, current, event);
                Press(state, current, event);
            }
            // A cancelled touch gives its target the up but never a click.
            Release(state, current, event, touch.phase == TouchPhase::Ended);
            // A lifted finger is over nothing, so the object it was on gets its exit after the up
            // and click.
            Hover(state, nullptr, event);
            // A finger id that comes back later starts from an empty state.
            touches.erase(touch.touchId);
            break;
        }
    }
}

void UiSystem::ReleaseAll() {
    castValid = false;
    PointerEvent event;
    if (mouse.down) Release(mouse, nullptr, event, false);
    mouse = {};
    for (auto& [id, state] : touches) {
        event.pointerId = id;
        if (state.down) Release(state, nullptr, event, false);
    }
    touches.clear();
    navigation.Clear();
}

void UiSystem::ClickPath(std::string_view path) {
    // The lookup result is tested because a path that finds nothing only logs a warning.
    GameObject* object = world.Find(path);
    if (!object) {
        Log::Warning("Input: no active object '" + std::string(path) + "' to click");
        return;
    }
    Click(*object);
}

void UiSystem::Click(GameObject& object) {
    // Goes straight to the handler without a hit test, so something drawn in front does not block
    // the click. The mouse and touch states are left alone.
    GameObject* handler = FindHandler(&object);
    if (!handler) {
        Log::Warning("Input: '" + object.GetName() + "' takes no clicks");
        return;
    }
    PointerEvent event;
    // Only an element on a screen canvas has a pivot in pixels; otherwise the position stays (0,
    // 0).
    if (const RectTransform* rect = object.GetComponent<RectTransform>();
        rect && rect->GetRootCanvas() && !rect->GetRootCanvas()->IsWorldSpace())
        event.position = rect->GetPivotPoint();
    event.pressPosition = event.position;
    event.pressed = handler;
    // Send skips a handler that a down or up call destroyed or switched off.
    Send(handler, &Component::OnPointerDown, event, "OnPointerDown");
    Send(handler, &Component::OnPointerUp, event, "OnPointerUp");
    Send(handler, &Component::OnPointerClick, event, "OnPointerClick");
}

// ---- Layout ----

bool UiSystem::LayoutStale(Vec2 screen) const {
    if (layoutChanged || screen != laidOutScreen || world.StructureEpoch() != laidOutStructure) return true;
    // The roots are alive: a canvas that went would have moved the structure on.
    for (const LaidOutRoot& root : laidOutRoots)
        if (root.canvas->renderMode != root.mode || root.canvas->ScaleFactorAsRoot() != root.scale)
            return true;
    return false;
}

void UiSystem::LayoutNow() {
    const Vec2 screen = ScreenSize(world);
    if (LayoutStale(screen))
        LayOutEverything(screen);
    else if (world.TransformEpoch() != laidOutEpoch)
        FollowMoves();
    laidOutEpoch = world.TransformEpoch();
}

// Parents first: every element of every root canvas onto its rectangle, noted for FollowMoves.
void UiSystem::LayOutEverything(Vec2 screen) {
    laidOutRoots.clear();
    placed.clear();
    for (const Canvas* canvas : canvases) {
        if (!IsFound(*canvas) || !canvas->IsRootCanvas()) continue;
        GameObject& top = canvas->GetGameObject();
        LaidOutRoot root{canvas, top.GetComponentOfExactType<Canvas>(), canvas->renderMode,
                         canvas->ScaleFactorAsRoot(), placed.size()};
        walk.clear();
        walk.push_back({&top, RectAbove(top, world), -1});
        while (!walk.empty()) {
            const WalkStep step = walk.back();
            walk.pop_back();
            GameObject* object = step.object;
            if (!object->IsActiveInHierarchy()) continue;
            RectTransform::Rect here = step.parentRect;
            RectTransform* rect = object->GetComponentOfExactType<RectTransform>();
            if (rect) {
                here = object == &top ? rect->GetRootCanvasRect(*root.rectRoot)
                                      : rect->GetRectIn(step.parentRect, root.scale);
                rect->SyncTransform(*root.rectRoot, here);
            }
            const int index = static_cast<int>(placed.size());
            placed.push_back({&object->GetTransform(), rect, here, step.parent});
            const auto& children = object->GetTransform().Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                walk.push_back({&(*it)->GetGameObject(), here, index});
        }
        root.end = placed.size();
        laidOutRoots.push_back(root);
    }
    laidOutStructure = world.StructureEpoch();
    laidOutScreen = screen;
    layoutChanged = false;
}

// Nothing a rectangle is made of changed, so each element's rectangle is the noted one; a Transform that
// moved (its own pose, or an ancestor's) puts it and everything below it back on theirs.
void UiSystem::FollowMoves() {
    moved.assign(placed.size(), 0);
    for (const LaidOutRoot& root : laidOutRoots) {
        for (std::size_t i = root.first; i < root.end; ++i) {
            const Placed& p = placed[i];
            const bool here = p.parent >= 0 ? moved[static_cast<std::size_t>(p.parent)] ||
                                                  p.transform->GetChangeEpoch() > laidOutEpoch
                                            : MovedSince(*p.transform, laidOutEpoch);
            moved[i] = here;
            if (here && p.rect) p.rect->SyncTransform(*root.rectRoot, p.worldRect);
        }
    }
}

void UiSystem::SceneLoaded() {
    ReleaseAll();
    MarkLayoutChanged();
    LayoutNow();
}

void UiSystem::SceneUnloaded() {
    ReleaseAll();
    MarkLayoutChanged();
}

} // namespace engine
