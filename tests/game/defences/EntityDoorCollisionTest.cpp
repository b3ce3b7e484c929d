/*
 * Checks a trigger volume that sends tagged navigation agents to a random spawn point while its
 * door counts as closed. Entities are created inside the volume, so the next world step reports
 * them as entering, and later steps report them as staying. Entering and staying follow different
 * rules: a fast walker that came in through an open door is left alone when the door closes, a
 * standing one is not. Random draws are scripted to fix the chosen spawn point. Each outcome is
 * read from the position, the log and the hit sound.
 */
#include "DefencesFixture.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/defences/EntityDoorCollision.h"

namespace defences_test {
namespace {

using game::EntityDoorCollision;

// A 30 x 30 m floor, a 4 x 2 x 2 m trigger volume at the origin and two far spawn points.
class EntityDoorCollisionTest : public DefencesTest {
protected:
    // The mesh is baked with just the floor in the world. The floor's top lies at y = -0.1 + 0.1 =
    // 0 and reaches 15 m from the origin each way, so both spawn points at 10 m are on it. If the
    // bake fails, the assert keeps the test bodies from running on null pointers.
    void SetUp() override {
        engine::GameObject& floor = world.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<engine::NavMeshSource>().size = {30, 0.2f, 30};
        ASSERT_TRUE(world.GetSystem<engine::NavMesh>().Bake());

        engine::GameObject& volume = world.CreateObject("DoorTrigger");
        // Raised by 1 m so that the 2 m high box stands on the floor. It covers x from -2 to 2 and
        // z from -1 to 1.
        volume.GetTransform().SetPosition({0, 1, 0});
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.size = {4, 2, 2};
        box.isTrigger = true;
        trigger = &volume.AddComponent<EntityDoorCollision>();
        trigger->spawnPoints = {&Point("SpawnA", {10, 0, 10}), &Point("SpawnB", {-10, 0, 10})};
        trigger->entityHitSound = &Clip("Thud");
        trigger->hitVolume = 0.7f;
        door = &Door("Door");
        trigger->doorController = door;
        world.Step(Fixed); // the door's start
    }

    engine::Transform& Point(const std::string& name, Vec3 position) {
        engine::Transform& point = world.CreateObject(name).GetTransform();
        point.SetPosition(position);
        return point;
    }

    // A body with a collider and, unless told otherwise, a navigation agent.
    engine::GameObject& Entity(const std::string& name, Vec3 position, const std::string& tag = "Enemy",
                               bool withAgent = true) {
        engine::GameObject& entity = world.CreateObject(name);
        entity.SetTag(tag);
        entity.GetTransform().SetPosition(position);
        entity.AddComponent<engine::Rigidbody>();
        auto& sphere = entity.AddComponent<engine::SphereCollider>();
        sphere.radius = 0.4f;
        // Lifts the sphere to the middle height of the trigger volume, while the object's own
        // position stays on the floor.
        sphere.center = {0, 1, 0};
        if (withAgent) entity.AddComponent<engine::NavMeshAgent>();
        return entity;
    }

    // Leaves out height, so that an agent standing slightly above or below the spawn point still
    // counts as having arrived.
    static float FlatDistance(Vec3 a, Vec3 b) {
        return engine::math::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
    }
    // The door counts as closed from the toggle on. The 60 steps, 1.2 s, let the panel finish
    // before an entity appears.
    void CloseDoor() {
        door->ToggleDoor();
        world.StepFrames(60, Fixed); // the panel slides shut
    }

    static constexpr float Fixed = 0.02f; // one physics step per frame

    EntityDoorCollision* trigger = nullptr;
    DoorController* door = nullptr;
};

// One row of the gate: tag, agent and door state go in, and whether the entity is sent away comes
// out. A missing door acts like a closed one.
struct GateCase {
    const char* name;
    const char* tag;
    bool withAgent;
    int doorState; // 0 open, 1 closed, 2 no door set
    bool repelled;
};

class RepelGateTest : public EntityDoorCollisionTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(RepelGateTest, AnEntityEnteringIsSentAwayOnlyWhenTaggedWithAnAgentAndTheDoorClosed) {
    const GateCase c = GetParam();
    if (c.doorState == 1) CloseDoor();
    if (c.doorState == 2) trigger->doorController = nullptr;
    // The draw is an index into the spawn points, so 1 picks SpawnB. Rows that are not repelled
    // leave it unused.
    engine::Random::Script({1});
    engine::GameObject& entity = Entity("Crawler", {0.5f, 0, 0}, c.tag, c.withAgent);
    world.Step(Fixed);

    if (c.repelled) {
        EXPECT_LT(FlatDistance(entity.GetTransform().GetPosition(), {-10, 0, 10}), 0.05f);
        EXPECT_EQ(log.Count("Crawler was repelled by door and sent to SpawnB"), 1);
        EXPECT_EQ(Played("DoorTrigger", "Thud"), 1);
        const engine::NavMeshAgent& agent = *entity.GetComponent<engine::NavMeshAgent>();
        // The destination has to move along with the agent; an old one would make it walk straight
        // back.
        EXPECT_LT(FlatDistance(agent.destination, {-10, 0, 10}), 0.05f) << "told to walk no further";
    } else {
        EXPECT_EQ(entity.GetTransform().GetPosition(), Vec3(0.5f, 0, 0));
        EXPECT_EQ(log.CountContaining("was repelled"), 0);
        EXPECT_EQ(Played("DoorTrigger", "Thud"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Defences, RepelGateTest,
                         ::testing::Values(GateCase{"DoorOpen", "Enemy", true, 0, false},
                                           GateCase{"DoorClosed", "Enemy", true, 1, true},
                                           GateCase{"NoDoorActsClosed", "Enemy", true, 2, true},
                                           GateCase{"OtherTag", "Player", true, 1, false},
                                           GateCase{"NoAgent", "Enemy", false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The enemy entered while the door was open, so it is the check at each stay that catches it. One
// step is enough because the door counts as closed at the toggle, long before the panel arrives.
TEST_F(EntityDoorCollisionTest, AnEnemyStandingInsideIsSentAwayAtTheStepAfterTheDoorCloses) {
    engine::GameObject& enemy = Entity("Lurker", {0.5f, 0, 0});
    world.StepFrames(10, Fixed);
    EXPECT_EQ(log.CountContaining("was repelled"), 0) << "door open";
    door->ToggleDoor();
    engine::Random::Script({0});
    world.Step(Fixed);
    EXPECT_EQ(log.Count("Lurker was repelled by door and sent to SpawnA"), 1);
    EXPECT_LT(FlatDistance(enemy.GetTransform().GetPosition(), {10, 0, 10}), 0.05f);
}

TEST_F(EntityDoorCollisionTest, AnEnemyWalkingThroughAtSpeedIsNotSentAwayAfterItEntered) {
    // At x = -1.8 the sphere of radius 0.4 already overlaps the volume's edge at -2, so the walker
    // enters on the first step, with the door open.
    engine::GameObject& walker = Entity("Walker", {-1.8f, 0, 0});
    auto& agent = *walker.GetComponent<engine::NavMeshAgent>();
    agent.acceleration = 0; // full speed at once
    ASSERT_TRUE(agent.SetDestination({12, 0, 0}));
    world.StepFrames(3, Fixed);
    // Guards the premise: a slow walker would be treated like the standing enemy above, and the
    // test would say nothing about speed.
    ASSERT_GE(engine::math::Magnitude(agent.velocity), 0.5f);
    door->ToggleDoor(); // closes while the walker is inside
    world.StepFrames(3, Fixed);
    EXPECT_EQ(log.CountContaining("was repelled"), 0);
    // Six steps are 0.12 s, so passing -1.5 from -1.8 shows that the walk went on after the door
    // closed.
    EXPECT_GT(walker.GetTransform().GetPosition().x, -1.5f) << "still walking";
}

TEST_F(EntityDoorCollisionTest, WithoutSpawnPointsItWarnsAndLeavesTheEntity) {
    // A list holding just an unassigned entry has to count as empty, the same as the cleared list
    // further down.
    trigger->spawnPoints = {nullptr};
    CloseDoor();
    engine::GameObject& enemy = Entity("Lurker", {0.5f, 0, 0});
    world.Step(Fixed);
    // Exactly one warning: the step in which an entity enters does not count as a stay as well.
    EXPECT_EQ(log.Count("EntityDoorCollision: No spawn points assigned on DoorTrigger"), 1);
    EXPECT_EQ(enemy.GetTransform().GetPosition(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(Played("DoorTrigger", "Thud"), 0);
    trigger->spawnPoints.clear();
    world.Step(Fixed);
    EXPECT_EQ(log.Count("EntityDoorCollision: No spawn points assigned on DoorTrigger"), 2)
        << "and at each stay";
}

TEST_F(EntityDoorCollisionTest, AnAgentThatCannotWarpIsNotReportedAsRepelled) {
    // The floor ends 15 m from the origin, so there is no mesh under this point and the warp
    // fails. With no door set the gate is open to repelling, which leaves the warp as the step
    // that fails.
    trigger->spawnPoints = {&Point("OffTheMesh", {100, 0, 100})};
    trigger->doorController = nullptr;
    engine::GameObject& enemy = Entity("Lurker", {0.5f, 0, 0});
    world.Step(Fixed);
    EXPECT_EQ(log.CountContaining("was repelled"), 0);
    EXPECT_GE(
        log.Count("EntityDoorCollision: Lurker could not be sent to OffTheMesh (agent off or no navigation "
                  "mesh there)"),
        1);
    EXPECT_EQ(enemy.GetTransform().GetPosition(), Vec3(0.5f, 0, 0));
}

} // namespace
} // namespace defences_test
