/*
 * Drives an enemy that waits at a spawn point, attacks on a 30-second beat and goes back to a
 * spawn point when it meets a door or stops moving. Ambusher builds the floor, the enemy and all
 * it refers to, then runs the first frame; the tests move the clock on and read the outcome from
 * the log lines, the recorded sounds and the enemy's position. Until takes a moment on the world's
 * clock while Seconds and Frames add to it, so the times in a test can be read as one timeline.
 */
#include "EnemiesFixture.h"

#include "game/enemies/AmbushEnemy.h"

namespace enemies_test {
namespace {

using game::AmbushEnemy;

// Each way of meeting a door logs its own line, so counting these shows which check caused a reset
// and not just that one happened.
constexpr const char* RaycastLine = "Door hit via Raycast \u2192 reset";
constexpr const char* OverlapLine = "Door hit via Overlap \u2192 reset";
constexpr const char* CollisionLine = "Door hit via Collision \u2192 reset";
constexpr const char* StuckLine = "Enemy stuck \u2192 resetting";

class AmbushEnemyTest : public EnemiesTest {
protected:
    // A dormant ambusher at the first of three spawn points, past its first frame; slot 0 is drawn first.
    AmbushEnemy& Ambusher(bool withAgent = true, bool withSpawns = true) {
        Floor();
        engine::GameObject& body = Body("Ambusher", {0, 0, 0}, withAgent);
        AmbushEnemy& enemy = body.AddComponent<AmbushEnemy>();
        enemy.agent = body.GetComponent<engine::NavMeshAgent>();
        // Without spawn points the list stays as the component made it, and the test fills it in
        // afterwards.
        if (withSpawns)
            enemy.spawnPoints = {&Point("S0", {-8, 0, -8}), &Point("S1", {8, 0, -8}),
                                 &Point("S2", {-8, 0, 8})};
        enemy.player = &Point("Player", {8, 0, 8});
        enemy.warningText = &world.CreateObject("Warning");
        enemy.audioSource = &Sound("Voice");
        enemy.attackSound = &Clip("Attack");
        enemy.Thud = &Sound("Thud");
        enemy.MoniterPing = &Sound("Ping");
        // Scripted before the first frame, because that frame draws the starting slot; 0 puts the
        // enemy at S0.
        engine::Random::Script({0});
        Frames(1);
        return enemy;
    }

    // Counts plays of the attack clip from the Voice source alone, so thuds and pings do not add
    // to it.
    int AttackSounds() const {
        int count = 0;
        for (const engine::PlayRecord& play : audio.Plays())
            count += play.source == "Voice" && play.clip == "Attack";
        return count;
    }
};

TEST_F(AmbushEnemyTest, FirstAttackAfterThirtySecondsShowsTheWarningAndPlaysOnce) {
    AmbushEnemy& enemy = Ambusher();
    EXPECT_TRUE(Near(PositionOf(enemy), {-8, 0, -8}, 0.06f)) << "starts dormant at a spawn point";
    EXPECT_FALSE(enemy.warningText->IsActiveSelf());
    // The two times enclose the 30-second mark by about a frame on either side, which catches an
    // attack that comes early as well as one that comes late.
    Until(29.98);
    EXPECT_FALSE(enemy.IsAttacking());
    Until(30.01);
    EXPECT_TRUE(enemy.IsAttacking());
    EXPECT_TRUE(enemy.warningText->IsActiveSelf());
    EXPECT_EQ(AttackSounds(), 1);
    EXPECT_EQ(Played("Ping"), 1);
    EXPECT_TRUE(enemy.agent->hasPath) << "the chase begins in the same frame";
    Seconds(2);
    EXPECT_EQ(AttackSounds(), 1);
    EXPECT_EQ(Played("Ping"), 1);
}

// The interval keeps running during an attack: this one starts at 30 and is reset at about 40, yet
// the next comes at 60 and not at 70.
TEST_F(AmbushEnemyTest, ResetTenSecondsInBringsTheNextAttackTwentySecondsLater) {
    AmbushEnemy& enemy = Ambusher();
    enemy.agent->speed = 1; // still on its way after 10 s
    Until(40);
    ASSERT_TRUE(enemy.IsAttacking());
    // The enemy walks diagonally from S0 towards the player at (8, 0, 8), so a panel on its -z
    // side lies behind it. The forward ray misses it there and the overlap test has to find it.
    engine::GameObject& panel = Panel("Door", PositionOf(enemy) + Vec3{0, 1, -0.9f});
    Frames(1);
    // Taken away after its one frame, so that it cannot end the next attack as well.
    world.Destroy(panel);
    EXPECT_FALSE(enemy.IsAttacking());
    EXPECT_EQ(log.Count(OverlapLine), 1);
    EXPECT_EQ(Played("Thud"), 1);
    EXPECT_FALSE(enemy.warningText->IsActiveSelf());
    Until(59.98);
    EXPECT_FALSE(enemy.IsAttacking());
    Until(60.01);
    EXPECT_TRUE(enemy.IsAttacking());
    EXPECT_EQ(AttackSounds(), 2);
}

TEST_F(AmbushEnemyTest, AttackOutlastingTheIntervalIsFollowedAtTheNextFrame) {
    AmbushEnemy& enemy = Ambusher();
    // The enemy has nowhere to walk in this test, so the stuck reset would end the attack long
    // before the 60-second mark if it kept its usual limit.
    enemy.stuckResetTime = 1000;
    enemy.player = &Point("Far player", {200, 0, 200}); // off the floor: no path, no chase
    Until(70);
    ASSERT_TRUE(enemy.IsAttacking());
    EXPECT_EQ(AttackSounds(), 1) << "a running attack is not restarted";
    engine::GameObject& panel = Panel("Door", PositionOf(enemy) + Vec3{0, 1, -0.9f});
    Frames(1);
    world.Destroy(panel);
    EXPECT_FALSE(enemy.IsAttacking());
    // The attack that fell due at 60 was held back by the running one, so it starts one frame
    // after the reset instead of waiting for 90.
    Frames(1);
    EXPECT_TRUE(enemy.IsAttacking());
    EXPECT_EQ(AttackSounds(), 2);
}

struct DoorCase {
    const char* name;
    Vec3 offset;      // of the panel's centre from the enemy, in its own frame (x right, z forward)
    bool attacking;   // whether the panel comes during an attack
    const char* line; // nullptr: no door hit
};

class AmbushDoor : public AmbushEnemyTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(AmbushDoor, DoorsAreMetByRayReachOrContact) {
    const DoorCase& c = GetParam();
    AmbushEnemy& enemy = Ambusher();
    enemy.agent->speed = 0; // stands and faces where it faces
    // Its own collider reaches out in front, across the start of its ray.
    auto& snout = enemy.GetGameObject().AddComponent<engine::BoxCollider>();
    // The box covers 0.3 to 0.9 ahead of the enemy. A ray that stopped at the enemy's own collider
    // would not get as far as the door in the AheadAt1_4 case.
    snout.size = {0.6f, 1, 0.6f};
    snout.center = {0, 0.4f, 0.6f};
    if (c.attacking) Until(30.01);
    ASSERT_EQ(enemy.IsAttacking(), c.attacking);
    const engine::Transform& self = enemy.GetTransform();
    const Vec3 center =
        self.GetPosition() + self.Right() * c.offset.x + Vec3{0, 1, 0} + self.Forward() * c.offset.z;
    // Its thin side faces the enemy.
    engine::GameObject& panel = Panel("Door", center, 0.1f);
    panel.GetTransform().SetRotation(self.GetRotation() * engine::math::LookRotation(c.offset));
    // Slot 1 for the draw a reset makes, so a door hit must leave the enemy at (8, 0, -8), away
    // from where it stood.
    engine::Random::Script({1});
    Frames(c.attacking ? 1 : 3); // contacts wait for the next fixed step
    const int hits = log.CountContaining("Door hit via");
    if (!c.line) {
        EXPECT_EQ(hits, 0);
        EXPECT_EQ(enemy.IsAttacking(), c.attacking);
        return;
    }
    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_EQ(hits, 1) << "after the reset the tests look around the new spawn point";
    EXPECT_FALSE(enemy.IsAttacking());
    EXPECT_TRUE(Near(PositionOf(enemy), {8, 0, -8}, 0.06f));
    EXPECT_EQ(Played("Thud"), 1);
}

// The ray reaches a door 1.4 ahead, while at the side 1.4 is too far and 1.1 is close enough for
// the overlap. Both belong to an attack: the same 1.1 does nothing to a dormant enemy, which
// reacts to real contact alone.
INSTANTIATE_TEST_SUITE_P(Cases, AmbushDoor,
                         ::testing::Values(DoorCase{"AheadAt1_4", {0, 0, 1.45f}, true, RaycastLine},
                                           DoorCase{"SideAt1_4", {1.45f, 0, 0}, true, nullptr},
                                           DoorCase{"SideAt1_1", {1.15f, 0, 0}, true, OverlapLine},
                                           DoorCase{"DormantOutOfContact", {1.15f, 0, 0}, false, nullptr},
                                           DoorCase{"DormantTouching", {0, 0, -0.4f}, false, CollisionLine}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmbushEnemyTest, StuckForFiveSecondsResets) {
    AmbushEnemy& enemy = Ambusher();
    enemy.agent->speed = 0;
    Until(30.01);
    ASSERT_TRUE(enemy.IsAttacking());
    Until(34.9);
    EXPECT_EQ(log.Count(StuckLine), 0);
    // The stuck time starts with the attack at 30, so the reset is due at 35.
    Until(35.05);
    EXPECT_EQ(log.Count(StuckLine), 1);
    EXPECT_FALSE(enemy.IsAttacking());
    EXPECT_FALSE(enemy.warningText->IsActiveSelf());
}

TEST_F(AmbushEnemyTest, OneFastFrameStartsTheStuckCountAgain) {
    AmbushEnemy& enemy = Ambusher();
    enemy.agent->speed = 0;
    enemy.agent->acceleration = 0; // full speed at once
    // Three seconds of standing still have gathered by now. The one fast frame clears them, so the
    // reset moves from 35 to about 38.
    Until(33);
    enemy.agent->speed = 3;
    Frames(1);
    enemy.agent->speed = 0;
    Until(37.9);
    EXPECT_EQ(log.Count(StuckLine), 0);
    Until(38.1);
    EXPECT_EQ(log.Count(StuckLine), 1);
}

TEST_F(AmbushEnemyTest, MovingAgentIsNeverStuck) {
    AmbushEnemy& enemy = Ambusher();
    // The way there is about 38 long and the enemy covers 15 of it by the end, so it is still
    // walking when the test checks.
    enemy.player = &Point("Far player", {19, 0, 19});
    enemy.agent->speed = 1;
    Until(45);
    EXPECT_TRUE(enemy.IsAttacking());
    EXPECT_EQ(log.Count(StuckLine), 0);
}

struct MissingCase {
    const char* name;
    bool agent;
    bool spawns;
};

class AmbushMissing : public AmbushEnemyTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(AmbushMissing, SkipsWhatItLacksWithOneWarning) {
    const MissingCase& c = GetParam();
    AmbushEnemy& enemy = Ambusher(c.agent, c.spawns);
    // The first frame ran with no slots to choose from and later draws meet null ones; the two
    // together may log one warning.
    if (!c.spawns) enemy.spawnPoints = {nullptr, nullptr};
    Until(200); // attacks, stuck resets and door-less chases over and over
    Panel("Door", PositionOf(enemy) + Vec3{0, 1, 0.9f});
    Until(240);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_GE(AttackSounds(), 2) << "attacks still come";
}

INSTANTIATE_TEST_SUITE_P(Cases, AmbushMissing,
                         ::testing::Values(MissingCase{"NoAgent", false, true},
                                           MissingCase{"EmptySlots", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace enemies_test
