/*
 * Lists the obstacle's fields for reflection and, on waking, registers the component with the
 * world's NavMesh service; IsCarving combines the carving switch with the component's active
 * state.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

void NavMeshObstacle::Describe(Fields<NavMeshObstacle>& f) {
    f.Field("carving", &NavMeshObstacle::carving)
        .Field("size", &NavMeshObstacle::size)
        .Field("center", &NavMeshObstacle::center);
}

bool NavMeshObstacle::IsCarving() const {
    return carving && IsActiveAndEnabled();
}

void NavMeshObstacle::Awake() {
    GetWorld().GetSystem<NavMesh>().Register(*this);
}

} // namespace engine
