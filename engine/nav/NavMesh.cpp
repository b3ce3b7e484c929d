#include "engine/nav/NavMesh.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DataFolder.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <string>

namespace engine {

namespace {

// The engine library is a plain archive: registering the nav components next to the service links them
// in whenever the service is.
const bool registeredSource = RegisterComponent<NavMeshSource>("NavMeshSource");
const bool registeredAgent = RegisterComponent<NavMeshAgent>("NavMeshAgent");
const bool registeredObstacle = RegisterComponent<NavMeshObstacle>("NavMeshObstacle");

// Length of the buffer that findPath fills. A route through more polygons is cut off there, and
// FindPath reports it as partial.
constexpr int MaxPathPolygons = 4096;
constexpr int MaxSearchNodes = 8192;
constexpr int MaxGridCells = 8000; // per side: a finer grid is refused rather than eating the memory
constexpr int VertsPerPolygon = 6;
// With PolygonBits this sets the room per tile: 4096 tiles take 12 of the 22 bits, which leaves 10
// bits, or 1024 polygons, for each.
constexpr int MaxTiles = 4096;
// Detour wants at least 10 bits of the reference for the salt that tells a replaced tile from its
// predecessor, so 22 is the most that tile and polygon numbers can share.
constexpr int PolygonBits = 22; // of a 32-bit polygon reference, shared by tile and polygon numbers

// Recast and Detour objects must go back through their own free functions, not delete; overloads
// let one deleter serve all of them.
struct RecastDelete {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDelete>;

// A box in object space with its object's world matrix: sources and obstacles alike.
struct WorldBox {
    Mat4 toWorld{1};
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    // Compares floats exactly, so the slightest move makes a different box. Carving depends on
    // this to notice changes.
    bool operator==(const WorldBox&) const = default;

    // Center and size are applied in object space, before the matrix, so rotation and scale reach
    // the corners. Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side:
    // corner 5 is +x, -y, +z. The face table in AddBox depends on this numbering.
    std::array<Vec3, 8> Corners() const {
        std::array<Vec3, 8> corners;
        for (int i = 0; i < 8; ++i) {
            const Vec3 sign{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
            corners[i] = Vec3(toWorld * Vec4(center + size * sign, 1));
        }
        return corners;
    }
};

struct TriangleSoup {
    std::vector<float> vertices; // x, y, z
    std::vector<int> triangles;  // three vertex indices each

    void AddBox(const WorldBox& box) {
        // Corner i has +x for bit 0, +y for bit 1, +z for bit 2; each face with its object-space normal.
        static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                            {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        static constexpr float normals[6][3] = {{-1, 0, 0}, {1, 0, 0},  {0, -1, 0},
                                                {0, 1, 0},  {0, 0, -1}, {0, 0, 1}};
        const auto corners = box.Corners();
        // Indices are offset by the vertices already present, so boxes can be added one after
        // another to the same soup.
        const int base = static_cast<int>(vertices.size() / 3);
        for (const Vec3& c : corners)
            vertices.insert(vertices.end(), {c.x, c.y, c.z});
        const glm::mat3 linear(box.toWorld);
        for (int f = 0; f < 6; ++f) {
            // Outward in world space whatever the scale's sign: M·n has a positive dot with the true normal.
            const Vec3 outward = linear * Vec3(normals[f][0], normals[f][1], normals[f][2]);
            for (const auto& tri : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
                int a = faces[f][tri[0]], b = faces[f][tri[1]], c = faces[f][tri[2]];
                const Vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
                // Recast judges a triangle's slope from its winding. A top face wound the wrong
                // way would count as facing down, and the floor would not be walkable.
                if (glm::dot(n, outward) < 0) std::swap(b, c);
                triangles.insert(triangles.end(), {base + a, base + b, base + c});
            }
        }
    }
};

// A carving box's outline seen from above: at most its eight corners, kept in place so that carving in
// every frame of a sliding door allocates nothing.
struct Footprint {
    std::array<Vec2, 8> points{};
    std::size_t count = 0;

    std::span<const Vec2> View() const { return {points.data(), count}; }
};

// Counter-clockwise hull of points in the x/z plane (x right, z up).
Footprint ConvexHull(Footprint points) {
    const auto begin = points.points.begin();
    std::sort(begin, begin + static_cast<std::ptrdiff_t>(points.count),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // The sort has put equal points side by side, as unique needs. An upright box seen from above
    // has its top corners over its bottom ones, so its eight points drop to four.
    points.count = static_cast<std::size_t>(
        std::unique(begin, begin + static_cast<std::ptrdiff_t>(points.count)) - begin);
    if (points.count < 3) return points;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::array<Vec2, 2 * 8> hull{};
    std::size_t k = 0;
    for (const Vec2& p : points.View()) {
        // Builds the lower chain from left to right, dropping the last point while it doesn't make
        // a left turn. Using <= also drops points in the middle of a straight edge, so no two
        // neighbouring edges of the result are parallel.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Builds the upper chain from the second-last point back to the first; the bound `lower` keeps
    // it from popping the lower chain. The first point is pushed again at the end, hence k - 1
    // points. Points on one line, such as (0,0), (1,0), (2,0), come out as 2, which CarveFootprint
    // treats as flat.
    for (std::size_t i = points.count - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points.points[i]) <= 0)
            --k;
        hull[k++] = points.points[i];
    }
    Footprint result; // k - 1 points, no more than the input's
    result.count = k - 1;
    std::copy(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(result.count), result.points.begin());
    return result;
}

// The footprint of a carving box widened by `radius` (mitred corners, so slightly generous there).
Footprint CarveFootprint(const std::array<Vec3, 8>& corners, float radius) {
    Footprint points;
    for (const Vec3& c : corners)
        points.points[points.count++] = {c.x, c.z};
    const Footprint hull = ConvexHull(points);
    if (hull.count < 3) {
        // Flat from above (zero width): the widened bounding rectangle.
        Vec2 lo = points.points[0], hi = points.points[0];
        for (const Vec2& p : points.View())
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        // A flat box from (0,0) to (2,0) with radius 0.5 becomes the rectangle from (-0.5,-0.5) to
        // (2.5,0.5). The rectangle follows the axes, so a flat box standing diagonally is widened
        // to the whole area around its diagonal.
        lo -= radius, hi += radius;
        return {{Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}, 4};
    }
    Footprint widened;
    widened.count = hull.count;
    for (std::size_t i = 0; i < hull.count; ++i) {
        const Vec2 prev = hull.points[(i + hull.count - 1) % hull.count], here = hull.points[i],
                   next = hull.points[(i + 1) % hull.count];
        auto outward = [](Vec2 from, Vec2 to) {
            const Vec2 d = glm::normalize(to - from);
            // The hull runs counter-clockwise, so the outside lies to the right of each edge: a
            // bottom edge going (1,0) gives (0,-1). The hull has no repeated points, so the length
            // to normalise is not zero.
            return Vec2(d.y, -d.x);
        };
        const Vec2 n1 = outward(prev, here), n2 = outward(here, next);
        // Moves the corner so that both its edges shift outward by exactly the radius. At a square
        // corner the dot product is 0, so with normals (-1,0) and (0,-1) and radius 0.5 the corner
        // moves by (-0.5,-0.5). The divisor would reach 0 only if the outline turned straight back
        // on itself, which the hull rules out.
        widened.points[i] = here + (n1 + n2) * (radius / (1 + glm::dot(n1, n2)));
    }
    return widened;
}

bool ReadSetting(const Json& settings, const char* key, float& value, bool (*valid)(float),
                 const char* rule) {
    // An absent key is not an error: the default stays and nothing is logged. A wrong type and a
    // value outside the rule both fall through to the warning.
    if (!settings.contains(key)) return true;
    const Json& raw = settings[key];
    if (raw.is_number()) {
        // The rule is tested on the float that will be stored, not on the number as written in the
        // JSON.
        const float read = raw.get<float>();
        if (valid(read)) {
            value = read;
            return true;
        }
    }
    Log::Warning(std::string("Navigation setting '") + key + "' must be " + rule + "; keeping " +
                 json::Dump(json::FromFloat(value), false) + ".");
    return false;
}

// Starts from the defaults and replaces them one by one, so one bad entry costs just that entry.
NavMeshSettings ReadSettings(const Json& json) {
    NavMeshSettings s;
    if (json.is_null()) return s;
    if (!json.is_object()) {
        Log::Warning("Navigation settings must be a JSON object; using the defaults.");
        return s;
    }
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0; };
    auto slope = [](float v) { return std::isfinite(v) && v >= 0 && v < 90; };
    // Build divides by both cell sizes, so they must stay clear of zero.
    auto cell = [](float v) { return std::isfinite(v) && v >= 0.01f; };
    ReadSetting(json, "agentRadius", s.agentRadius, nonNegative, "a number of 0 or more");
    ReadSetting(json, "agentHeight", s.agentHeight, positive, "a number greater than 0");
    ReadSetting(json, "agentMaxClimb", s.agentMaxClimb, nonNegative, "a number of 0 or more");
    ReadSetting(json, "agentMaxSlope", s.agentMaxSlope, slope, "a number of degrees from 0 to below 90");
    ReadSetting(json, "cellSize", s.cellSize, cell, "a number of 0.01 or more");
    ReadSetting(json, "cellHeight", s.cellHeight, cell, "a number of 0.01 or more");
    ReadSetting(json, "placementRadius", s.placementRadius, nonNegative, "a number of 0 or more");
    ReadSetting(json, "destinationRadius", s.destinationRadius, nonNegative, "a number of 0 or more");
    return s;
}

WorldBox BoxOf(const Component& component, Vec3 center, Vec3 size) {
    return {component.GetTransform().LocalToWorld(), center, size};
}

// Solid boxes of the static scene count as walkable geometry; moving things (bodies, movers, agents,
// obstacles) do not.
bool IsStaticSolid(const BoxCollider& box) {
    const GameObject& object = box.GetGameObject();
    // A moving object's box baked into the mesh would leave a fixed shape behind where the object
    // stood at the time of the bake.
    return box.IsActiveAndEnabled() && !box.isTrigger && !object.GetComponent<Rigidbody>() &&
           !object.GetComponent<CharacterController>() && !object.GetComponent<NavMeshAgent>() &&
           !object.GetComponent<NavMeshObstacle>();
}

// Collects every polygon touched by a query box.
class PolygonCollector final : public dtPolyQuery {
public:
    std::vector<dtPolyRef> refs;
    // Detour hands over its finds in batches, so each call appends; Nearest clears the list before
    // a query.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* found, int count) override {
        refs.insert(refs.end(), found, found + count);
    }
};

// No office reaches this far from the origin; beyond it Detour's squared distances overflow and its
// nearest-point search finds no edge at all.
constexpr float MaxCoordinate = 1e6f; // m

// Exact equality, telling -0 from 0: a kept answer is only the answer to exactly the same query.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t),
              "NavMesh::PathMemo keeps 32-bit polygon references");

bool InReach(float v) {
    return std::isfinite(v) && std::fabs(v) <= MaxCoordinate;
}

bool InReach(std::span<const float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return InReach(v); });
}

} // namespace

// The mesh is cut into square tiles, each baked from its own piece of the height field (with a border
// so that tiles meet), so that a carving change rebuilds only the tiles it touches.
struct NavMesh::Impl {
    struct Tile {
        int x = 0, z = 0;
        float bmin[3] = {}, bmax[3] = {};         // with the border
        RecastPtr<rcCompactHeightfield> field;    // eroded, before carving; null when nothing is walkable
        std::vector<unsigned char> uncarvedAreas; // the field's areas before carving
        std::vector<unsigned char> builtAreas;    // the carved areas the tile in the mesh was built from
        bool built = false;                       // builtAreas holds the last build's input
        int polygons = 0;                         // in the Detour mesh now
        bool fieldReady = false; // a tile taken from a stored mesh rasterises its field when first carved
        std::vector<unsigned char> createdData; // the Detour tile as built, when kept for storing
    };

    rcContext context{false};
    rcConfig config{};
    int tilesX = 0, tilesZ = 0;
    int maxPolygonsPerTile = 0;
    std::vector<Tile> tiles;                  // row by row
    std::vector<WorldBox> carves;             // the obstacles cut into the current mesh
    std::vector<Footprint> changedFootprints; // kept for Recarve, which runs in every frame of a slide
    struct ObstacleState {
        const NavMeshObstacle* obstacle;
        bool carving;
        Vec3 center, size;
        bool operator==(const ObstacleState&) const = default;
    };
    std::uint64_t seenEpoch = 0; // the transform epoch and obstacle states UpdateCarving last saw
    std::vector<ObstacleState> seenStates;
    // Reused by every look at the obstacles, so that a frame's look allocates nothing.
    std::vector<ObstacleState> lookStates;
    std::vector<WorldBox> lookCarves;
    int polygonTotal = 0;
    std::uint64_t version = 1; // of the Detour mesh: every tile added or removed counts up
    // The walkable geometry as rasterised (lowered by a hair), kept for fields built later.
    std::vector<float> lowered;
    std::vector<int> soupTriangles;
    std::vector<std::array<float, 4>> triangleBounds; // each triangle's x/z bounds
    std::vector<int> picked;
    bool keepTileData = false;
    std::uint64_t key = 0; // of the geometry and settings the mesh was made from
    RecastPtr<dtNavMesh> mesh;
    RecastPtr<dtNavMeshQuery> query;
    dtQueryFilter filter;
    std::vector<dtPolyRef> pathPolygons = std::vector<dtPolyRef>(MaxPathPolygons);
    std::vector<float> pathPoints; // kept for FindPath: agents ask for paths in many frames
    NavMesh::PathMemo scratch;     // for queries of no walker's
    PolygonCollector collector;

    void Clear() {
        ++version;
        tiles.clear();
        lowered.clear();
        soupTriangles.clear();
        triangleBounds.clear();
        carves.clear();
        seenEpoch = 0;
        seenStates.clear();
        polygonTotal = 0;
        query.reset();
        mesh.reset();
    }

    bool Build(const TriangleSoup& soup, const NavMeshSettings& s) {
        if (!Configure(soup, s)) return false;
        for (Tile& tile : tiles)
            if (!BuildField(tile)) return false;
        return true;
    }

    // The grid, the tiles' bounds and an empty Detour mesh, from the geometry's bounds.
    bool Configure(const TriangleSoup& soup, const NavMeshSettings& s) {
        rcConfig& c = config;
        c = rcConfig{};
        c.cs = s.cellSize;
        c.ch = s.cellHeight;
        c.walkableSlopeAngle = s.agentMaxSlope;
        c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
        c.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / c.ch));
        c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
        c.maxEdgeLen = static_cast<int>(12 / c.cs);
        c.maxSimplificationError = 1.3f;
        c.minRegionArea = 8 * 8;
        c.mergeRegionArea = 20 * 20;
        c.maxVertsPerPoly = VertsPerPolygon;
        c.detailSampleDist = c.cs * 6;
        c.detailSampleMaxError = c.ch;
        c.borderSize = c.walkableRadius + 3;

        const int vertexCount = static_cast<int>(soup.vertices.size() / 3);
        rcCalcBounds(soup.vertices.data(), vertexCount, c.bmin, c.bmax);
        c.bmax[1] += s.agentHeight; // head room above the highest floor
        // Recast rounds a surface up to the next cell. Cells on whole multiples of the cell height, and
        // the geometry lowered by a hair, keep a floor at such a height (y = 0, say) exactly where it is.
        c.bmin[1] = std::floor(c.bmin[1] / c.ch) * c.ch - c.ch;
        lowered = soup.vertices;
        soupTriangles = soup.triangles;
        for (std::size_t i = 1; i < lowered.size(); i += 3)
            lowered[i] -= c.ch * 0.02f;
        for (float v : {c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2]}) {
            if (!std::isfinite(v)) {
                Log::Error("Navigation bake refused: the walkable geometry has a non-finite position.");
                return false;
            }
        }
        const float cellsX = (c.bmax[0] - c.bmin[0]) / c.cs, cellsZ = (c.bmax[2] - c.bmin[2]) / c.cs;
        if (cellsX > MaxGridCells || cellsZ > MaxGridCells) {
            Log::Error("Navigation bake refused: the walkable geometry spans " + std::to_string(int(cellsX)) +
                       " x " + std::to_string(int(cellsZ)) + " cells (at most " +
                       std::to_string(MaxGridCells) + " a side); raise the navigation cellSize.");
            return false;
        }
        rcCalcGridSize(c.bmin, c.bmax, c.cs, &c.width, &c.height);
        // Tiles of 64 cells, larger when there would be too many to number with room for their polygons.
        c.tileSize = 64;
        auto count = [&](int cells) { return (cells + c.tileSize - 1) / c.tileSize; };
        while (count(c.width) * count(c.height) > MaxTiles)
            c.tileSize *= 2;
        tilesX = count(c.width);
        tilesZ = count(c.height);

        const int tileBits = static_cast<int>(std::ceil(std::log2(std::max(1, tilesX * tilesZ))));
        maxPolygonsPerTile = 1 << std::min(PolygonBits - tileBits, 16);
        dtNavMeshParams meshParams{};
        rcVcopy(meshParams.orig, c.bmin);
        meshParams.tileWidth = meshParams.tileHeight = static_cast<float>(c.tileSize) * c.cs;
        meshParams.maxTiles = tilesX * tilesZ;
        meshParams.maxPolys = maxPolygonsPerTile;
        RecastPtr<dtNavMesh> built(dtAllocNavMesh());
        if (!built || dtStatusFailed(built->init(&meshParams))) return Failed("the Detour mesh");
        RecastPtr<dtNavMeshQuery> builtQuery(dtAllocNavMeshQuery());
        if (!builtQuery || dtStatusFailed(builtQuery->init(built.get(), MaxSearchNodes)))
            return Failed("the Detour query");
        mesh = std::move(built);
        query = std::move(builtQuery);

        // Each triangle's x/z bounds, so that a tile rasterises only what reaches it.
        const std::size_t triangleCount = soup.triangles.size() / 3;
        triangleBounds.assign(triangleCount, {});
        for (std::size_t t = 0; t < triangleCount; ++t) {
            auto& b = triangleBounds[t];
            b = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
            for (int k = 0; k < 3; ++k) {
                const float* v = &soup.vertices[static_cast<std::size_t>(soup.triangles[t * 3 + k]) * 3];
                b[0] = std::min(b[0], v[0]), b[1] = std::min(b[1], v[2]);
                b[2] = std::max(b[2], v[0]), b[3] = std::max(b[3], v[2]);
            }
        }
        const float tileWorld = static_cast<float>(c.tileSize) * c.cs,
                    border = static_cast<float>(c.borderSize) * c.cs;
        tiles.resize(static_cast<std::size_t>(tilesX * tilesZ));
        for (int z = 0; z < tilesZ; ++z) {
            for (int x = 0; x < tilesX; ++x) {
                Tile& tile = tiles[static_cast<std::size_t>(z * tilesX + x)];
                tile.x = x, tile.z = z;
                tile.bmin[0] = c.bmin[0] + static_cast<float>(x) * tileWorld - border;
                tile.bmin[1] = c.bmin[1];
                tile.bmin[2] = c.bmin[2] + static_cast<float>(z) * tileWorld - border;
                tile.bmax[0] = c.bmin[0] + static_cast<float>(x + 1) * tileWorld + border;
                tile.bmax[1] = c.bmax[1];
                tile.bmax[2] = c.bmin[2] + static_cast<float>(z + 1) * tileWorld + border;
            }
        }
        return true;
    }

    // Rasterises the triangles that reach the tile; no field when none does.
    bool BuildField(Tile& tile) {
        tile.fieldReady = true;
        picked.clear();
        for (std::size_t t = 0; t < triangleBounds.size(); ++t) {
            const auto& b = triangleBounds[t];
            if (b[0] <= tile.bmax[0] && b[2] >= tile.bmin[0] && b[1] <= tile.bmax[2] && b[3] >= tile.bmin[2])
                picked.insert(picked.end(), &soupTriangles[t * 3], &soupTriangles[t * 3] + 3);
        }
        return picked.empty() || BuildTileField(tile, lowered, picked);
    }

    bool BuildTileField(Tile& tile, const std::vector<float>& vertices, const std::vector<int>& triangles) {
        const rcConfig& c = config;
        // The cell count has to agree with bmin and bmax, which already include the border on both
        // sides.
        const int size = c.tileSize + c.borderSize * 2;
        const int vertexCount = static_cast<int>(vertices.size() / 3);
        const int triangleCount = static_cast<int>(triangles.size() / 3);
        RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&context, *solid, size, size, tile.bmin, tile.bmax, c.cs, c.ch))
            return Failed("the height field");
        // Triangles steeper than the allowed slope keep this null area. They are still rasterised,
        // so walls and ramps block the way without being walkable.
        std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
        rcMarkWalkableTriangles(&context, c.walkableSlopeAngle, vertices.data(), vertexCount,
                                triangles.data(), triangleCount, areas.data());
        if (!rcRasterizeTriangles(&context, vertices.data(), vertexCount, triangles.data(), areas.data(),
                                  triangleCount, *solid, c.walkableClimb))
            return Failed("rasterising");
        // The order matters: this pass makes low steps and kerbs walkable again, and would undo
        // the ledge filter if it ran after it.
        rcFilterLowHangingWalkableObstacles(&context, c.walkableClimb, *solid);
        rcFilterLedgeSpans(&context, c.walkableHeight, c.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&context, c.walkableHeight, *solid);
        tile.field.reset(rcAllocCompactHeightfield());
        if (!tile.field ||
            !rcBuildCompactHeightfield(&context, c.walkableHeight, c.walkableClimb, *solid, *tile.field))
            return Failed("the compact height field");
        // After this the field's walkable cells are places for the agent's centre. Carving comes
        // later and is not eroded, which is why CarveFootprint widens each box by the radius
        // itself.
        if (!rcErodeWalkableArea(&context, c.walkableRadius, *tile.field)) return Failed("eroding");
        tile.uncarvedAreas.assign(tile.field->areas, tile.field->areas + tile.field->spanCount);
        return true;
    }

    // Whether a carving box (widened by the agent radius) reaches into a tile's field, border included.
    static bool Touches(const Tile& tile, const Footprint& footprint) {
        // Compares bounding rectangles, so a slanted box may be said to reach a tile that it
        // misses, which costs extra work but no wrong result. The footprint needs at least one
        // point, and its y is the world's z.
        Vec2 lo = footprint.points[0], hi = footprint.points[0];
        for (Vec2 p : footprint.View())
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        return lo.x <= tile.bmax[0] && hi.x >= tile.bmin[0] && lo.y <= tile.bmax[2] && hi.y >= tile.bmin[2];
    }

    void BuildAllTiles(const NavMeshSettings& s) {
        for (Tile& tile : tiles)
            BuildTileMesh(tile, s);
    }

    // Rebuilds the tiles that a carving box added or removed since the last mesh reaches.
    void Recarve(const std::vector<WorldBox>& now, const NavMeshSettings& s) {
        // A box that moved counts twice: its new pose is missing from carves and its old pose from
        // `now`. Both footprints are needed, one to cut the new hole and one to fill the old.
        std::vector<Footprint>& changed = changedFootprints;
        changed.clear();
        for (const WorldBox& box : now)
            if (std::find(carves.begin(), carves.end(), box) == carves.end())
                changed.push_back(CarveFootprint(box.Corners(), s.agentRadius));
        for (const WorldBox& box : carves)
            if (std::find(now.begin(), now.end(), box) == now.end())
                changed.push_back(CarveFootprint(box.Corners(), s.agentRadius));
        // Must be replaced before the rebuild, because BuildTileMesh carves from this list.
        carves = now;
        for (Tile& tile : tiles)
            if (std::any_of(changed.begin(), changed.end(), [&](const auto& f) { return Touches(tile, f); }))
                BuildTileMesh(tile, s);
    }

    // Carves the obstacles into the tile's field and replaces the tile in the Detour mesh.
    void BuildTileMesh(Tile& tile, const NavMeshSettings& s) {
        if (!tile.fieldReady) BuildField(tile);
        if (!tile.field) {
            RemoveTile(tile);
            return;
        }
        const rcConfig& c = config;
        rcCompactHeightfield& field = *tile.field;
        std::copy(tile.uncarvedAreas.begin(), tile.uncarvedAreas.end(), field.areas);
        for (const WorldBox& box : carves) {
            const auto corners = box.Corners();
            const Footprint footprint = CarveFootprint(corners, s.agentRadius);
            if (!Touches(tile, footprint)) continue;
            float low = corners[0].y, high = corners[0].y;
            for (const Vec3& p : corners)
                low = std::min(low, p.y), high = std::max(high, p.y);
            std::array<float, 3 * 8> polygon{};
            for (std::size_t i = 0; i < footprint.count; ++i) {
                polygon[3 * i] = footprint.points[i].x;
                polygon[3 * i + 1] = low;
                polygon[3 * i + 2] = footprint.points[i].y;
            }
            // A floor is cut where the box reaches into the agent's height above it.
            rcMarkConvexPolyArea(&context, polygon.data(), static_cast<int>(footprint.count),
                                 low - s.agentHeight, high + s.agentMaxClimb, RC_NULL_AREA, field);
        }
        // The tile is a pure function of its carved areas: a box that moved without changing what it
        // cuts (a door panel sliding above the floor) leaves the tile as built, which saves a rebuild
        // in every frame of the slide.
        const std::span<const unsigned char> areas(field.areas, static_cast<std::size_t>(field.spanCount));
        if (tile.built && std::ranges::equal(areas, tile.builtAreas)) return;
        tile.builtAreas.assign(areas.begin(), areas.end());
        tile.built = true;
        RemoveTile(tile);
        if (!rcBuildDistanceField(&context, field)) return (void)Failed("the distance field");
        if (!rcBuildRegions(&context, field, c.borderSize, c.minRegionArea, c.mergeRegionArea))
            return (void)Failed("regions");
        RecastPtr<rcContourSet> contours(rcAllocContourSet());
        if (!contours || !rcBuildContours(&context, field, c.maxSimplificationError, c.maxEdgeLen, *contours))
            return (void)Failed("contours");
        if (contours->nconts == 0) return; // nothing walkable in this tile
        RecastPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
        if (!polygons || !rcBuildPolyMesh(&context, *contours, c.maxVertsPerPoly, *polygons))
            return (void)Failed("polygons");
        if (polygons->npolys == 0) return;
        if (polygons->npolys > maxPolygonsPerTile) {
            Log::Error("Navigation bake: a tile has " + std::to_string(polygons->npolys) +
                       " polygons (at most " + std::to_string(maxPolygonsPerTile) +
                       "); it is left out. Raise the navigation cellSize.");
            return;
        }
        RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
        if (!detail || !rcBuildPolyMeshDetail(&context, *polygons, field, c.detailSampleDist,
                                              c.detailSampleMaxError, *detail))
            return (void)Failed("the detail mesh");

        // One area kind; a polygon's flags carry its area's bit so that area masks filter by flags.
        for (int i = 0; i < polygons->npolys; ++i) {
            polygons->flags[i] = polygons->areas[i] == RC_WALKABLE_AREA ? 1 << WalkableArea : 0;
            polygons->areas[i] = WalkableArea;
        }
        dtNavMeshCreateParams params{};
        params.verts = polygons->verts;
        params.vertCount = polygons->nverts;
        params.polys = polygons->polys;
        params.polyAreas = polygons->areas;
        params.polyFlags = polygons->flags;
        params.polyCount = polygons->npolys;
        params.nvp = polygons->nvp;
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
        params.walkableHeight = s.agentHeight;
        params.walkableRadius = s.agentRadius;
        params.walkableClimb = s.agentMaxClimb;
        params.tileX = tile.x;
        params.tileY = tile.z;
        rcVcopy(params.bmin, polygons->bmin);
        rcVcopy(params.bmax, polygons->bmax);
        params.cs = c.cs;
        params.ch = c.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!dtCreateNavMeshData(&params, &data, &dataSize)) return (void)Failed("the Detour tile data");
        if (keepTileData) tile.createdData.assign(data, data + dataSize);
        if (dtStatusFailed(mesh->addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return (void)Failed("a Detour tile");
        }
        ++version;
        tile.polygons = polygons->npolys;
        polygonTotal += tile.polygons;
    }

    void RemoveTile(Tile& tile) {
        ++version;
        if (const dtTileRef ref = mesh->getTileRefAt(tile.x, tile.z, 0))
            mesh->removeTile(ref, nullptr, nullptr);
        polygonTotal -= tile.polygons;
        tile.polygons = 0;
        tile.createdData.clear();
    }

    // The carving boxes that reach into the tile, in the order they are cut.
    void CarvesTouching(const Tile& tile, const NavMeshSettings& s, std::vector<WorldBox>& found) const {
        found.clear();
        for (const WorldBox& box : carves)
            if (Touches(tile, CarveFootprint(box.Corners(), s.agentRadius))) found.push_back(box);
    }

    // Adds a Detour tile read from a stored mesh, after checking every count and index in it that
    // Detour would follow unchecked. False, with the reason, when it is not a tile this mesh can hold.
    bool AddStoredTile(Tile& tile, std::span<const unsigned char> bytes, std::string& why);

    // Returns false so that a bool caller can report and leave in one statement.
    bool Failed(const char* stage) {
        Log::Error(std::string("Navigation bake failed while building ") + stage + ".");
        return false;
    }

    void SetMask(int areaMask) {
        // Detour flags have 16 bits, so higher bits of the mask are dropped. The filter is shared
        // and keeps this mask until the next call.
        filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
        filter.setExcludeFlags(0);
    }

    // The mesh point nearest `source` in 3-D within `radius`, with its polygon.
    bool Nearest(Vec3 source, float radius, int areaMask, dtPolyRef& ref, Vec3& point) {
        if (polygonTotal == 0 || !(radius >= 0) || !std::isfinite(radius)) return false;
        for (float v : {source.x, source.y, source.z})
            if (!InReach(v)) return false;
        radius = std::min(radius, MaxCoordinate);
        SetMask(areaMask);
        const float extents[3] = {radius, radius, radius};
        collector.refs.clear();
        query->queryPolygons(&source.x, extents, &filter, &collector);
        float best = std::numeric_limits<float>::infinity();
        for (dtPolyRef candidate : collector.refs) {
            Vec3 closest{0, 0, 0};
            if (dtStatusFailed(query->closestPointOnPoly(candidate, &source.x, &closest.x, nullptr)))
                continue;
            const float d = glm::distance(source, closest);
            if (d < best) best = d, ref = candidate, point = closest;
            if (best == 0) break; // no later candidate is nearer, and a tie keeps the first
        }
        return best <= radius;
    }

    // The path between two mesh points on their polygons; fills `corners` unless Invalid.
    NavMeshPathStatus Plan(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end,
                           std::vector<Vec3>& corners);
};

namespace {

// ---- Stored meshes ----
//
// "AHNAVMSH", the format version, the key of the geometry and settings, a checksum of what follows,
// then the tile grid and, for each tile, the carving boxes it was built with and its Detour tile
// (empty when it has no polygons). Numbers are as this machine lays them out (the file is baked and
// read on the game's one platform); the version changes with any change to the layout or to how a
// mesh is baked.
constexpr char StoreMagic[8] = {'A', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t StoreVersion = 1;
constexpr std::size_t SealedSize = sizeof StoreMagic + sizeof StoreVersion + 2 * sizeof(std::uint64_t);
constexpr std::uint32_t MaxStoredCarves = 1 << 16;

class Fnv {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return hash; }

private:
    std::uint64_t hash = 14695981039346656037ull;
};

// Everything the bake reads: the geometry as it is rasterised and the settings that shape the mesh.
std::uint64_t KeyOf(const TriangleSoup& soup, const NavMeshSettings& s) {
    Fnv fnv;
    fnv.Add(StoreVersion);
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        fnv.Add(v);
    fnv.Add(soup.vertices.data(), soup.vertices.size() * sizeof(float));
    fnv.Add(soup.triangles.data(), soup.triangles.size() * sizeof(int));
    return fnv.Value();
}

std::uint64_t ChecksumOf(std::span<const unsigned char> body) {
    Fnv fnv;
    fnv.Add(body.data(), body.size());
    return fnv.Value();
}

class Writer {
public:
    std::vector<unsigned char> bytes;
    template <class T>
    void Put(const T& value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
    void Put(std::span<const unsigned char> data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
};

// Reads with every length checked against what is left.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> bytes) : rest(bytes) {}
    template <class T>
    bool Get(T& value) {
        if (rest.size() < sizeof value) return false;
        std::memcpy(&value, rest.data(), sizeof value);
        rest = rest.subspan(sizeof value);
        return true;
    }
    bool Get(std::size_t size, std::span<const unsigned char>& data) {
        if (rest.size() < size) return false;
        data = rest.first(size);
        rest = rest.subspan(size);
        return true;
    }
    bool AtEnd() const { return rest.empty(); }

private:
    std::span<const unsigned char> rest;
};

// The byte size Detour lays a tile with these counts out in, or -1 when a count is out of range.
long long TileLayoutSize(const dtMeshHeader& h) {
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                      h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (count < 0 || count > (1 << 24)) return -1;
    auto aligned = [](long long size) { return (size + 3) & ~3ll; };
    return aligned(sizeof(dtMeshHeader)) + aligned(12ll * h.vertCount) +
           aligned(sizeof(dtPoly) * 1ll * h.polyCount) + aligned(sizeof(dtLink) * 1ll * h.maxLinkCount) +
           aligned(sizeof(dtPolyDetail) * 1ll * h.detailMeshCount) + aligned(12ll * h.detailVertCount) +
           aligned(4ll * h.detailTriCount) + aligned(sizeof(dtBVNode) * 1ll * h.bvNodeCount) +
           aligned(sizeof(dtOffMeshConnection) * 1ll * h.offMeshConCount);
}

} // namespace

bool NavMesh::Impl::AddStoredTile(Tile& tile, std::span<const unsigned char> bytes, std::string& why) {
    auto refuse = [&](const char* what) {
        why = std::string("tile ") + std::to_string(tile.x) + "," + std::to_string(tile.z) + ": " + what;
        return false;
    };
    if (bytes.size() < sizeof(dtMeshHeader) || bytes.size() > (1u << 28)) return refuse("a bad size");
    // Detour reads the tile in place: copy it into memory of its own allocator, aligned for its structs.
    unsigned char* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (!data) return refuse("out of memory");
    std::memcpy(data, bytes.data(), bytes.size());
    auto drop = [&](const char* what) {
        dtFree(data);
        return refuse(what);
    };
    dtMeshHeader& h = *reinterpret_cast<dtMeshHeader*>(data);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return drop("not a Detour tile");
    if (h.x != tile.x || h.y != tile.z || h.layer != 0) return drop("in the wrong place");
    if (TileLayoutSize(h) != static_cast<long long>(bytes.size()))
        return drop("counts that do not fit its size");
    if (h.polyCount < 1 || h.polyCount > maxPolygonsPerTile || h.maxLinkCount < 1 || h.offMeshConCount != 0 ||
        h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount)
        return drop("counts out of range");
    if (!InReach(h.bmin) || !InReach(h.bmax) || !std::isfinite(h.bvQuantFactor)) return drop("bad bounds");
    unsigned char* at = data + dtAlign4(sizeof(dtMeshHeader));
    const auto* verts = reinterpret_cast<const float*>(at);
    at += dtAlign4(12 * h.vertCount);
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    at += dtAlign4(static_cast<int>(sizeof(dtPoly)) * h.polyCount);
    at += dtAlign4(static_cast<int>(sizeof(dtLink)) * h.maxLinkCount);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += dtAlign4(static_cast<int>(sizeof(dtPolyDetail)) * h.detailMeshCount);
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += dtAlign4(12 * h.detailVertCount);
    const auto* detailTris = at;
    at += dtAlign4(4 * h.detailTriCount);
    const auto* nodes = reinterpret_cast<const dtBVNode*>(at);
    if (!InReach({verts, static_cast<std::size_t>(3 * h.vertCount)}) ||
        !InReach({detailVerts, static_cast<std::size_t>(3 * h.detailVertCount)}))
        return drop("a vertex that is not a number or out of reach");
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON ||
            poly.getType() != DT_POLYTYPE_GROUND)
            return drop("a bad polygon");
        for (int k = 0; k < poly.vertCount; ++k) {
            const unsigned short nei = poly.neis[k];
            if (poly.verts[k] >= h.vertCount || (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount))
                return drop("a polygon index out of range");
        }
        // Detour's nearest point walks the polygon's detail triangles and has no answer without one.
        const dtPolyDetail& d = details[i];
        if (d.triCount == 0 ||
            std::uint64_t{d.vertBase} + d.vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{d.triBase} + d.triCount > static_cast<std::uint64_t>(h.detailTriCount))
            return drop("a detail mesh out of range");
        bool rim = false; // Detour looks for the nearest point of the polygon's rim along these edges
        for (unsigned t = d.triBase; t < d.triBase + d.triCount; ++t) {
            for (int k = 0; k < 3; ++k)
                if (detailTris[t * 4 + k] >= poly.vertCount + d.vertCount)
                    return drop("a detail index out of range");
            rim = rim || (detailTris[t * 4 + 3] & 0x15) != 0; // an edge flagged as on the boundary
        }
        if (!rim) return drop("a polygon without a rim");
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const int i = nodes[n].i;
        if (i >= 0 ? i >= h.polyCount : static_cast<long long>(n) - i > h.bvNodeCount)
            return drop("a bounding-volume node out of range");
    }
    if (dtStatusFailed(mesh->addTile(data, static_cast<int>(bytes.size()), DT_TILE_FREE_DATA, 0, nullptr)))
        return drop("refused by Detour");
    ++version;
    tile.polygons = h.polyCount;
    polygonTotal += tile.polygons;
    return true;
}

NavMesh::NavMesh(World& world) : world(world), impl(std::make_unique<Impl>()) {}

// Defined here because Impl is a complete type in this file, as destroying it requires.
NavMesh::~NavMesh() = default;

namespace {
TriangleSoup WalkableGeometry(World& world) {
    TriangleSoup soup;
    for (NavMeshSource* source : world.FindObjectsOfType<NavMeshSource>())
        soup.AddBox(BoxOf(*source, source->center, source->size));
    for (BoxCollider* box : world.FindObjectsOfType<BoxCollider>())
        if (IsStaticSolid(*box)) soup.AddBox(BoxOf(*box, box->center, box->size));
    return soup;
}
} // namespace

void NavMesh::TakeCarves() {
    std::erase_if(obstacles, [](const Ref<NavMeshObstacle>& o) { return !o; });
    for (const auto& obstacle : obstacles)
        if (obstacle->IsCarving()) impl->carves.push_back(BoxOf(*obstacle, obstacle->center, obstacle->size));
}

bool NavMesh::Bake() {
    settings = ReadSettings(world.GetProject().navigation);
    impl->Clear();
    const TriangleSoup soup = WalkableGeometry(world);
    impl->key = KeyOf(soup, settings);
    if (!soup.triangles.empty() && impl->Build(soup, settings)) {
        TakeCarves();
        impl->BuildAllTiles(settings);
    } else {
        impl->Clear();
    }
    PlaceAgents();
    return IsBaked();
}

std::uint64_t NavMesh::GeometryKey() {
    return KeyOf(WalkableGeometry(world), ReadSettings(world.GetProject().navigation));
}

bool NavMesh::HasWalkableGeometry() {
    return !WalkableGeometry(world).triangles.empty();
}

void NavMesh::KeepTilesForStoring(bool keep) {
    impl->keepTileData = keep;
}

std::vector<unsigned char> NavMesh::StoredMesh() const {
    Writer w;
    w.Put(impl->tilesX);
    w.Put(impl->tilesZ);
    w.Put(impl->config.tileSize);
    w.Put(static_cast<std::uint32_t>(impl->tiles.size()));
    std::vector<WorldBox> touching;
    for (const Impl::Tile& tile : impl->tiles) {
        impl->CarvesTouching(tile, settings, touching);
        w.Put(static_cast<std::uint32_t>(touching.size()));
        for (const WorldBox& box : touching)
            w.Put(box);
        w.Put(static_cast<std::uint32_t>(tile.createdData.size()));
        w.Put(std::span<const unsigned char>(tile.createdData));
    }
    return SealStoredMesh(w.bytes, impl->key);
}

std::vector<unsigned char> NavMesh::SealStoredMesh(std::span<const unsigned char> body, std::uint64_t key) {
    Writer w;
    w.Put(StoreMagic);
    w.Put(StoreVersion);
    w.Put(key);
    w.Put(ChecksumOf(body));
    w.Put(body);
    return std::move(w.bytes);
}

bool NavMesh::LoadStored(std::span<const unsigned char> bytes, std::string& why) {
    settings = ReadSettings(world.GetProject().navigation);
    impl->Clear();
    const TriangleSoup soup = WalkableGeometry(world);
    impl->key = KeyOf(soup, settings);
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        impl->Clear();
        return false;
    };
    Reader r(bytes);
    char magic[sizeof StoreMagic];
    std::uint32_t version = 0;
    std::uint64_t key = 0, checksum = 0;
    if (!r.Get(magic) || std::memcmp(magic, StoreMagic, sizeof magic) != 0)
        return fail("not a navigation mesh file");
    if (!r.Get(version) || version != StoreVersion)
        return fail("format version " + std::to_string(version) + ", not " + std::to_string(StoreVersion));
    if (!r.Get(key) || !r.Get(checksum)) return fail("the file is cut short");
    if (key != impl->key) return fail("baked from other geometry or settings");
    if (ChecksumOf(bytes.subspan(SealedSize)) != checksum) return fail("the file is damaged");
    if (soup.triangles.empty()) return fail("nothing in the scene is walkable");
    if (!impl->Configure(soup, settings)) return fail("the grid could not be set up");
    int tilesX = 0, tilesZ = 0, tileSize = 0;
    std::uint32_t tileCount = 0;
    if (!r.Get(tilesX) || !r.Get(tilesZ) || !r.Get(tileSize) || !r.Get(tileCount) || tilesX != impl->tilesX ||
        tilesZ != impl->tilesZ || tileSize != impl->config.tileSize || tileCount != impl->tiles.size())
        return fail("a tile grid unlike the scene's");
    TakeCarves();
    std::vector<WorldBox> touching, stored;
    std::vector<Impl::Tile*> rebuild;
    for (Impl::Tile& tile : impl->tiles) {
        std::uint32_t carveCount = 0, dataSize = 0;
        if (!r.Get(carveCount) || carveCount > MaxStoredCarves) return fail("the file is cut short");
        stored.resize(carveCount);
        for (WorldBox& box : stored)
            if (!r.Get(box)) return fail("the file is cut short");
        std::span<const unsigned char> data;
        if (!r.Get(dataSize) || !r.Get(dataSize, data)) return fail("the file is cut short");
        impl->CarvesTouching(tile, settings, touching);
        if (touching != stored) {
            rebuild.push_back(&tile); // the obstacles stand elsewhere now
        } else if (!data.empty()) {
            std::string reason;
            if (!impl->AddStoredTile(tile, data, reason)) return fail(reason);
            if (impl->keepTileData) tile.createdData.assign(data.begin(), data.end());
        }
    }
    if (!r.AtEnd()) return fail("bytes after the last tile");
    for (Impl::Tile* tile : rebuild)
        impl->BuildTileMesh(*tile, settings);
    PlaceAgents();
    return true;
}

void NavMesh::PlaceAgents() {
    std::erase_if(agents, [](const Ref<NavMeshAgent>& a) { return !a; });
    for (const auto& agent : agents) {
        agent->DropPath();
        agent->isOnNavMesh = false;
        if (agent->IsActiveAndEnabled()) agent->Place(agent->GetTransform().GetPosition());
    }
}

bool NavMesh::IsBaked() const {
    // Obstacles that cut away the last polygon also make this false, although the tile fields are
    // still there.
    return impl->polygonTotal > 0;
}

int NavMesh::PolygonCount() const {
    return impl->polygonTotal;
}

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    UpdateCarving();
    // On failure the hit holds the source point, distance 0 and false.
    hit = NavMeshHit{source, 0, false};
    dtPolyRef ref = 0;
    Vec3 point{0, 0, 0};
    if (!impl->Nearest(source, maxDistance, areaMask, ref, point)) return false;
    hit = NavMeshHit{point, glm::distance(source, point), true};
    return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    // False can also mean a partial path, in which case corners holds the part that was found.
    return FindPath(from, to, corners, settings.destinationRadius) == NavMeshPathStatus::Complete;
}

NavMeshPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float searchRadius) {
    impl->scratch.Reset();
    return FindPath(from, to, corners, searchRadius, impl->scratch);
}

NavMeshPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float searchRadius,
                                    PathMemo& memo) {
    UpdateCarving();
    corners.clear();
    const bool sameTarget =
        memo.version == impl->version && SameBits(memo.to, to) && SameBits(memo.searchRadius, searchRadius);
    if (sameTarget && SameBits(memo.from, from)) {
        corners = memo.corners;
        return memo.status;
    }
    memo.version = 0;
    dtPolyRef startRef = 0, endRef = sameTarget ? memo.endPolygon : 0;
    Vec3 start{0, 0, 0}, end = sameTarget ? memo.end : Vec3{0, 0, 0};
    if (!impl->Nearest(from, searchRadius, AllAreas, startRef, start) ||
        (!sameTarget && !impl->Nearest(to, searchRadius, AllAreas, endRef, end)))
        return NavMeshPathStatus::Invalid;
    memo.version = impl->version;
    memo.from = from;
    memo.to = to;
    memo.searchRadius = searchRadius;
    memo.endPolygon = endRef;
    memo.end = end;
    memo.status = impl->Plan(startRef, start, endRef, end, corners);
    memo.corners = corners;
    return memo.status;
}

NavMeshPathStatus NavMesh::Impl::Plan(dtPolyRef startRef, Vec3 start, dtPolyRef endRef, Vec3 end,
                                      std::vector<Vec3>& corners) {
    int polygonCount = 0;
    const dtStatus status = query->findPath(startRef, endRef, &start.x, &end.x, &filter, pathPolygons.data(),
                                            &polygonCount, MaxPathPolygons);
    if (dtStatusFailed(status) || polygonCount == 0) return NavMeshPathStatus::Invalid;
    const dtPolyRef last = pathPolygons[static_cast<std::size_t>(polygonCount - 1)];
    const bool partial = (status & DT_PARTIAL_RESULT) || last != endRef;
    if (partial) {
        const Vec3 target = end;
        query->closestPointOnPoly(last, &target.x, &end.x, nullptr);
    }

    std::vector<float>& points = pathPoints;
    points.resize(static_cast<std::size_t>(polygonCount + 2) * 3);
    int pointCount = 0;
    query->findStraightPath(&start.x, &end.x, pathPolygons.data(), polygonCount, points.data(), nullptr,
                            nullptr, &pointCount, polygonCount + 2);
    for (int i = 0; i < pointCount; ++i)
        corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    if (corners.empty()) return NavMeshPathStatus::Invalid;
    return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

// Nothing unregisters: a destroyed agent's reference goes empty, AfterRoutines skips it and the
// next Bake removes it.
void NavMesh::Register(NavMeshAgent& agent) {
    agents.emplace_back(agent);
}

void NavMesh::Register(NavMeshObstacle& obstacle) {
    obstacles.emplace_back(obstacle);
}

void NavMesh::UpdateCarving() {
    // Without a mesh there is nothing to cut; Bake gathers the obstacles itself.
    if (!impl->mesh) return;
    std::erase_if(obstacles, [](const Ref<NavMeshObstacle>& o) { return !o; });
    // Poses are read only when some transform or some obstacle's own state changed since the last look.
    std::vector<Impl::ObstacleState>& states = impl->lookStates;
    states.clear();
    for (const auto& obstacle : obstacles)
        states.push_back({obstacle.Get(), obstacle->IsCarving(), obstacle->center, obstacle->size});
    // The epoch covers movement, while the states cover what can change without it: carving
    // switched on or off, a new center or size, or an obstacle added or gone.
    if (world.TransformEpoch() == impl->seenEpoch && states == impl->seenStates) return;
    impl->seenEpoch = world.TransformEpoch();
    // Swapped rather than copied, so both lists keep their memory for the next look.
    std::swap(impl->seenStates, states);
    std::vector<WorldBox>& now = impl->lookCarves;
    now.clear();
    for (const auto& obstacle : obstacles)
        if (obstacle->IsCarving()) now.push_back(BoxOf(*obstacle, obstacle->center, obstacle->size));
    // Any transform in the world may have raised the epoch, so the boxes themselves decide whether
    // there is work to do.
    if (now != impl->carves) impl->Recarve(now, settings);
}

void NavMesh::AfterRoutines() {
    UpdateCarving();
    const float dt = world.Time().deltaTime;
    // Goes by index and fetches each pointer afresh, so an agent registered during a Step can't
    // leave the loop with a stale iterator.
    for (std::size_t i = 0; i < agents.size(); ++i)
        if (NavMeshAgent* agent = agents[i].Get(); agent && agent->IsActiveAndEnabled()) agent->Step(dt);
}

// The lists of agents and obstacles are kept, so whatever outlives the scene takes part in the
// next bake without registering again.
void NavMesh::SceneUnloaded() {
    impl->Clear();
    for (const auto& agent : agents) {
        if (!agent) continue;
        agent->DropPath();
        agent->isOnNavMesh = false;
    }
}

std::filesystem::path NavMesh::StoredMeshPath(const std::filesystem::path& scenesRoot,
                                              std::string_view scene) {
    return scenesRoot / "navmesh" / (std::string(scene) + ".bin");
}

void NavMesh::SceneLoaded() {
    const std::string& scene = world.Scenes().GetActiveSceneName();
    if (impl->keepTileData || scene.empty()) {
        Bake();
        return;
    }
    const std::filesystem::path path = StoredMeshPath(world.ScenesRoot(), scene);
    // Anything at the path, a regular file or not, is meant as a stored mesh.
    std::error_code error;
    const bool present = std::filesystem::exists(std::filesystem::symlink_status(path, error));
    std::string why = "no stored mesh in " + path.string();
    if (present) {
        if (const std::optional<std::string> text = ReadFileAt(path, MaxStoredBytes, &why)) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(text->data());
            if (LoadStored({bytes, text->size()}, why)) return;
            why += " in " + path.string();
        }
    }
    Bake();
    // A scene of the game's own with something to walk on should have its mesh baked ahead.
    const auto& shipped = world.GetProject().scenes;
    if (present || (IsBaked() && std::find(shipped.begin(), shipped.end(), scene) != shipped.end()))
        Log::Warning("Navigation mesh of scene '" + scene + "' baked at load (" + why +
                     "); run ./afterhours bake to store it.");
}

} // namespace engine
