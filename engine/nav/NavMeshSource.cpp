/*
 * Lists the source's box for reflection and, on waking, fetches the NavMesh service without
 * registering itself there.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {

void NavMeshSource::Describe(Fields<NavMeshSource>& f) {
    f.Field("size", &NavMeshSource::size).Field("center", &NavMeshSource::center);
}

void NavMeshSource::Awake() {
    GetWorld().GetSystem<NavMesh>();
}

} // namespace engine
