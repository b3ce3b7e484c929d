#include "game/tools/OfficeGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"

#include <cstddef>
#include <string>

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

std::string Label(const char* prefix, int a, int b) {
    return prefix + std::to_string(a) + "_" + std::to_string(b);
}

Quat Yaw(float degrees) {
    return engine::math::Euler(0, degrees, 0);
}

} // namespace

// ---- Editor commands ----

void OfficeGenerator::Generate() {
    // Refused before Clear, so a bad grid leaves the last office standing.
    if (gridWidth < 1 || gridHeight < 1) {
        engine::Log::Error("[OfficeGenerator] Grid must be at least 1 x 1 rooms (got " +
                           std::to_string(gridWidth) + " x " + std::to_string(gridHeight) +
                           "); nothing was changed.");
        return;
    }
    // No editor bound, but a mistyped size must not run the machine out of memory mid-build.
    if (static_cast<std::int64_t>(gridWidth) * gridHeight > MaxRooms) {
        // The product is taken in 64 bits because two valid ints can overflow: 70000 x 70000 is
        // 4900000000.
        engine::Log::Error("[OfficeGenerator] Grid of " + std::to_string(gridWidth) + " x " +
                           std::to_string(gridHeight) + " rooms is larger than " + std::to_string(MaxRooms) +
                           " rooms; nothing was changed.");
        return;
    }
    Clear();

    const std::int32_t s = useRandomSeed ? engine::Random::Range(0, 999999) : seed;
    rng.emplace(s);
    // Kept and logged so that a random office can be built again with the same settings by
    // entering this number as the seed and turning useRandomSeed off.
    lastSeed = s;
    engine::Log::Info("[OfficeGenerator] Generating with seed " + std::to_string(s));

    engine::GameObject& office = GetWorld().CreateObject("GeneratedOffice");
    office.GetTransform().SetParent(&GetTransform(), true);
    // Folder hangs each pass's group under root, so this has to be set before the first pass.
    root = &office.GetTransform();

    // New grids start with every wall closed. openRight at (x, y) is the wall between that room
    // and (x + 1, y); openUp is the one between it and (x, y + 1). CarveCorridors fills both, and
    // PlaceWalls needs them finished.
    openRight = BoolGrid(gridWidth, gridHeight);
    openUp = BoolGrid(gridWidth, gridHeight);

    CarveCorridors();
    PlaceFloorsAndCeilings();
    PlaceWalls();
    PlaceFurniture();
    PlaceLights();
    PlaceEntities();
    PlacePlayer();

    engine::Log::Info("[OfficeGenerator] Done.");
}

void OfficeGenerator::Clear() {
    // Walks a copy of the list, since destroying a child changes the original. Every child of this
    // object goes, not only a generated office.
    const std::vector<engine::Transform*> children = GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        GetWorld().DestroyImmediate((*it)->GetGameObject());
}

// ---- Carve ----

void OfficeGenerator::CarveCorridors() {
    // Depth-first from (0, 0) on an explicit stack: every room ends up reachable by exactly one path.
    BoolGrid visited(gridWidth, gridHeight);
    std::vector<Room> stack{{0, 0}};
    visited.Set(0, 0, true);
    while (!stack.empty()) {
        // A room stays on the stack until it has no unvisited neighbour, so the walk returns to it
        // for further branches. The loop ends once the stack has unwound past (0, 0).
        const Room current = stack.back();
        const std::vector<Room> options = UnvisitedNeighbours(visited, current);
        if (options.empty()) {
            stack.pop_back();
            continue;
        }
        const Room next =
            options[static_cast<std::size_t>(rng->DrawBelow(static_cast<std::int32_t>(options.size())))];
        CarveWall(current, next);
        // Marked as it is pushed, so no room enters the stack twice. Each push opens one wall: a 3
        // x 3 grid gets 8 of its 12 inner walls opened here.
        visited.Set(next.x, next.y, true);
        stack.push_back(next);
    }

    // Extra doorways add loops; a wall already open takes no draw.
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) {
            // The order of the tests matters: the roll comes last, so outer edges and open walls
            // use no draw.
            if (x < gridWidth - 1 && !openRight.Get(x, y) && Roll(doorwayChance)) openRight.Set(x, y, true);
            if (y < gridHeight - 1 && !openUp.Get(x, y) && Roll(doorwayChance)) openUp.Set(x, y, true);
        }
}

std::vector<OfficeGenerator::Room> OfficeGenerator::UnvisitedNeighbours(const BoolGrid& visited,
                                                                        Room room) const {
    std::vector<Room> found;
    // The order of this list decides which neighbour a given draw picks, so changing it changes
    // the layout of a seed.
    const Room candidates[] = {
        {room.x + 1, room.y}, {room.x - 1, room.y}, {room.x, room.y + 1}, {room.x, room.y - 1}};
    // The range tests cannot be left to BoolGrid: Get returns false outside the grid, which would
    // read here as an unvisited room.
    for (const Room& r : candidates)
        if (r.x >= 0 && r.x < gridWidth && r.y >= 0 && r.y < gridHeight && !visited.Get(r.x, r.y))
            found.push_back(r);
    return found;
}

// A wall is stored with the room west or south of it, so a step left or down writes to b: going
// from (2, 1) to (1, 1) sets openRight at (1, 1). Rooms that are not neighbours change nothing.
void OfficeGenerator::CarveWall(Room a, Room b) {
    if (b.y == a.y && b.x == a.x + 1)
        openRight.Set(a.x, a.y, true);
    else if (b.y == a.y && b.x == a.x - 1)
        openRight.Set(b.x, b.y, true);
    else if (b.x == a.x && b.y == a.y + 1)
        openUp.Set(a.x, a.y, true);
    else if (b.x == a.x && b.y == a.y - 1)
        openUp.Set(b.x, b.y, true);
}

// ---- Passes ----

void OfficeGenerator::PlaceFloorsAndCeilings() {
    engine::Transform& floors = Folder("Floors");
    engine::Transform& ceilings = Folder("Ceilings");
    // Replaces the prefab's own scale; a tile one unit wide then fills exactly one room.
    const Vec3 tileScale(roomSize, 1, roomSize);
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) {
            const Vec3 centre = RoomCentre(x, y);
            if (auto* floor = Place(floorPrefab, floors, centre, Quat(1, 0, 0, 0), Label("Floor_", x, y)))
                floor->GetTransform().SetLocalScale(tileScale);
            // Half a turn about x, so that the tile's upper side looks down into the room.
            const Quat upsideDown = engine::math::Euler(180, 0, 0);
            if (auto* ceiling = Place(ceilingPrefab, ceilings, centre + Vec3(0, roomHeight, 0), upsideDown,
                                      Label("Ceiling_", x, y)))
                ceiling->GetTransform().SetLocalScale(tileScale);
        }
}

void OfficeGenerator::PlaceWalls() {
    // Without a wall prefab the whole pass is skipped, doorways and their draws included.
    if (!wallPrefab) return;
    engine::Transform& walls = Folder("Walls");
    // Walls stand half a room from the centre: with roomSize 4, room (1, 0) is centred at x = 4
    // and its east wall is at x = 6, midway to the next centre at 8.
    const float h = roomSize * 0.5f;
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) {
            const Vec3 c = RoomCentre(x, y);
            const Vec3 south(c.x, 0, c.z - h), north(c.x, 0, c.z + h);
            const Vec3 west(c.x - h, 0, c.z), east(c.x + h, 0, c.z);
            // Outer walls are always closed. The four tests are independent, so a corner room gets
            // two of them and the room of a 1 x 1 grid gets all four.
            if (y == 0) PlaceWallSegment(walls, south, Yaw(0), Label("Wall_S_", x, y), false);
            if (y == gridHeight - 1) PlaceWallSegment(walls, north, Yaw(180), Label("Wall_N_", x, y), false);
            if (x == 0) PlaceWallSegment(walls, west, Yaw(90), Label("Wall_W_", x, y), false);
            if (x == gridWidth - 1) PlaceWallSegment(walls, east, Yaw(-90), Label("Wall_E_", x, y), false);
            // Each inner wall is placed once, by the room west or south of it.
            if (x < gridWidth - 1)
                PlaceWallSegment(walls, east, Yaw(-90), Label("Wall_IE_", x, y), openRight.Get(x, y));
            if (y < gridHeight - 1)
                PlaceWallSegment(walls, north, Yaw(180), Label("Wall_IN_", x, y), openUp.Get(x, y));
        }
}

void OfficeGenerator::PlaceWallSegment(engine::Transform& folder, Vec3 position, Quat rotation,
                                       const std::string& label, bool open) {
    engine::GameObject* piece = nullptr;
    if (open) {
        if (doorwayPrefabs.empty()) return; // a bare gap
        // An unset entry also leaves a bare gap, but its draw has been spent.
        piece = Place(Pick(doorwayPrefabs), folder, position, rotation, label + "_Door");
    } else {
        piece = Place(wallPrefab, folder, position, rotation, label);
    }
    // Stretches a piece of one unit to the room's width and height and leaves its thickness at 1.
    if (piece) piece->GetTransform().SetLocalScale({roomSize, roomHeight, 1});
}

void OfficeGenerator::PlaceFurniture() {
    engine::Transform& furniture = Folder("Furniture");
    static constexpr float ShelfYaws[] = {0, 90, 180, 270};
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) {
            if (x == 0 && y == 0) continue; // the spawn room stays clear
            const Vec3 centre = RoomCentre(x, y);

            // An empty list short-circuits before the roll and takes no draw, so filling it later
            // shifts every draw that follows.
            if (!tablePrefabs.empty() && Roll(tableDensity)) {
                const Vec3 offset = RandOffset(roomSize * 0.3f);
                // Picked in its own statement, not inside the Place call: C++ leaves the order of
                // function arguments open, so two draws in one call could swap between compilers.
                const Template& table = Pick(tablePrefabs);
                const Vec3 tablePosition = centre + offset;
                Place(table, furniture, tablePosition, RandYRot(), Label("Table_", x, y));
                // An unset table entry skips only its copy: the chair's draws come all the same.
                if (!chairPrefabs.empty() && Roll(chairDensity)) {
                    const int sx = RandSign();
                    const int sz = RandSign();
                    const Template& chair = Pick(chairPrefabs);
                    // The distances are fixed and do not grow with roomSize. Signs of -1 and 1 put
                    // the chair at (-1.2, 0, 0.6) from the table.
                    const Vec3 beside(1.2f * static_cast<float>(sx), 0, 0.6f * static_cast<float>(sz));
                    Place(chair, furniture, tablePosition + beside, RandYRot(), Label("Chair_", x, y));
                }
            }

            if (!bookshelfPrefabs.empty() && Roll(bookshelfDensity)) {
                const float yaw = ShelfYaws[rng->DrawBelow(4)];
                // The unit vector along z, turned by the shelf's yaw, gives the side of the room
                // it goes to.
                const Vec3 towardWall = engine::math::Rotate(Yaw(yaw), Vec3(0, 0, 1));
                const Template& shelf = Pick(bookshelfPrefabs);
                // 0.45 stops just short of the wall at 0.5: with roomSize 4 the shelf is 1.8 from
                // the centre and the wall 2.
                Place(shelf, furniture, centre + towardWall * (roomSize * 0.45f), Yaw(yaw),
                      Label("Shelf_", x, y));
            }
        }
}

void OfficeGenerator::PlaceLights() {
    if (lightPrefabs.empty()) return;
    engine::Transform& lights = Folder("Lights");
    const Quat facingDown = engine::math::Euler(90, 0, 0);
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) {
            if (!Roll(lightDensity)) continue;
            const Template& light = Pick(lightPrefabs);
            const Vec3 c = RoomCentre(x, y);
            // Hung 0.1 below the ceiling's height and turned so that the prefab's z axis points
            // down.
            Place(light, lights, Vec3(c.x, roomHeight - 0.1f, c.z), facingDown, Label("Light_", x, y));
        }
}

void OfficeGenerator::PlaceEntities() {
    if (entityVariants.empty()) return;
    engine::Transform& entities = Folder("Entities");
    BoolGrid used(gridWidth, gridHeight);
    used.Set(0, 0, true); // the player's room holds none
    // In 64 bits: ten tries per wanted entity overflows an int for large counts.
    const std::int64_t wanted = entityCount;
    const std::int64_t maxTries = wanted * 10;
    std::int64_t placed = 0;
    std::int64_t tries = 0;
    while (placed < wanted && tries < maxTries) {
        const Room room{rng->DrawBelow(gridWidth), rng->DrawBelow(gridHeight)};
        ++tries;
        if (used.Get(room.x, room.y)) continue;
        used.Set(room.x, room.y, true);
        const Template& variant = Pick(entityVariants);
        const Quat yaw = RandYRot();
        // An unset entry keeps its draws and its number; only its copy is skipped.
        if (variant) {
            engine::GameObject& copy =
                GetWorld().Instantiate(*variant, RoomCentre(room.x, room.y), yaw, &entities);
            copy.SetName("Entity_" + std::to_string(placed) + "_" + variant->GetName());
        }
        ++placed;
    }
}

void OfficeGenerator::PlacePlayer() {
    const Vec3 spawn = RoomCentre(0, 0) + Vec3(0, SpawnHeight, 0);
    // A set prefab takes precedence, and existingPlayer is then left where it is.
    if (playerPrefab) {
        GetWorld().Instantiate(*playerPrefab, spawn, Quat(1, 0, 0, 0), nullptr);
        return;
    }
    if (!existingPlayer) return;
    // The mover is switched off around the move so that it cannot put the player back.
    auto* mover = existingPlayer->GetGameObject().GetComponent<engine::CharacterController>();
    if (mover) mover->SetEnabled(false);
    existingPlayer->SetPosition(spawn);
    if (mover) mover->SetEnabled(true);
}

// ---- Helpers ----

Vec3 OfficeGenerator::RoomCentre(int x, int y) const {
    // Grid y runs along z. The centre of room (0, 0) is the origin, not its corner; with roomSize
    // 4, room (2, 1) is at (8, 0, 4).
    return {roomSize * static_cast<float>(x), 0, roomSize * static_cast<float>(y)};
}

engine::Transform& OfficeGenerator::Folder(const std::string& name) {
    engine::Transform& folder = GetWorld().CreateObject(name).GetTransform();
    folder.SetParent(root.Get(), true);
    return folder;
}

engine::GameObject* OfficeGenerator::Place(const Template& original, engine::Transform& folder, Vec3 position,
                                           Quat rotation, std::string name) {
    // Null tells the caller that there is nothing to scale. Draws made in the call's arguments
    // have already been taken by now.
    if (!original) return nullptr;
    engine::GameObject& copy = GetWorld().Instantiate(*original, position, rotation, &folder);
    copy.SetName(std::move(name));
    return &copy;
}

// ---- Draw primitives ----

bool OfficeGenerator::Roll(float chance) {
    // Takes one draw even when the chance is 0, so the roll itself uses the same amount of the
    // stream at any density.
    return rng->DrawUnit() < static_cast<double>(chance);
}

const OfficeGenerator::Template& OfficeGenerator::Pick(const std::vector<Template>& list) {
    // The list must not be empty; each caller checks that before it rolls or picks. The result
    // refers into the list and is not a copy.
    return list[static_cast<std::size_t>(rng->DrawBelow(static_cast<std::int32_t>(list.size())))];
}

Vec3 OfficeGenerator::RandOffset(float margin) {
    // x takes the first draw and z the second. Each is mapped from 0..1 to -margin..margin: u =
    // 0.25 with margin 1.2 gives (0.5 - 1) * 1.2 = -0.6.
    const double u = rng->DrawUnit();
    const double v = rng->DrawUnit();
    return {static_cast<float>(2 * u - 1) * margin, 0, static_cast<float>(2 * v - 1) * margin};
}

Quat OfficeGenerator::RandYRot() {
    return Yaw(static_cast<float>(360 * rng->DrawUnit()));
}

int OfficeGenerator::RandSign() {
    return rng->DrawBelow(2) == 0 ? -1 : 1;
}

// ---- BoolGrid ----

OfficeGenerator::BoolGrid::BoolGrid(int width, int height)
    : width(width), height(height),
      cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), std::uint8_t{0}) {}

bool OfficeGenerator::BoolGrid::Get(int x, int y) const {
    // Outside the grid everything reads as false, and Set ignores such cells, so neither can touch
    // memory beyond the vector.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    // Cells lie column by column: in a grid 4 wide and 3 high, (2, 1) is cell 2 * 3 + 1 = 7. Set
    // has to use the same formula.
    return cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
                 static_cast<std::size_t>(y)] != 0;
}

void OfficeGenerator::BoolGrid::Set(int x, int y, bool value) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    cells[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)] =
        value ? 1 : 0;
}

// ---- Reflection ----

void OfficeGenerator::Describe(engine::Fields<OfficeGenerator>& f) {
    // The names are given apart from the members, so renaming a member alone leaves its registered
    // name unchanged.
    f.Field("gridWidth", &OfficeGenerator::gridWidth)
        .Field("gridHeight", &OfficeGenerator::gridHeight)
        .Field("roomSize", &OfficeGenerator::roomSize)
        .Field("roomHeight", &OfficeGenerator::roomHeight)
        .Field("floorPrefab", &OfficeGenerator::floorPrefab)
        .Field("ceilingPrefab", &OfficeGenerator::ceilingPrefab)
        .Field("wallPrefab", &OfficeGenerator::wallPrefab)
        .Field("doorwayPrefabs", &OfficeGenerator::doorwayPrefabs)
        .Field("chairPrefabs", &OfficeGenerator::chairPrefabs)
        .Field("tablePrefabs", &OfficeGenerator::tablePrefabs)
        .Field("bookshelfPrefabs", &OfficeGenerator::bookshelfPrefabs)
        .Field("lightPrefabs", &OfficeGenerator::lightPrefabs)
        .Field("entityVariants", &OfficeGenerator::entityVariants)
        .Field("entityCount", &OfficeGenerator::entityCount)
        .Field("playerPrefab", &OfficeGenerator::playerPrefab)
        .Field("existingPlayer", &OfficeGenerator::existingPlayer)
        .Field("tableDensity", &OfficeGenerator::tableDensity)
        .Field("chairDensity", &OfficeGenerator::chairDensity)
        .Field("bookshelfDensity", &OfficeGenerator::bookshelfDensity)
        .Field("lightDensity", &OfficeGenerator::lightDensity)
        .Field("doorwayChance", &OfficeGenerator::doorwayChance)
        .Field("useRandomSeed", &OfficeGenerator::useRandomSeed)
        .Field("seed", &OfficeGenerator::seed)
        .Field("bakeNavMesh", &OfficeGenerator::bakeNavMesh)
        .EditorCommand("Generate", &OfficeGenerator::Generate)
        .EditorCommand("Clear", &OfficeGenerator::Clear);
}

const bool registered = engine::RegisterComponent<OfficeGenerator>("OfficeGenerator");

} // namespace game
