/*
 * Checks when a chasing enemy hands its agent a new destination: on a regular beat, and also once
 * the agent has been nearly still for 1.5 seconds. Build sets up the chaser and its player, and
 * the tests move the player and see whether the agent's destination follows. Times are counted in
 * frames of 1/64 second.
 */
#include "EnemyAiFixture.h"

#include "game/enemies/ConstantChaseEnemy.h"

namespace enemy_ai_test {
namespace {

using game::ConstantChaseEnemy;

class ChaserTest : public EnemyAiTest {
protected:
    ConstantChaseEnemy& Build() {
        engine::GameObject& object = Enemy("Chaser", {0, 0, 0});
        agent = &object.AddComponent<engine::NavMeshAgent>();
        chaser = &object.AddComponent<ConstantChaseEnemy>();
        player = &Point("Player", {0, 0, 20});
        chaser->player = player;
        Activate(object);
        return *chaser;
    }
    // Compares the ground position and leaves height out.
    static bool AimsAt(const engine::NavMeshAgent& agent, Vec3 target) {
        return agent.hasPath && agent.destination.x == target.x && agent.destination.z == target.z;
    }

    ConstantChaseEnemy* chaser = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::Transform* player = nullptr;
};

TEST_F(ChaserTest, FirstAimsOnceATenthOfASecondHasGathered) {
    Build();
    Frames(6); // 0.094 s
    EXPECT_FALSE(agent->hasPath);
    Frames(1); // 0.109 s
    EXPECT_TRUE(AimsAt(*agent, player->GetPosition()));
}

TEST_F(ChaserTest, AStuckAgentIsReAimedAfterOnePointFiveSeconds) {
    ConstantChaseEnemy& c = Build();
    // Puts the regular beat far beyond the end of the test, so any new aim must come from the
    // stuck check.
    c.repathRate = 100; // only the stuck test aims it
    // 95 frames are 1.484 seconds; the next one makes 1.5.
    Frames(95);
    EXPECT_FALSE(agent->hasPath);
    Frames(1); // 1.5 s standing still
    EXPECT_TRUE(AimsAt(*agent, player->GetPosition()));

    // Walking keeps the stuck time at 0: the aim stays on the old spot.
    const Vec3 first = player->GetPosition();
    player->SetPosition({10, 0, 20});
    Seconds(2);
    EXPECT_TRUE(AimsAt(*agent, first));

    // Crawling below 0.1 m/s counts as stuck again, from 0.
    agent->speed = 0.05f;
    // The agent needs some frames to slow down, and the stuck time stays at 0 until it is below
    // the bound. The limit of 64 frames ends the test if it does not slow down.
    for (int frames = 0; engine::math::Magnitude(agent->velocity) >= ConstantChaseEnemy::StuckSpeed;
         ++frames) {
        ASSERT_LT(frames, 64);
        Frames(1);
    }
    Frames(95);
    EXPECT_TRUE(AimsAt(*agent, first));
    Frames(1); // 1.5 s below the bound
    EXPECT_TRUE(AimsAt(*agent, player->GetPosition()));
}

TEST_F(ChaserTest, WithoutAPlayerItDoesNothing) {
    ConstantChaseEnemy& c = Build();
    c.player = nullptr;
    Seconds(3);
    EXPECT_FALSE(agent->hasPath);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(EnemyAiTest, TheTestScenesChaserClosesOnThePlayer) {
    OpenScene();
    engine::GameObject& chaser = Find("Chaser");
    const Vec3 player = PositionOf(Find("Player").GetTransform());
    const float start = engine::math::Distance(PositionOf(chaser.GetTransform()), player);
    Seconds(3);
    // Closing more than 8 in 3 seconds takes an average speed above 2.6, so a chaser that merely
    // creeps fails.
    EXPECT_LT(engine::math::Distance(PositionOf(chaser.GetTransform()), player), start - 8);
}

} // namespace
} // namespace enemy_ai_test
