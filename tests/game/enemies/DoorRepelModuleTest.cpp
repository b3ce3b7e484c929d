#include "EnemiesFixture.h"

#include "game/enemies/DoorRepelModule.h"

namespace enemies_test {
namespace {

using game::DoorRepelModule;

class DoorRepelModuleTest : public EnemiesTest {
protected:
    // An enemy at the origin carrying the module, past its first frame.
    DoorRepelModule& Enemy(bool agent = false) {
        engine::GameObject& enemy = Body("Enemy", {0, 0, 0}, agent);
        DoorRepelModule& module = enemy.AddComponent<DoorRepelModule>();
        module.thudSound = &Sound("Thud");
        module.ChainSounds = &Sound("Chains", 2, true);
        // This start is counted by Played, so "Chains" stands at 1 before any repel and a respawn
        // brings it to 2.
        module.ChainSounds->Play();
        Frames(1);
        return module;
    }

    // Both the renderer and the capsule must be off; a body with just one of them off does not
    // count as hidden.
    static bool Hidden(const DoorRepelModule& module) {
        const engine::GameObject& enemy = module.GetGameObject();
        return !enemy.GetComponent<engine::Renderer>()->IsEnabled() &&
               !enemy.GetComponent<engine::CapsuleCollider>()->IsEnabled();
    }
};

struct ReachCase {
    const char* name;
    float surfaceDistance;     // m from the enemy's position to the panel's near face
    float enemyColliderRadius; // m, a sphere on the enemy around its position; 0 for none
    int frames;                // until the repel: the reach test runs every frame, contacts at fixed steps
    bool repelled;
};

class DoorRepelReach : public DoorRepelModuleTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(DoorRepelReach, PanelWithinReachOrInContactRepelsByTheNextFrame) {
    const ReachCase& c = GetParam();
    DoorRepelModule& module = Enemy();
    if (c.enemyColliderRadius > 0)
        module.GetGameObject().AddComponent<engine::SphereCollider>().radius = c.enemyColliderRadius;
    // Half the panel's 0.1 m thickness is added so that the near face, not the centre, lies at
    // surfaceDistance: 1.0 gives a centre at 1.05. The panel spans y from -0.1 to 2.1, so the
    // nearest point is straight ahead of the enemy's origin.
    Panel("Door", {0, 1, c.surfaceDistance + 0.05f});
    Frames(c.frames);
    EXPECT_EQ(module.wasRepelledBeforeSave, c.repelled);
    // The panel stays in place, so these frames show that a running repel is not started again,
    // and that a panel out of reach does not act late.
    Frames(10);
    EXPECT_EQ(module.wasRepelledBeforeSave, c.repelled) << "nothing more happens in the next frames";
    EXPECT_EQ(Played("Thud"), c.repelled ? 1 : 0);
}

// The reach includes its edge at 1.0 m. At 1.3 m the panel is too far for the reach test, but a
// sphere of radius 1.35 overlaps it by 0.05 m, so contact alone causes the repel.
INSTANTIATE_TEST_SUITE_P(Cases, DoorRepelReach,
                         ::testing::Values(ReachCase{"At1_0", 1.0f, 0, 1, true},
                                           ReachCase{"At1_3", 1.3f, 0, 1, false},
                                           ReachCase{"At1_3Touching", 1.3f, 1.35f, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorRepelModuleTest, ReachAndContactInOneFrameStartOneRepel) {
    DoorRepelModule& module = Enemy();
    // The spawn point is far from the panel, which is left standing, so the respawn does not set
    // off a second repel.
    module.spawnPoints = {&Point("Spawn", {5, 0, 5})};
    Panel("Door", {0, 1, 0.5f}); // overlaps the capsule and lies within reach
    Frames(1);
    ASSERT_TRUE(module.wasRepelledBeforeSave);
    Seconds(15);
    EXPECT_EQ(Played("Thud"), 1);
    EXPECT_EQ(Played("Chains"), 2) << "once before the repel, once at the single respawn";
    EXPECT_FALSE(module.wasRepelledBeforeSave);
    EXPECT_TRUE(Near(PositionOf(module), {5, 0, 5}));
}

TEST_F(DoorRepelModuleTest, HidesForFifteenSecondsThenRespawnsAtTheDrawnPoint) {
    // The floor must be baked before an enemy with an agent is created on it, and the spawn points
    // below all lie within its 40 x 40 m.
    Floor();
    DoorRepelModule& module = Enemy(true);
    engine::NavMeshAgent& agent = *module.GetComponent<engine::NavMeshAgent>();
    module.spawnPoints = {&Point("A", {-6, 0, 3}), &Point("B", {4, 0, -7}, {0, 135, 0}),
                          &Point("C", {8, 0, 8})};
    engine::Random::Script({1}); // slot B
    engine::GameObject& door = Panel("Door", {0, 1, 0.6f});
    Frames(1);
    world.Destroy(door);

    ASSERT_TRUE(module.wasRepelledBeforeSave);
    EXPECT_FALSE(module.ChainSounds->IsPlaying());
    // Checks before each of 959 frames that the enemy is still hidden. The single frame after the
    // loop is the 960th since the repel, exactly 15 s at 64 frames a second, and it must bring the
    // respawn.
    for (int frame = 0; frame < 15 * 64 - 1; ++frame) {
        ASSERT_TRUE(module.wasRepelledBeforeSave) << "frame " << frame;
        ASSERT_TRUE(Hidden(module));
        ASSERT_FALSE(agent.IsEnabled());
        Frames(1);
    }
    Frames(1);
    EXPECT_FALSE(module.wasRepelledBeforeSave);
    EXPECT_FALSE(Hidden(module));
    EXPECT_TRUE(agent.IsEnabled());
    EXPECT_TRUE(Near(PositionOf(module), {4, 0, -7}, 0.06f));
    // The respawn takes over the spawn point's rotation as well as its position; B is the only
    // point that is turned.
    EXPECT_LT(engine::math::Angle(module.GetTransform().GetRotation(), engine::math::Euler(0, 135, 0)),
              0.01f);
    EXPECT_TRUE(module.ChainSounds->IsPlaying());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Info) + log.CountLevel(engine::LogLevel::Warning), 0)
        << "the module logs nothing";
}

struct NoSpawnCase {
    const char* name;
    int slots; // how many empty slots the list has
};

class DoorRepelNoSpawn : public DoorRepelModuleTest, public ::testing::WithParamInterface<NoSpawnCase> {};

TEST_P(DoorRepelNoSpawn, ReappearsWhereItWasRepelledWithoutChains) {
    DoorRepelModule& module = Enemy();
    // Zero slots and three null slots must end the same way, as having no usable spawn point.
    module.spawnPoints.assign(static_cast<std::size_t>(GetParam().slots), nullptr);
    module.GetTransform().SetPosition({1, 0, 2});
    // The near face is at z = 2.55, 0.55 m from the enemy at z = 2.
    engine::GameObject& door = Panel("Door", {1, 1, 2.6f});
    Frames(1);
    ASSERT_TRUE(module.wasRepelledBeforeSave);
    // The enemy comes back on the same spot, so a panel left here would repel it again.
    world.Destroy(door);
    Seconds(15);
    EXPECT_FALSE(module.wasRepelledBeforeSave);
    EXPECT_FALSE(Hidden(module));
    EXPECT_TRUE(Near(PositionOf(module), {1, 0, 2}));
    EXPECT_EQ(Played("Chains"), 1) << "only the start before the repel";
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorRepelNoSpawn,
                         ::testing::Values(NoSpawnCase{"NoList", 0}, NoSpawnCase{"EmptySlots", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorRepelModuleTest, RespawnNextToAPanelRepelsAgainOnTheNextFrame) {
    DoorRepelModule& module = Enemy();
    module.spawnPoints = {&Point("Spawn", {10, 0, 0})};
    engine::GameObject& door = Panel("Door", {0, 1, 0.6f});
    // The near face is 0.95 m from the spawn point, just within the 1 m reach, but far from where
    // the enemy starts.
    Panel("Other door", {10, 1, 1.0f});
    Frames(1);
    world.Destroy(door);
    Seconds(15);
    EXPECT_TRUE(Near(PositionOf(module), {10, 0, 0}));
    // On the respawn frame itself the reach test has not yet fired again, so the second thud comes
    // one frame later.
    EXPECT_EQ(Played("Thud"), 1);
    Frames(1);
    EXPECT_TRUE(module.wasRepelledBeforeSave);
    EXPECT_EQ(Played("Thud"), 2);
}

TEST_F(DoorRepelModuleTest, TimeScaleZeroHoldsTheRepel) {
    DoorRepelModule& module = Enemy();
    engine::GameObject& door = Panel("Door", {0, 1, 0.6f});
    Frames(1);
    world.Destroy(door);
    world.SetTimeScale(0);
    // The wait runs on scaled time: 60 s of steps, four times its length, use up none of it, and
    // the full 15 s are still needed once the scale is back at 1.
    Seconds(60);
    EXPECT_TRUE(module.wasRepelledBeforeSave);
    EXPECT_TRUE(Hidden(module));
    world.SetTimeScale(1);
    Seconds(15);
    EXPECT_FALSE(module.wasRepelledBeforeSave);
}

TEST_F(DoorRepelModuleTest, SwitchedOffDuringARepelStaysHiddenForGood) {
    DoorRepelModule& module = Enemy();
    engine::GameObject& door = Panel("Door", {0, 1, 0.6f});
    Frames(1);
    world.Destroy(door);
    // Deactivating stops the pending wait, and activating again does not resume it, so nothing is
    // left to show the body or clear the flag.
    module.GetGameObject().SetActive(false);
    Frames(1);
    module.GetGameObject().SetActive(true);
    Panel("Door again", {0, 1, 0.6f});
    // Twice the hiding time, with a new panel in reach throughout: the flag is still set and no
    // second thud is heard.
    Seconds(30);
    EXPECT_TRUE(module.wasRepelledBeforeSave);
    EXPECT_TRUE(Hidden(module));
    EXPECT_EQ(Played("Thud"), 1);
}

TEST_F(DoorRepelModuleTest, RespawnPutsBackOnlyWhatWasOn) {
    // A body with a second renderer and collider on a child, each part on or off before the repel.
    engine::GameObject& enemy = Body("Enemy", {0, 0, 0}, false);
    engine::GameObject& part = world.CreateObject("Part");
    part.GetTransform().SetParent(&enemy.GetTransform());
    auto& partRenderer = part.AddComponent<engine::MeshRenderer>();
    auto& partCollider = part.AddComponent<engine::SphereCollider>();
    partCollider.isTrigger = true;
    partRenderer.SetEnabled(false);
    enemy.GetComponent<engine::CapsuleCollider>()->SetEnabled(false);
    DoorRepelModule& module = enemy.AddComponent<DoorRepelModule>();
    module.spawnPoints.clear();
    Frames(1);
    engine::GameObject& door = Panel("Door", {0, 1, 0.6f});
    Frames(1);
    world.Destroy(door);
    ASSERT_TRUE(module.wasRepelledBeforeSave);
    EXPECT_FALSE(enemy.GetComponent<engine::Renderer>()->IsEnabled());
    EXPECT_FALSE(partCollider.IsEnabled());
    Seconds(15.1);
    ASSERT_FALSE(module.wasRepelledBeforeSave);
    EXPECT_TRUE(enemy.GetComponent<engine::Renderer>()->IsEnabled());
    EXPECT_TRUE(partCollider.IsEnabled());
    EXPECT_FALSE(partRenderer.IsEnabled()) << "was off before the repel";
    EXPECT_FALSE(enemy.GetComponent<engine::CapsuleCollider>()->IsEnabled()) << "was off before the repel";
}

} // namespace
} // namespace enemies_test
