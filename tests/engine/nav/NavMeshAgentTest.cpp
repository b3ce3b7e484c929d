#include "engine/nav/NavTestWorld.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::NavMeshAgent;
using engine::Vec3;
using nav_test::PathLength;

namespace {

// A power of two, so it is exact in a float and 64 steps add up to exactly one second.
constexpr float Frame = 1.0f / 64.0f;

struct AgentTest : nav_test::NavWorld {
    void SetUp() override {
        BuildRoom();
        ASSERT_TRUE(nav.Bake());
    }

    // Steps until the agent stops moving or `seconds` pass; returns the frames stepped.
    int WalkUntilStill(NavMeshAgent& agent, float seconds = 10) {
        int frames = 0;
        // With the default of 10 s the limit is 10 / (1/64) = 640 steps, which ends the loop for
        // an agent that never settles.
        for (; frames < seconds / Frame; ++frames) {
            world.Step(Frame);
            // Checked from the second step on, so zero velocity after the very first step does not
            // count as having arrived.
            if (frames > 0 && agent.velocity == Vec3(0)) break;
        }
        return frames;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST_F(AgentTest, WalksAroundTheWallAndLandsExactlyOnTheDestination) {
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent.isOnNavMesh);
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent.pathPending);
    EXPECT_TRUE(agent.hasPath);
    EXPECT_EQ(agent.pathStatus, engine::NavMeshPathStatus::Complete);
    EXPECT_NEAR(agent.remainingDistance, 12.5f, 0.3f) << "the whole path at once, before any step";
    EXPECT_FLOAT_EQ(agent.remainingDistance, PathLength(agent.PathCorners()));

    bool arrived = false;
    for (int frame = 0; frame < 10 / Frame && !arrived; ++frame) {
        world.Step(Frame);
        const Vec3 p = PositionOf(agent);
        // Keeps about its radius from the wall (x within ±0.2, z up to 3).
        const float dx = std::max(std::abs(p.x) - 0.2f, 0.0f), dz = std::max(p.z - 3, 0.0f);
        // Distance to the wall's outline on the floor plane: dx is zero within the wall's
        // thickness and dz is zero below z = 3. At the corner point (-0.7, 3.5) both are 0.5 and
        // the distance is about 0.71; beside the wall at (-0.7, 1) it is 0.5, just above the
        // limit.
        ASSERT_GT(std::hypot(dx, dz), 0.45f) << "at the wall at frame " << frame;
        EXPECT_NEAR(agent.remainingDistance, PathLength(agent.PathCorners()), 1e-4f);
        arrived = agent.remainingDistance == 0;
    }
    ASSERT_TRUE(arrived);
    // Exact equality is meant: the last step has to land on the destination, not merely stop
    // within some tolerance of it.
    EXPECT_EQ(PositionOf(agent), agent.destination);
    EXPECT_NEAR(agent.destination.x, 5, 1e-3f);
    EXPECT_TRUE(agent.hasPath) << "arrival keeps the path";
    world.Step(Frame);
    EXPECT_EQ(agent.velocity, Vec3(0));
    EXPECT_EQ(agent.remainingDistance, 0.0f);
}

TEST_F(AgentTest, CruisesAtSpeedAfterAcceleratingAndFacesItsMotion) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4}); // straight along the gap: no corners
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.Step(Frame);
    EXPECT_NEAR(engine::math::Magnitude(agent.velocity), agent.acceleration * Frame, 1e-4f);
    world.StepFrames(15, Frame);
    // One step plus fifteen is 16/64 = 0.25 s, and 120 * 0.25 = 30 degrees from the starting yaw
    // of 0.
    EXPECT_NEAR(agent.GetTransform().GetEulerAngles().y, 30, 0.01f) << "120 degrees per second for 0.25 s";
    world.StepSeconds(1.5, Frame);
    const float before = agent.remainingDistance;
    world.Step(Frame);
    // By now more than 1.75 s have passed, longer than the 90 / 120 = 0.75 s the turn needs, and
    // the agent is at full speed, so one step covers speed * Frame.
    EXPECT_NEAR(before - agent.remainingDistance, agent.speed * Frame, 1e-4f);
    EXPECT_NEAR(agent.velocity.x, agent.speed, 1e-3f);
    EXPECT_GT(agent.GetTransform().Forward().x, 0.999f) << "turned a quarter at 120 degrees per second";
}

TEST_F(AgentTest, WithoutUpdateRotationTheObjectKeepsItsRotation) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    agent.updateRotation = false;
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(1, Frame);
    EXPECT_GT(agent.GetTransform().Forward().z, 0.999f);
}

struct StoppingCase {
    float stoppingDistance;
    bool autoBraking;
};

class StoppingDistanceTest : public AgentTest, public ::testing::WithParamInterface<StoppingCase> {};

TEST_P(StoppingDistanceTest, HaltsWithinTheStoppingDistanceAndKeepsThePath) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    agent.stoppingDistance = GetParam().stoppingDistance;
    agent.autoBraking = GetParam().autoBraking;
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    WalkUntilStill(agent);
    EXPECT_LE(agent.remainingDistance, agent.stoppingDistance);
    // The two bounds pin the halt to a band 1 mm wide under the stopping distance: for 0.5 the
    // remaining distance lies between 0.499 and 0.5, and x ends near 7.5.
    EXPECT_GT(agent.remainingDistance, agent.stoppingDistance - 1e-3f);
    EXPECT_NEAR(PositionOf(agent).x, 8 - agent.stoppingDistance, 1e-3f);
    EXPECT_TRUE(agent.hasPath);
    const Vec3 halted = PositionOf(agent);
    world.StepFrames(10, Frame);
    EXPECT_EQ(PositionOf(agent), halted);
}

// Automatic braking is tried on and off at 0.5, since the halt point must be the same both ways.
// The row with distance 0 and no braking checks that the agent ends on the target itself and does
// not overshoot it.
INSTANTIATE_TEST_SUITE_P(Agent, StoppingDistanceTest,
                         ::testing::Values(StoppingCase{0.5f, true}, StoppingCase{2, true},
                                           StoppingCase{0.5f, false}, StoppingCase{0, false}));

TEST_F(AgentTest, IsStoppedHaltsAtOnceKeepsThePathAndResumes) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(1, Frame);
    agent.isStopped = true;
    world.Step(Frame);
    const Vec3 halted = PositionOf(agent);
    const float remaining = agent.remainingDistance;
    // Stopping takes effect in the next step with no slowing down; the path and its remaining
    // distance are held as they are until isStopped is cleared.
    EXPECT_EQ(agent.velocity, Vec3(0));
    world.StepSeconds(1, Frame);
    EXPECT_EQ(PositionOf(agent), halted);
    EXPECT_TRUE(agent.hasPath);
    EXPECT_EQ(agent.remainingDistance, remaining);

    EXPECT_TRUE(agent.SetDestination({6, 0, 4})) << "a path is stored while stopped";
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), halted);

    agent.isStopped = false;
    world.Step(Frame);
    EXPECT_NEAR(engine::math::Magnitude(agent.velocity), agent.acceleration * Frame, 1e-4f)
        << "resumes from rest";
    WalkUntilStill(agent);
    EXPECT_EQ(agent.remainingDistance, 0.0f);
    EXPECT_NEAR(PositionOf(agent).x, 6, 1e-3f);
}

TEST_F(AgentTest, ResetPathDropsThePathAndTheAgentStays) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(0.5, Frame);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath);
    EXPECT_EQ(agent.remainingDistance, 0.0f);
    const Vec3 stayed = PositionOf(agent);
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), stayed);
    EXPECT_EQ(agent.velocity, Vec3(0));
}

TEST_F(AgentTest, AFailedDestinationDropsThePathAndReadsZero) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    // The earlier path was valid, yet a refused request does not keep it; a caller that wants to
    // go on must set the old destination again.
    EXPECT_FALSE(agent.SetDestination({0, 0, 40})) << "no mesh near the target";
    EXPECT_FALSE(agent.hasPath);
    EXPECT_EQ(agent.remainingDistance, 0.0f);
}

TEST_F(AgentTest, AnUnreachableTargetGivesAPartialPathToTheNearestPoint) {
    nav_test::AddBox(world, "Island", {0, -0.1f, 20}, {4, 0.2f, 4});
    // SetUp baked the room before the island existed, so the mesh has to be baked again for the
    // target to lie on it.
    ASSERT_TRUE(nav.Bake());
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({0, 0, 20}));
    EXPECT_EQ(agent.pathStatus, engine::NavMeshPathStatus::Partial);
    // The destination becomes the reachable end of the path, on the room's side, and no longer
    // reads as the requested point at z = 20. That is why the walk below can finish with a
    // remaining distance of 0.
    EXPECT_LT(agent.destination.z, 5);
    WalkUntilStill(agent);
    EXPECT_EQ(agent.remainingDistance, 0.0f);
    EXPECT_EQ(PositionOf(agent), agent.destination);
}

struct WarpCase {
    const char* name;
    Vec3 target;
    bool ok;
    Vec3 landing; // when ok, within 0.15 m
};

class WarpTest : public AgentTest, public ::testing::WithParamInterface<WarpCase> {};

TEST_P(WarpTest, WarpsToTheNearestMeshPointOrChangesNothing) {
    const WarpCase& c = GetParam();
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(0.5, Frame);
    const Vec3 before = PositionOf(agent);
    const engine::Quat rotation = agent.GetTransform().GetRotation();
    const float remaining = agent.remainingDistance;

    EXPECT_EQ(agent.Warp(c.target), c.ok);
    EXPECT_EQ(agent.GetTransform().GetRotation(), rotation);
    if (c.ok) {
        ExpectNear(PositionOf(agent), c.landing, 0.15f);
        EXPECT_NEAR(PositionOf(agent).y, c.landing.y, 1e-4f) << "the mesh height, not the target's";
        EXPECT_FALSE(agent.hasPath);
        // Stepping on shows that no leftover velocity or old path carries the agent away from
        // where it landed.
        world.StepFrames(5, Frame);
        ExpectNear(PositionOf(agent), c.landing, 0.15f);
    } else {
        EXPECT_EQ(PositionOf(agent), before);
        EXPECT_TRUE(agent.hasPath);
        EXPECT_EQ(agent.remainingDistance, remaining);
        EXPECT_TRUE(agent.isOnNavMesh);
    }
}

// In the wall row the source at x = 0.1 is nearer the right side: the mesh starts there at about
// 0.2 + 0.5 = 0.7, which is 0.6 m away against 0.8 m on the left. The generated names must be
// unique and made of letters, digits or underscores for gtest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Agent, WarpTest,
    ::testing::Values(WarpCase{"OntoTheFloor", {3, 0, 2}, true, {3, 0, 2}},
                      WarpCase{"FromAboveTheFloor", {3, 0.7f, 2}, true, {3, 0, 2}},
                      WarpCase{"IntoTheWallLandsBesideIt", {0.1f, 0, -1}, true, {0.7f, 0, -1}},
                      WarpCase{"OffTheMesh", {30, 0, 0}, false, {}},
                      WarpCase{"FarAboveTheFloor", {3, 5, 2}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTest, WritingTheObjectPositionIsAWarp) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(0.5, Frame);

    agent.GetTransform().SetPosition({3, 0, -2});
    world.Step(Frame);
    ExpectNear(PositionOf(agent), {3, 0, -2}, 0.06f);
    EXPECT_FALSE(agent.hasPath) << "the path started elsewhere";
    EXPECT_TRUE(agent.SetDestination({5, 0, -2}));
    EXPECT_NEAR(agent.remainingDistance, 2, 0.01f) << "measured from the written position";

    // Written off the mesh: the position holds and the agent is no longer placed.
    agent.GetTransform().SetPosition({30, 0, 0});
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), Vec3(30, 0, 0));
    EXPECT_FALSE(agent.isOnNavMesh);
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    // Warp does not bring back an unplaced agent, even with a target on the mesh; writing the
    // transform does, as the last part shows.
    EXPECT_FALSE(agent.Warp({5, 0, 0}));
    EXPECT_EQ(PositionOf(agent), Vec3(30, 0, 0));

    // Written back onto the mesh, it is placed again.
    agent.GetTransform().SetPosition({-3, 0, -2});
    // No step comes in between: the call itself has to notice the written position and place the
    // agent before it looks for a path.
    EXPECT_TRUE(agent.SetDestination({-5, 0, -2}));
    EXPECT_TRUE(agent.isOnNavMesh);
}

TEST_F(AgentTest, WritingTheDestinationSetsIt) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    agent.destination = {8, 0, 4};
    world.Step(Frame);
    EXPECT_TRUE(agent.hasPath);
    EXPECT_GT(PositionOf(agent).x, -8);
}

struct SwitchCase {
    const char* name;
    void (*set)(NavMeshAgent&, bool on);
};

class SwitchedOffAgentTest : public AgentTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchedOffAgentTest, DropsItsPathRefusesCallsAndIsPlacedWhenSwitchedOn) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(0.5, Frame);

    GetParam().set(agent, false);
    EXPECT_FALSE(agent.hasPath);
    EXPECT_EQ(agent.remainingDistance, 0.0f);
    EXPECT_FALSE(agent.isOnNavMesh);
    EXPECT_FALSE(agent.SetDestination({8, 0, 4}));
    EXPECT_FALSE(agent.Warp({3, 0, 2}));
    agent.ResetPath();
    agent.isStopped = true; // a plain setting, allowed while off
    agent.GetTransform().SetPosition({2, 0, -3});
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), Vec3(2, 0, -3)) << "the transform is free while the agent is off";

    agent.isStopped = false;
    GetParam().set(agent, true);
    // Placement happens inside the call that switches the agent on, at the position the transform
    // was given in the meantime, and the old path does not return. From x = 2 to x = 5 the new one
    // is 3 m long.
    EXPECT_TRUE(agent.isOnNavMesh);
    EXPECT_FALSE(agent.hasPath);
    ExpectNear(PositionOf(agent), {2, 0, -3}, 0.06f);
    EXPECT_TRUE(agent.SetDestination({5, 0, -3}));
    EXPECT_NEAR(agent.remainingDistance, 3, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Agent, SwitchedOffAgentTest,
    ::testing::Values(SwitchCase{"Component", [](NavMeshAgent& a, bool on) { a.SetEnabled(on); }},
                      SwitchCase{"Object",
                                 [](NavMeshAgent& a, bool on) { a.GetGameObject().SetActive(on); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTest, AnAgentSwitchedOnAwayFromTheMeshStaysUnplaced) {
    NavMeshAgent& agent = AddAgent({30, 0, 0});
    EXPECT_TRUE(agent.IsEnabled());
    EXPECT_FALSE(agent.isOnNavMesh);
    EXPECT_FALSE(agent.SetDestination({5, 0, 0}));
    EXPECT_FALSE(agent.Warp({5, 0, 0}));
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), Vec3(30, 0, 0));
    EXPECT_EQ(agent.velocity, Vec3(0));
}

TEST_F(AgentTest, AgentsMadeBeforeTheBakeArePlacedByIt) {
    engine::Runtime fresh;
    auto& mesh = fresh.GetSystem<engine::NavMesh>();
    nav_test::AddBox(fresh, "Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
    engine::GameObject& walker = fresh.CreateObject("Walker");
    auto& agent = walker.AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent.isOnNavMesh);
    EXPECT_FALSE(agent.SetDestination({2, 0, 2}));
    ASSERT_TRUE(mesh.Bake());
    EXPECT_TRUE(agent.isOnNavMesh);
    EXPECT_TRUE(agent.SetDestination({2, 0, 2}));
}

TEST_F(AgentTest, BaseOffsetLiftsThePivotAboveTheMesh) {
    engine::GameObject& object = world.CreateObject("Tall");
    object.GetTransform().SetPosition({-8, 1, 4});
    auto& agent = object.AddComponent<NavMeshAgent>();
    agent.baseOffset = 1;
    agent.GetTransform().SetPosition({-8, 1, 4}); // the offset was set after the agent was placed
    ASSERT_TRUE(agent.Warp({-8, 1, 4}));
    // The floor is at height 0, so with an offset of 1 the pivot belongs at y = 1, both after the
    // warp and at the end of the walk.
    EXPECT_NEAR(PositionOf(agent).y, 1, 0.06f);
    ASSERT_TRUE(agent.SetDestination({-6, 1, 4}));
    WalkUntilStill(agent);
    EXPECT_NEAR(PositionOf(agent).y, 1, 0.06f);
    EXPECT_NEAR(PositionOf(agent).x, -6, 1e-3f);
}

TEST_F(AgentTest, NothingMovesAtTimeScaleZero) {
    NavMeshAgent& agent = AddAgent({-8, 0, 4});
    ASSERT_TRUE(agent.SetDestination({8, 0, 4}));
    world.StepSeconds(0.5, Frame);
    EXPECT_GT(engine::math::Magnitude(agent.velocity), 0);
    world.SetTimeScale(0);
    world.Step(Frame);
    const Vec3 frozen = PositionOf(agent);
    // With no scaled time passing, velocity reads zero, yet the walk is not lost: restoring the
    // scale is enough for the agent to go on without a new destination.
    EXPECT_EQ(agent.velocity, Vec3(0));
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(PositionOf(agent), frozen);
    world.SetTimeScale(1);
    world.Step(Frame);
    EXPECT_GT(PositionOf(agent).x, frozen.x);
}

TEST_F(AgentTest, ACarvedDoorIsWalkedAroundOnTheNextDestination) {
    engine::GameObject& door = world.CreateObject("Door");
    door.GetTransform().SetPosition({0, 1, 4});
    auto& obstacle = door.AddComponent<engine::NavMeshObstacle>();
    // Centred at (0, 1, 4), the door covers x from -0.2 to 0.2 and z from 3 to 5, which fills the
    // gap beyond the wall's end at z = 3.
    obstacle.size = {0.4f, 2, 2};
    NavMeshAgent& agent = AddAgent({-5, 0, 0});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_EQ(agent.pathStatus, engine::NavMeshPathStatus::Complete);
    obstacle.carving = true; // closes the gap: the far side is cut off
    // Asked again without a step or a bake: the cut is in the mesh by the time the new path is
    // searched, so the path now ends on the agent's own side, at a negative x.
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    EXPECT_EQ(agent.pathStatus, engine::NavMeshPathStatus::Partial);
    EXPECT_LT(agent.destination.x, 0);
}
