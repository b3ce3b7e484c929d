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

// The UI's plain pieces never take pointer events, so a hit on a label passes up to its button.
bool TakesPointerEvents(const Component& c) {
    return !dynamic_cast<const Transform*>(&c) && !dynamic_cast<const RectTransform*>(&c) &&
           !dynamic_cast<const Canvas*>(&c) && !dynamic_cast<const Graphic*>(&c) &&
           !dynamic_cast<const EventSystem*>(&c);
}

// Calls `hook` on every active and enabled pointer-taking component of `object`.
void Send(GameObject* object, void (Component::*hook)(const PointerEvent&), const PointerEvent& event,
          const char* name) {
    if (!object || !object->IsAlive() || !object->IsActiveInHierarchy()) return;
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

struct Candidate {
    RaycastResult result;
    bool world = false;
    int canvasIndex = 0;
};

// Screen canvases before world ones; then nearer; then higher order; then the later canvas; then later-drawn.
bool InFront(const Candidate& a, const Candidate& b) {
    if (a.world != b.world) return !a.world;
    if (a.world && a.result.distance != b.result.distance) return a.result.distance < b.result.distance;
    if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
    if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
    return a.result.depth > b.result.depth;
}

} // namespace

UiSystem::UiSystem(World& world) : world(world) {}

// ---- Rays ----

PointerRay UiSystem::CameraRay(const Transform& camera, float verticalFieldOfView, Vec2 screenSize,
                               Vec2 screenPoint) {
    const float tanHalf = std::tan(glm::radians(verticalFieldOfView) * 0.5f);
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    const Vec2 ndc = {screenSize.x > 0 ? screenPoint.x / screenSize.x * 2 - 1 : 0,
                      screenSize.y > 0 ? screenPoint.y / screenSize.y * 2 - 1 : 0};
    const Vec3 local = {ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1};
    return {camera.GetPosition(), math::Normalized(math::Rotate(camera.GetRotation(), local))};
}

std::optional<PointerRay> UiSystem::ScreenPointToRay(const Canvas& canvas, Vec2 screenPoint) const {
    if (screenRay) return screenRay(canvas, screenPoint);
    const Transform* camera = canvas.eventCamera.Get();
    if (!camera)
        if (const GameObject* main = world.FindWithTag(MainCameraTag)) camera = &main->GetTransform();
    if (!camera) return std::nullopt;
    float fieldOfView = DefaultFieldOfView;
    for (const auto& c : camera->GetGameObject().Components())
        if (const float* fov = FindField<float>(*c, c->GetType(), "fieldOfView")) {
            fieldOfView = *fov;
            break;
        }
    return CameraRay(*camera, fieldOfView, ScreenSize(world), screenPoint);
}

// ---- Ray casts ----

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 screenPoint, const PointerRay* worldRay) const {
    std::vector<Candidate> hits;
    int canvasIndex = 0;
    for (Canvas* root : world.FindObjectsOfType<Canvas>()) {
        if (!root->IsRootCanvas() || !root->IsEnabled()) continue;
        ++canvasIndex;
        const bool worldSpace = root->renderMode == RenderMode::WorldSpace;
        Vec2 canvasPoint = screenPoint;
        float distance = 0;
        if (worldSpace) {
            std::optional<PointerRay> ray =
                worldRay ? std::optional<PointerRay>(*worldRay) : ScreenPointToRay(*root, screenPoint);
            if (!ray || !root->RaycastPlane(*ray, canvasPoint, distance)) continue;
        }
        // Draw order is the pre-order walk of the canvas tree; a switched-off nested canvas hides its tree.
        int depth = 0;
        std::vector<GameObject*> stack{&root->GetGameObject()};
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            if (!object->IsActiveInHierarchy()) continue;
            if (const Canvas* nested = object->GetComponent<Canvas>(); nested && !nested->IsEnabled())
                continue;
            ++depth;
            const auto& children = object->GetTransform().Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(&(*it)->GetGameObject());
            for (Graphic* graphic : object->GetComponents<Graphic>()) {
                if (!graphic->raycastTarget || !graphic->IsEnabled()) continue;
                const RectTransform* rect = graphic->GetRectTransform();
                if (!rect || !rect->GetWorldRect().Contains(canvasPoint)) continue;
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
                hits.push_back(c);
            }
        }
    }
    std::stable_sort(hits.begin(), hits.end(), InFront);
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (const Candidate& c : hits)
        results.push_back(c.result);
    return results;
}

GameObject* UiSystem::FindHandler(GameObject* hit) {
    for (GameObject* object = hit; object;) {
        for (const auto& c : object->Components())
            if (c->IsAlive() && TakesPointerEvents(*c)) return object;
        Transform* parent = object->GetTransform().GetParent();
        object = parent ? &parent->GetGameObject() : nullptr;
    }
    return nullptr;
}

GameObject* UiSystem::HandlerAt(Vec2 screenPoint) const {
    const std::vector<RaycastResult> hits = RaycastAll(screenPoint, nullptr);
    return hits.empty() ? nullptr : FindHandler(hits.front().gameObject);
}

// ---- Pointers ----

void UiSystem::Hover(PointerState& state, GameObject* current, PointerEvent& event) {
    GameObject* previous = state.hovered.Get();
    if (previous == current) return;
    state.hovered = current;
    event.pressed = state.pressed.Get();
    if (previous) Send(previous, &Component::OnPointerExit, event, "OnPointerExit");
}

void UiSystem::Press(PointerState& state, GameObject* current, PointerEvent& event) {
    state.down = true;
    state.pressed = current;
    state.pressPosition = event.position;
    event.pressed = current;
    event.pressPosition = event.position;
    if (current) Send(current, &Component::OnPointerDown, event, "OnPointerDown");
}

void UiSystem::Drag(PointerState& state, PointerEvent& event) {
    GameObject* target = state.pressed.Get();
    if (!state.down || !target || !target->IsActiveInHierarchy()) return;
    event.pressed = target;
    event.pressPosition = state.pressPosition;
    std::vector<Component*> handlers;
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
    state.down = false;
    state.pressed.Reset();
    if (!target) return;
    Send(target, &Component::OnPointerUp, event, "OnPointerUp");
    if (click && target == current) Send(target, &Component::OnPointerClick, event, "OnPointerClick");
}

void UiSystem::DispatchPointers(Input& input) {
    DispatchMouse(input);
    DispatchTouches(input);
}

void UiSystem::DispatchMouse(Input& input) {
    const Mouse* device = input.GetMouse();
    PointerEvent event;
    event.pointerId = PointerEvent::MousePointerId;
    if (!device) {
        if (mouse.down) Release(mouse, nullptr, event, false);
        Hover(mouse, nullptr, event);
        return;
    }
    event.position = device->position;
    event.delta = device->delta;
    GameObject* current = HandlerAt(device->position);
    Hover(mouse, current, event);
    const ButtonState& left = device->State(MouseButton::Left);
    // Both edges in one frame: a release then a new press when the button ends down, else the reverse.
    if (left.wasPressedThisFrame && left.wasReleasedThisFrame && left.pressed) {
        Release(mouse, current, event, true);
        Press(mouse, current, event);
        return;
    }
    if (left.wasPressedThisFrame)
        Press(mouse, current, event);
    else if (mouse.down && device->delta != Vec2{0, 0})
        Drag(mouse, event);
    if (left.wasReleasedThisFrame && mouse.down) Release(mouse, current, event, true);
}

void UiSystem::DispatchTouches(Input& input) {
    const Touchscreen* screen = input.GetTouchscreen();
    const std::vector<Touch> list = screen ? screen->touches : std::vector<Touch>{};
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
        it = touches.erase(it);
    }
    for (const Touch& touch : list) {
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
            if (touch.delta != Vec2{0, 0}) Drag(state, event);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A touch that began and ended within one frame still presses first.
            if (!state.down) {
                Hover(state, current, event);
                Press(state, current, event);
            }
            Release(state, current, event, touch.phase == TouchPhase::Ended);
            Hover(state, nullptr, event);
            touches.erase(touch.touchId);
            break;
        }
    }
}

void UiSystem::ReleaseAll() {
    PointerEvent event;
    if (mouse.down) Release(mouse, nullptr, event, false);
    mouse = {};
    for (auto& [id, state] : touches) {
        event.pointerId = id;
        if (state.down) Release(state, nullptr, event, false);
    }
    touches.clear();
}

void UiSystem::ClickPath(std::string_view path) {
    GameObject* object = world.Find(path);
    if (!object) {
        Log::Warning("Input: no active object '" + std::string(path) + "' to click");
        return;
    }
    Click(*object);
}

void UiSystem::Click(GameObject& object) {
    GameObject* handler = FindHandler(&object);
    if (!handler) {
        Log::Warning("Input: '" + object.GetName() + "' takes no clicks");
        return;
    }
    PointerEvent event;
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

void UiSystem::LayoutNow() {
    for (Canvas* root : world.FindObjectsOfType<Canvas>()) {
        if (!root->IsRootCanvas()) continue;
        std::vector<GameObject*> stack{&root->GetGameObject()};
        while (!stack.empty()) {
            GameObject* object = stack.back();
            stack.pop_back();
            if (!object->IsActiveInHierarchy()) continue;
            if (RectTransform* rect = object->GetComponent<RectTransform>()) rect->SyncTransform();
            const auto& children = object->GetTransform().Children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(&(*it)->GetGameObject());
        }
    }
}

void UiSystem::SceneLoaded() {
    ReleaseAll();
    LayoutNow();
}

} // namespace engine
