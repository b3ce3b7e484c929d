/*
 * Answers ray and point queries against one placed box, sphere or capsule. RayIntersect first
 * turns away rays that start inside, through ContainsPoint and so SignedDistance, then hands over
 * to the entry routine of the shape's kind and last applies the distance limit. The ray formulas
 * leave out the direction's length, so directions must be unit vectors. A capsule is handled as
 * the points within its radius of the segment that CapsuleSegment gives.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

constexpr float MinSize = 1e-4f; // m

Vec3 AxisVector(int axis) {
    Vec3 v{0, 0, 0};
    v[std::clamp(axis, 0, 2)] = 1;
    return v;
}

// Projects p onto the line and clamps the fraction to the ends. A capsule only as tall as its
// diameter has a segment of no length, which returns a rather than dividing by zero.
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Entry of a ray into a sphere; nullopt when it misses or starts inside.
std::optional<float> SphereEntry(Vec3 center, float radius, Vec3 origin, Vec3 dir) {
    // Solves t*t + 2*b*t + c = 0. From 5 m before the centre of a sphere of radius 1, heading at
    // it: b = -5, c = 24, disc = 1, so t = 4.
    const Vec3 oc = origin - center;
    const float b = glm::dot(oc, dir);
    const float c = glm::dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < -SurfaceTolerance) return std::nullopt;
    return std::max(t, 0.0f);
}

// Turns the ray into the box's own frame, where each pair of faces bounds one axis. Rotation keeps
// lengths, so the distance found there holds in the world too.
std::optional<RayEntry> BoxEntry(const WorldShape& shape, Vec3 origin, Vec3 direction) {
    const Quat inverse = math::Inverse(shape.rotation);
    const Vec3 o = math::Rotate(inverse, origin - shape.position);
    const Vec3 d = math::Rotate(inverse, direction);
    // A hair larger, so that a ray grazing a face still meets it.
    const Vec3 he = shape.spec.halfExtents + Vec3{SurfaceTolerance};
    float near = -INFINITY, far = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces, the ray is between them for its whole length or misses;
        // dividing by d[i] would be useless here.
        if (std::fabs(d[i]) < 1e-7f) {
            if (std::fabs(o[i]) > he[i]) return std::nullopt;
            continue;
        }
        float t1 = (-he[i] - o[i]) / d[i], t2 = (he[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The ray is in the box only once it has passed into all three slabs, so the latest entry
        // counts and its axis names the face.
        if (t1 > near) {
            near = t1;
            axis = i;
        }
        far = std::min(far, t2);
    }
    if (axis < 0 || near > far || near < -4 * SurfaceTolerance) return std::nullopt; // behind, or deep inside
    Vec3 normal{0, 0, 0};
    // The entered face looks against the travel: a ray moving toward +x meets the -x face.
    normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return RayEntry{std::max(near, 0.0f), math::Rotate(shape.rotation, normal)};
}

std::optional<RayEntry> CapsuleEntry(const WorldShape& shape, Vec3 origin, Vec3 dir) {
    Vec3 a, b;
    CapsuleSegment(shape, a, b);
    const float r = shape.spec.radius;
    std::optional<float> best;
    auto consider = [&](std::optional<float> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    // The side of the cylinder between the end centres.
    const Vec3 ba = b - a, oa = origin - a;
    const float baba = glm::dot(ba, ba), bard = glm::dot(ba, dir), baoa = glm::dot(ba, oa);
    // Zero when the ray runs along the axis. It can't enter through the side then, and the end
    // spheres alone decide.
    const float A = baba - bard * bard;
    if (baba > 0 && A > 1e-9f) {
        const float B = baba * glm::dot(dir, oa) - baoa * bard;
        const float C = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const float h = B * B - A * C;
        if (h >= 0) {
            const float t = (-B - std::sqrt(h)) / A;
            // Position of the hit along the axis, scaled so that a is 0 and b is baba; beyond
            // these the rounded ends take over.
            const float y = baoa + t * bard;
            if (y > 0 && y < baba && t >= -SurfaceTolerance) consider(std::max(t, 0.0f));
        }
    }
    consider(SphereEntry(a, r, origin, dir));
    consider(SphereEntry(b, r, origin, dir));
    if (!best) return std::nullopt;
    const Vec3 p = origin + dir * *best;
    // The nearest core point lies straight below the hit on the side and at the end centre on a
    // cap, so one formula serves both.
    return RayEntry{*best, math::Normalized(p - ClosestOnSegment(a, b, p))};
}

} // namespace

std::optional<RayEntry> RayIntersect(const WorldShape& shape, Vec3 origin, Vec3 direction,
                                     float maxDistance) {
    if (ContainsPoint(shape, origin)) return std::nullopt;
    std::optional<RayEntry> entry;
    switch (shape.spec.kind) {
    case ShapeKind::Box:
        entry = BoxEntry(shape, origin, direction);
        break;
    case ShapeKind::Sphere:
        if (auto t = SphereEntry(shape.position, shape.spec.radius, origin, direction))
            entry = RayEntry{*t, math::Normalized(origin + direction * *t - shape.position)};
        break;
    case ShapeKind::Capsule:
        entry = CapsuleEntry(shape, origin, direction);
        break;
    }
    if (entry && entry->distance > maxDistance) return std::nullopt;
    return entry;
}

ShapeSpec Sanitized(ShapeSpec spec) {
    auto floor = [](float v) { return std::isfinite(v) ? std::max(std::fabs(v), MinSize) : MinSize; };
    spec.halfExtents = {floor(spec.halfExtents.x), floor(spec.halfExtents.y), floor(spec.halfExtents.z)};
    spec.radius = floor(spec.radius);
    // Uses the radius already floored above. A height of 1 with radius 0.8 becomes 1.6.
    spec.height = std::max(floor(spec.height), 2 * spec.radius);
    spec.axis = std::clamp(spec.axis, 0, 2);
    return spec;
}

void CapsuleSegment(const WorldShape& shape, Vec3& a, Vec3& b) {
    const float half = std::max(shape.spec.height * 0.5f - shape.spec.radius, 0.0f);
    const Vec3 axis = math::Rotate(shape.rotation, AxisVector(shape.spec.axis));
    a = shape.position - axis * half;
    b = shape.position + axis * half;
}

float SignedDistance(const WorldShape& shape, Vec3 point) {
    switch (shape.spec.kind) {
    case ShapeKind::Box: {
        const Vec3 local = math::Rotate(math::Inverse(shape.rotation), point - shape.position);
        // Per axis, how far the point is beyond the faces, negative between them. With half
        // extents of 1, the local point (2, 0, 0) gives (1, -1, -1) and distance 1; (0.75, 0, 0)
        // gives (-0.25, -1, -1) and -0.25, the way to the nearest face.
        const Vec3 q = glm::abs(local) - shape.spec.halfExtents;
        const float outside = glm::length(glm::max(q, Vec3{0, 0, 0}));
        const float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        return outside + inside;
    }
    case ShapeKind::Sphere:
        return glm::length(point - shape.position) - shape.spec.radius;
    case ShapeKind::Capsule: {
        Vec3 a, b;
        CapsuleSegment(shape, a, b);
        return glm::length(point - ClosestOnSegment(a, b, point)) - shape.spec.radius;
    }
    }
    return 0;
}

bool ContainsPoint(const WorldShape& shape, Vec3 point) {
    return SignedDistance(shape, point) < -SurfaceTolerance;
}

} // namespace engine::detail
