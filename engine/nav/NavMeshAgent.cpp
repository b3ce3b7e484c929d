#include "engine/nav/NavMeshAgent.h"

#include "engine/core/Assert.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Within this of the stopping point the agent counts as there (float sums along a path drift).
constexpr float ArrivalTolerance = 1e-5f;
} // namespace

void NavMeshAgent::Describe(Fields<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Operation("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::Awake() {
    mesh = &GetWorld().GetSystem<NavMesh>();
    mesh->Register(*this);
}

// Place records the current position, so moves made while the agent was off do not count as a
// write later.
void NavMeshAgent::OnEnable() {
    DropPath();
    Place(GetTransform().GetPosition());
}

void NavMeshAgent::OnDisable() {
    DropPath();
    isOnNavMesh = false;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    SyncWrites();
    if (!Usable()) return false;
    knownDestination = destination = target;
    const NavMeshPathStatus status = mesh->FindPath(meshPosition, target - Vec3(0, baseOffset, 0), newPath,
                                                    mesh->Settings().destinationRadius, memo);
    if (status == NavMeshPathStatus::Invalid) {
        DropPath();
        return false;
    }
    ENGINE_ASSERT(!newPath.empty()); // a path that is not invalid has at least its end
    corners.swap(newPath);
    nextCorner = 0;
    hasPath = true;
    pathStatus = status;
    knownDestination = destination = corners.back() + Vec3(0, baseOffset, 0);
    remainingDistance = PathLengthFrom(meshPosition);
    return true;
}

void NavMeshAgent::ResetPath() {
    SyncWrites();
    if (Usable()) DropPath();
}

bool NavMeshAgent::Warp(Vec3 position) {
    SyncWrites();
    if (!Usable()) return false;
    NavMeshHit hit;
    if (!mesh->SamplePosition(position - Vec3(0, baseOffset, 0), hit, mesh->Settings().placementRadius))
        return false;
    DropPath();
    meshPosition = hit.position;
    Transform& transform = GetTransform();
    transform.SetPosition(meshPosition + Vec3(0, baseOffset, 0));
    writtenPosition = transform.GetPosition();
    return true;
}

// Being const, this does not take in pending writes; until the next call or step it still returns
// the old path.
std::vector<Vec3> NavMeshAgent::PathCorners() const {
    if (!hasPath) return {};
    std::vector<Vec3> rest{meshPosition};
    rest.insert(rest.end(), corners.begin() + static_cast<std::ptrdiff_t>(nextCorner), corners.end());
    return rest;
}

void NavMeshAgent::SyncWrites() {
    if (!mesh || !IsActiveAndEnabled()) return;
    // Position comes before destination, so a path requested along with a move starts from the new
    // place. DropPath leaves destination alone, which lets that request survive.
    if (const Vec3 now = GetTransform().GetPosition(); now != writtenPosition) {
        DropPath();
        Place(now);
    }
    if (destination != knownDestination) {
        // Must precede the call: SetDestination runs SyncWrites again and would otherwise recurse
        // on the same difference. An unplaced agent thus uses up the write without planning.
        knownDestination = destination;
        SetDestination(destination);
    }
}

bool NavMeshAgent::Place(Vec3 position) {
    // Recorded even when placement fails, so an off-mesh position is not sampled again on every
    // step.
    writtenPosition = position;
    isOnNavMesh = false;
    NavMeshHit hit;
    if (!mesh ||
        !mesh->SamplePosition(position - Vec3(0, baseOffset, 0), hit, mesh->Settings().placementRadius))
        return false;
    isOnNavMesh = true;
    meshPosition = hit.position;
    const Vec3 pose = meshPosition + Vec3(0, baseOffset, 0);
    Transform& transform = GetTransform();
    if (pose != position) transform.SetPosition(pose);
    writtenPosition = transform.GetPosition();
    return true;
}

void NavMeshAgent::DropPath() {
    corners.clear();
    nextCorner = 0;
    hasPath = false;
    pathStatus = NavMeshPathStatus::Invalid;
    remainingDistance = 0;
    currentSpeed = 0;
    velocity = Vec3(0);
}

float NavMeshAgent::PathLengthFrom(Vec3 from) const {
    float length = 0;
    for (std::size_t i = nextCorner; i < corners.size(); ++i) {
        length += glm::distance(from, corners[i]);
        from = corners[i];
    }
    return length;
}

void NavMeshAgent::Step(float dt) {
    SyncWrites();
    // The negated test also catches a NaN delta. currentSpeed is kept, so a zero-delta step does
    // not cost the agent its pace.
    if (!isOnNavMesh || !(dt > 0)) {
        velocity = Vec3(0);
        return;
    }
    if (!hasPath || isStopped) {
        currentSpeed = 0;
        velocity = Vec3(0);
        return;
    }
    const float stopAt = std::max(0.0f, stoppingDistance);
    const float remaining = PathLengthFrom(meshPosition);
    const float left = remaining - stopAt;
    if (left <= ArrivalTolerance) {
        currentSpeed = 0;
        velocity = Vec3(0);
        remainingDistance = std::min(remaining, stopAt);
        return;
    }

    const float topSpeed = std::max(0.0f, speed);
    if (acceleration > 0) {
        currentSpeed = std::min(topSpeed, currentSpeed + acceleration * dt);
        // Highest speed that can still brake to zero over the distance left: with acceleration 8
        // and 1 m left it is 4 m/s, so a top speed of 3.5 is limited only below about 0.77 m.
        if (autoBraking) currentSpeed = std::min(currentSpeed, std::sqrt(2 * acceleration * left));
    } else {
        currentSpeed = topSpeed;
    }
    float travel = currentSpeed * dt;
    const Vec3 start = meshPosition;
    const bool arriving = travel >= left;
    if (arriving) {
        travel = left;
        currentSpeed = 0;
    }
    if (arriving && stopAt == 0) {
        meshPosition = corners.back(); // exactly on the destination, whatever the sums say
        nextCorner = corners.size();
    }
    // One step may pass several corners: with 0.5 m to travel and corners 0.2 m and then 1 m
    // apart, it lands on the first and covers 0.3 m toward the second. A duplicate corner has
    // distance 0 and is passed without dividing by it.
    while (nextCorner < corners.size()) {
        const Vec3 corner = corners[nextCorner];
        const float toCorner = glm::distance(meshPosition, corner);
        if (toCorner > travel) {
            meshPosition += (corner - meshPosition) * (travel / toCorner);
            break;
        }
        meshPosition = corner; // land exactly on each corner, the last one included
        travel -= toCorner;
        ++nextCorner;
    }
    remainingDistance = PathLengthFrom(meshPosition);
    if (arriving) remainingDistance = std::min(remainingDistance, stopAt);
    WritePose(meshPosition - start, dt);
}

void NavMeshAgent::WritePose(Vec3 motion, float dt) {
    velocity = motion / dt;
    Transform& transform = GetTransform();
    transform.SetPosition(meshPosition + Vec3(0, baseOffset, 0));
    writtenPosition = transform.GetPosition();
    const Vec3 flat{motion.x, 0, motion.z};
    // Purely vertical or negligible motion gives no heading, so the rotation stays. Otherwise the
    // turn is capped per step: 120 degrees/s over 0.02 s allows 2.4 degrees.
    if (updateRotation && glm::length(flat) > 1e-6f) {
        const Quat facing = math::LookRotation(flat);
        transform.SetRotation(
            math::RotateTowards(transform.GetRotation(), facing, std::max(0.0f, angularSpeed) * dt));
    }
}

} // namespace engine
