// The navigation service: bakes a walkable mesh from the scene's solid geometry and answers nearest-point
// and path queries on it; it also moves the path-following agents in frame step 6.
//
// Stored meshes: a scene's mesh can be baked ahead ("afterhours bake") into scenes/navmesh/<Scene>.bin,
// keyed by everything the bake reads (the walkable geometry as placed, the bake settings). A scene load
// uses the stored mesh when its key matches the scene's, and otherwise bakes, with a warning naming the
// scene; a cut-short, damaged or other-version file is never used. A stored tile whose carving boxes
// stand elsewhere now is rebuilt at the load.
//
// Geometry: every NavMeshSource on an active object (and every enabled, solid BoxCollider of a static
// object: no Rigidbody, CharacterController, NavMeshAgent or NavMeshObstacle on it). The mesh is baked
// when a scene loads and on Bake(); it is dropped when a scene unloads. The mesh is cut into square
// tiles: carving obstacles are cut out whenever their carving state, size or pose changes (seen at the
// next query or agent step), and only the tiles they reach are rebuilt.
// Settings come from the project's "navigation" object (keys as in NavMeshSettings); a bad value logs a
// warning and keeps the default.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshHit {
    Vec3 position{0, 0, 0}; // the nearest mesh point; the query's source on a miss
    float distance = 0;     // 3-D distance from the source; 0 on a miss
    bool hit = false;
};

struct NavMeshSettings {
    float agentRadius = 0.5f;    // m, walls are kept this far away
    float agentHeight = 2;       // m, clearance needed under ceilings
    float agentMaxClimb = 0.4f;  // m, ledges stepped up or down
    float agentMaxSlope = 45;    // degrees
    float cellSize = 0.1f;       // m, horizontal resolution
    float cellHeight = 0.05f;    // m, vertical resolution: a floor at a multiple of it is baked at its
                                 // height, any other up to one cell above
    float placementRadius = 1;   // m, how far Warp, switching on and position writes look for the mesh
    float destinationRadius = 2; // m, how far a path's ends look for the mesh
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

class NavMesh final : public WorldSystem {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0; // the only area kind the bake makes

    explicit NavMesh(World& world);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Re-reads the settings and rebuilds the mesh from the current geometry and obstacles, then places
    // every switched-on agent at its object's position, with no path. False when nothing is walkable.
    bool Bake();
    bool IsBaked() const;
    // As read by the last bake.
    const NavMeshSettings& Settings() const { return settings; }

    // The nearest mesh point whose 3-D distance from `source` is at most maxDistance.
    bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // Corners from the mesh point nearest `from` to the one nearest `to`. True only for a complete path;
    // a partial one (the target is cut off) still fills `corners`, up to the nearest reachable point.
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);
    // The same, with each end looking for the mesh within `searchRadius` (CalculatePath uses the
    // project's destinationRadius); Invalid leaves `corners` empty.
    NavMeshPathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float searchRadius);

    // One walker's last path query and its answer, kept for its next query. Walkers re-plan toward their
    // target in every frame: asked again exactly (walker and target both standing, the mesh as it was),
    // the kept answer is the answer; toward the same target from elsewhere, the target's end of the
    // path is not looked for again. Every answer is the one FindPath gives.
    class PathMemo {
    public:
        void Reset() { version = 0; }

    private:
        friend class NavMesh;
        std::uint64_t version = 0; // of the mesh it was found on; 0: nothing kept
        Vec3 from{0, 0, 0}, to{0, 0, 0};
        float searchRadius = 0;
        std::uint32_t endPolygon = 0; // the mesh nearest `to`
        Vec3 end{0, 0, 0};
        NavMeshPathStatus status = NavMeshPathStatus::Invalid;
        std::vector<Vec3> corners;
    };
    // FindPath for a walker that keeps its memo between queries.
    NavMeshPathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float searchRadius,
                               PathMemo& memo);

    // Polygons in the baked mesh (0 when not baked), for tests and tools.
    int PolygonCount() const;

    // Storing
    // A stored mesh is read only from a regular file of at most this size (the shipped ones are 21 KB or
    // less); anything else at its path is refused with the usual warning and a fresh bake.
    static constexpr std::size_t MaxStoredBytes = 4 << 20;
    static std::filesystem::path StoredMeshPath(const std::filesystem::path& scenesRoot,
                                                std::string_view scene);
    // The key of the scene's geometry and the project's settings as they stand now.
    std::uint64_t GeometryKey();
    bool HasWalkableGeometry();
    // While on, scene loads bake afresh and keep each tile as built, for StoredMesh.
    void KeepTilesForStoring(bool keep);
    // The current mesh as a stored-mesh file (needs KeepTilesForStoring before the bake).
    std::vector<unsigned char> StoredMesh() const;
    // Takes the mesh from a stored-mesh file made for the scene as it stands, then places the agents as
    // Bake does. False, with the reason, when the file is not one for this scene (nothing baked then).
    bool LoadStored(std::span<const unsigned char> bytes, std::string& why);
    // Header and checksum in front of a stored mesh's body (the fuzz target re-seals what it mutates).
    static std::vector<unsigned char> SealStoredMesh(std::span<const unsigned char> body, std::uint64_t key);

    // ---- Used by the nav components ----
    void Register(NavMeshAgent& agent);
    void Register(NavMeshObstacle& obstacle);
    // Applies carving changes now (queries and agent steps do it themselves).
    void UpdateCarving();

    void AfterRoutines() override;
    void SceneUnloaded() override;
    void SceneLoaded() override;

private:
    struct Impl;
    void TakeCarves();
    void PlaceAgents();
    World& world;
    NavMeshSettings settings;
    std::vector<Ref<NavMeshAgent>> agents;       // creation order
    std::vector<Ref<NavMeshObstacle>> obstacles; // creation order
    std::unique_ptr<Impl> impl;
};

} // namespace engine
