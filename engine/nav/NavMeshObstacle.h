// A box that cuts a hole in the navigation mesh, widened by the agent radius, while it carves: carving
// on, the component enabled and its object active. Moving it or switching any of these re-cuts the mesh
// at the next query or agent step; agents re-plan at their next SetDestination.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

class NavMeshObstacle final : public Component {
public:
    bool carving = false;
    Vec3 size{1, 1, 1};   // object space
    Vec3 center{0, 0, 0}; // object space

    // Carving on, enabled, and its object active.
    bool IsCarving() const;

    static void Describe(Fields<NavMeshObstacle>& f);

protected:
    void Awake() override;
};

} // namespace engine
