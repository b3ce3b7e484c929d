#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <optional>

namespace engine {
namespace {

RectTransform::Rect ScreenRect(World& world) {
    return {{0, 0},
            {static_cast<float>(world.App().screenWidth), static_cast<float>(world.App().screenHeight)}};
}

// A point of the plane of the root canvas `root` in world space; on a screen canvas (or with none)
// (x, y, 0) pixels.
Vec3 PointOnCanvas(const Canvas* root, Vec2 p) {
    if (!root || root->renderMode != RenderMode::WorldSpace) return {p.x, p.y, 0};
    return root->GetTransform().TransformPoint({p.x, p.y, 0});
}

} // namespace

bool RectTransform::Rect::Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot);
}

const bool rectTransformRegistered = RegisterComponent<RectTransform>("RectTransform");

void RectTransform::Set(Vec2& field, Vec2 value) {
    if (field == value) return;
    field = value;
    FieldWritten();
}

void RectTransform::FieldWritten() {
    if (UiSystem* ui = GetWorld().FindSystem<UiSystem>()) ui->MarkLayoutChanged();
}

void RectTransform::Awake() {
    GetWorld().GetSystem<UiSystem>().MarkLayoutChanged();
    SyncTransform();
}

// Elements below this one now take their rectangles from the next one up.
void RectTransform::OnDestroy() {
    if (UiSystem* ui = GetWorld().FindSystem<UiSystem>()) ui->MarkLayoutChanged();
}

RectTransform::Rect RectTransform::GetWorldRect() const {
    if (const Canvas* own = GetGameObject().GetComponentOfExactType<Canvas>(); own && own->IsRootCanvas())
        return GetRootCanvasRect(*own);
    Rect parent = ScreenRect(GetWorld());
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent())
        if (const RectTransform* r = t->GetGameObject().GetComponentOfExactType<RectTransform>()) {
            parent = r->GetWorldRect();
            break;
        }
    const Canvas* root = GetRootCanvas();
    return GetRectIn(parent, root ? root->GetScaleFactor() : 1.0f);
}

RectTransform::Rect RectTransform::GetRootCanvasRect(const Canvas& own) const {
    // A screen canvas covers the screen; a world canvas is its own size about its pivot.
    if (own.renderMode != RenderMode::WorldSpace) return ScreenRect(GetWorld());
    const Vec2 min = -pivot * sizeDelta;
    return {min, min + sizeDelta};
}

RectTransform::Rect RectTransform::GetRectIn(const Rect& parent, float scale) const {
    const Vec2 parentSize = parent.Size();
    const Vec2 boxMin = parent.min + anchorMin * parentSize;
    const Vec2 boxMax = parent.min + anchorMax * parentSize;
    const Vec2 size = (boxMax - boxMin) + sizeDelta * scale;
    const Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition * scale;
    const Vec2 min = pivotPoint - pivot * size;
    return {min, min + size};
}

Vec2 RectTransform::GetPivotPoint() const {
    const Rect r = GetWorldRect();
    return r.min + pivot * r.Size();
}

RectTransform::Rect RectTransform::GetLocalRect() const {
    const Rect r = GetWorldRect();
    const Vec2 p = r.min + pivot * r.Size();
    const Canvas* root = GetRootCanvas();
    const float scale = root ? root->GetScaleFactor() : 1.0f;
    return {(r.min - p) / scale, (r.max - p) / scale};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetWorldRect();
    return {CanvasToWorld(r.min), CanvasToWorld({r.min.x, r.max.y}), CanvasToWorld(r.max),
            CanvasToWorld({r.max.x, r.min.y})};
}

// The nearest canvas may be nested, and a nested canvas does not decide the units, so the root is
// asked of it.
Canvas* RectTransform::GetRootCanvas() const {
    Canvas* nearest = FindCanvasInParents(GetGameObject());
    return nearest ? &nearest->GetRootCanvas() : nullptr;
}

Vec3 RectTransform::CanvasToWorld(Vec2 p) const {
    return PointOnCanvas(GetRootCanvas(), p);
}

void RectTransform::SyncTransform() {
    if (const Canvas* root = GetRootCanvas()) SyncTransform(*root, GetWorldRect());
}

void RectTransform::SyncTransform(const Canvas& root, const Rect& worldRect) {
    // A world canvas's own Transform places the canvas; nothing drives it.
    if (root.renderMode == RenderMode::WorldSpace && &root.GetGameObject() == &GetGameObject()) return;
    const Vec3 wanted = PointOnCanvas(&root, worldRect.min + pivot * worldRect.Size());
    Transform& t = GetTransform();
    const Vec3 now = t.GetPosition();
    // Only a real move writes, so the transform epoch stays put while the UI is still.
    if (glm::length(wanted - now) > 1e-4f * (1.0f + glm::length(wanted))) t.SetPosition(wanted);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& local) {
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, nullptr, local);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                        const PointerRay* worldRay, Vec2& local) {
    const Canvas* root = rect.GetRootCanvas();
    if (!root) return false;
    if (!root->IsWorldSpace()) {
        local = (screenPoint - rect.GetPivotPoint()) / root->GetScaleFactor();
        return true;
    }
    std::optional<PointerRay> ray;
    if (worldRay)
        ray = *worldRay;
    else
        ray = rect.GetWorld().GetSystem<UiSystem>().ScreenPointToRay(*root, screenPoint);
    Vec2 canvasPoint;
    float distance = 0;
    if (!ray || !root->RaycastPlane(*ray, canvasPoint, distance)) return false;
    local = canvasPoint - rect.GetPivotPoint();
    return true;
}

} // namespace engine
