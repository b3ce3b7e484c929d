#include "EnemiesFixture.h"

#include "game/clocks/WorldTimer.h"
#include "game/defences/DoorController.h"
#include "game/enemies/DefKill.h"
#include "game/enemies/DoorEntity.h"
#include "game/enemies/Kill.h"
#include "game/enemies/KillNonTrigger.h"

namespace enemies_test {
namespace {

using game::DoorEntity;

// The office test scene: two doors, the door-bound enemy with its jumpscare, the ambusher and two kill
// volumes.
class EnemiesSceneTest : public EnemiesTest {
protected:
    EnemiesSceneTest() {
        // Done before the load and again in the destructor, so that carried-over clock state
        // neither enters from an earlier test nor leaks into the next.
        game::WorldTimer::ResetSceneCarryOver();
        // The kill volumes end by loading Office, so a scene with a single marker is registered
        // when the project knows none by that name.
        if (!world.Scenes().IsKnownScene("Office")) RegisterScene("Office");
        const engine::LoadStatus loaded = world.Scenes().LoadNow("EnemiesTest");
        EXPECT_TRUE(loaded) << loaded.message;
        stalker = Find("Stalker").GetComponent<DoorEntity>();
        stalkerRef = stalker;
    }
    ~EnemiesSceneTest() override { game::WorldTimer::ResetSceneCarryOver(); }

    engine::GameObject& Find(const std::string& path) const {
        engine::GameObject* found = world.Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    // The door whose point the enemy stands at.
    game::DoorController& DoorAtEnemy() const {
        // The left door's point lies at negative x. The sign names a door only while the enemy
        // stands at one.
        const bool left = PositionOf(*stalker).x < 0;
        return *Find(left ? "LeftDoor" : "RightDoor").GetComponent<game::DoorController>();
    }
    engine::Transform& PlayerBody() const { return Find("Player").GetTransform(); }

    DoorEntity* stalker = nullptr;
    // Turns false once the enemy is destroyed. This reveals a reload of EnemiesTest, which the
    // scene name alone cannot show; the raw pointer must not be used after it.
    engine::Ref<DoorEntity> stalkerRef;
};

TEST_F(EnemiesSceneTest, LoadsCleanly) {
    Frames(2);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(EnemiesSceneTest, ShuttingTheDoorSendsTheEnemyAway) {
    Until(10.1);
    ASSERT_EQ(stalker->GetState(), DoorEntity::State::AtDoor);
    DoorAtEnemy().ToggleDoor();
    Seconds(1.5);
    const auto& repel = *stalker->GetComponent<game::DoorRepelModule>();
    EXPECT_TRUE(repel.wasRepelledBeforeSave);
    EXPECT_EQ(stalker->GetState(), DoorEntity::State::Repelled);
    EXPECT_FALSE(stalker->GetComponent<engine::Renderer>()->IsEnabled());
    // A repel lasts 15 s. One already under way 1.5 s after the toggle is over by 16.5 s, long
    // before the next door visit, 45 s after the repel.
    Seconds(15);
    EXPECT_FALSE(repel.wasRepelledBeforeSave);
    EXPECT_TRUE(Near(PositionOf(*stalker), Find("EnemyReset").GetTransform().GetPosition(), 0.1f));
    EXPECT_EQ(log.CountContaining("[DefKill]"), 0);
}

TEST_F(EnemiesSceneTest, AnOpenDoorLetsItInAndTheJumpscareRunsToTheReload) {
    Until(10.1);
    ASSERT_EQ(stalker->GetState(), DoorEntity::State::AtDoor);
    const auto* death = Find("Stalker/Jumpscare").GetComponent<game::DefKill>();
    while (!death->HasDied() && world.Time().time < 40)
        Frames(1);
    ASSERT_TRUE(death->HasDied());
    const double diedAt = world.Time().time;
    EXPECT_EQ(log.CountContaining("[DefKill] Died at 12:"), 1);
    EXPECT_EQ(log.Count("DoorEntity caught the player."), 0) << "the jumpscare's contact comes first";
    EXPECT_FALSE(Find("Player").GetComponent<engine::CharacterController>()->IsEnabled());
    Until(diedAt + 7.9);
    EXPECT_TRUE(stalkerRef);
    EXPECT_TRUE(Find("DeathCanvas/Black").IsActiveSelf());
    Until(diedAt + 8.1);
    EXPECT_FALSE(stalkerRef) << "the scene was loaded again";
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "EnemiesTest");
    EXPECT_TRUE(Find("Player").GetComponent<engine::CharacterController>()->IsEnabled());
}

struct VolumeCase {
    const char* name;
    Vec3 target; // where the player goes
    const char* line;
};

class EnemiesSceneVolume : public EnemiesSceneTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(EnemiesSceneVolume, KillVolumesEndInTheOffice) {
    Frames(2);
    auto& mover = *Find("Player").GetComponent<engine::CharacterController>();
    // Walks for at most 384 frames, or 6 s, at 4 m/s: 4 / 64 = 0.0625 m a frame. The loop ends
    // early when a kill volume switches the controller off. Dropping y keeps a height difference
    // from tilting the step.
    for (int i = 0; i < 64 * 6 && mover.IsEnabled(); ++i) {
        const Vec3 to = GetParam().target - PlayerBody().GetPosition();
        mover.Move(engine::math::Normalized({to.x, 0, to.z}) * (4.0f / 64));
        Frames(1);
    }
    EXPECT_EQ(log.Count(GetParam().line), 1);
    Seconds(8.1);
    EXPECT_EQ(world.Scenes().GetActiveSceneName(), "Office");
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemiesSceneVolume,
                         ::testing::Values(VolumeCase{"Pit", {-8, 0, -5}, "Player entered trigger!"},
                                           VolumeCase{"ShockWall", {8, 0, -6}, "Player collided!"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace enemies_test
