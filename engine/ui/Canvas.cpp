#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace engine {
namespace {
const bool renderModeNames = RegisterEnum<RenderMode>({"ScreenSpaceOverlay", "WorldSpace"});
} // namespace

void Canvas::Describe(Fields<Canvas>& f) {
    f.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("eventCamera", &Canvas::eventCamera)
        .Requires<RectTransform>();
}

const bool canvasRegistered = RegisterComponent<Canvas>("Canvas");

void Canvas::Awake() {
    GetWorld().GetSystem<UiSystem>().AddCanvas(*this);
}

void Canvas::OnDestroy() {
    if (UiSystem* ui = GetWorld().FindSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

bool Canvas::IsRootCanvas() const {
    return &GetRootCanvas() == this;
}

const Canvas& Canvas::GetRootCanvas() const {
    const Canvas* root = this;
    // Does not stop at the first canvas found: the last one met on the way up is the root.
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (const Canvas* c = t->GetGameObject().GetComponentOfExactType<Canvas>()) root = c;
    return *root;
}

Canvas& Canvas::GetRootCanvas() {
    return const_cast<Canvas&>(static_cast<const Canvas&>(*this).GetRootCanvas());
}

float Canvas::GetScaleFactor() const {
    return GetRootCanvas().ScaleFactorAsRoot();
}

float Canvas::ScaleFactorAsRoot() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const CanvasScaler* scaler = GetGameObject().GetComponentOfExactType<CanvasScaler>();
    if (!scaler || !scaler->IsEnabled()) return 1;
    const Application& app = GetWorld().App();
    return scaler->ComputeScaleFactor(
        {static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)});
}

bool Canvas::RaycastPlane(const PointerRay& ray, Vec2& canvasPoint, float& distance) const {
    const Vec3 direction = math::Normalized(ray.direction);
    const Transform& t = GetTransform();
    const Vec3 normal = t.Forward();
    const float facing = math::Dot(direction, normal);
    // The cosine of the angle between ray and forward: negative from behind, 0 when parallel.
    // Rejecting both here also keeps the division below away from zero.
    if (facing <= math::Epsilon) return false;
    // A plane 10 units ahead along its normal, met at a cosine of 0.5, lies 20 units along the
    // ray.
    const float along = math::Dot(t.GetPosition() - ray.origin, normal) / facing;
    // Written as a negation so that NaN is rejected too.
    if (!(along >= 0)) return false;
    const Vec3 local = t.InverseTransformPoint(ray.origin + direction * along);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    canvasPoint = {local.x, local.y};
    distance = along;
    return true;
}

Canvas* FindCanvasInParents(GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent())
        if (Canvas* c = t->GetGameObject().GetComponentOfExactType<Canvas>()) return c;
    return nullptr;
}

} // namespace engine
