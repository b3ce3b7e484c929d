// Collider shapes in world units and the exact point tests the queries rely on (is a query's origin
// inside a collider, how far is a point from it).
#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace engine::detail {

enum class ShapeKind { Box, Sphere, Capsule };

// A shape's dimensions in world units, centred on its local origin.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // m, box
    float radius = 0.5f;                // m, sphere and capsule
    float height = 2;                   // m, capsule end to end (at least 2 * radius)
    int axis = 1;                       // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ShapeSpec&) const = default;
};

// A shape placed in the world.
struct WorldShape {
    ShapeSpec spec;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// Negative inside, zero on the surface, the distance to the surface outside.
float SignedDistance(const WorldShape& shape, Vec3 point);

// Deeper inside than a hair, so a query starting on a surface still sees that surface.
bool ContainsPoint(const WorldShape& shape, Vec3 point);
inline constexpr float SurfaceTolerance = 1e-4f; // m

// Where a ray from `origin` along the unit `direction` first enters the shape, within `maxDistance`:
// the distance and the outward normal there. A ray starting inside (deeper than the tolerance) gets
// nothing; one starting on the surface and heading in gets distance 0.
struct RayEntry {
    float distance = 0;
    Vec3 normal{0, 0, 0};
};
std::optional<RayEntry> RayIntersect(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance);

// The two end centres of a capsule's core segment.
void CapsuleSegment(const WorldShape& shape, Vec3& a, Vec3& b);

// Dimensions floored to a small positive size and capsule height raised to the diameter.
ShapeSpec Sanitized(ShapeSpec spec);

} // namespace engine::detail
