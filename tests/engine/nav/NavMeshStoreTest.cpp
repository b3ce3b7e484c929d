// Stored navigation meshes: the same answers as a fresh bake, refused when cut short, damaged, of
// another version or baked from other geometry, and the committed ones in step with their scenes.
#include "NavTestWorld.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using engine::Vec3;

constexpr const char* RoomScene = R"({"objects": [
    {"name": "Floor", "position": [0, -0.1, 0],
     "components": [{"component": "NavMeshSource", "size": [20, 0.2, 10]}]},
    {"name": "Wall", "position": [0, 1, -1],
     "components": [{"component": "NavMeshSource", "size": [0.4, 2, 8]}]},
    {"name": "Door", "position": [5, 1, 0],
     "components": [{"component": "NavMeshObstacle", "carving": true, "size": [0.3, 2, 10]}]}]})";

// A world holding one scene, its mesh baked afresh or taken from stored bytes.
struct SceneWorld {
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();

    explicit SceneWorld(engine::WorldOptions options = {}) : world(std::move(options)) {}

    void Load(const std::string& scene, const char* text = nullptr, bool fresh = false) {
        if (text) world.Scenes().RegisterSceneText(scene, text);
        nav.KeepTilesForStoring(fresh);
        ASSERT_TRUE(world.Scenes().LoadNow(scene));
    }
};

// Paths between points spread over the area, the points first found on the mesh.
std::vector<std::vector<Vec3>> Answers(engine::NavMesh& nav, Vec3 lo, Vec3 hi) {
    std::vector<std::vector<Vec3>> answers;
    std::vector<Vec3> points;
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 40; ++i) {
        const Vec3 p{lo.x + (hi.x - lo.x) * next(), lo.y + (hi.y - lo.y) * next(),
                     lo.z + (hi.z - lo.z) * next()};
        engine::NavMeshHit hit;
        answers.push_back({nav.SamplePosition(p, hit, 2) ? hit.position : Vec3{-999, -999, -999}});
        if (hit.hit) points.push_back(hit.position);
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        std::vector<Vec3> corners;
        nav.FindPath(points[i - 1], points[i], corners, 2);
        answers.push_back(corners);
    }
    return answers;
}

void ExpectSameAnswers(SceneWorld& fresh, SceneWorld& stored, Vec3 lo, Vec3 hi, const std::string& when) {
    EXPECT_EQ(stored.nav.PolygonCount(), fresh.nav.PolygonCount()) << when;
    const auto expected = Answers(fresh.nav, lo, hi), got = Answers(stored.nav, lo, hi);
    ASSERT_EQ(got.size(), expected.size()) << when;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << when << ": query " << i;
}

void MoveFirstObstacle(engine::World& world, Vec3 by) {
    auto obstacles = world.FindObjectsOfType<engine::NavMeshObstacle>();
    ASSERT_FALSE(obstacles.empty());
    engine::Transform& t = obstacles.front()->GetTransform();
    t.SetPosition(t.GetPosition() + by);
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(StoredNavMesh, AStoredMeshAnswersPathQueriesAsTheFreshBakeDoesBeforeAndAfterCarving) {
    struct Case {
        const char* scene;
        const char* text; // null: the shipped scene's file
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {"Room", RoomScene, {-10, 0, -5}, {10, 0.5f, 5}},
        {"Office", nullptr, {-40, -1, -40}, {40, 3, 40}},
    };
    for (const Case& c : cases) {
        SceneWorld fresh, stored;
        fresh.Load(c.scene, c.text, true);
        ASSERT_TRUE(fresh.nav.IsBaked()) << c.scene;
        const std::vector<unsigned char> bytes = fresh.nav.StoredMesh();
        stored.Load(c.scene, c.text);
        std::string why;
        ASSERT_TRUE(stored.nav.LoadStored(bytes, why)) << c.scene << ": " << why;
        ExpectSameAnswers(fresh, stored, c.lo, c.hi, std::string(c.scene) + " as loaded");
        // The obstacle moves: the stored tiles it leaves and reaches are rebuilt from the geometry.
        MoveFirstObstacle(fresh.world, {-2.5f, 0, 0.3f});
        MoveFirstObstacle(stored.world, {-2.5f, 0, 0.3f});
        ExpectSameAnswers(fresh, stored, c.lo, c.hi, std::string(c.scene) + " after the obstacle moved");
    }
}

TEST(StoredNavMesh, ATileBakedWithItsObstacleElsewhereIsRebuiltAtTheLoad) {
    SceneWorld baked;
    baked.Load("Room", RoomScene, true);
    const std::vector<unsigned char> bytes = baked.nav.StoredMesh();
    // The door stands elsewhere when the scene loads (a game state, not the geometry).
    std::string moved = RoomScene;
    moved.replace(moved.find("[5, 1, 0]"), 9, "[-5, 1, 0]");
    SceneWorld fresh, stored;
    fresh.Load("Room", moved.c_str(), true);
    stored.Load("Room", moved.c_str());
    std::string why;
    ASSERT_TRUE(stored.nav.LoadStored(bytes, why)) << why;
    ExpectSameAnswers(fresh, stored, {-10, 0, -5}, {10, 0.5f, 5}, "door moved before the load");
}

TEST(StoredNavMesh, ACutShortDamagedOrOtherMeshIsRefusedWithItsReason) {
    SceneWorld baked;
    baked.Load("Room", RoomScene, true);
    const std::vector<unsigned char> good = baked.nav.StoredMesh();
    std::string otherGeometry = RoomScene;
    otherGeometry.replace(otherGeometry.find("[0.4, 2, 8]"), 11, "[0.5, 2, 8]");
    SceneWorld other;
    other.Load("Room", otherGeometry.c_str(), true);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    auto with = [&](auto change) {
        std::vector<unsigned char> bytes = good;
        change(bytes);
        return bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a navigation mesh file"},
        {"cut in the header", with([](auto& b) { b.resize(20); }), "cut short"},
        {"cut in a tile", with([](auto& b) { b.resize(b.size() / 2); }), "damaged"},
        {"one byte short", with([](auto& b) { b.pop_back(); }), "damaged"},
        {"a byte flipped", with([](auto& b) { b[b.size() / 3] ^= 0x10; }), "damaged"},
        {"other version", with([](auto& b) { b[8] += 1; }), "format version"},
        {"other magic", with([](auto& b) { b[0] = 'X'; }), "not a navigation mesh file"},
        {"other geometry", other.nav.StoredMesh(), "other geometry"},
    };
    // Re-sealed, so only the checks of the tiles themselves stand in the way.
    constexpr std::size_t header = 28;
    auto resealed = [&](auto change) {
        std::vector<unsigned char> body(good.begin() + header, good.end());
        change(body);
        return engine::NavMesh::SealStoredMesh(body, baked.nav.GeometryKey());
    };
    cases.push_back({"a tile cut short", resealed([](auto& b) { b.resize(b.size() - 10); }), "cut short"});
    cases.push_back(
        {"bytes after the end", resealed([](auto& b) { b.push_back(0); }), "after the last tile"});
    cases.push_back({"another grid", resealed([](auto& b) { b[0] += 1; }), "tile grid"});
    // Past the grid (four numbers) and the carve counts, to the first tile with data: its Detour header.
    auto firstTile = [](const std::vector<unsigned char>& b) {
        std::size_t at = 16;
        std::uint32_t carves = 0, size = 0;
        for (;;) {
            std::memcpy(&carves, &b[at], 4);
            at += 4 + carves * 88;
            std::memcpy(&size, &b[at], 4);
            at += 4;
            if (size) return at;
        }
    };
    cases.push_back(
        {"a tile's magic", resealed([&](auto& b) { b[firstTile(b)] ^= 0xff; }), "not a Detour tile"});
    // The first vertex, after the 100-byte header: far enough out that squared distances overflow.
    cases.push_back({"a vertex out of reach", resealed([&](auto& b) {
                         const float far = 1e30f;
                         std::memcpy(&b[firstTile(b) + 100], &far, 4);
                     }),
                     "out of reach"});
    for (const Case& c : cases) {
        SceneWorld world;
        world.Load("Room", RoomScene);
        std::string why;
        EXPECT_FALSE(world.nav.LoadStored(c.bytes, why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
        EXPECT_FALSE(world.nav.IsBaked()) << c.name;
    }
}

TEST(StoredNavMesh, ASceneLoadUsesAMatchingFileAndBakesWithAWarningNamingTheSceneOtherwise) {
    const auto root =
        std::filesystem::temp_directory_path() /
        ("afterhours-navstore-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "navmesh");
    SceneWorld baked;
    baked.Load("Room", RoomScene, true);
    const std::vector<unsigned char> good = baked.nav.StoredMesh();
    const std::filesystem::path path = engine::NavMesh::StoredMeshPath(root, "Room");
    auto put = [&](const std::vector<unsigned char>& bytes) {
        return [&path, bytes] {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        };
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason; // in the warning; empty: no warning
    };
    std::vector<unsigned char> damaged = good;
    damaged.back() ^= 1;
    const Case cases[] = {
        {"matching", put(good), ""},
        {"damaged", put(damaged), "Room.bin"},
        {"cut short", put({good.begin(), good.begin() + 40}), "Room.bin"},
        // Not a file to read: each is refused without reading it, and the load goes on with a bake.
        {"a folder", [&] { std::filesystem::create_directories(path); }, "not a regular file"},
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         "not a regular file"},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"a huge sparse file",
         [&] {
             put(good)();
             std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
         },
         "larger than"},
        {"a dangling link", [&] { std::filesystem::create_symlink(root / "none", path); }, "No such file"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(path);
        c.make();
        SceneWorld world(engine::WorldOptions{root, {}, false});
        engine::LogCapture log;
        world.Load("Room", RoomScene);
        const bool warned = *c.reason != 0;
        EXPECT_EQ(log.CountContaining("Navigation mesh of scene 'Room'"), warned ? 1 : 0) << c.name;
        if (warned) {
            EXPECT_EQ(log.CountContaining(c.reason), 1) << c.name;
        }
        EXPECT_TRUE(world.nav.IsBaked()) << c.name;
        std::vector<Vec3> corners;
        EXPECT_TRUE(world.nav.CalculatePath({-8, 0, 0}, {4, 0, 3}, corners)) << c.name;
    }
    std::filesystem::remove_all(root);
}

TEST(StoredNavMesh, EveryShippedSceneWithSomethingWalkableHasItsBakedMeshInStep) {
    engine::Runtime probe;
    for (const std::string& scene : probe.GetProject().scenes) {
        SceneWorld world;
        world.Load(scene);
        if (!world.nav.HasWalkableGeometry()) continue;
        const auto path = engine::NavMesh::StoredMeshPath(world.world.ScenesRoot(), scene);
        const std::vector<unsigned char> bytes = ReadFile(path);
        std::string why = "the file is missing";
        EXPECT_TRUE(!bytes.empty() && world.nav.LoadStored(bytes, why))
            << path.string() << " is out of step with scene '" << scene << "' (" << why
            << "): run ./afterhours bake and commit scenes/navmesh/";
    }
}

} // namespace
