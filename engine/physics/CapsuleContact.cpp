#include "engine/physics/CapsuleContact.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::detail {
namespace {

using Kind = RoundedCore::Kind;

// Cores closer than this have no trustworthy direction between them.
constexpr float Touching = 1e-5f; // m

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// The closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
void ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float tiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= tiny && e <= tiny) {
        s = t = 0;
    } else if (a <= tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            s = denom > tiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Some unit vector square to `d` (up when d is nothing).
Vec3 Across(Vec3 d) {
    const float length = glm::length(d);
    if (!(length > 1e-9f)) return {0, 1, 0};
    const Vec3 u = d / length;
    return glm::normalize(glm::cross(u, std::fabs(u.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}));
}

// Closest points `onA` and `onB` of the cores. Cores that meet (crossing segments, a centre on a
// segment, centres together) are pushed apart least along `across`, square to both: by nothing, so
// the depth is the roundings'.
ShapeContact Apart(Vec3 onA, Vec3 onB, float roundingA, float roundingB, Vec3 across) {
    const Vec3 between = onA - onB;
    const float length = glm::length(between);
    const Vec3 normal = length > Touching ? between / length : across;
    return ShapeContact{length - roundingA - roundingB, onB + normal * roundingB, normal};
}

float OutsideSquared(Vec3 p, Vec3 half) {
    const Vec3 q = glm::max(glm::abs(p) - half, Vec3{0, 0, 0});
    return glm::dot(q, q);
}

// A segment from p0 along d against the box [-half, half], all in the box's frame: the t of the closest
// approach and its squared distance. On each stretch between the points where the segment crosses a face
// plane, the squared distance is one quadratic in t.
float ClosestApproach(Vec3 p0, Vec3 d, Vec3 half, float& bestT) {
    std::array<float, 8> ts{0, 1};
    std::size_t n = 2;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float bound : {-half[i], half[i]}) {
            const float t = (bound - p0[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    for (std::size_t i = 1; i < n; ++i) // a handful: insertion sort
        for (std::size_t j = i; j > 0 && ts[j] < ts[j - 1]; --j)
            std::swap(ts[j], ts[j - 1]);
    float best = OutsideSquared(p0, half);
    bestT = 0;
    auto consider = [&](float t) {
        const float f = OutsideSquared(p0 + d * t, half);
        if (f < best) best = f, bestT = t;
    };
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const float ta = ts[k], tb = ts[k + 1];
        const float tm = (ta + tb) * 0.5f;
        float qa = 0, qb = 0; // squared distance = qa t^2 + qb t + const on this stretch
        for (int i = 0; i < 3; ++i) {
            const float x = p0[i] + d[i] * tm;
            float offset;
            if (x > half[i])
                offset = p0[i] - half[i];
            else if (x < -half[i])
                offset = p0[i] + half[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2 * offset * d[i];
        }
        consider(qa > 0 ? std::clamp(-qb / (2 * qa), ta, tb) : ta);
        consider(tb);
    }
    return best;
}

// The part of the segment inside the box, [t0, t1]; false when it misses.
bool Clip(Vec3 p0, Vec3 d, Vec3 half, float& t0, float& t1) {
    t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p0[i]) > half[i]) return false;
            continue;
        }
        float a = (-half[i] - p0[i]) / d[i], b = (half[i] - p0[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a), t1 = std::min(t1, b);
    }
    return t0 <= t1;
}

std::optional<ShapeContact> SegmentBox(const RoundedCore& segment, const RoundedCore& box) {
    const Quat inverse = math::Inverse(box.rotation);
    const Vec3 p0 = math::Rotate(inverse, segment.a - box.a), p1 = math::Rotate(inverse, segment.b - box.a);
    const Vec3 d = p1 - p0, half = box.half;
    auto toWorld = [&](Vec3 local) { return box.a + math::Rotate(box.rotation, local); };

    float t = 0;
    if (ClosestApproach(p0, d, half, t) > Touching * Touching) {
        const Vec3 s = p0 + d * t;
        const Vec3 onBox = glm::clamp(s, -half, half);
        return Apart(toWorld(s), toWorld(onBox), segment.rounding, box.rounding, {0, 1, 0});
    }

    // The core segment reaches into the core box: the least push along the faces of box (+) segment,
    // the box's face normals and its edges crossed with the segment. A face wins a tie.
    float depth = INFINITY;
    Vec3 normal{0, 1, 0};
    auto tryAxis = [&](Vec3 u, float bias) {
        const float reach = glm::dot(half, glm::abs(u));
        const float s0 = glm::dot(p0, u), s1 = glm::dot(p1, u);
        const float up = reach - std::min(s0, s1), down = reach + std::max(s0, s1);
        if (up + bias < depth) depth = up, normal = u;
        if (down + bias < depth) depth = down, normal = -u;
    };
    for (int i = 0; i < 3; ++i) {
        Vec3 e{0, 0, 0};
        e[i] = 1;
        tryAxis(e, 0);
    }
    const float length = glm::length(d);
    for (int i = 0; i < 3; ++i) {
        Vec3 e{0, 0, 0};
        e[i] = 1;
        const Vec3 c = glm::cross(d, e);
        const float cl = glm::length(c);
        if (cl > 1e-4f * length) tryAxis(c / cl, 1e-6f);
    }
    // The deepest point of the segment's part inside the box, its middle when that part is level.
    float t0 = t, t1 = t;
    Clip(p0, d, half, t0, t1);
    const Vec3 x0 = p0 + d * t0, x1 = p0 + d * t1;
    const float h0 = glm::dot(x0, normal), h1 = glm::dot(x1, normal);
    const Vec3 deepest = std::fabs(h0 - h1) < 1e-6f ? (x0 + x1) * 0.5f : (h0 < h1 ? x0 : x1);
    const Vec3 onCore = deepest + normal * (glm::dot(half, glm::abs(normal)) - glm::dot(deepest, normal));
    const Vec3 worldNormal = math::Rotate(box.rotation, normal);
    return ShapeContact{-(depth + segment.rounding + box.rounding),
                        toWorld(onCore) + worldNormal * box.rounding, worldNormal};
}

// A point is a segment of no length.
RoundedCore AsSegment(RoundedCore core) {
    if (core.kind == Kind::Point) core.b = core.a;
    return core;
}

// `segment` is a segment or a point.
std::optional<ShapeContact> FromSegment(const RoundedCore& segment, const RoundedCore& other) {
    const RoundedCore s = AsSegment(segment);
    switch (other.kind) {
    case Kind::Point:
        return Apart(ClosestOnSegment(s.a, s.b, other.a), other.a, s.rounding, other.rounding,
                     Across(s.b - s.a));
    case Kind::Segment: {
        Vec3 onA, onB;
        ClosestSegmentSegment(s.a, s.b, other.a, other.b, onA, onB);
        const Vec3 d1 = s.b - s.a, d2 = other.b - other.a, square = glm::cross(d1, d2);
        const bool crossing = glm::length(square) > 1e-6f * glm::length(d1) * glm::length(d2);
        return Apart(onA, onB, s.rounding, other.rounding,
                     crossing ? glm::normalize(square) : Across(glm::length(d1) > 0 ? d1 : d2));
    }
    case Kind::Box:
        return SegmentBox(s, other);
    }
    return std::nullopt;
}

} // namespace

std::optional<ShapeContact> RoundedContact(const RoundedCore& a, const RoundedCore& b) {
    if (a.kind != Kind::Box) return FromSegment(a, b);
    if (b.kind == Kind::Box) return std::nullopt;
    // Worked out from b's side, then turned round: b's point is a's point moved along the normal.
    const auto seen = FromSegment(b, a);
    if (!seen) return std::nullopt;
    return ShapeContact{seen->distance, seen->pointOnB + seen->normalOnB * seen->distance, -seen->normalOnB};
}

} // namespace engine::detail
