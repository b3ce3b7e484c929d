// A character that walks the navigation mesh: it follows the path to its destination corner by corner,
// with acceleration, braking and turning, and writes its object's position and rotation in frame step 6.
//
// Rules:
// - SetDestination computes the path at once: pathPending is always false after it, remainingDistance
//   already holds the path's length. A target cut off from the agent gives a partial path to the
//   nearest reachable point (still true; pathStatus tells). False, with the path dropped, when there is
//   no path at all.
// - remainingDistance is the exact length of the rest of the path: 0 at arrival (the agent lands on the
//   destination) and with no path. The agent halts once it is within stoppingDistance. Arrival keeps
//   the path (hasPath stays true) until ResetPath, a new destination, a warp or switching off.
// - isStopped halts the agent at once and keeps its path; clearing it resumes from rest. It may be set
//   at any time, also on an agent that is off or not placed.
// - velocity is the motion of the last agent step over that step's scaled delta; 0 at delta 0, while
//   stopped and without a path.
// - Warp moves the agent and its object to the mesh point nearest the given position (within the
//   project's placementRadius) and drops the path; it fails, changing nothing, when no mesh is near.
// - Writing the object's position is a warp to it, applied at the agent's next call or step; written
//   off the mesh, the position holds and the agent is no longer placed. A parent that moves the object
//   counts as such a write.
// - Writing `destination` is SetDestination, applied at the agent's next call or step.
// - Switching the agent off (or its object) drops its path and takes it off the mesh. Switching it on
//   places it at its object's position when the mesh is near; otherwise it stays unplaced.
// - Any call on an agent that is off or not placed does nothing and returns false. An unplaced agent
//   gets back on the mesh when switched on again, when its object's position is written, or by a bake.
// The agent's object position is the mesh point plus baseOffset upward. One bake serves every agent:
// the project's agentRadius and agentHeight shape the mesh, the agent's own radius and height do not.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Fields;

class NavMeshAgent final : public Component {
public:
    // Designer fields
    float speed = 3.5f;         // m/s
    float angularSpeed = 120;   // degrees/s
    float acceleration = 8;     // m/s²; 0 or less reaches full speed at once
    float stoppingDistance = 0; // m
    float radius = 0.5f;        // m
    float height = 2;           // m
    float baseOffset = 0;       // m, the object's pivot above the mesh
    bool autoBraking = true;    // slows down to land on the destination
    bool updateRotation = true; // turns the object toward its motion

    // State (read it; write only isStopped and destination)
    bool isStopped = false;
    Vec3 destination{0, 0, 0}; // the end of the current or last path (a mesh point, pivot height)
    bool hasPath = false;
    bool pathPending = false; // paths are computed at once
    NavMeshPathStatus pathStatus = NavMeshPathStatus::Invalid;
    float remainingDistance = 0; // m
    Vec3 velocity{0, 0, 0};      // m/s
    bool isOnNavMesh = false;

    bool SetDestination(Vec3 target);
    void ResetPath();
    bool Warp(Vec3 position);
    // The rest of the path: the agent's mesh position, then the corners still ahead.
    std::vector<Vec3> PathCorners() const;

    static void Describe(Fields<NavMeshAgent>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;

    // Takes in position and destination writes made since the agent's last call or step.
    void SyncWrites();
    // Puts the agent on the mesh near `position` (an object position); false leaves it unplaced.
    bool Place(Vec3 position);
    void DropPath();
    void Step(float dt);
    void WritePose(Vec3 motion, float dt);
    float PathLengthFrom(Vec3 from) const;
    bool Usable() const { return IsActiveAndEnabled() && isOnNavMesh; }

    NavMesh* mesh = nullptr;
    Vec3 meshPosition{0, 0, 0}; // on the mesh, without baseOffset
    std::vector<Vec3> corners;  // mesh points still ahead
    std::vector<Vec3> newPath;  // kept: SetDestination fills it and swaps it with the corners
    NavMesh::PathMemo memo;     // of the last path query, for the next re-plan
    std::size_t nextCorner = 0;
    float currentSpeed = 0;
    Vec3 writtenPosition{0, 0, 0};  // the object position the agent last wrote or took in
    Vec3 knownDestination{0, 0, 0}; // destination as the agent last set it
};

} // namespace engine
