// The built-in shapes, generated in code: positions and normals, indexed triangles. Sizes follow the
// usual primitives: a 1 m cube, a sphere 1 m across, a capsule and a cylinder 2 m tall and 1 m across
// (along y), a 10 m plane facing +y and a 1 m quad facing -z (toward a camera looking along +z).
// The closed shapes' triangles all turn the same way about their outward normals (a, b, c with
// (b - a) x (c - a) pointing out), so that their far sides can be culled.
#pragma once

#include "desktop/render/Frame.h"

#include <cstdint>
#include <vector>

namespace desktop::render {

struct MeshData {
    struct Vertex {
        engine::Vec3 position;
        engine::Vec3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Empty for Mesh::None.
MeshData MakeMesh(Mesh mesh);

} // namespace desktop::render
