#include "engine/ui/PadNavigation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Devices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// The stick's lean as one of the four axes, or none.
Vec2 StickDirection(Vec2 stick) {
    if (std::max(std::abs(stick.x), std::abs(stick.y)) < PadNavigation::StickPoint) return {0, 0};
    if (std::abs(stick.x) >= std::abs(stick.y)) return {stick.x > 0 ? 1.0f : -1.0f, 0};
    return {0, stick.y > 0 ? 1.0f : -1.0f};
}

const Selectable* UsableSelectable(const GameObject& object) {
    for (const auto& c : object.Components())
        if (const auto* s = dynamic_cast<const Selectable*>(c.get());
            s && s->IsAlive() && s->IsInteractable())
            return s;
    return nullptr;
}

void Collect(GameObject& object, std::vector<GameObject*>& out) {
    if (!object.IsActiveInHierarchy()) return;
    if (object.GetComponent<RectTransform>() && UsableSelectable(object)) out.push_back(&object);
    for (Transform* child : object.GetTransform().Children())
        Collect(child->GetGameObject(), out);
}

} // namespace

int PadNavigation::Nearest(Vec2 from, Vec2 direction, const std::vector<Vec2>& centres) {
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Vec2 to = centres[i] - from;
        const float ahead = glm::dot(to, direction);
        if (ahead <= 0.5f) continue;
        const float score = ahead + 2 * std::abs(to.x * direction.y - to.y * direction.x);
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<PadNavigation::Control>
PadNavigation::UsableControls(const std::vector<Canvas*>& canvases) const {
    // The front-most screen canvas with a usable control: the highest order, then the later one.
    std::vector<Control> controls;
    const Canvas* front = nullptr;
    std::vector<GameObject*> found;
    for (Canvas* canvas : canvases) {
        if (!canvas->IsAlive() || !canvas->IsEnabled() || !canvas->IsRootCanvas() ||
            canvas->renderMode == RenderMode::WorldSpace || !canvas->GetGameObject().IsActiveInHierarchy())
            continue;
        if (front && canvas->sortingOrder < front->sortingOrder) continue;
        std::vector<GameObject*> here;
        Collect(canvas->GetGameObject(), here);
        if (here.empty()) continue;
        front = canvas;
        found.swap(here);
    }
    for (GameObject* object : found)
        controls.push_back({object, object->GetComponent<RectTransform>()->GetWorldRect().Center()});
    return controls;
}

void PadNavigation::Clear() {
    selected.Reset();
    held = {0, 0};
}

void PadNavigation::Dispatch(World& world, UiSystem& ui, const Gamepad* pad,
                             const std::vector<Canvas*>& canvases) {
    if (!pad || world.GetTimeScale() > 0) {
        Clear();
        return;
    }
    const std::vector<Control> controls = UsableControls(canvases);
    const bool shown =
        std::any_of(controls.begin(), controls.end(), [&](const Control& c) { return selected == c.object; });
    if (!shown) selected.Reset();

    const double now = world.Time().realtimeSinceStartup;
    const Vec2 direction = StickDirection(pad->leftStick);
    if (direction != Vec2{0, 0} && (direction != held || now >= nextRepeat)) {
        nextRepeat = now + (direction != held ? RepeatDelay : RepeatEvery);
        Move(direction, controls);
    }
    held = direction;

    if (pad->WasPressedThisFrame(GamepadButton::South) && selected) ui.Click(*selected);
}

void PadNavigation::Move(Vec2 direction, const std::vector<Control>& controls) {
    if (controls.empty()) return;
    // The first lean picks the top-left control; later ones move from the selection.
    if (!selected) {
        const auto first =
            std::min_element(controls.begin(), controls.end(), [](const Control& a, const Control& b) {
                return a.centre.y != b.centre.y ? a.centre.y > b.centre.y : a.centre.x < b.centre.x;
            });
        selected = first->object;
        return;
    }
    if (direction.y == 0)
        if (auto* slider = selected->GetComponent<Slider>(); slider && slider->IsInteractable()) {
            slider->Step(direction.x > 0 ? 1 : -1);
            return;
        }
    Vec2 from{0, 0};
    std::vector<Vec2> centres;
    for (const Control& c : controls) {
        if (selected == c.object) from = c.centre;
        centres.push_back(c.centre);
    }
    if (const int next = Nearest(from, direction, centres); next >= 0)
        selected = controls[static_cast<std::size_t>(next)].object;
}

} // namespace engine
