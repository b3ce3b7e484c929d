/*
 * Checks which contact calls objects receive as colliders meet, stay together and part. Tests
 * place colliders, attach labelled probes, run fixed steps, then take the recorded lines and
 * compare them in order. TakeContacts also empties the shared list, so each comparison covers just
 * what happened since the previous one. Contacts need a Rigidbody or a CharacterController on at
 * least one side, which is why the enemies here carry a body and the zones and walls do not.
 */
#include "engine/physics/PhysicsFixture.h"

#include "engine/scene/SceneManager.h"

#include <functional>

using engine::CharacterController;
using engine::Collider;
using engine::GameObject;
using engine::Vec3;
using physics_test::PhysicsWorld;
using Lines = std::vector<std::string>;

namespace {

struct PhysicsContactTest : PhysicsWorld {
    // A kinematic body with a sphere collider, as an agent-driven enemy carries.
    GameObject& Body(const std::string& name, Vec3 position) {
        GameObject& object = Sphere(name, position);
        // Without a body the sphere would count as static, and static colliders report nothing
        // about each other.
        object.AddComponent<engine::Rigidbody>();
        return object;
    }
};

} // namespace

TEST_F(PhysicsContactTest, TriggerEnterThenStayAtEveryStepThenExit) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Probe(zone, "zone");
    GameObject& enemy = Body("Enemy", {5, 0, 0});
    Probe(enemy, "enemy");
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());

    enemy.GetTransform().SetPosition({0.5f, 0, 0});
    FixedStep();
    // The step that finds the overlap reports only Enter; Stay begins with the next step.
    EXPECT_EQ(TakeContacts(), (Lines{"zone Enter Enemy", "enemy Enter Zone"}));
    // Stay is per fixed step, not per frame: three frames of one step each, then one frame of two steps.
    world.StepFrames(3, world.Time().fixedDeltaTime);
    // Three frames of one step each, with two probes: six lines.
    EXPECT_EQ(TakeContacts().size(), 6u);
    world.Step(2 * world.Time().fixedDeltaTime);
    EXPECT_EQ(TakeContacts(),
              (Lines{"zone Stay Enemy", "enemy Stay Zone", "zone Stay Enemy", "enemy Stay Zone"}));
    // No steps at time scale 0: no stays.
    world.SetTimeScale(0);
    world.StepFrames(5, 0.02f);
    EXPECT_TRUE(TakeContacts().empty());
    world.SetTimeScale(1);

    enemy.GetTransform().SetPosition({2.0f, 0, 0}); // walks out: the sphere reaches x = 1.5, the zone 1.0
    FixedStep();
    EXPECT_EQ(TakeContacts(), (Lines{"zone Exit Enemy", "enemy Exit Zone"}));
    // The exit is reported once; steps after it are silent.
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
}

// All three boxes overlap and one is a trigger, yet none has a body or a controller, so not even
// trigger calls are made.
TEST_F(PhysicsContactTest, StaticCollidersMakeNoContactsWithEachOther) {
    Probe(Box("Zone", {0, 0, 0}, {2, 2, 2}, true), "zone");
    Probe(Box("Crate", {0.5f, 0, 0}), "crate");
    Probe(Box("OtherCrate", {0.9f, 0, 0}), "other");
    world.StepFrames(3, 0.02f);
    EXPECT_TRUE(TakeContacts().empty());
}

struct ExitCase {
    const char* name;
    // Run between two steps while the player is inside the zone; it takes the player's collider
    // out of the overlap in its own way.
    std::function<void(engine::World&, GameObject& player)> leave;
    Lines expected; // after the step that follows
};

class TriggerExits : public PhysicsContactTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(TriggerExits, ColliderThatGoesAwayGetsItsExit) {
    const ExitCase& c = GetParam();
    Probe(Box("Zone", {0, 0, 0}, {4, 4, 4}, true), "zone");
    // Feet at y = -1 put the capsule's centre, 1 m higher, at the middle of the zone.
    CharacterController& player = Player({0, -1, 0});
    Probe(player.GetGameObject(), "player");
    FixedStep();
    ASSERT_EQ(TakeContacts(), (Lines{"zone Enter Player", "player Enter Zone"}));
    c.leave(world, player.GetGameObject());
    // A single Step serves all cases: whether the exit comes from the step or from the end of the
    // frame, it has been recorded when this returns.
    world.Step(world.Time().fixedDeltaTime); // a step, then the end of the frame
    EXPECT_EQ(TakeContacts(), c.expected);
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
}

INSTANTIATE_TEST_SUITE_P(Reasons, TriggerExits,
                         ::testing::Values(ExitCase{"ColliderSwitchedOff",
                                                    [](engine::World&, GameObject& p) {
                                                        // The CharacterController is itself the Collider
                                                        // found here. Only that component goes off; the
                                                        // probe beside it stays on and still hears the exit.
                                                        p.GetComponent<Collider>()->SetEnabled(false);
                                                    },
                                                    {"zone Exit Player", "player Exit Zone"}},
                                           // Its components are off with it: only the zone hears of it.
                                           ExitCase{"ObjectSwitchedOff",
                                                    [](engine::World&, GameObject& p) { p.SetActive(false); },
                                                    {"zone Exit Player"}},
                                           ExitCase{"ObjectDestroyed",
                                                    [](engine::World& w, GameObject& p) { w.Destroy(p); },
                                                    {"zone Exit Player"}},
                                           ExitCase{"ColliderDestroyed",
                                                    [](engine::World& w, GameObject& p) {
                                                        // Only the component is destroyed, not its object,
                                                        // so the player's probe is still there to be told,
                                                        // unlike in the case before.
                                                        w.Destroy(*p.GetComponent<Collider>());
                                                    },
                                                    {"zone Exit Player", "player Exit Zone"}},
                                           ExitCase{"Teleported",
                                                    [](engine::World&, GameObject& p) {
                                                        p.GetTransform().SetPosition({30, 0, 0});
                                                    },
                                                    {"zone Exit Player", "player Exit Zone"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContactTest, TriggerSwitchedOffAndOnWhileOverlappingBeginsAgain) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Probe(zone, "zone");
    Body("Enemy", {0, 0, 0});
    FixedStep();
    // Drops the first Enter, so the checks below see only what the switching causes.
    TakeContacts();
    zone.GetComponent<Collider>()->SetEnabled(false);
    FixedStep();
    EXPECT_EQ(TakeContacts(), Lines{"zone Exit Enemy"});
    zone.GetComponent<Collider>()->SetEnabled(true);
    // Nothing has moved, but the overlap counts as new: Enter, not Stay.
    FixedStep();
    EXPECT_EQ(TakeContacts(), Lines{"zone Enter Enemy"});
}

TEST_F(PhysicsContactTest, MoverWalkingIntoATriggerEntersIt) {
    Floor();
    Probe(Box("Kill", {3, 1, 0}, {1, 2, 4}, true), "kill");
    CharacterController& player = Player();
    Probe(player.GetGameObject(), "player");
    FixedStep();
    // The feet hover 0.08 m above the floor, and this still counts as contact. The floor has no
    // probe, so there is one line.
    EXPECT_EQ(TakeContacts(), Lines{"player Collision Floor"});
    player.Move({3, -0.1f, 0});
    FixedStep();
    // The floor is not listed again, since that contact has gone on without a break.
    EXPECT_EQ(TakeContacts(), (Lines{"kill Enter Player", "player Enter Kill"}));
}

TEST_F(PhysicsContactTest, MoverRunningIntoAWallBeginsACollisionOnBothSidesOnce) {
    Floor();
    GameObject& wall = Box("KillNonTrigger", {3, 1, 0}, {1, 2, 4});
    auto& wallProbe = Probe(wall, "wall");
    CharacterController& player = Player();
    auto& playerProbe = Probe(player.GetGameObject(), "player");
    FixedStep();
    EXPECT_EQ(TakeContacts(), (Lines{"player Collision Floor"})); // it stands on it
    // The second move already ends at the wall, at x = 1.92; the other three keep pressing against
    // it and must not begin the collision again.
    for (int i = 0; i < 5; ++i) {
        player.Move({1, -0.1f, 0});
        FixedStep();
    }
    EXPECT_EQ(TakeContacts(), (Lines{"wall Collision Player", "player Collision KillNonTrigger"}));
    // Each side is given the other side's collider, and below a normal that points from the other
    // object toward itself.
    EXPECT_EQ(wallProbe.lastCollision.collider, &player);
    EXPECT_EQ(playerProbe.lastCollision.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(playerProbe.lastCollision.normal.x, -1.0f, 1e-2f); // from the wall toward the player
    EXPECT_NEAR(wallProbe.lastCollision.normal.x, 1.0f, 1e-2f);
    // Away and back: a new contact.
    player.Move({-1, -0.1f, 0});
    FixedStep();
    FixedStep();
    // The mover stands at x = 0.92, so 2 m are more than enough to reach the wall again.
    player.Move({2, -0.1f, 0});
    FixedStep();
    EXPECT_EQ(TakeContacts(), (Lines{"wall Collision Player", "player Collision KillNonTrigger"}));
}

TEST_F(PhysicsContactTest, BodyMovedIntoASolidBeginsACollision) {
    Probe(Box("Door", {0, 0, 0}, {2, 2, 0.2f}), "door");
    GameObject& enemy = Body("Enemy", {0, 0, 3});
    Probe(enemy, "enemy");
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
    // The sphere now reaches z = 0, which is 0.1 m behind the panel's face at z = 0.1.
    enemy.GetTransform().SetPosition({0, 0, 0.5f}); // the agent walks it into the panel
    FixedStep();
    EXPECT_EQ(TakeContacts(), (Lines{"door Collision Enemy", "enemy Collision Door"}));
    // Still overlapping, but a collision is reported only when it begins.
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
}

// The body sits on the parent and the collider on the child. The zone is told of the collider's
// object, Arm, while the child and the body's object each get their own call, so a handler beside
// the body hears of contacts made by its limbs.
TEST_F(PhysicsContactTest, ContactsOfAChildColliderReachTheBodysObjectToo) {
    Probe(Box("Zone", {0, 0, 0}, {2, 2, 2}, true), "zone");
    GameObject& enemy = world.CreateObject("Enemy");
    enemy.AddComponent<engine::Rigidbody>();
    Probe(enemy, "root");
    GameObject& arm = Sphere("Arm", {0, 0, 0});
    arm.GetTransform().SetParent(&enemy.GetTransform());
    Probe(arm, "arm");
    FixedStep();
    EXPECT_EQ(TakeContacts(), (Lines{"zone Enter Arm", "arm Enter Zone", "root Enter Zone"}));
}

TEST_F(PhysicsContactTest, ContactsQueuedForAColliderSwitchedOffDuringTheDispatchAreDropped) {
    GameObject& first = Box("DeathA", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& second = Box("DeathB", {0.5f, 0, 0}, {2, 2, 2}, true);
    CharacterController& player = Player({0, -1, 0});
    // Whichever death volume is told first switches the player's collider off, as a kill does.
    auto& a = Probe(first, "a");
    auto& b = Probe(second, "b");
    // Both volumes get the same target because the order in which they are told is not fixed; the
    // test accepts either one as first.
    a.switchOffOnEnter = &player;
    b.switchOffOnEnter = &player;
    FixedStep();
    const Lines lines = TakeContacts();
    // The player overlaps both volumes, so two enters are due in this step. The first one switches
    // the collider off, and the second must not arrive.
    ASSERT_EQ(lines.size(), 1u);
    // The step after: an exit only for the contact that began.
    FixedStep();
    // The label's first letter tells which volume was entered. The other never got its Enter and
    // so must not get an Exit.
    EXPECT_EQ(TakeContacts(), (Lines{lines[0][0] == 'a' ? "a Exit Player" : "b Exit Player"}));
}

TEST_F(PhysicsContactTest, DestroyingDuringTheDispatchEndsThoseContactsAtTheEndOfTheFrame) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Probe(zone, "zone").destroyOtherOnEnter = true;
    Probe(Body("Enemy", {0, 0, 0}), "enemy");
    Probe(Body("Other", {0.2f, 0, 0}), "other");
    // One step followed by the end of the frame: the enters come from the step, the exits from the
    // destruction that completes afterwards. The enemies' own probes stay silent, as their objects
    // are already marked for destruction when their turn comes.
    world.Step(world.Time().fixedDeltaTime);
    EXPECT_EQ(TakeContacts(),
              (Lines{"zone Enter Enemy", "zone Enter Other", "zone Exit Enemy", "zone Exit Other"}));
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
}

TEST_F(PhysicsContactTest, PlayerKeptAcrossALoadLeavesTheOldScenesTriggers) {
    world.Scenes().RegisterSceneText("Office", R"({"objects": [
        {"name": "SlowZone", "components": [{"component": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]}]})");
    world.Scenes().RegisterSceneText("Menu", R"({"objects": []})");
    ASSERT_TRUE(world.Scenes().LoadNow("Office"));
    CharacterController& player = Player({0, -1, 0});
    // Has to come before the next load, which would otherwise take the player away with the old
    // scene.
    world.DontDestroyOnLoad(player.GetGameObject());
    Probe(player.GetGameObject(), "player");
    FixedStep();
    ASSERT_EQ(TakeContacts(), Lines{"player Enter SlowZone"});
    ASSERT_TRUE(world.Scenes().LoadNow("Menu"));
    // No step has run since the load: the exit is delivered by the time LoadNow returns.
    EXPECT_EQ(TakeContacts(), Lines{"player Exit SlowZone"});
    FixedStep();
    EXPECT_TRUE(TakeContacts().empty());
}
