#include "EnemyAiFixture.h"

#include "game/enemies/DontLookEnemy.h"
#include "game/enemies/FlashAggroEnemy.h"

namespace enemy_ai_test {
namespace {

using game::DontLookEnemy;
using game::FlashAggroEnemy;

// An eye looking along +z (at the origin for the cone tests, 1 m up where rays are cast, clear of the
// floor), the player far behind it; the enemy has an agent of speed 3, its movement sound on its own
// source and the aggro's sounds on a second source, "Voice", on a child.
class LookEnemyTest : public EnemyAiTest {
protected:
    void Build(Vec3 at, bool withAggro = true) {
        object = &Enemy("Weeper", at);
        look = &object->AddComponent<DontLookEnemy>();
        look->player = &Point("Player", {0, 0, -20});
        look->playerCamera = &eye;
        engine::AudioSource& source = *object->GetComponent<engine::AudioSource>();
        source.clip = &Clip("Shuffle");
        if (withAggro) {
            aggro = &object->AddComponent<FlashAggroEnemy>();
            aggro->player = look->player;
            aggro->playerCamera = &eye.GetTransform();
            engine::GameObject& voice = world.CreateObject("Voice", &object->GetTransform());
            engine::AudioSource& second = voice.AddComponent<engine::AudioSource>();
            second.playOnAwake = false;
            aggro->audioSource = &second;
            aggro->aggroSound = &Clip("Scream");
            aggro->resetSound = &Clip("Whoosh");
            aggro->stareLoopSound = &Clip("StareLoop");
            aggro->resetPoints = {Point("ResetA", {20, 0, 20}), Point("ResetB", {-20, 0, 20})};
        }
        agent = object->GetComponent<engine::NavMeshAgent>();
        agent->speed = 3;
        Activate(*object);
    }

    void RaiseEye() { eye.GetTransform().SetPosition({0, 1, 0}); }

    engine::Camera& eye = Eye({0, 0, 0});
    engine::GameObject* object = nullptr;
    DontLookEnemy* look = nullptr;
    FlashAggroEnemy* aggro = nullptr;
    engine::NavMeshAgent* agent = nullptr;
};

TEST_F(LookEnemyTest, FreezesOnlyStrictlyInsideTheViewCone) {
    struct Case {
        Vec3 at;
        bool frozen;
    };
    const Case cases[] = {
        {{4, 0, 3}, false},   // dot product exactly 0.6: the edge is outside
        {{3.9f, 0, 3}, true}, // just inside
        {{0, 0, 0}, false},   // at the eye itself
        {{0, 0, -5}, false},  // behind
    };
    for (const Case& c : cases) {
        Build(c.at, false);
        Frames(1);
        EXPECT_EQ(agent->isStopped, c.frozen) << c.at.x << "," << c.at.z;
        world.Destroy(*object);
        Frames(1);
    }
}

TEST_F(LookEnemyTest, AWallInsideTheViewConeDoesNotHideIt) {
    engine::GameObject& wall = world.CreateObject("Wall");
    wall.GetTransform().SetPosition({0, 0, 2});
    wall.AddComponent<engine::BoxCollider>().size = {6, 4, 0.2f};
    Build({0, 0, 6}, false);
    Frames(10);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_EQ(PositionOf(*look).z, 6);
}

TEST_F(LookEnemyTest, UnseenItWalksWithItsLoopingSound) {
    Build({0, 0, -5}, false);
    Frames(30);
    EXPECT_FALSE(agent->isStopped);
    EXPECT_LT(PositionOf(*look).z, -5.5f);
    engine::AudioSource& source = *object->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_TRUE(source.loop);
    EXPECT_FALSE(source.playOnAwake);
    // Set before this frame's step of the agent.
    EXPECT_NEAR(source.volume,
                DontLookEnemy::VolumeAt(engine::math::Distance(PositionOf(*look), {0, 0, -20}), 20, 0.2f, 1),
                0.01f);
}

TEST(DontLookEnemyVolume, FallsLinearlyToTheMinimumAtMaxDistance) {
    struct Case {
        float distance;
        float volume;
    };
    for (const Case c : {Case{0, 1}, Case{10, 0.6f}, Case{20, 0.2f}, Case{30, 0.2f}})
        EXPECT_FLOAT_EQ(DontLookEnemy::VolumeAt(c.distance, 20, 0.2f, 1), c.volume) << c.distance;
}

TEST_F(LookEnemyTest, AFlashOnlyEnragesWithinTheRayLength) {
    struct Case {
        float pivot; // the box's near face is 0.5 m closer
        bool aggro;
    };
    RaiseEye();
    for (const Case c : {Case{11, false}, Case{9.5f, true}}) {
        Build({0, 0, c.pivot});
        Frames(1);
        FlashOneFrame();
        EXPECT_EQ(aggro->IsAggro(), c.aggro) << c.pivot;
        world.Destroy(*object);
        Frames(1);
    }
}

TEST_F(LookEnemyTest, AggroEndsFourSecondsAfterTheLastLitHitFrameAtDoubleSpeed) {
    RaiseEye();
    Build({0, 0, 9});
    look->player->SetPosition({-20, 0, 9}); // off to the side, so no stare builds up on the way
    Frames(1);
    EXPECT_TRUE(agent->isStopped); // looked at
    game::CameraFlash::flashTriggered = true;
    Frames(3);
    game::CameraFlash::flashTriggered = false;
    EXPECT_EQ(Played("Voice", "Scream"), 3); // one per lit frame on it
    EXPECT_TRUE(aggro->IsAggro());

    Frames(1);
    // It chases while looked at, its look-freeze switched off.
    EXPECT_FALSE(look->IsEnabled());
    EXPECT_FALSE(agent->isStopped);
    EXPECT_EQ(agent->speed, 6);
    Frames(254); // 255 frames after the last hit: the timer has just run out
    EXPECT_FALSE(aggro->IsAggro());
    EXPECT_EQ(agent->speed, 6);
    Frames(1); // 4 s after the last hit frame
    EXPECT_EQ(agent->speed, 3);
    EXPECT_TRUE(look->IsEnabled());
}

TEST_F(LookEnemyTest, AStareOfOnePointFiveSecondsFromWithinEightUnitsSendsItAway) {
    struct Case {
        float distance; // along the floor; 7.96 and 8.51 m from the raised eye
        bool reset;
    };
    RaiseEye();
    for (const Case c : {Case{7.9f, true}, Case{8.45f, false}}) {
        Build({0, 0, c.distance});
        engine::AudioSource& source =
            *object->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::AudioSource>();
        Frames(1);                   // past the pitch draw of the set-up
        engine::Random::Script({1}); // the reset slot
        Frames(94);
        EXPECT_EQ(PositionOf(*aggro).z, c.distance);
        EXPECT_EQ(source.IsPlaying(), c.reset) << "the stare loop";
        Frames(1); // 96 frames = 1.5 s of stare
        if (c.reset) {
            EXPECT_EQ(PositionOf(*aggro), Vec3(-20, 0, 20));
            EXPECT_FALSE(source.IsPlaying());
            EXPECT_FALSE(source.loop);
            EXPECT_EQ(Played("Voice", "Whoosh"), 1);
            EXPECT_EQ(Played("Voice", "StareLoop"), 1);
            EXPECT_EQ(aggro->StareTime(), 0);
        } else {
            EXPECT_EQ(PositionOf(*aggro).z, c.distance);
            EXPECT_EQ(Played("Voice", "Whoosh"), 0);
        }
        world.Destroy(*object);
        Frames(1);
        audio.ClearPlays();
        engine::Random::ClearScript();
    }
}

TEST_F(LookEnemyTest, AResetThatDrawsAnEmptySlotStaysPut) {
    RaiseEye();
    Build({0, 0, 7.9f});
    aggro->resetPoints = {nullptr, nullptr};
    Frames(1); // past the pitch draw of the set-up
    engine::Random::Script({1});
    Frames(95);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    EXPECT_EQ(PositionOf(*aggro).z, 7.9f);
    EXPECT_EQ(Played("Voice", "Whoosh"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(EnemyAiTest, TheTestScenesWeeperWalksUnseenAndFreezesWhenFaced) {
    OpenScene();
    engine::GameObject& weeper = Find("Weeper");
    const float start = engine::math::Distance(PositionOf(weeper.GetTransform()), {0, 0, 0});
    Seconds(2);
    EXPECT_LT(engine::math::Distance(PositionOf(weeper.GetTransform()), {0, 0, 0}), start - 3);
    EXPECT_TRUE(weeper.GetComponent<engine::AudioSource>()->IsPlaying());
    Find("Player").GetTransform().SetRotation(engine::math::Euler(0, 180, 0));
    Frames(2);
    const Vec3 frozen = PositionOf(weeper.GetTransform());
    Seconds(1);
    EXPECT_EQ(PositionOf(weeper.GetTransform()), frozen);
    EXPECT_FALSE(weeper.GetComponent<engine::AudioSource>()->IsPlaying());
}

} // namespace
} // namespace enemy_ai_test
