/*
 * Checks how a wandering character picks points around an origin, walks to them and pauses.
 * Scripted random numbers fix each choice, and the count of numbers left over shows on which frame
 * a new point was tried. Build makes the walker switched off, the tests change its settings, and
 * Activate starts it. The last test watches the shipped scene's wanderer instead.
 */
#include "EnemyAiFixture.h"

#include "game/enemies/NPCWander.h"

namespace enemy_ai_test {
namespace {

using game::NPCWander;

class WanderTest : public EnemyAiTest {
protected:
    // A wanderer at `at`, switched off until Activate.
    NPCWander& Build(Vec3 at, bool withAgent = true) {
        object = &world.CreateObject("Walker");
        object->SetActive(false);
        object->GetTransform().SetPosition(at);
        if (withAgent) agent = &object->AddComponent<engine::NavMeshAgent>();
        wander = &object->AddComponent<NPCWander>();
        return *wander;
    }
    // Looks a setting up by its name and type in the engine's type data and returns the live
    // field, so writing to it changes the walker. A name that is not found throws and fails the
    // test.
    template <class V>
    V& Setting(const char* name) {
        V* field = engine::FindField<V>(*wander, engine::TypeOf<NPCWander>(), name);
        if (!field) throw std::runtime_error(name);
        return *field;
    }

    engine::GameObject* object = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    NPCWander* wander = nullptr;
};

TEST_F(WanderTest, PausesAsSoonAsItIsWithinItsStoppingDistance) {
    Build({0, 0, 0});
    agent->stoppingDistance = 1;
    // The first three numbers place the point and the fourth sets the speed. 0.4 becoming 6 m
    // means a wander radius of 15 m.
    engine::Random::Script({0.4, 0, 0, 2.5}); // 6 m along +x, at the top speed of 2.5 m/s
    Activate(*object);
    Frames(1);
    EXPECT_EQ(agent->speed, 2.5f);
    EXPECT_NEAR(agent->remainingDistance, 6, 0.1f);
    // The distance each frame's pause test saw: the one left by the frame before.
    float seen = agent->remainingDistance;
    float seenBefore = seen;
    // The walk takes a little over 2 s, so the 640-frame limit only ends a walker that never
    // pauses.
    for (int frames = 0; !wander->IsWaiting(); ++frames) {
        ASSERT_LT(frames, 64 * 10);
        seenBefore = seen;
        seen = agent->remainingDistance;
        Frames(1);
    }
    EXPECT_GT(seenBefore, 1);
    EXPECT_LE(seen, 1);
    EXPECT_GT(seen, 0.5f); // no extra margin: it stops at the stopping distance
}

TEST_F(WanderTest, WithNoWalkablePointItRetriesEveryHalfSecond) {
    Build({0, 0, 0});
    // A 2 m radius around (200, 200) cannot reach the floor, which ends at 30 m, so each try
    // fails.
    Setting<float>("wanderRadius") = 2;
    Setting<bool>("useSpawnAsOrigin") = false;
    Setting<engine::Ref<engine::Transform>>("customOrigin") = &Point("FarAway", {200, 0, 200});
    engine::Random::Script(std::vector<double>(30, 0.0));
    Activate(*object);
    Frames(1);
    EXPECT_EQ(wander->GetOrigin(), Vec3(200, 0, 200));
    // A failed try uses three numbers, 30 down to 27, and draws no speed. The next tries come on
    // frames 32 and 64.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 27u);
    EXPECT_TRUE(wander->IsWaiting());
    Frames(30);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 27u);
    Frames(1); // the pause's half second, counted from the first frame's step
    EXPECT_EQ(engine::Random::ScriptRemaining(), 24u);
    Frames(32);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 21u);
}

TEST_F(WanderTest, TheSpawnIsTheOriginWhileUseSpawnAsOriginIsOn) {
    Build({3, 0, 4});
    // This origin is set but must be ignored, as the switch that prefers the spawn is left at its
    // default.
    Setting<engine::Ref<engine::Transform>>("customOrigin") = &Point("Elsewhere", {-10, 0, -10});
    Activate(*object);
    Frames(1);
    EXPECT_EQ(wander->GetOrigin(), Vec3(3, 0, 4));
}

TEST_F(WanderTest, WithoutAnAgentItDoesNothing) {
    Build({0, 0, 0}, false);
    engine::Random::Script({0.5, 0.5, 0.5, 0.5});
    Activate(*object);
    Seconds(2);
    // All four numbers are left, so without an agent no point is even drawn.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 4u);
    EXPECT_FALSE(wander->IsWaiting());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(EnemyAiTest, TheTestScenesWandererWalksAroundItsSpawn) {
    OpenScene();
    engine::GameObject& walker = Find("Wanderer");
    const Vec3 spawn{-18, 0, -2};
    EXPECT_EQ(walker.GetComponent<NPCWander>()->GetOrigin(), spawn);
    Seconds(3);
    EXPECT_GT(engine::math::Distance(PositionOf(walker.GetTransform()), spawn), 0.5f);
    // The extra half metre is slack on top of the 15 m wander radius.
    EXPECT_LE(engine::math::Distance(PositionOf(walker.GetTransform()), spawn), 15.5f);
}

} // namespace
} // namespace enemy_ai_test
