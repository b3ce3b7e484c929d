// Marks solid, walkable geometry for the navigation bake: an oriented box in its object's space that
// follows the object's world transform; it counts while its object is active. Sources added or moved
// after a bake count from the next NavMesh::Bake().
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

class NavMeshSource final : public Component {
public:
    Vec3 size{1, 1, 1};   // object space
    Vec3 center{0, 0, 0}; // object space

    static void Describe(Fields<NavMeshSource>& f);

protected:
    void Awake() override; // makes sure the navigation service exists to bake at the scene's load
};

} // namespace engine
