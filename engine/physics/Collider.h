// Collision shapes on game objects (box, sphere, capsule): solid or trigger, switched by the component's
// enabled flag, following the object's world position, rotation and lossy scale. The physics service
// (engine/physics/Physics.h) reads them for queries and contacts; the Rigidbody marker says whose object a
// hit or a contact reports.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ShapeField.h"
#include "engine/physics/Shapes.h"

namespace engine {

template <class T>
class Fields;
class Physics;
class Rigidbody;

namespace detail {
struct ColliderProxy; // the physics service's record of one collider
} // namespace detail

// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    bool Contains(Vec3 p) const;
};

class Collider : public Component {
public:
    // Shape
    bool isTrigger = false;                 // triggers report contacts and never block
    ShapeField<Vec3> center{Vec3{0, 0, 0}}; // m, in the object's space

    // The Rigidbody on this object or its nearest ancestor that has one; nullptr when there is none.
    Rigidbody* GetAttachedBody() const;
    // The object a hit on this collider reports: the body's object when there is a body, else its own.
    GameObject& GetReportedObject() const;
    // The world box around the shape as it is now (an empty box at the object's position while the
    // collider is switched off).
    Bounds GetBounds() const;

    // The shape in world units for an object of lossy scale `scale` (each axis taken as its magnitude).
    virtual detail::ShapeSpec GetShapeSpec(Vec3 scale) const = 0;
    // The world pose of the shape as the object stands now.
    detail::WorldShape GetWorldShape() const;
    // A character mover's capsule stays upright whatever the object's rotation.
    virtual bool IsMover() const { return false; }

    static void Describe(Fields<Collider>& f);

protected:
    Collider() = default;
    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    Physics* physics = nullptr; // set while the physics service knows this collider
    detail::ColliderProxy* proxy = nullptr;
};

class BoxCollider final : public Collider {
public:
    ShapeField<Vec3> size{Vec3{1, 1, 1}}; // m, in the object's space

    detail::ShapeSpec GetShapeSpec(Vec3 scale) const override;
    static void Describe(Fields<BoxCollider>& f);
};

class SphereCollider final : public Collider {
public:
    ShapeField<float> radius{0.5f}; // m; scaled by the largest axis of the object's scale

    detail::ShapeSpec GetShapeSpec(Vec3 scale) const override;
    static void Describe(Fields<SphereCollider>& f);
};

class CapsuleCollider final : public Collider {
public:
    ShapeField<float> radius{0.5f}; // m
    ShapeField<float> height{2.0f}; // m, end to end (never less than the diameter)
    ShapeField<int> direction{1};   // the axis in the object's space: 0 x, 1 y, 2 z

    detail::ShapeSpec GetShapeSpec(Vec3 scale) const override;
    static void Describe(Fields<CapsuleCollider>& f);
};

} // namespace engine
