#include "engine/physics/CharacterController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapeFieldCodec.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace engine {
namespace {

constexpr int MaxSlides = 4;          // sweeps per pass: enough for a corner of two walls and a floor
constexpr float StartOverlap = 1e-3f; // m: solids overlapped deeper than this when a move starts do not block
constexpr float Tiny = 1e-6f;         // m
constexpr float EdgeProbe = 0.06f;    // m: past the rounding Bullet gives box edges

CollisionFlags Classify(Vec3 normal) {
    if (normal.y > 0.05f) return CollisionFlags::Below;
    if (normal.y < -0.05f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

float HorizontalDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

struct CharacterController::Walk {
    enum class Pass { Up, Side, Down };

    const CharacterController* self;
    Physics* physics;
    std::span<Collider* const> ignored; // solids the capsule starts inside
    float skin;
    std::vector<WalkHit>* hits;
    CollisionFlags flags = CollisionFlags::None;
    bool blocked = false; // a side pass met something too steep to walk up

    // Moves `pos` by `delta` up to the first solid, stopping `skin` short of it. The sweep reaches a skin
    // further than the move, so a touch within the skin is reported.
    // Moving down, a capsule that has come closer than the skin (riding over an edge) backs up to it.
    std::optional<Physics::SweepHit> Sweep(Vec3& pos, Vec3 delta, float& moved, bool restoreSkin = false) {
        const float length = glm::length(delta);
        moved = 0;
        if (length < Tiny) return std::nullopt;
        const Vec3 dir = delta / length;
        auto hit = physics->SweepMover(*self, pos, dir, length + skin, ignored);
        moved = length;
        if (hit) {
            // Back off along the move far enough to leave a skin of air along the surface normal.
            const float facing = std::max(-glm::dot(hit->normal, dir), 0.1f);
            moved = std::clamp(hit->distance - skin / facing, restoreSkin ? -skin : 0.0f, length);
        }
        pos += dir * moved;
        return hit;
    }

    // Whether the capsule can stand where it touched: on walkable ground, or on the edge of walkable
    // ground (an edge gives the round capsule a slanted normal, so the face just past it is read instead).
    bool StandsOn(const Physics::SweepHit& hit, Vec3 capsuleCenter) const {
        if (self->IsWalkable(hit.normal)) return true;
        if (hit.normal.y <= 0) return false;
        Vec3 inward = math::Normalized(Vec3{hit.point.x - capsuleCenter.x, 0, hit.point.z - capsuleCenter.z});
        const Vec3 probe = hit.point + inward * EdgeProbe + Vec3{0, EdgeProbe, 0};
        const auto below =
            physics->Raycast(probe, {0, -1, 0}, 2 * EdgeProbe, Physics::AllLayers, QueryTriggers::Ignore);
        return below && below->collider == hit.collider && self->IsWalkable(below->normal);
    }

    void Note(const Physics::SweepHit& hit) {
        hits->push_back({hit.collider, hit.point, hit.normal});
        flags = flags | Classify(hit.normal);
    }

    // Collide and slide. Side passes treat whatever is too steep as an upright wall, so that steep slopes
    // and step faces are never climbed by sliding; a down pass stops on walkable ground.
    Vec3 Slide(Vec3 pos, Vec3 delta, Pass pass) {
        const Vec3 wanted = math::Normalized(delta);
        for (int i = 0; i < MaxSlides; ++i) {
            const float length = glm::length(delta);
            float moved = 0;
            const auto hit = Sweep(pos, delta, moved, pass == Pass::Down);
            if (!hit) break;
            Note(*hit);
            Vec3 n = hit->normal;
            const bool walkable = self->IsWalkable(n);
            if (pass == Pass::Up || (pass == Pass::Down && StandsOn(*hit, pos))) break;
            if (pass == Pass::Side && !walkable) {
                blocked = true;
                n.y = 0;
                n = math::Normalized(n);
                if (glm::length(n) < 0.5f) break;
            }
            const Vec3 rest = delta * ((length - moved) / length);
            delta = rest - n * glm::dot(rest, n);
            if (glm::dot(delta, wanted) <= Tiny) break; // never slide back against the move
        }
        return pos;
    }

    // Up by the step offset, across, and back down onto walkable ground no higher than a step.
    std::optional<Vec3> Climb(Vec3 pos, Vec3 across, float stepOffset) {
        Vec3 p = pos;
        float climbed = 0;
        if (const auto ceiling = Sweep(p, {0, stepOffset, 0}, climbed)) Note(*ceiling);
        if (climbed < 1e-4f) return std::nullopt;
        p = Slide(p, across, Pass::Side);
        float dropped = 0;
        const auto ground = Sweep(p, {0, -climbed, 0}, dropped, true);
        if (!ground || !StandsOn(*ground, p)) return std::nullopt;
        // The ground the move started on, the capsule resting a skin above it.
        const float startGround = pos.y - self->GetWorldShape().spec.height * 0.5f - skin;
        const float rise = ground->point.y - startGround;
        if (rise < 1e-3f || rise > stepOffset + 1e-3f) return std::nullopt; // no step, or higher than one
        Note(*ground);
        return p;
    }
};

CollisionFlags CharacterController::Move(Vec3 motion) {
    if (!IsAlive() || !IsActiveAndEnabled()) return CollisionFlags::None;
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Warning("CharacterController.Move on '" + GetGameObject().GetName() +
                     "': the motion is not a number; nothing moved");
        return CollisionFlags::None;
    }
    if (glm::length(motion) < minMoveDistance) {
        velocity = {0, 0, 0};
        return CollisionFlags::None;
    }
    Physics& physics = GetWorld().GetSystem<Physics>();
    physics.Sync();
    Transform& t = GetTransform();
    const std::uint64_t epoch = GetWorld().TransformEpoch();
    const Vec3 startPosition = t.GetPosition();
    const Vec3 start = CapsuleCenterAt(startPosition);

    physics.MoverOverlaps(*this, start, StartOverlap, startOverlaps);
    moveHits.clear();
    Walk walk{this, &physics, startOverlaps, Skin(), &moveHits, {}, false};
    Vec3 pos = start;
    if (motion.y > 0) pos = walk.Slide(pos, {0, motion.y, 0}, Walk::Pass::Up);
    const Vec3 across{motion.x, 0, motion.z};
    if (glm::length(across) > Tiny) {
        // Each try starts from the walk so far, with a copy of its hits.
        Walk side = walk;
        sideHits.assign(moveHits.begin(), moveHits.end());
        side.hits = &sideHits;
        const Vec3 slid = side.Slide(pos, across, Walk::Pass::Side);
        std::optional<Vec3> stepped;
        Walk climb = walk;
        climbHits.assign(moveHits.begin(), moveHits.end());
        climb.hits = &climbHits;
        if (side.blocked && stepOffset > 0 && isGrounded && motion.y <= 0)
            stepped = climb.Climb(pos, across, stepOffset);
        if (stepped && HorizontalDistance(*stepped, pos) > HorizontalDistance(slid, pos) + 1e-4f) {
            walk = climb;
            pos = *stepped;
        } else {
            walk = side;
            pos = slid;
        }
    }
    if (motion.y < 0) pos = walk.Slide(pos, {0, motion.y, 0}, Walk::Pass::Down);

    if (pos != start) {
        t.SetPosition(startPosition + (pos - start));
        physics.MoverMoved(*this, epoch);
    }
    for (const WalkHit& hit : *walk.hits)
        physics.RecordMoveHit(*this, *hit.collider, hit.point, hit.normal);
    collisionFlags = walk.flags;
    isGrounded = HasFlag(walk.flags, CollisionFlags::Below);
    const float dt = Time().deltaTime;
    velocity = dt > 0 ? (pos - start) / dt : Vec3{0, 0, 0};
    return collisionFlags;
}

Vec3 CharacterController::CapsuleCenterAt(Vec3 position) const {
    const Transform& t = GetTransform();
    return position + (t.TransformPoint(center) - t.GetPosition());
}

detail::ShapeSpec CharacterController::GetShapeSpec(Vec3 scale) const {
    detail::ShapeSpec spec;
    spec.kind = detail::ShapeKind::Capsule;
    spec.axis = 1;
    spec.radius = std::fabs(radius) * std::max(scale.x, scale.z);
    spec.height = std::fabs(height) * scale.y;
    return spec;
}

float CharacterController::Skin() const {
    return std::clamp(skinWidth, 0.001f, std::max(radius.Get(), 0.001f));
}

bool CharacterController::IsWalkable(Vec3 normal) const {
    const float limit = std::clamp(slopeLimit, 0.0f, 90.0f);
    return normal.y >= std::cos(glm::radians(limit)) - 1e-4f;
}

void CharacterController::Describe(Fields<CharacterController>& f) {
    f.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field<ShapeField<Vec3>>("center", &CharacterController::center)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

} // namespace engine
