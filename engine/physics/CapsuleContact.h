// Exact closest points between a capsule and a box, a sphere or another capsule (and between a sphere
// and a box or a sphere), for the contacts and overlaps met at every step by a capsule or a sphere
// resting on, sliding along or standing in a box (Bullet's general solver iterates there).
//
// Each shape is a core (a segment, a point, a box) rounded by a margin, as Bullet's collision shapes are:
// a capsule is its core segment rounded by its radius, a sphere its centre rounded by its radius, and a
// box its half extents less Bullet's box margin, rounded by that margin. So the answers are those of
// Bullet's solver on the same shapes, without its iterations.
#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace engine::detail {

struct RoundedCore {
    enum class Kind { Segment, Point, Box };
    Kind kind = Kind::Point;
    Vec3 a{0, 0, 0}, b{0, 0, 0}; // segment ends; a is the point's and the box's centre
    Quat rotation{1, 0, 0, 0};   // box
    Vec3 half{0, 0, 0};          // m, box core's half extents
    float rounding = 0;          // m
};

struct ShapeContact {
    float distance = 0;      // m between the rounded surfaces; negative when they overlap
    Vec3 pointOnB{0, 0, 0};  // on b's rounded surface
    Vec3 normalOnB{0, 0, 0}; // unit, from b toward a
};

// Nothing for two boxes: the caller asks the general solver then. Cores that meet (one segment crossing
// the other, a centre on a segment, two centres together) touch at the roundings' depth, along a
// direction square to both (any, for parallel ones: the general solver's choice there is as arbitrary).
std::optional<ShapeContact> RoundedContact(const RoundedCore& a, const RoundedCore& b);

} // namespace engine::detail
