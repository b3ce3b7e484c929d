#include "engine/physics/Collider.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeFieldCodec.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Bounds::Contains(Vec3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

Collider::~Collider() {
    // Null when the collider was never enabled, or when the service was destroyed first and
    // cleared it.
    if (physics) physics->Forget(*this);
}

void Collider::OnEnable() {
    GetWorld().GetSystem<Physics>().Attach(*this);
}

void Collider::OnDisable() {
    if (!physics) return;
    // Destroyed: its memory goes at the end of this frame, so its trigger contacts end now.
    if (!IsAlive())
        physics->Release(*this);
    else
        physics->Detach(*this);
}

void Collider::OnDestroy() {
    if (physics) physics->Release(*this);
}

Rigidbody* Collider::GetAttachedBody() const {
    return GetGameObject().GetComponentInParent<Rigidbody>();
}

GameObject& Collider::GetReportedObject() const {
    Rigidbody* body = GetAttachedBody();
    return body ? body->GetGameObject() : GetGameObject();
}

detail::WorldShape Collider::GetWorldShape() const {
    const Transform& t = GetTransform();
    detail::WorldShape shape;
    shape.spec = detail::Sanitized(GetShapeSpec(glm::abs(t.GetLossyScale())));
    shape.position = t.TransformPoint(center);
    shape.rotation = IsMover() ? math::Identity() : t.GetRotation();
    return shape;
}

Bounds Collider::GetBounds() const {
    if (!IsActiveAndEnabled()) return {GetTransform().GetPosition(), GetTransform().GetPosition()};
    const detail::WorldShape shape = GetWorldShape();
    Vec3 extent{0, 0, 0};
    switch (shape.spec.kind) {
    case detail::ShapeKind::Box:
        // Each half axis is rotated into world space and the magnitudes are summed. Half extents
        // (1, 2, 1) turned 90 degrees about z give (2, 1, 1).
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 local{0, 0, 0};
            local[axis] = shape.spec.halfExtents[axis];
            extent += glm::abs(math::Rotate(shape.rotation, local));
        }
        break;
    case detail::ShapeKind::Sphere:
        extent = Vec3{shape.spec.radius};
        break;
    case detail::ShapeKind::Capsule: {
        Vec3 a, b;
        detail::CapsuleSegment(shape, a, b);
        // Half the core segment's span plus the radius on each axis: upright, height 2 and radius
        // 0.5 leave a segment 1 long, so the extent is (0.5, 1, 0.5).
        extent = glm::abs(b - a) * 0.5f + Vec3{shape.spec.radius};
        break;
    }
    }
    return {shape.position - extent, shape.position + extent};
}

void Collider::Describe(Fields<Collider>& f) {
    f.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

detail::ShapeSpec BoxCollider::GetShapeSpec(Vec3 scale) const {
    detail::ShapeSpec spec;
    spec.kind = detail::ShapeKind::Box;
    spec.halfExtents = glm::abs(size.Get()) * scale * 0.5f;
    return spec;
}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
    f.Base<Collider>().Field("size", &BoxCollider::size);
}

detail::ShapeSpec SphereCollider::GetShapeSpec(Vec3 scale) const {
    detail::ShapeSpec spec;
    spec.kind = detail::ShapeKind::Sphere;
    spec.radius = std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
    return spec;
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
    f.Base<Collider>().Field("radius", &SphereCollider::radius);
}

detail::ShapeSpec CapsuleCollider::GetShapeSpec(Vec3 scale) const {
    detail::ShapeSpec spec;
    spec.kind = detail::ShapeKind::Capsule;
    spec.axis = direction; // out of range is clamped (with a warning) by the physics service
    const int axis = std::clamp(direction.Get(), 0, 2);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    spec.radius = std::fabs(radius) * std::max(scale[a], scale[b]);
    spec.height = std::fabs(height) * scale[axis];
    return spec;
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
    f.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

} // namespace engine
