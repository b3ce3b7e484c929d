// The position, rotation and scale of a game object, and its place in the hierarchy.
// Conventions: y up, +z forward, +x right; positive yaw turns right, positive pitch looks down.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

template <class T>
class Fields;

enum class Space { Self, World };

// Told of every change (local pose or parent) of the transforms marked watched, so a service can keep a
// list of what moved instead of comparing every pose it holds. One per world (World::SetTransformWatcher).
class TransformWatcher {
public:
    virtual void TransformChanged(const Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform final : public Component {
public:
    // World space
    Vec3 GetPosition() const;
    void SetPosition(Vec3 position);
    Quat GetRotation() const;
    void SetRotation(Quat rotation);
    void SetPositionAndRotation(Vec3 position, Quat rotation);
    Vec3 GetEulerAngles() const { return math::EulerAngles(GetRotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::Euler(degrees)); }
    Vec3 GetLossyScale() const;
    Vec3 Forward() const { return math::Rotate(GetRotation(), {0, 0, 1}); }
    Vec3 Right() const { return math::Rotate(GetRotation(), {1, 0, 0}); }
    Vec3 Up() const { return math::Rotate(GetRotation(), {0, 1, 0}); }

    // Parent space
    Vec3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 position);
    Quat GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat rotation);
    Vec3 GetLocalEulerAngles() const { return math::EulerAngles(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::Euler(degrees)); }
    Vec3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vec3 scale);

    // Motion
    void Translate(Vec3 offset, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vec3 target, Vec3 worldUp = {0, 1, 0});

    // Conversions
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(Vec3 point) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    Vec3 TransformDirection(Vec3 direction) const;
    Vec3 InverseTransformDirection(Vec3 direction) const;

    // Hierarchy
    Transform* GetParent() const { return parent; }
    // Keeps the world pose when `worldPositionStays`, else keeps the local values.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children; }
    // A descendant by a path of names ("Panel/Label").
    Transform* Find(std::string_view path) const;
    Transform& GetRoot();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;

    // Changes
    // The world's TransformEpoch() just after this transform's own last change (local pose or parent); 0
    // when it has not changed since it was made. A child's world pose also moves with its ancestors'.
    std::uint64_t GetChangeEpoch() const { return changeEpoch; }
    // Called by the reflection table after it wrote a pose field (scene data, templates, by name), so a
    // write that bypasses the setters still counts as a change.
    void FieldWritten() { Changed(); }
    // The world's transform watcher hears of this transform's changes from now on.
    void Watch() { watched = true; }
    bool IsWatched() const { return watched; }

    static void Describe(Fields<Transform>& f);

private:
    void Changed();
    void Detach();

    friend class World;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    std::uint64_t changeEpoch = 0;
    bool watched = false;
};

} // namespace engine
