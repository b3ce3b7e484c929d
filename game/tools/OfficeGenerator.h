// The editor tool that builds an office of square rooms joined by a seeded maze of doorways, furnished
// from templates, under one "GeneratedOffice" object; "Generate" builds it and "Clear" removes it.
#pragma once

#include "engine/core/World.h"
#include "game/tools/SubtractiveRandom.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// Does nothing during play: no start-up, per-frame or contact calls. Every random choice of a run comes
// from one SubtractiveRandom in a fixed order, so a seed, the settings and the lengths of the template
// lists give the same office again.
class OfficeGenerator final : public engine::Behaviour {
public:
    using Template = engine::Ref<engine::GameObject>;

    // Grid ("══ GRID ══")
    int gridWidth = 6;    // rooms along x; at least 1. "Number of rooms wide."
    int gridHeight = 6;   // rooms along y (world z); at least 1. "Number of rooms tall."
    float roomSize = 10;  // m, edge of one room. "World-space size of one room (floor tile)."
    float roomHeight = 3; // m. "Height of the room (ceiling / wall height)."
    // Prefabs ("══ PREFABS ══")
    Template floorPrefab;
    Template ceilingPrefab;
    // "Wall prefab — should be 1 unit wide, 1 unit tall, centred on its local origin."
    Template wallPrefab;
    // "One or more door/opening prefabs used for hallway gaps."
    std::vector<Template> doorwayPrefabs;
    std::vector<Template> chairPrefabs;
    std::vector<Template> tablePrefabs;
    std::vector<Template> bookshelfPrefabs;
    std::vector<Template> lightPrefabs;
    // Entities ("══ ENTITIES ══")
    std::vector<Template> entityVariants;
    int entityCount = 4; // range 1 to 20
    // Spawn ("══ SPAWN ══")
    // "Player spawn is placed in the bottom-left room. Assign your player prefab or leave blank to just
    // move an existing player."
    Template playerPrefab;
    // "If playerPrefab is blank, this transform is moved to the spawn position instead."
    engine::Ref<engine::Transform> existingPlayer;
    // Density ("══ DENSITY ══"), each a chance in 0 .. 1
    float tableDensity = 0.5f;     // per room
    float chairDensity = 0.6f;     // beside a placed table
    float bookshelfDensity = 0.3f; // per room
    float lightDensity = 0.8f;     // per room
    float doorwayChance = 0.55f;   // per inner wall the maze left closed
    // Seed ("══ SEED ══")
    bool useRandomSeed = true; // a fresh seed from the global generator for every run
    int seed = 42;             // used when useRandomSeed is off
    // Navmesh ("══ NAVMESH ══"); "Bake NavMesh after generating (Editor only)." Read by no operation here:
    // the generate program bakes the scene's navigation after the run.
    bool bakeNavMesh = true;

    // Editor commands
    // Clears, then builds the office. A grid below 1 x 1 or above MaxRooms is refused with an error
    // first, so the previous office stays.
    void Generate();
    // Destroys at once every child of this object, last to first, whoever made it.
    void Clear();

    // The last run, for tools that picture it (false outside the grid or before any run)
    bool IsOpenRight(int x, int y) const { return openRight.Get(x, y); }
    bool IsOpenUp(int x, int y) const { return openUp.Get(x, y); }
    engine::Transform* GetRoot() const { return root.Get(); }
    // The seed and the draw sequence of the last run, when there was one.
    std::optional<std::int32_t> GetLastSeed() const { return lastSeed; }
    const SubtractiveRandom* GetLastRandom() const { return rng ? &*rng : nullptr; }
    static constexpr float SpawnHeight = 1;          // m above the centre of room (0, 0)
    static constexpr std::int64_t MaxRooms = 100000; // larger grids are refused like empty ones

    static void Describe(engine::Fields<OfficeGenerator>& f);

private:
    struct Room {
        int x = 0;
        int y = 0;
    };

    // A width x height grid of flags, all false when made.
    class BoolGrid {
    public:
        BoolGrid() = default;
        BoolGrid(int width, int height);
        bool Get(int x, int y) const;
        void Set(int x, int y, bool value);

    private:
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> cells;
    };

    // Passes, in the order Generate runs them
    void CarveCorridors();
    std::vector<Room> UnvisitedNeighbours(const BoolGrid& visited, Room room) const;
    void CarveWall(Room a, Room b);
    void PlaceFloorsAndCeilings();
    void PlaceWalls();
    void PlaceWallSegment(engine::Transform& folder, engine::Vec3 position, engine::Quat rotation,
                          const std::string& label, bool open);
    void PlaceFurniture();
    void PlaceLights();
    void PlaceEntities();
    void PlacePlayer();

    // Helpers
    engine::Vec3 RoomCentre(int x, int y) const;
    engine::Transform& Folder(const std::string& name);
    // A copy of `original` at a world pose under `folder`, renamed; nullptr (and nothing made) when the
    // template is unset.
    engine::GameObject* Place(const Template& original, engine::Transform& folder, engine::Vec3 position,
                              engine::Quat rotation, std::string name);

    // Draw primitives: each draws even when its result cannot matter.
    bool Roll(float chance);
    const Template& Pick(const std::vector<Template>& list);
    engine::Vec3 RandOffset(float margin);
    engine::Quat RandYRot();
    int RandSign();

    engine::Ref<engine::Transform> root;
    BoolGrid openRight; // the wall between (x, y) and (x + 1, y) has a doorway
    BoolGrid openUp;    // the wall between (x, y) and (x, y + 1) has a doorway
    std::optional<SubtractiveRandom> rng;
    std::optional<std::int32_t> lastSeed;
};

} // namespace game
