#include "desktop/render/Meshes.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace desktop::render {
namespace {

using engine::Vec3;

constexpr int Segments = 24; // around the round shapes
constexpr int Rings = 12;    // from pole to pole of a sphere

void Quad(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({origin, normal});
    m.vertices.push_back({origin + u, normal});
    m.vertices.push_back({origin + u + v, normal});
    m.vertices.push_back({origin + v, normal});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Cube() {
    MeshData m;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            if (side < 0) std::swap(u, v); // every face wound the same way about its outward normal
            Quad(m, n * 0.5f - u * 0.5f - v * 0.5f, u, v, n);
        }
    }
    return m;
}

// A surface of revolution about y: `profile(t)` gives (radius, height, normal's radial and y parts) for
// t in [0, 1] from bottom to top.
template <class Profile>
MeshData Revolve(int rows, Profile profile) {
    MeshData m;
    for (int r = 0; r <= rows; ++r) {
        const auto [radius, y, nr, ny] = profile(static_cast<float>(r) / static_cast<float>(rows));
        for (int s = 0; s <= Segments; ++s) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / Segments;
            const float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back(
                {{radius * c, y, radius * sn}, engine::math::Normalized(Vec3(nr * c, ny, nr * sn))});
        }
    }
    const auto row = static_cast<std::uint32_t>(Segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(Segments); ++s) {
            const std::uint32_t a = r * row + s, b = a + row;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return m;
}

struct Ring {
    float radius, y, nr, ny;
};

MeshData Sphere() {
    return Revolve(Rings, [](float t) {
        const float phi = std::numbers::pi_v<float> * (t - 0.5f);
        return Ring{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

MeshData Capsule() {
    // Half a sphere, a straight side of 1 m, half a sphere: the rows split evenly between the caps.
    return Revolve(Rings + 1, [](float t) {
        const float rows = Rings + 1;
        const float row = t * rows;
        const float half = Rings / 2.0f;
        if (row <= half) {
            const float phi = std::numbers::pi_v<float> * 0.5f * (row / half - 1);
            return Ring{0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
        }
        const float phi = std::numbers::pi_v<float> * 0.5f * ((row - half - 1) / half);
        return Ring{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
}

void Disc(MeshData& m, float y, float ny) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= Segments; ++s) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / Segments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(Segments); ++s) {
        if (ny > 0) // wound about the normal, like the sides
            m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
        else
            m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

MeshData Cylinder() {
    MeshData m = Revolve(1, [](float t) { return Ring{0.5f, 2 * t - 1, 1, 0}; });
    Disc(m, -1, -1);
    Disc(m, 1, 1);
    return m;
}

} // namespace

MeshData MakeMesh(Mesh mesh) {
    switch (mesh) {
    case Mesh::Cube:
        return Cube();
    case Mesh::Sphere:
        return Sphere();
    case Mesh::Capsule:
        return Capsule();
    case Mesh::Cylinder:
        return Cylinder();
    case Mesh::Plane: {
        MeshData m;
        Quad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
        return m;
    }
    case Mesh::Quad: {
        MeshData m;
        Quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
        return m;
    }
    case Mesh::None:
        break;
    }
    return {};
}

} // namespace desktop::render
