#include "game/tools/OfficeGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneWriter.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
using game::OfficeGenerator;
using game::SubtractiveRandom;

namespace {

// Marks rows without a yaw; it lies outside the 0 to 360 degrees used in the layout table.
constexpr float NoYaw = -1000;

std::vector<std::string> ChildNames(const Transform& parent) {
    std::vector<std::string> names;
    for (const Transform* child : parent.Children())
        names.push_back(child->GetGameObject().GetName());
    return names;
}

// How many draws took a fresh generator of `seed` to the state `used` is in.
int DrawsTaken(const SubtractiveRandom& used, int seed) {
    // The twin replays the sequence from the seed, and the state is compared before each draw, so
    // an unused generator gives 0. Index and table must both match.
    SubtractiveRandom twin(seed);
    for (int draws = 0; draws < 100000; ++draws) {
        if (twin.FirstIndex() == used.FirstIndex() && twin.Table() == used.Table()) return draws;
        twin.DrawRaw();
    }
    // No match within 100000 draws, for example when the seed is not the one used; -1 can never
    // pass for a real count.
    return -1;
}

void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Forward of a turn by `yaw` degrees about the vertical: yaw 90 faces east (+x).
Vec3 YawForward(float yaw) {
    // Yaw 0 gives north (+z), 180 gives south and -90 gives west (-x).
    const float r = yaw * 3.14159265358979f / 180;
    return {std::sin(r), 0, std::cos(r)};
}

class OfficeGeneratorTest : public ::testing::Test {
protected:
    OfficeGeneratorTest() : generator(world.CreateObject("Generator").AddComponent<OfficeGenerator>()) {
        // Makes runs use the seed field, without which no layout or draw count could be predicted.
        generator.useRandomSeed = false;
    }

    // A template tagged with its own name, so every copy tells which template it came from.
    OfficeGenerator::Template MakeTemplate(const std::string& name) {
        GameObject& prototype = world.Assets().CreateTemplate(name);
        prototype.SetTag(name);
        return &prototype;
    }

    // Sets every list. Those with two entries show which one a pick chose, and the order of
    // entries matters, since a draw selects by index.
    void FurnishFully() {
        generator.floorPrefab = MakeTemplate("Floor");
        generator.ceilingPrefab = MakeTemplate("Ceiling");
        generator.wallPrefab = MakeTemplate("Wall");
        generator.doorwayPrefabs = {MakeTemplate("DoorA"), MakeTemplate("DoorB")};
        generator.tablePrefabs = {MakeTemplate("Desk"), MakeTemplate("Table")};
        generator.chairPrefabs = {MakeTemplate("Chair")};
        generator.bookshelfPrefabs = {MakeTemplate("Shelf")};
        generator.lightPrefabs = {MakeTemplate("Lamp"), MakeTemplate("Tube")};
        generator.entityVariants = {MakeTemplate("Crawler"), MakeTemplate("Watcher")};
    }

    // Sets the fields alone; nothing is built until a command runs.
    void Grid(int width, int height, int seed) {
        generator.gridWidth = width;
        generator.gridHeight = height;
        generator.seed = seed;
    }

    // Runs an editor command by name, as the generate program does.
    void Run(const char* command) {
        // Looks the command up by its text name, so renaming it or dropping its editor mark fails
        // here. A failed ASSERT leaves this helper only, and the calling test goes on.
        const engine::OperationInfo* op = engine::TypeOf<OfficeGenerator>().FindOperation(command);
        ASSERT_NE(op, nullptr) << command;
        ASSERT_TRUE(op->editorCommand) << command;
        op->invoke(&generator, {});
    }

    // Needs a finished run, since the root is dereferenced without a check.
    const Transform& Root() const { return *generator.GetRoot(); }
    // Gives null when the folder was not made, which some tests expect.
    const Transform* Folder(const char* name) const { return generator.GetRoot()->Find(name); }
    const GameObject* Placed(const char* folder, const std::string& name) const {
        const Transform* f = Folder(folder);
        const Transform* t = f ? f->Find(name) : nullptr;
        return t ? &t->GetGameObject() : nullptr;
    }
    // Replays from the seed field, so it does not fit runs with a random seed; those pass the seed
    // they used to DrawsTaken.
    int Draws() const { return DrawsTaken(*generator.GetLastRandom(), generator.seed); }

    engine::Runtime world;
    engine::LogCapture log;
    OfficeGenerator& generator;
};

// ---- The carve ----

struct CarveCase {
    float doorwayChance;
    std::set<std::pair<int, int>> openRight;
    std::set<std::pair<int, int>> openUp;
};

// The maze opens 8 of the 12 inner walls, just enough to join 9 rooms, and doorwayChance then
// gives each of the 4 closed ones another roll. At 0.55 three of them open and the one above room
// (0, 1) stays shut.
TEST_F(OfficeGeneratorTest, Seed42ThreeByThreeOpensTheMazeThenTheExtraDoorways) {
    const std::set<std::pair<int, int>> mazeRight{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    const std::set<std::pair<int, int>> mazeUp{{0, 0}, {2, 0}, {2, 1}};
    const std::set<std::pair<int, int>> allRight{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    const std::set<std::pair<int, int>> allUp{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    const CarveCase cases[] = {
        {0.0f, mazeRight, mazeUp}, // exactly the maze, still one draw per closed inner wall
        {0.55f, allRight, {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {1.0f, allRight, allUp},
    };
    for (const CarveCase& c : cases) {
        Grid(3, 3, 42);
        generator.doorwayChance = c.doorwayChance;
        Run("Generate");
        std::set<std::pair<int, int>> right, up;
        // The loops take in x = 2 and y = 2, whose right and upper neighbours lie off the grid.
        // The expected sets hold no such openings, so the border must read as closed.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                if (generator.IsOpenRight(x, y)) right.insert({x, y});
                if (generator.IsOpenUp(x, y)) up.insert({x, y});
            }
        EXPECT_EQ(right, c.openRight) << "doorwayChance " << c.doorwayChance;
        EXPECT_EQ(up, c.openUp) << "doorwayChance " << c.doorwayChance;
        // One draw per inner wall: 8 maze picks and one roll per wall the maze left closed.
        EXPECT_EQ(Draws(), 12) << "doorwayChance " << c.doorwayChance;
    }
}

// ---- The whole layout ----

struct PlacedCase {
    const char* folder;
    const char* name;
    // Compared with the copy's tag, which MakeTemplate set to the template's name.
    const char* templateName;
    // Rooms are 10 apart, so room (2, 0) is centred on (20, 0, 0) and its shelf at z 4.5 stands
    // near the north edge. Each chair is 1.2 from its table in x and 0.6 in z.
    Vec3 position;
    // In degrees about the vertical; lights hold NoYaw and are checked for facing down instead.
    float yaw;
};

// Worked out by a separate implementation of the draw order.
const PlacedCase seed42Layout[] = {
    {"Furniture", "Shelf_0_2", "Shelf", {0.0f, 0.0f, 15.5f}, 180.0f},
    {"Furniture", "Shelf_1_1", "Shelf", {10.0f, 0.0f, 14.5f}, 0.0f},
    {"Furniture", "Table_2_0", "Table", {20.2143326f, 0.0f, 1.83110666f}, 138.446533f},
    {"Furniture", "Chair_2_0", "Chair", {19.0143318f, 0.0f, 1.23110664f}, 225.524292f},
    {"Furniture", "Shelf_2_0", "Shelf", {20.0f, 0.0f, 4.5f}, 0.0f},
    {"Furniture", "Table_2_1", "Desk", {20.888876f, 0.0f, 7.86187887f}, 217.641342f},
    {"Furniture", "Chair_2_1", "Chair", {19.6888752f, 0.0f, 7.26187897f}, 226.246918f},
    {"Furniture", "Shelf_2_1", "Shelf", {20.0f, 0.0f, 14.5f}, 0.0f},
    {"Furniture", "Table_2_2", "Desk", {17.4119644f, 0.0f, 21.3090477f}, 167.073685f},
    {"Furniture", "Chair_2_2", "Chair", {18.6119652f, 0.0f, 20.7090473f}, 179.854843f},
    {"Furniture", "Shelf_2_2", "Shelf", {15.5f, 0.0f, 20.0f}, 270.0f},
    {"Lights", "Light_0_0", "Lamp", {0.0f, 2.9000001f, 0.0f}, NoYaw},
    {"Lights", "Light_0_1", "Lamp", {0.0f, 2.9000001f, 10.0f}, NoYaw},
    {"Lights", "Light_1_1", "Lamp", {10.0f, 2.9000001f, 10.0f}, NoYaw},
    {"Lights", "Light_1_2", "Lamp", {10.0f, 2.9000001f, 20.0f}, NoYaw},
    {"Lights", "Light_2_0", "Lamp", {20.0f, 2.9000001f, 0.0f}, NoYaw},
    {"Lights", "Light_2_1", "Tube", {20.0f, 2.9000001f, 10.0f}, NoYaw},
    {"Lights", "Light_2_2", "Lamp", {20.0f, 2.9000001f, 20.0f}, NoYaw},
    {"Entities", "Entity_0_Watcher", "Watcher", {0.0f, 0.0f, 20.0f}, 264.637848f},
    {"Entities", "Entity_1_Watcher", "Watcher", {20.0f, 0.0f, 0.0f}, 58.4506111f},
    {"Entities", "Entity_2_Crawler", "Crawler", {0.0f, 0.0f, 10.0f}, 279.39975f},
    {"Entities", "Entity_3_Watcher", "Watcher", {10.0f, 0.0f, 20.0f}, 241.935593f},
};

TEST_F(OfficeGeneratorTest, Seed42ThreeByThreePlacesTheReferenceLayout) {
    FurnishFully();
    Grid(3, 3, 42);
    Run("Generate");

    // The order of the folders is also the order of the passes, and so of their draws.
    EXPECT_EQ(ChildNames(Root()),
              (std::vector<std::string>{"Floors", "Ceilings", "Walls", "Furniture", "Lights", "Entities"}));

    // Walls in room order (x outer, y inner), each room's pieces in the order S, N, W, E, IE, IN.
    const std::vector<std::pair<std::string, std::string>> walls = {
        {"Wall_S_0_0", "Wall"},        {"Wall_W_0_0", "Wall"},        {"Wall_IE_0_0_Door", "DoorB"},
        {"Wall_IN_0_0_Door", "DoorA"}, {"Wall_W_0_1", "Wall"},        {"Wall_IE_0_1_Door", "DoorA"},
        {"Wall_IN_0_1", "Wall"},       {"Wall_N_0_2", "Wall"},        {"Wall_W_0_2", "Wall"},
        {"Wall_IE_0_2_Door", "DoorA"}, {"Wall_S_1_0", "Wall"},        {"Wall_IE_1_0_Door", "DoorB"},
        {"Wall_IN_1_0_Door", "DoorA"}, {"Wall_IE_1_1_Door", "DoorB"}, {"Wall_IN_1_1_Door", "DoorB"},
        {"Wall_N_1_2", "Wall"},        {"Wall_IE_1_2_Door", "DoorA"}, {"Wall_S_2_0", "Wall"},
        {"Wall_E_2_0", "Wall"},        {"Wall_IN_2_0_Door", "DoorA"}, {"Wall_E_2_1", "Wall"},
        {"Wall_IN_2_1_Door", "DoorA"}, {"Wall_N_2_2", "Wall"},        {"Wall_E_2_2", "Wall"},
    };
    std::vector<std::pair<std::string, std::string>> gotWalls;
    // The name tells a doorway from a solid wall, but only the tag tells which of the two doorway
    // pieces was picked.
    for (const Transform* piece : Folder("Walls")->Children())
        gotWalls.emplace_back(piece->GetGameObject().GetName(), piece->GetGameObject().GetTag());
    EXPECT_EQ(gotWalls, walls);

    // Filled in table order while the copies are checked, then compared with the children of each
    // folder; an extra, missing or misplaced object fails there.
    std::vector<std::string> furniture, lights, entities;
    for (const PlacedCase& c : seed42Layout) {
        const GameObject* copy = Placed(c.folder, c.name);
        // Stops the test here, because the checks below read through the pointer.
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(copy->GetTag(), c.templateName) << c.name;
        ExpectNear(copy->GetTransform().GetPosition(), c.position, c.name);
        if (c.yaw != NoYaw)
            ExpectNear(copy->GetTransform().Forward(), YawForward(c.yaw), c.name);
        else
            ExpectNear(copy->GetTransform().Forward(), {0, -1, 0}, c.name); // lights face the floor
        EXPECT_EQ(copy->GetTransform().GetLocalScale(), Vec3(1, 1, 1)) << c.name;
        std::string folder = c.folder;
        (folder == "Furniture" ? furniture : folder == "Lights" ? lights : entities).push_back(c.name);
    }
    // Nothing else was placed, in this order.
    EXPECT_EQ(ChildNames(*Folder("Furniture")), furniture);
    EXPECT_EQ(ChildNames(*Folder("Lights")), lights);
    EXPECT_EQ(ChildNames(*Folder("Entities")), entities);

    // And the sequence ended where the reference's did.
    SubtractiveRandom after = *generator.GetLastRandom();
    // The next raw number depends on the whole state, so a draw too many or too few would show
    // here even if every object were in place.
    EXPECT_EQ(after.DrawRaw(), 1535342240);
}

TEST_F(OfficeGeneratorTest, FloorsCeilingsAndWallsSitOnTheGridWhereverTheGeneratorIs) {
    // The generator stands away from the origin on purpose: the root is its child and yet must sit
    // at the world origin, so the rooms do not shift with it.
    generator.GetTransform().SetPosition({5, 0, 3});
    generator.floorPrefab = MakeTemplate("Floor");
    generator.ceilingPrefab = MakeTemplate("Ceiling");
    generator.wallPrefab = MakeTemplate("Wall");
    generator.roomSize = 4;
    generator.roomHeight = 2.5f;
    Grid(2, 2, 9);
    Run("Generate");

    EXPECT_EQ(Root().GetGameObject().GetName(), "GeneratedOffice");
    EXPECT_EQ(Root().GetParent(), &generator.GetTransform());
    ExpectNear(Root().GetPosition(), {0, 0, 0}, "root");
    // No lists: no lights or entities folders, but furniture's folder always.
    EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"Floors", "Ceilings", "Walls", "Furniture"}));
    EXPECT_EQ(ChildNames(*Folder("Floors")),
              (std::vector<std::string>{"Floor_0_0", "Floor_0_1", "Floor_1_0", "Floor_1_1"}));
    EXPECT_EQ(ChildNames(*Folder("Ceilings")),
              (std::vector<std::string>{"Ceiling_0_0", "Ceiling_0_1", "Ceiling_1_0", "Ceiling_1_1"}));

    const Transform& floor = Placed("Floors", "Floor_1_0")->GetTransform();
    // Room (1, 0) at a room size of 4 is centred on x = 4.
    ExpectNear(floor.GetPosition(), {4, 0, 0}, "floor");
    ExpectNear(floor.Up(), {0, 1, 0}, "floor");
    // The pieces are stretched to the room: the scale is the room size across and 1 in height.
    EXPECT_EQ(floor.GetLocalScale(), Vec3(4, 1, 4));

    const Transform& ceiling = Placed("Ceilings", "Ceiling_0_1")->GetTransform();
    // The ceiling hangs at roomHeight, 2.5, above the centre of room (0, 1).
    ExpectNear(ceiling.GetPosition(), {0, 2.5f, 4}, "ceiling");
    ExpectNear(ceiling.Up(), {0, -1, 0}, "ceiling upside down");
    EXPECT_EQ(ceiling.GetLocalScale(), Vec3(4, 1, 4));

    struct WallCase {
        const char* name;
        Vec3 position;
        float yaw;
    };
    // A wall stands half a room from the centre: the east wall of room (1, 1) is at 4 + 2 = 6.
    // Each faces into its own room, so a south wall has yaw 0 and an east wall -90.
    const WallCase wallCases[] = {
        {"Wall_S_0_0", {0, 0, -2}, 0},  {"Wall_N_0_1", {0, 0, 6}, 180},  {"Wall_W_0_0", {-2, 0, 0}, 90},
        {"Wall_E_1_1", {6, 0, 4}, -90}, {"Wall_IE_0_1", {2, 0, 4}, -90}, {"Wall_IN_1_0", {4, 0, 2}, 180},
    };
    for (const WallCase& c : wallCases) {
        const GameObject* wall = Placed("Walls", std::string(c.name));
        if (!wall) wall = Placed("Walls", std::string(c.name) + "_Door");
        if (!wall) continue; // an open inner wall with no doorway list is a bare gap
        ExpectNear(wall->GetTransform().GetPosition(), c.position, c.name);
        ExpectNear(wall->GetTransform().Forward(), YawForward(c.yaw), c.name);
        // Walls are scaled by room size in width and room height in height; the thickness stays 1.
        EXPECT_EQ(wall->GetTransform().GetLocalScale(), Vec3(4, 2.5f, 1)) << c.name;
    }
}

TEST_F(OfficeGeneratorTest, OpenInnerWallsWithoutDoorwayPiecesStayBareGaps) {
    generator.wallPrefab = MakeTemplate("Wall");
    Grid(3, 3, 42);
    Run("Generate");
    // 12 outer walls and the one inner wall left closed (north of room (0, 1)); no picks were drawn.
    const std::vector<std::string> names = ChildNames(*Folder("Walls"));
    EXPECT_EQ(names.size(), 13u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Wall_IN_0_1"), 1);
    for (const std::string& name : names)
        EXPECT_EQ(name.find("_Door"), std::string::npos) << name;
    EXPECT_EQ(Draws(), 12);
}

// The only room is the spawn room, which gets no furniture and no entity. The tries are still
// spent: 4 entities with 10 tries each and 2 draws a try make 80.
TEST_F(OfficeGeneratorTest, OneRoomSpendsEightyDrawsOnEntitiesAndPlacesNone) {
    generator.wallPrefab = MakeTemplate("Wall");
    generator.doorwayPrefabs = {MakeTemplate("Door")};
    generator.tablePrefabs = {MakeTemplate("Desk")};
    generator.bookshelfPrefabs = {MakeTemplate("Shelf")};
    generator.lightPrefabs = {MakeTemplate("Lamp")};
    generator.entityVariants = {MakeTemplate("Crawler")};
    generator.entityCount = 4;
    Grid(1, 1, 7);
    Run("Generate");

    EXPECT_EQ(ChildNames(*Folder("Walls")),
              (std::vector<std::string>{"Wall_S_0_0", "Wall_N_0_0", "Wall_W_0_0", "Wall_E_0_0"}));
    // Tables and shelves are set, yet the spawn room stays empty, and the count below shows that
    // it costs no draws either.
    EXPECT_TRUE(Folder("Furniture")->Children().empty());
    EXPECT_EQ(ChildNames(*Folder("Lights")), (std::vector<std::string>{"Light_0_0"})); // its roll succeeds
    EXPECT_TRUE(Folder("Entities")->Children().empty());
    // No carve draws, the light's roll and pick, then 40 tries of two draws each.
    EXPECT_EQ(Draws(), 2 + 80);
}

TEST_F(OfficeGeneratorTest, TooManyEntitiesStopAfterTenTriesEach) {
    generator.entityVariants = {MakeTemplate("Crawler")};
    generator.entityCount = 20;
    Grid(2, 2, 11);
    Run("Generate");
    // Three rooms besides the spawn room, so three entities, after all 200 tries.
    EXPECT_EQ(Folder("Entities")->Children().size(), 3u);
    const int carve = 2 * 2 * 2 - 2 - 2;
    // Carving takes 4 draws, the 200 tries take 400, and each of the 3 placed entities takes 2
    // more, 410 in all.
    EXPECT_EQ(Draws(), carve + 200 * 2 + 3 * 2);
}

TEST_F(OfficeGeneratorTest, WithoutWallsTheLaterPassesDrawFromAnEarlierPoint) {
    FurnishFully();
    generator.wallPrefab = nullptr;
    Grid(3, 3, 42);
    Run("Generate");
    EXPECT_EQ(Folder("Walls"), nullptr);
    EXPECT_EQ(ChildNames(Root()),
              (std::vector<std::string>{"Floors", "Ceilings", "Furniture", "Lights", "Entities"}));
    // The same seed as the reference layout, eleven doorway picks earlier: another office.
    EXPECT_EQ(ChildNames(*Folder("Furniture")),
              (std::vector<std::string>{"Table_0_2", "Chair_0_2", "Shelf_1_0", "Shelf_1_2", "Table_2_1",
                                        "Chair_2_1", "Shelf_2_1", "Table_2_2", "Chair_2_2", "Shelf_2_2"}));
    EXPECT_EQ(ChildNames(*Folder("Entities")),
              (std::vector<std::string>{"Entity_0_Crawler", "Entity_1_Crawler", "Entity_2_Watcher",
                                        "Entity_3_Watcher"}));
    EXPECT_EQ(Draws(), 99); // 114 with the walls
}

// An empty entry in a list must still be picked like any other. If it were left out of the pick,
// the rest of the office would change as soon as one template went missing.
TEST_F(OfficeGeneratorTest, UnsetListEntryKeepsItsDrawsAndSkipsOnlyItsCopy) {
    FurnishFully();
    Grid(3, 3, 42);
    Run("Generate");
    const int draws = Draws();
    std::vector<std::string> expected;
    // Takes the full run without the copies of the two templates about to be unset. Names keep
    // their numbers, so with Entity_2 gone the entities run 0, 1, 3.
    for (const Transform* folder : Root().Children())
        for (const Transform* child : folder->Children())
            if (child->GetGameObject().GetTag() != "Table" && child->GetGameObject().GetTag() != "Crawler")
                expected.push_back(child->GetGameObject().GetName());

    generator.tablePrefabs[1] = nullptr;   // "Table"
    generator.entityVariants[0] = nullptr; // "Crawler"
    Run("Generate");
    std::vector<std::string> got;
    for (const Transform* folder : Root().Children())
        for (const Transform* child : folder->Children())
            got.push_back(child->GetGameObject().GetName());
    EXPECT_EQ(got, expected);
    // The same count as the full run: skipping a copy saves no draw.
    EXPECT_EQ(Draws(), draws);
    // The chair beside the missing table still came.
    EXPECT_NE(Placed("Furniture", "Chair_2_0"), nullptr);
    EXPECT_EQ(Placed("Furniture", "Table_2_0"), nullptr);
}

// ---- Runs, seeds and logs ----

TEST_F(OfficeGeneratorTest, RunLogsTheSeedAndDone) {
    Grid(2, 2, 1234);
    Run("Generate");
    EXPECT_EQ(log.Count("[OfficeGenerator] Generating with seed 1234"), 1);
    EXPECT_EQ(log.Count("[OfficeGenerator] Done."), 1);
    // Two lines in all: a run with no templates must not log a warning about them.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(OfficeGeneratorTest, RandomSeedComesFromTheGlobalGeneratorAndIsNotKept) {
    // Feeds the global generator one known value, so the seed it hands out can be checked.
    engine::Random::Script({654321});
    generator.useRandomSeed = true;
    Grid(2, 2, 42);
    Run("Generate");
    // The script is global, so it is cleared before other code draws from it.
    engine::Random::ClearScript();
    EXPECT_EQ(log.Count("[OfficeGenerator] Generating with seed 654321"), 1);
    EXPECT_EQ(generator.GetLastSeed(), 654321);
    // The drawn seed is reported as the last one used but must not overwrite the seed field.
    EXPECT_EQ(generator.seed, 42);
    // With no templates set, the 4 carve draws are the whole sequence.
    EXPECT_EQ(DrawsTaken(*generator.GetLastRandom(), 654321), 2 * 2 * 2 - 2 - 2);
}

const char* const OfficeTemplateNames[] = {"Floor", "Wall", "Door",    "Arch",    "Desk", "Chair",
                                           "Shelf", "Lamp", "Crawler", "Watcher", "Hero"};

std::string GenerateSceneText(int seed) {
    engine::Runtime world;
    world.Scenes().RegisterSceneText("Office", R"({"objects": [{"name": "Generator", "components": [
        {"component": "OfficeGenerator", "gridWidth": 4, "gridHeight": 3, "useRandomSeed": false}]}]})");
    EXPECT_TRUE(world.Scenes().LoadNow("Office"));
    auto* generator = world.FindObjectOfType<OfficeGenerator>();
    for (const char* name : OfficeTemplateNames)
        world.Assets().CreateTemplate(name);
    auto make = [&](const char* name) {
        return OfficeGenerator::Template(world.Assets().LoadTemplate(name));
    };
    generator->seed = seed;
    generator->floorPrefab = make("Floor");
    generator->wallPrefab = make("Wall");
    generator->doorwayPrefabs = {make("Door"), make("Arch")};
    generator->tablePrefabs = {make("Desk")};
    generator->chairPrefabs = {make("Chair")};
    generator->bookshelfPrefabs = {make("Shelf")};
    generator->lightPrefabs = {make("Lamp")};
    generator->entityVariants = {make("Crawler"), make("Watcher")};
    generator->playerPrefab = make("Hero");
    generator->Generate();
    return engine::SceneToText(world);
}

TEST(OfficeGeneratorRuns, SameSeedGivesTheSameSceneFile) {
    const std::string first = GenerateSceneText(77);
    EXPECT_EQ(GenerateSceneText(77), first);
    EXPECT_NE(GenerateSceneText(78), first);
    // Two texts without an office would also be equal, so this makes sure that one was generated.
    EXPECT_NE(first.find("GeneratedOffice"), std::string::npos);
}

TEST(OfficeGeneratorRuns, SavedSceneLoadsBackAsTheSameScene) {
    const std::string saved = GenerateSceneText(77);
    engine::Runtime world;
    for (const char* name : OfficeTemplateNames)
        world.Assets().CreateTemplate(name);
    world.Scenes().RegisterSceneText("Saved", saved);
    ASSERT_TRUE(world.Scenes().LoadNow("Saved"));
    const GameObject* office = world.Find("Generator/GeneratedOffice");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(ChildNames(office->GetTransform()),
              (std::vector<std::string>{"Floors", "Ceilings", "Walls", "Furniture", "Lights", "Entities"}));
    EXPECT_EQ(engine::SceneToText(world), saved);
}

// The second run replaces the first office instead of adding to it. FurnishFully sets no player
// template; with one, a second hero would make the texts differ.
TEST_F(OfficeGeneratorTest, RunningTwiceInOneSceneGivesTheSameOffice) {
    FurnishFully();
    Grid(4, 4, 5);
    Run("Generate");
    const std::string first = engine::SceneToText(world);
    Run("Generate");
    EXPECT_EQ(engine::SceneToText(world), first);
}

struct BadGrid {
    int width;
    int height;
};

// The size is checked before anything is cleared. The three rows have a zero width, a zero height
// and two negative sides, whose product, 5, would look like a valid room count.
TEST_F(OfficeGeneratorTest, BadGridIsRefusedAndTheOldOfficeStays) {
    generator.floorPrefab = MakeTemplate("Floor");
    for (const BadGrid bad : {BadGrid{0, 3}, BadGrid{3, 0}, BadGrid{-1, -5}}) {
        Grid(2, 2, 42);
        Run("Generate");
        // Held across the refused run: it would read as false if the old office had been
        // destroyed.
        const engine::Ref<Transform> office = generator.GetRoot();
        // Drops the lines of the good run, so the counts below concern the refused one alone.
        log.Clear();

        // Seed 43 differs from the good run's 42, so the last seed shows whether the refused run
        // got as far as taking its own.
        Grid(bad.width, bad.height, 43);
        Run("Generate");
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << bad.width << " x " << bad.height;
        EXPECT_EQ(log.Count("[OfficeGenerator] Grid must be at least 1 x 1 rooms (got " +
                            std::to_string(bad.width) + " x " + std::to_string(bad.height) +
                            "); nothing was changed."),
                  1);
        EXPECT_EQ(log.CountContaining("Generating"), 0);
        ASSERT_TRUE(office);
        EXPECT_EQ(office.Get(), generator.GetRoot());
        EXPECT_EQ(Folder("Floors")->Children().size(), 4u);
        EXPECT_EQ(generator.GetLastSeed(), 42);
    }
}

TEST_F(OfficeGeneratorTest, OversizedGridIsRefusedBeforeAnythingIsBuilt) {
    Grid(2, 2, 42);
    Run("Generate");
    const engine::Ref<Transform> office = generator.GetRoot();
    // The product does not fit in a 32-bit int, so the limit has to hold beyond that range as
    // well.
    Grid(100000, 100000, 43); // ten billion rooms
    Run("Generate");
    EXPECT_EQ(
        log.Count("[OfficeGenerator] Grid of 100000 x 100000 rooms is larger than 100000 rooms; nothing "
                  "was changed."),
        1);
    EXPECT_TRUE(office);
    EXPECT_EQ(generator.GetLastSeed(), 42);
}

// ---- Clear and the player ----

TEST_F(OfficeGeneratorTest, ClearDestroysEveryChildLastToFirst) {
    Grid(2, 2, 42);
    Run("Generate");
    // Two more children with probes, added after the office: Clear empties the generator
    // completely, not just what it generated.
    auto& first =
        world.CreateObject("First", &generator.GetTransform()).AddComponent<testing_support::Probe>();
    first.label = "first";
    auto& last = world.CreateObject("Last", &generator.GetTransform()).AddComponent<testing_support::Probe>();
    last.label = "last";
    const engine::Ref<Transform> office = generator.GetRoot();
    // The journal is shared, so entries from before the Clear are dropped.
    testing_support::Journal().clear();

    Run("Clear");
    EXPECT_TRUE(generator.GetTransform().Children().empty());
    EXPECT_FALSE(office);
    EXPECT_EQ(world.Find("GeneratedOffice"), nullptr);
    std::vector<std::string> destroys;
    // Other entries may be in the journal too; only the order of the OnDestroy ones is compared.
    for (const std::string& entry : testing_support::Journal())
        if (entry.ends_with(".OnDestroy")) destroys.push_back(entry);
    EXPECT_EQ(destroys, (std::vector<std::string>{"last.OnDestroy", "first.OnDestroy"}));
}

TEST_F(OfficeGeneratorTest, PlayerPrefabSpawnsAtTheTopLevelOnEveryRun) {
    generator.playerPrefab = MakeTemplate("Hero");
    Grid(2, 2, 42);
    Run("Generate");
    Run("Generate");
    std::vector<std::string> heroes;
    for (GameObject* rootObject : world.RootObjects()) {
        if (!rootObject->GetName().starts_with("Hero")) continue;
        heroes.push_back(rootObject->GetName());
        ExpectNear(rootObject->GetTransform().GetPosition(), {0, 1, 0}, "spawn");
        ExpectNear(rootObject->GetTransform().Forward(), {0, 0, 1}, "spawn");
    }
    EXPECT_EQ(heroes, (std::vector<std::string>{"Hero", "Hero 2"})); // Clear leaves the earlier one
}

TEST_F(OfficeGeneratorTest, ExistingPlayerMovesToTheSpawnAndKeepsItsRotation) {
    Transform& player = world.CreateObject("Player").GetTransform();
    auto& mover = player.GetGameObject().AddComponent<engine::CharacterController>();
    mover.SetEnabled(false); // switched on again after the move, whatever it was
    player.SetPosition({7, 3, -2});
    player.SetRotation(engine::math::Euler(0, 30, 0));
    generator.existingPlayer = &player;
    // Room (0, 0) is centred on the origin at any room size, so the spawn stays at (0, 1, 0).
    generator.roomSize = 6;
    Grid(2, 2, 42);
    Run("Generate");
    ExpectNear(player.GetPosition(), {0, 1, 0}, "moved player");
    ExpectNear(player.Forward(), YawForward(30), "moved player");
    EXPECT_TRUE(mover.IsEnabled());
    // One frame with the controller on again: the player must stay at the spawn and not slip back
    // to its old place.
    world.Step(1.0f / 64);
    ExpectNear(player.GetPosition(), {0, 1, 0}, "moved player a frame later");
}

// The player here is a child of the generator, so the clearing at the start of a run destroys it.
// The reference then reads as unset, and the run has to finish without trying to move it.
TEST_F(OfficeGeneratorTest, ExistingPlayerUnderTheGeneratorIsClearedAndNothingMoves) {
    Transform& player = world.CreateObject("Player", &generator.GetTransform()).GetTransform();
    generator.existingPlayer = &player;
    Grid(2, 2, 42);
    Run("Generate");
    EXPECT_FALSE(generator.existingPlayer);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count("[OfficeGenerator] Done."), 1);
}

// ---- The shipped scene ----

TEST(OfficeGeneratorScene, DefaultSceneGeneratesAFullOffice) {
    engine::Runtime world;
    engine::LogCapture log;
    const engine::LoadStatus loaded = world.Scenes().LoadNow("Generator");
    ASSERT_TRUE(loaded) << loaded.message;
    auto* generator = world.FindObjectOfType<OfficeGenerator>();
    ASSERT_NE(generator, nullptr);
    generator->useRandomSeed = false;
    generator->Generate();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    ASSERT_NE(generator->GetRoot(), nullptr);
    const Transform* floors = generator->GetRoot()->Find("Floors");
    ASSERT_NE(floors, nullptr);
    EXPECT_EQ(floors->ChildCount(), generator->gridWidth * generator->gridHeight);
    for (const char* folder : {"Ceilings", "Walls", "Furniture", "Lights", "Entities"})
        EXPECT_NE(generator->GetRoot()->Find(folder), nullptr) << folder;
    EXPECT_EQ(generator->GetRoot()->Find("Entities")->ChildCount(), generator->entityCount);

    // Baked again, the office can be walked from the spawn room to the far corner through its doorways.
    engine::NavMesh& navigation = world.GetSystem<engine::NavMesh>();
    ASSERT_TRUE(navigation.Bake());
    const float far = generator->roomSize * static_cast<float>(generator->gridWidth - 1);
    std::vector<Vec3> corners;
    EXPECT_TRUE(navigation.CalculatePath({0, 0, 0}, {far, 0, far}, corners));
    // Walls stand in the way: the path turns through doorways rather than running straight.
    EXPECT_GT(corners.size(), 2u);
}

} // namespace
