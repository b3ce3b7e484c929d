#include "engine/core/Log.h"
#include "engine/nav/NavTestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::NavMesh;
using engine::NavMeshHit;
using engine::Vec3;
using nav_test::AddBox;
using nav_test::NavWorld;
using nav_test::PathLength;

namespace {

struct SampleCase {
    const char* name;
    Vec3 source;
    float maxDistance;
    int areaMask;
    bool hit;
    Vec3 expected; // when hit, within 0.15 m
};

class SamplePositionTest : public NavWorld, public ::testing::WithParamInterface<SampleCase> {};

} // namespace

TEST_F(NavWorld, IsBakedOnlyOnceSomethingWalkableIsBaked) {
    NavMeshHit hit;
    EXPECT_FALSE(nav.IsBaked());
    EXPECT_FALSE(nav.Bake()) << "no geometry yet";
    EXPECT_FALSE(nav.SamplePosition({-5, 0, 0}, hit, 1));
    BuildRoom();
    EXPECT_FALSE(nav.IsBaked()) << "sources count from the next bake";
    EXPECT_TRUE(nav.Bake());
    EXPECT_TRUE(nav.IsBaked());
    EXPECT_GT(nav.PolygonCount(), 0);
}

TEST_P(SamplePositionTest, FindsTheNearestPointWithinTheRadiusIn3D) {
    const SampleCase& c = GetParam();
    BuildRoom();
    ASSERT_TRUE(nav.Bake());
    NavMeshHit hit;
    EXPECT_EQ(nav.SamplePosition(c.source, hit, c.maxDistance, c.areaMask), c.hit);
    EXPECT_EQ(hit.hit, c.hit);
    if (c.hit) {
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.15f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.1f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.15f);
        EXPECT_NEAR(hit.distance, engine::math::Distance(c.source, hit.position), 1e-5f);
        // In the diagonal rows the nearest point is (-9.5, 0, 0), 1 m sideways and 0.9 m down, so
        // sqrt(1 + 0.81) is about 1.35 m. A radius of 1.2 misses it and 1.6 reaches it, although
        // each offset alone is below 1.2.
        EXPECT_LE(hit.distance, c.maxDistance);
    } else {
        // On a miss the hit's position is the source itself. NaN compares unequal even to itself,
        // so the row with a NaN source has to skip the comparison.
        if (!std::isnan(c.source.x)) {
            EXPECT_EQ(hit.position, c.source);
        }
    }
}

// The walkable floor ends 0.5 m (the agent radius) inside the floor's edges and the wall's sides.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, SamplePositionTest,
    ::testing::Values(
        SampleCase{"OnTheFloor", {-5, 0, 0}, 0.5f, NavMesh::AllAreas, true, {-5, 0, 0}},
        SampleCase{"AboveTheFloor", {-5, 0.8f, 0}, 1, NavMesh::AllAreas, true, {-5, 0, 0}},
        SampleCase{"TooFarAbove", {-5, 1.5f, 0}, 1, NavMesh::AllAreas, false, {}},
        // Inside the query box around the source but beyond the sphere: 1.35 m away.
        SampleCase{"DiagonalBeyondTheSphere", {-10.5f, 0.9f, 0}, 1.2f, NavMesh::AllAreas, false, {}},
        SampleCase{
            "DiagonalWithinTheSphere", {-10.5f, 0.9f, 0}, 1.6f, NavMesh::AllAreas, true, {-9.5f, 0, 0}},
        SampleCase{"InsideTheWall", {0.1f, 0, -1}, 1, NavMesh::AllAreas, true, {0.7f, 0, -1}},
        SampleCase{"NoAreaInTheMask", {-5, 0, 0}, 1, 0, false, {}},
        SampleCase{"NegativeRadius", {-5, 0, 0}, -1, NavMesh::AllAreas, false, {}},
        SampleCase{"NotANumber", {std::nanf(""), 0, 0}, 1, NavMesh::AllAreas, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavWorld, PathGoesAroundTheWallThroughTheGap) {
    BuildRoom();
    ASSERT_TRUE(nav.Bake());
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -5, 1e-3f);
    EXPECT_NEAR(corners.back().x, 5, 1e-3f);
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const Vec3 a = corners[i - 1], b = corners[i];
        // Only legs that change sides of x = 0 matter here; the differing signs also rule out a
        // zero divisor in the next line.
        if ((a.x < 0) != (b.x < 0)) {
            // Interpolates z at the point where the leg meets x = 0. A leg from x = -1, z = 3 to x
            // = 3, z = 5 gives 3 + 2 * (1 / 4) = 3.5. The mesh starts at about 3.5, half a metre
            // past the wall's end, so the limit of 3.4 leaves one grid cell of slack.
            const float z = a.z + (b.z - a.z) * (-a.x / (b.x - a.x));
            EXPECT_GT(z, 3.4f) << "crosses x = 0 through the wall";
        }
    }
    // Around the wall's end at about (±0.7, 3.5): two legs of 5.5 m and 1.4 m between them.
    EXPECT_NEAR(PathLength(corners), 12.5f, 0.3f);
}

TEST_F(NavWorld, PathToACutOffIslandIsPartial) {
    BuildRoom();
    AddBox(world, "Island", {0, -0.1f, 20}, {4, 0.2f, 4});
    ASSERT_TRUE(nav.Bake());
    std::vector<Vec3> corners;
    // False here does not mean that nothing was found: CalculatePath returns true for a complete
    // path, while a partial one gives false and still fills corners. FindPath tells partial and
    // invalid apart.
    EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {0, 0, 20}, corners));
    ASSERT_FALSE(corners.empty()) << "the partial path reaches toward the target";
    EXPECT_LT(corners.back().z, 5);
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {0, 0, 20}, corners, 2), engine::NavMeshPathStatus::Partial);
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {0, 0, 40}, corners, 2), engine::NavMeshPathStatus::Invalid)
        << "no mesh near the target";
    // An invalid result clears the corners left by the call before, so a reused vector holds no
    // stale path.
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavWorld, ARotatedAndScaledSourceFollowsItsTransform) {
    engine::GameObject& floor = AddBox(world, "Floor", {0, -0.1f, 0}, {2, 0.2f, 1});
    floor.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
    // 2 x 1 m scaled by 5 is 10 x 5 m; after the turn it spans 2.5 m either way in x and 5 m in z,
    // less 0.5 m at each edge. So z = 4 is on the mesh, and x = 4 is about 2 m off it.
    floor.GetTransform().SetLocalScale({5, 1, 5});
    ASSERT_TRUE(nav.Bake());
    NavMeshHit hit;
    // 10 x 5 m turned a quarter: it now runs along z.
    EXPECT_TRUE(nav.SamplePosition({0, 0, 4}, hit, 0.2f));
    EXPECT_FALSE(nav.SamplePosition({4, 0, 0}, hit, 0.2f));
}

// ---- Carving ----

namespace {

struct CarveCase {
    const char* name;
    void (*open)(engine::NavMeshObstacle&);
    void (*close)(engine::NavMeshObstacle&);
};

class CarvingTest : public NavWorld, public ::testing::WithParamInterface<CarveCase> {
protected:
    // Two rooms joined by a 2 m corridor along x; the obstacle stands across the corridor.
    engine::NavMeshObstacle& BuildCorridor() {
        AddBox(world, "RoomA", {-6.5f, -0.1f, 0}, {7, 0.2f, 6});
        AddBox(world, "RoomB", {6.5f, -0.1f, 0}, {7, 0.2f, 6});
        // 6.2 m long against the 6 m between the rooms, so it overlaps each by 0.1 m and the floor
        // has no break at the joints.
        AddBox(world, "Corridor", {0, -0.1f, 0}, {6.2f, 0.2f, 2});
        engine::GameObject& door = world.CreateObject("Door");
        door.GetTransform().SetPosition({0, 1, 0});
        auto& obstacle = door.AddComponent<engine::NavMeshObstacle>();
        // 2.4 m across a corridor 2 m wide, so no strip is left open beside it; centred at y = 1,
        // its height of 2 m reaches down to the floor.
        obstacle.size = {0.3f, 2, 2.4f};
        obstacle.carving = true;
        return obstacle;
    }
    bool Open() {
        std::vector<Vec3> corners;
        return nav.CalculatePath({-6, 0, 0}, {6, 0, 0}, corners);
    }
};

} // namespace

TEST_P(CarvingTest, ACarvingObstacleBlocksTheCorridorUntilItStops) {
    engine::NavMeshObstacle& obstacle = BuildCorridor();
    ASSERT_TRUE(nav.Bake());
    EXPECT_FALSE(Open()) << "carved at the bake";
    // Neither a bake nor a step follows, so the change must show in the very next query.
    GetParam().open(obstacle);
    EXPECT_TRUE(Open());
    GetParam().close(obstacle);
    EXPECT_FALSE(Open());
}

// Three rows switch the carving off where the obstacle stands; the other two keep it carving but
// move it, aside to z = 20 or up to y = 3.5, where its underside is 3.5 - 1 = 2.5 m above the
// floor.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, CarvingTest,
    ::testing::Values(CarveCase{"CarvingFlag", [](auto& o) { o.carving = false; },
                                [](auto& o) { o.carving = true; }},
                      CarveCase{"ComponentEnabled", [](auto& o) { o.SetEnabled(false); },
                                [](auto& o) { o.SetEnabled(true); }},
                      CarveCase{"ObjectActive", [](auto& o) { o.GetGameObject().SetActive(false); },
                                [](auto& o) { o.GetGameObject().SetActive(true); }},
                      CarveCase{"MovedAway",
                                [](auto& o) {
                                    o.GetTransform().SetPosition({0, 1, 20});
                                },
                                [](auto& o) {
                                    o.GetTransform().SetPosition({0, 1, 0});
                                }},
                      // Its bottom 2.5 m up, above the agent's height: agents pass under it.
                      CarveCase{"RaisedOverHeads",
                                [](auto& o) {
                                    o.GetTransform().SetPosition({0, 3.5f, 0});
                                },
                                [](auto& o) {
                                    o.GetTransform().SetPosition({0, 1, 0});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// A door panel sliding in small steps re-cuts only when what it cuts changes; every step must still
// leave the mesh as a rebuild from scratch would.
TEST_F(CarvingTest, AnObstacleSlidingInSmallStepsOpensAndClosesTheCorridorAtItsEnds) {
    engine::NavMeshObstacle& obstacle = BuildCorridor();
    ASSERT_TRUE(nav.Bake());
    // Moves the obstacle in 25 equal steps, for example 0.4 / 25 = 0.016 m each from 1 to 1.4.
    // Open() is called at each position so that the mesh is queried all along the way and not just
    // at the end; its result is not needed there.
    auto slideTo = [&](float from, float to) {
        const float step = (to - from) / 25;
        for (int i = 1; i <= 25; ++i) {
            obstacle.GetTransform().SetPosition({0, from + step * static_cast<float>(i), 0});
            Open();
        }
    };
    // Ends with the underside at 0.4 m, too low for an agent to pass beneath.
    slideTo(1, 1.4f);
    EXPECT_FALSE(Open()) << "still down across the corridor";
    slideTo(1.4f, 3.5f);
    EXPECT_TRUE(Open()) << "raised over heads";
    slideTo(3.5f, 1);
    EXPECT_FALSE(Open()) << "back down";
}

TEST_F(CarvingTest, AnObstacleThatIsNotCarvingLeavesTheMeshAlone) {
    BuildCorridor().carving = false;
    ASSERT_TRUE(nav.Bake());
    EXPECT_TRUE(Open());
}

TEST_F(CarvingTest, ADestroyedObstacleStopsCarvingAtOnce) {
    engine::NavMeshObstacle& obstacle = BuildCorridor();
    ASSERT_TRUE(nav.Bake());
    // The corridor must open with no step or bake after this call. The obstacle goes with its
    // object, so the reference must not be used from here on.
    world.Destroy(obstacle.GetGameObject());
    EXPECT_TRUE(Open());
}

// A walker asks for its path in every frame, mostly exactly as before or toward the same target: each
// answer through its kept memo must be the one a query without it gives, the mesh changing between them.
TEST_F(CarvingTest, QueriesThroughAWalkersMemoAnswerAsFreshQueries) {
    engine::NavMeshObstacle& obstacle = BuildCorridor();
    AddBox(world, "Island", {0, -0.1f, 20}, {4, 0.2f, 4});
    ASSERT_TRUE(nav.Bake());
    struct Query {
        const char* name;
        Vec3 from, to;
        bool carving; // the door, set before the query
    };
    const Query queries[] = {
        {"Shut", {-6, 0, 0}, {6, 0, 0}, true},
        {"ShutAgain", {-6, 0, 0}, {6, 0, 0}, true},
        {"OpenedSinceWithTheSameEnds", {-6, 0, 0}, {6, 0, 0}, false},
        {"SameTargetFromFurtherOn", {-4, 0, 0.5f}, {6, 0, 0}, false},
        {"SameTargetFromTheOtherRoom", {7, 0, 1}, {6, 0, 0}, false},
        {"ShutWithTheSameEnds", {7, 0, 1}, {6, 0, 0}, true},
        {"AnotherTarget", {7, 0, 1}, {-6, 0, 0}, true},
        {"CutOff", {-6, 0, 0}, {0, 0, 20}, false},
        {"CutOffFromFurtherOn", {-4, 0, 0}, {0, 0, 20}, false},
        {"CutOffAgain", {-4, 0, 0}, {0, 0, 20}, false},
        {"NoMeshNearTheTarget", {-4, 0, 0}, {0, 0, 40}, false},
        {"NoMeshNearTheTargetAgain", {-4, 0, 0}, {0, 0, 40}, false},
        {"NoMeshNearTheStart", {0, 0, 40}, {6, 0, 0}, false},
        {"BackOnTheMesh", {-6, 0, 0}, {6, 0, 0}, false},
    };
    engine::NavMesh::PathMemo memo;
    std::vector<Vec3> kept, fresh;
    for (const Query& q : queries) {
        obstacle.carving = q.carving;
        const engine::NavMeshPathStatus status = nav.FindPath(q.from, q.to, kept, 2, memo);
        EXPECT_EQ(status, nav.FindPath(q.from, q.to, fresh, 2)) << q.name;
        EXPECT_EQ(kept, fresh) << q.name;
    }
}

// ---- Settings and scene loads ----

TEST_F(NavWorld, ProjectSettingsShapeTheBakeAndBadValuesKeepTheDefault) {
    BuildRoom();
    NavMeshHit hit;
    ASSERT_TRUE(nav.Bake());
    EXPECT_TRUE(nav.SamplePosition({-9.3f, 0, 0}, hit, 0.1f)) << "0.5 m from the edge by default";

    world.GetProject().navigation = engine::json::Json::parse(R"({"agentRadius": 1.0, "cellSize": -1})");
    engine::LogCapture log;
    // The new settings are picked up by this bake. The negative cell size is refused on its own
    // and leaves the default, while the valid radius given beside it still applies.
    ASSERT_TRUE(nav.Bake());
    EXPECT_EQ(log.Count("Navigation setting 'cellSize' must be a number of 0.01 or more; keeping 0.1."), 1);
    EXPECT_FLOAT_EQ(nav.Settings().agentRadius, 1.0f);
    EXPECT_FLOAT_EQ(nav.Settings().cellSize, 0.1f);
    // The mesh edge moves from x = -9.5 to x = -9: the point at -9.3 is now 0.3 m outside, beyond
    // the 0.1 m radius, while -8.9 is still inside.
    EXPECT_FALSE(nav.SamplePosition({-9.3f, 0, 0}, hit, 0.1f)) << "1 m from the edge now";
    EXPECT_TRUE(nav.SamplePosition({-8.9f, 0, 0}, hit, 0.1f));
}

TEST_F(NavWorld, AGridTooFineForTheGeometryIsRefusedWithAnError) {
    // At the default cell size of 0.1 m this floor needs 20,000 by 100 cells, 2 million in all;
    // the bake gives up with an error and leaves nothing baked.
    AddBox(world, "Floor", {0, -0.1f, 0}, {2000, 0.2f, 10});
    engine::LogCapture log;
    EXPECT_FALSE(nav.Bake());
    EXPECT_EQ(log.CountContaining("Navigation bake refused"), 1);
    EXPECT_FALSE(nav.IsBaked());
}

TEST_F(NavWorld, ASceneLoadBakesItsSourcesAndPlacesItsAgents) {
    // The door is 10 m deep like the floor, so at x = 3 it cuts the floor from edge to edge.
    // Walker starts at x = -5: the target at x = 6 lies beyond the door and the one at x = 1
    // before it.
    world.Scenes().RegisterSceneText("Walkable", R"({"objects": [
        {"name": "Floor", "position": [0, -0.1, 0],
         "components": [{"component": "NavMeshSource", "size": [20, 0.2, 10]}]},
        {"name": "Door", "position": [3, 1, 0],
         "components": [{"component": "NavMeshObstacle", "carving": true, "size": [0.3, 2, 10]}]},
        {"name": "Walker", "position": [-5, 0, 0],
         "components": [{"component": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.25}]}]})");
    world.Scenes().RegisterSceneText("Empty", R"({"objects": [{"name": "Nothing"}]})");
    // There is no Bake() call: the load does it, and the agent is already on the mesh when LoadNow
    // returns.
    ASSERT_TRUE(world.Scenes().LoadNow("Walkable"));
    EXPECT_TRUE(nav.IsBaked());
    auto* agent = world.Find("Walker")->GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh);
    EXPECT_FLOAT_EQ(agent->speed, 2);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.25f);
    std::vector<Vec3> corners;
    EXPECT_FALSE(nav.CalculatePath({-5, 0, 0}, {6, 0, 0}, corners)) << "the door carves across the floor";
    EXPECT_TRUE(nav.CalculatePath({-5, 0, 0}, {1, 0, 3}, corners));

    // A scene without walkable geometry replaces the first one, and the old mesh must not outlive
    // it.
    ASSERT_TRUE(world.Scenes().LoadNow("Empty"));
    EXPECT_FALSE(nav.IsBaked());
}

// ---- Static box colliders ----

namespace {

// The two results are kept apart because a box can be baked and still not lie under the origin:
// moved by 20, the OffCentre box covers x from 15 to 25.
struct ColliderCase {
    const char* name;
    void (*prepare)(engine::GameObject& floor, engine::BoxCollider& box);
    bool baked;
    bool walkableAtOrigin;
};

class ColliderSourceTest : public NavWorld, public ::testing::WithParamInterface<ColliderCase> {};

} // namespace

TEST_P(ColliderSourceTest, SolidStaticBoxCollidersAreBaked) {
    engine::GameObject& floor = world.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -0.1f, 0});
    auto& box = floor.AddComponent<engine::BoxCollider>();
    box.size = {10, 0.2f, 10};
    // Runs before the bake and changes at most one thing about an otherwise walkable floor, so a
    // failing row points at that one condition.
    GetParam().prepare(floor, box);
    EXPECT_EQ(nav.Bake(), GetParam().baked);
    NavMeshHit hit;
    EXPECT_EQ(nav.SamplePosition({0, 0, 0}, hit, 0.2f), GetParam().walkableAtOrigin);
}

// The lambdas take their arguments as auto, so the type of o is dependent and AddComponent needs
// the template keyword; without it the "<" would be read as a comparison.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, ColliderSourceTest,
    ::testing::Values(
        ColliderCase{"Solid", [](auto&, auto&) {}, true, true},
        ColliderCase{"OffCentre",
                     [](auto&, auto& b) {
                         b.center = {20, 0, 0};
                     },
                     true, false},
        ColliderCase{"Trigger", [](auto&, auto& b) { b.isTrigger = true; }, false, false},
        ColliderCase{"SwitchedOff", [](auto&, auto& b) { b.SetEnabled(false); }, false, false},
        ColliderCase{"OnAnInactiveObject", [](auto& o, auto&) { o.SetActive(false); }, false, false},
        ColliderCase{"OnABody", [](auto& o, auto&) { o.template AddComponent<engine::Rigidbody>(); }, false,
                     false},
        ColliderCase{"OnAnObstacle",
                     [](auto& o, auto&) { o.template AddComponent<engine::NavMeshObstacle>(); }, false,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });
