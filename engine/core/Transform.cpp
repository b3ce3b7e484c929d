#include "engine/core/Transform.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::Describe(Fields<Transform>& f) {
    f.Field("localPosition", &Transform::localPosition)
        .Field("localRotation", &Transform::localRotation)
        .Field("localScale", &Transform::localScale);
}

void Transform::Changed() {
    World& world = GetGameObject().GetWorld();
    world.NotifyTransformChanged();
    changeEpoch = world.TransformEpoch();
    if (watched && world.transformWatcher) world.transformWatcher->TransformChanged(*this);
}

Vec3 Transform::GetPosition() const {
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 position) {
    localPosition = parent ? parent->InverseTransformPoint(position) : position;
    Changed();
}

Quat Transform::GetRotation() const {
    return parent ? math::Normalize(parent->GetRotation() * localRotation) : localRotation;
}

void Transform::SetRotation(Quat rotation) {
    // World rotation is parent * local, so local is inverse(parent) * world. Normalizing keeps
    // rounding from changing the quaternion's length.
    localRotation = parent ? math::Normalize(math::Inverse(parent->GetRotation()) * rotation) : rotation;
    Changed();
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

// Multiplies scales axis by axis and leaves out rotations, so the result is approximate when a
// rotated child sits under an unevenly scaled parent.
Vec3 Transform::GetLossyScale() const {
    return parent ? parent->GetLossyScale() * localScale : localScale;
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition = position;
    Changed();
}

void Transform::SetLocalRotation(Quat rotation) {
    localRotation = rotation;
    Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale = scale;
    Changed();
}

void Transform::Translate(Vec3 offset, Space space) {
    SetPosition(GetPosition() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat delta = math::Euler(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(math::Normalize(localRotation * delta));
    else
        SetRotation(math::Normalize(delta * GetRotation()));
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
    Quat delta = math::AngleAxis(degrees, axis);
    if (space == Space::Self)
        SetLocalRotation(math::Normalize(localRotation * delta));
    else
        SetRotation(math::Normalize(delta * GetRotation()));
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 direction = target - GetPosition();
    if (math::Magnitude(direction) <= math::Epsilon) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                 glm::scale(Mat4(1.0f), localScale);
    return parent ? parent->LocalToWorld() * local : local;
}

Vec3 Transform::TransformPoint(Vec3 point) const {
    // Scales, rotates, then moves, in the same order as LocalToWorld: with scale 2, no rotation
    // and position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
    Vec3 local = localPosition + math::Rotate(localRotation, point * localScale);
    return parent ? parent->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(Vec3 point) const {
    Vec3 inParent = parent ? parent->InverseTransformPoint(point) : point;
    Vec3 unrotated = math::Rotate(math::Inverse(localRotation), inParent - localPosition);
    // An axis of scale 0 can't be inverted, so it yields 0 instead of dividing by zero.
    auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return unrotated * Vec3(safe(localScale.x), safe(localScale.y), safe(localScale.z));
}

Vec3 Transform::TransformDirection(Vec3 direction) const {
    return math::Rotate(GetRotation(), direction);
}

Vec3 Transform::InverseTransformDirection(Vec3 direction) const {
    return math::Rotate(math::Inverse(GetRotation()), direction);
}

void Transform::Detach() {
    if (!parent) return;
    // From the back: whole trees are freed children-last-first, so this is usually the last sibling.
    auto& siblings = parent->children;
    auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    // A reverse iterator's base lies one element further on, so the iterator is advanced first to
    // make erase hit this very child.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return; // would make a cycle
    const Vec3 position = GetPosition();
    const Quat rotation = GetRotation();
    const Vec3 scale = GetLossyScale();
    Detach();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (worldPositionStays) {
        localPosition = parent ? parent->InverseTransformPoint(position) : position;
        localRotation = parent ? math::Normalize(math::Inverse(parent->GetRotation()) * rotation) : rotation;
        Vec3 parentScale = parent ? parent->GetLossyScale() : Vec3(1, 1, 1);
        auto ratio = [](float s, float p) { return p == 0.0f ? s : s / p; };
        localScale = {ratio(scale.x, parentScale.x), ratio(scale.y, parentScale.y),
                      ratio(scale.z, parentScale.z)};
    }
    Changed();
    GetGameObject().GetWorld().NotifyStructureChanged();
    GetGameObject().GetWorld().UpdateActivation(GetGameObject());
}

// Takes the first child with a matching name at each level and never backtracks, so a later
// sibling of the same name is not searched. An empty path returns this transform, and "a/" finds
// the same one as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children)
            if (child->GetGameObject().GetName() == segment) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

// A transform counts as a child of itself, since the walk starts at this one.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

} // namespace engine
