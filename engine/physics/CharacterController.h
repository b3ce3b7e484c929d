// The capsule character mover: Move(motion) walks an upright capsule through the solid colliders of the
// world, sliding along walls, climbing steps up to stepOffset and refusing slopes steeper than
// slopeLimit. It counts as its object's collider (GetComponent<Collider>() finds it) and is always solid.
//
// Rules:
//  - The object's transform is the mover's position: a position written to it holds; there is no
//    internal copy to go stale.
//  - A switched-off mover (or one on a switched-off object) moves nothing, returns None and leaves its
//    state as it was; it is invisible to queries and contacts.
//  - The capsule keeps skinWidth of air between itself and what it touches (so at rest on a floor at
//    y = 0 with the default centre its object stands at y = skinWidth), and reports a touch within that
//    skin: a small downward move on a floor is grounded.
//  - A move is an up pass (the upward part), a side pass (the horizontal part; a blocked side pass while
//    grounded retries lifted by stepOffset and keeps that when it lands on ground at most stepOffset
//    higher) and a down pass (the downward part; it stops on walkable ground or on the edge of it).
//  - Solids the capsule already overlaps when a move starts (something moved into it, a teleport into a
//    wall) do not block that move, so the mover can walk out of them.
//  - Triggers never block; contacts with them are made at the fixed steps.
#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
    return (flags & flag) != CollisionFlags::None;
}

class CharacterController final : public Collider {
public:
    // Capsule
    ShapeField<float> radius{0.5f}; // m
    ShapeField<float> height{2.0f}; // m, end to end
    // (center, inherited: m, in the object's space)
    // Movement
    float stepOffset = 0.3f;   // m, highest step climbed while grounded
    float slopeLimit = 45;     // degrees, steepest slope walked up
    float skinWidth = 0.08f;   // m, air kept between the capsule and what it touches
    float minMoveDistance = 0; // m, shorter moves are not made at all

    // Moves by `motion` (world metres) with collide-and-slide; returns what the capsule touched.
    CollisionFlags Move(Vec3 motion);

    // State of the last move
    bool isGrounded = false; // touched something below
    Vec3 velocity{0, 0, 0};  // m/s: the last move's displacement over the scaled delta
    CollisionFlags collisionFlags = CollisionFlags::None;

    detail::ShapeSpec GetShapeSpec(Vec3 scale) const override;
    bool IsMover() const override { return true; }
    // The capsule's world centre for the object standing at `position`.
    Vec3 CapsuleCenterAt(Vec3 position) const;

    static void Describe(Fields<CharacterController>& f);

private:
    struct Walk; // one move: its sweeps, hits and flags
    struct WalkHit {
        Collider* collider;
        Vec3 point, normal;
    };
    float Skin() const;
    bool IsWalkable(Vec3 normal) const;

    // Kept between moves so a move reuses their capacity: the solids the capsule starts inside, and the
    // hits of the move, of its side pass and of its step climb (the two are tried from the same start).
    std::vector<Collider*> startOverlaps;
    std::vector<WalkHit> moveHits, sideHits, climbHits;
};

} // namespace engine
