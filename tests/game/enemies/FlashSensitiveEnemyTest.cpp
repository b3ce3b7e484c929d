/*
 * Runs a flash-sensitive enemy through whole game frames and checks what each flash does to its
 * count, place, lights, sounds and log lines. A test builds the enemy, lets the first two seconds
 * pass, raises the global flash flag for a frame, then reads the results back from the enemy, its
 * components and the fixture's log and audio records. Because a frame is exactly 1/64 s, time
 * limits are checked to the frame, one step before and one step on. The choice of a return point
 * is also tested alone with plain distances, and the last test repeats a hit in the shipped scene.
 */
#include "EnemyAiFixture.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "game/enemies/FlashSensitiveEnemy.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace enemy_ai_test {
namespace {

using game::FlashSensitiveEnemy;

// The enemy stands on the z axis in front of an eye 1 m up that looks along +z; the agent has speed 0
// so only teleports move it.
class FlashEnemyTest : public EnemyAiTest {
protected:
    // Everything is added and wired while the object is switched off, so the enemy wakes with its
    // fields complete. Each call points the fixture's pointers at a new enemy, and a test that
    // builds twice must destroy the first one and run a frame, or both would react to the same
    // flash.
    FlashSensitiveEnemy& Build(Vec3 at = {0, 0, 6}, Vec3 eye = {0, 1, 0}) {
        object = &Enemy("Stalker", at);
        enemy = &object->AddComponent<FlashSensitiveEnemy>();
        enemy->playerCamera = &Point("Camera", eye);
        enemy->detectionMask = EnemyMask();
        engine::AudioSource& source = object->AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        enemy->audioSource = &source;
        enemy->flashHitSound = &Clip("FlashHit");
        enemy->flashWarningSound = &Clip("FlashWarning");
        enemy->flashDisableSound = &Clip("FlashDisable");
        enemy->flashRecoverSound = &Clip("FlashRecover");
        engine::GameObject& lamp = world.CreateObject("Lamp", &object->GetTransform());
        light = &lamp.AddComponent<engine::Light>();
        enemy->enemyLights = {light};
        renderer = &object->AddComponent<engine::MeshRenderer>();
        Activate(*object);
        // Build adds no agent itself, so this line relies on the enemy having one by the time it
        // is active.
        object->GetComponent<engine::NavMeshAgent>()->speed = 0;
        return *enemy;
    }
    // Past the first two seconds of game time, in which no flash counts.
    void Warm() { Seconds(2.0); }
    engine::Collider& OwnCollider() const { return *object->GetComponent<engine::Collider>(); }

    // The world owns these objects. After Destroy the pointers are stale until the next Build sets
    // them again.
    engine::GameObject* object = nullptr;
    FlashSensitiveEnemy* enemy = nullptr;
    engine::Light* light = nullptr;
    engine::Renderer* renderer = nullptr;
};

TEST_F(FlashEnemyTest, AHitCountsUpToTheFlashRangeAndNotBeyond) {
    struct Case {
        float distance;
        int count;
    };
    // Eye and pivot are both at height 0, so z alone is the distance; with the default eye 1 m up,
    // z = 8 would be about 8.06 m away. The range goes by the pivot and not the box surface: at
    // 8.1 the front face is only 7.6 m away, yet the hit does not count.
    for (const Case c : {Case{8.0f, 1}, Case{8.1f, 0}}) {
        FlashSensitiveEnemy& e = Build({0, 0, c.distance}, {0, 0, 0});
        Warm();
        FlashOneFrame();
        EXPECT_EQ(e.FlashCount(), c.count) << c.distance;
        world.Destroy(*object);
        Frames(1);
    }
}

TEST_F(FlashEnemyTest, HitsAreTwoSecondsApartAndNoneCountsInTheFirstTwoSeconds) {
    FlashSensitiveEnemy& e = Build();
    // The flag stays up for the whole test, so the timer alone separates the hits. Both limits are
    // inclusive: frame 128 is 2 s and counts, and 128 frames later the next one counts.
    game::CameraFlash::flashTriggered = true;
    Frames(127); // game time 127/64 s
    EXPECT_EQ(e.FlashCount(), 0);
    Frames(1); // exactly 2 s
    EXPECT_EQ(e.FlashCount(), 1);
    Frames(127); // 1.98 s after the hit, still lit
    EXPECT_EQ(e.FlashCount(), 1);
    Frames(1); // exactly at the cool-down's end
    EXPECT_EQ(e.FlashCount(), 2);
}

TEST_F(FlashEnemyTest, AWallOnTheMaskBlocksTheFlash) {
    struct Case {
        bool wallOnMask;
        int count;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        FlashSensitiveEnemy& e = Build();
        engine::GameObject& wall = world.CreateObject("Wall");
        wall.GetTransform().SetPosition({0, 0, 3});
        wall.AddComponent<engine::BoxCollider>().size = {4, 4, 0.2f};
        // The wall was given no layer, so it sits on layer 0 and this bit puts it on the mask. The
        // run without the bit shows that the same wall, still between eye and enemy, is then
        // ignored.
        if (c.wallOnMask) e.detectionMask |= 1 << 0;
        Warm();
        FlashOneFrame();
        EXPECT_EQ(e.FlashCount(), c.count) << c.wallOnMask;
        world.Destroy(*object);
        world.Destroy(wall);
        Frames(1);
    }
}

TEST_F(FlashEnemyTest, AColliderOnAChildCountsOnlyThroughABody) {
    for (const bool body : {false, true}) {
        FlashSensitiveEnemy& e = Build();
        // With the enemy's own box off, the child's box is the only part of it that can be hit.
        // The child needs the enemy layer to be on the mask at all; the body on the parent is then
        // what ties the hit to the enemy.
        OwnCollider().SetEnabled(false);
        engine::GameObject& child = world.CreateObject("Shell", &object->GetTransform());
        child.SetLayer(EnemyLayer());
        child.AddComponent<engine::BoxCollider>().size = {1, 3, 1};
        if (body) object->AddComponent<engine::Rigidbody>();
        Warm();
        FlashOneFrame();
        EXPECT_EQ(e.FlashCount(), body ? 1 : 0) << body;
        world.Destroy(*object);
        Frames(1);
    }
}

TEST_F(FlashEnemyTest, ThreeHitsTeleportWarnDisableHoldAndReturnFarthestFromThePlayer) {
    FlashSensitiveEnemy& e = Build();
    engine::Transform& near = Point("Near", {0, 0, 6});
    engine::Transform& far = Point("Far", {0, 0, 7});
    engine::Transform& behind = Point("Behind", {0, 0, -5});
    // The floor ends 30 m from the origin, so the exact position check during the hold shows that
    // this move does not snap to walkable ground.
    engine::Transform& holding = Point("Holding", {100, 0, 100}); // off the floor
    e.teleportPoints = {near, far, behind};
    e.holdingPoint = holding;
    // From here Near is 16 m away, Far 17 m and Behind 5 m, so the return must pick Far.
    e.player = &Point("Player", {0, 0, -10});
    // slot, then the aim offset after each warp: hit 1, hit 2, the hold, the return
    engine::Random::Script({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Warm();

    FlashOneFrame();
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker flashed 1/3"), 1);
    // The scripted draw of 1 picks slot 1, Far. The second hit draws 0 and goes to Near, at z = 6.
    EXPECT_EQ(PositionOf(e).z, 7);
    EXPECT_FALSE(light->IsEnabled());
    Seconds(2);
    FlashOneFrame();
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker flashed 2/3"), 1);
    EXPECT_EQ(PositionOf(e).z, 6);
    Seconds(2);
    FlashOneFrame();
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker flashed 3/3"), 1);
    EXPECT_EQ(Played("Stalker", "FlashHit"), 1);
    EXPECT_EQ(Played("Stalker", "FlashWarning"), 1);
    EXPECT_EQ(Played("Stalker", "FlashDisable"), 1);

    // The hold: hidden and dark at the holding point, deaf to flashes.
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker held at Holding for 5s."), 1);
    EXPECT_TRUE(e.IsDisabled());
    // The count goes back to 0 when the third hit disables the enemy, so it starts afresh after
    // the hold.
    EXPECT_EQ(e.FlashCount(), 0);
    EXPECT_EQ(PositionOf(e), holding.GetPosition());
    EXPECT_FALSE(renderer->IsEnabled());
    game::CameraFlash::flashTriggered = true;
    // The flag is up for 319 of the hold's 320 frames and is lowered before the last, so no flash
    // is pending when the enemy returns.
    Frames(319);
    game::CameraFlash::flashTriggered = false;
    EXPECT_EQ(e.FlashCount(), 0);
    EXPECT_TRUE(e.IsDisabled());

    Frames(1); // 5 s after the disabling hit
    EXPECT_FALSE(e.IsDisabled());
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker safe-teleported to Far (17.0m from player)."), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    EXPECT_EQ(PositionOf(e).z, 7);
    EXPECT_TRUE(renderer->IsEnabled());
    EXPECT_TRUE(light->IsEnabled());
    EXPECT_EQ(Played("Stalker", "FlashRecover"), 1);
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker recovered — grace period 2s."), 1);
    // The collider comes back later than the renderer and light: the grace period runs 2 s, or 128
    // frames, from the return.
    EXPECT_FALSE(OwnCollider().IsEnabled());

    Frames(127);
    EXPECT_FALSE(OwnCollider().IsEnabled());
    Frames(1);
    EXPECT_TRUE(OwnCollider().IsEnabled());
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker grace period over — can kill again."), 1);
}

TEST_F(FlashEnemyTest, WithoutAHoldingPointItHidesWhereHitAndWarnsWhenEveryPointIsNear) {
    FlashSensitiveEnemy& e = Build();
    // With a limit of 1 the first hit already disables, so no random teleport comes first and the
    // enemy stays at z = 6 although points exist.
    e.flashesToDisable = 1;
    e.player = &Point("Player", {0, 0, 0});
    e.teleportPoints = {Point("Three", {0, 0, 3}), Point("Six", {0, 0, 6})};
    Warm();
    FlashOneFrame();
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker held at ? for 5s."), 1);
    EXPECT_EQ(PositionOf(e).z, 6);
    Seconds(5);
    // The points are 3 m and 6 m from the player, both under the 8 m minimum. The farthest is
    // still used, and the warning comes with the move, not instead of it.
    EXPECT_EQ(
        log.Count("[FlashEnemy] Stalker — no teleport point is 8m from player. Using farthest available."),
        1);
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker safe-teleported to Six (6.0m from player)."), 1);
}

TEST_F(FlashEnemyTest, EmptySlotsKeepTheirDrawAndMoveNothing) {
    FlashSensitiveEnemy& e = Build({0, 0, 5});
    e.teleportPoints = {nullptr, nullptr};
    // The slot is drawn over both entries, empty ones included, which uses up the 1. As no warp
    // follows, no aim offset is drawn and the 0.5 is left over.
    engine::Random::Script({1, 0.5});
    Warm();
    FlashOneFrame();
    EXPECT_EQ(e.FlashCount(), 1);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 1u);
    EXPECT_EQ(PositionOf(e).z, 5);

    // The return with no usable point behaves as with none at all: no move, no line.
    e.flashesToDisable = 2;
    // Two seconds clear the cool-down, so this flash is the second hit and disables the enemy
    // under the lowered limit.
    Seconds(2);
    FlashOneFrame();
    Seconds(5);
    EXPECT_FALSE(e.IsDisabled());
    EXPECT_EQ(PositionOf(e).z, 5);
    EXPECT_EQ(log.CountContaining("safe-teleported"), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(FlashEnemyTest, TheCountDecaysStrictlyAfterEightSecondsAndTheLightsStayOff) {
    FlashSensitiveEnemy& e = Build();
    Warm();
    FlashOneFrame();
    Frames(512); // exactly 8 s after the hit
    EXPECT_EQ(e.FlashCount(), 1);
    Frames(1);
    EXPECT_EQ(e.FlashCount(), 0);
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker flash counter reset."), 1);
    // A count that runs out does not relight the enemy; in the three-hit test the light comes back
    // with the recovery.
    EXPECT_FALSE(light->IsEnabled());
}

TEST_F(FlashEnemyTest, SwitchedOffDuringTheHoldItStaysHiddenForGood) {
    FlashSensitiveEnemy& e = Build();
    e.flashesToDisable = 1;
    Warm();
    FlashOneFrame();
    // Switching the object off ends the pending return, and switching it on does not start it
    // again: 10 s is twice the hold, and the enemy is still hidden.
    object->SetActive(false);
    Seconds(1);
    object->SetActive(true);
    Seconds(10);
    EXPECT_TRUE(e.IsDisabled());
    EXPECT_FALSE(renderer->IsEnabled());
    EXPECT_EQ(log.CountContaining("recovered"), 0);
}

TEST(FlashEnemyReturnPoint, IsTheFarthestUsablePointWithTheEarliestSlotWinningTies) {
    using Distances = std::vector<std::optional<float>>;
    struct Case {
        Distances distances;
        int slot;
        float distance;
        bool belowMinimum;
    };
    // This is the largest finite float, not infinity. Two such distances tie, and slot 0 wins as
    // the earlier one.
    const float inf = std::numeric_limits<float>::max();
    const Case cases[] = {
        {{5, 12, 12}, 1, 12, false},
        {{3, 6}, 1, 6, true},
        {{std::nullopt, 9, 20}, 2, 20, false},
        {{std::nullopt, 0, 0}, 1, 0, true},
        {{inf, inf}, 0, inf, false},
        {{std::nullopt, std::nullopt}, -1, 0, true},
        {{}, -1, 0, true},
    };
    for (const Case& c : cases) {
        // An empty optional is a slot that cannot be used, yet it keeps its index: {none, 9, 20}
        // gives slot 2. A distance of 0 is still a valid choice, so {none, 0, 0} gives slot 1.
        // When nothing is usable the slot is -1 and belowMinimum is true as well, so callers must
        // test the slot first.
        const auto choice = FlashSensitiveEnemy::ChooseReturnPoint(c.distances, 8);
        EXPECT_EQ(choice.slot, c.slot);
        EXPECT_EQ(choice.distance, c.distance);
        EXPECT_EQ(choice.belowMinimum, c.belowMinimum);
    }
}

TEST_F(EnemyAiTest, TheTestScenesStalkerComesCloseAndIsFlashedAway) {
    OpenScene();
    engine::GameObject& stalker = Find("Stalker");
    Seconds(2);
    EXPECT_LT(PositionOf(stalker.GetTransform()).z, 7);
    FlashOneFrame();
    EXPECT_EQ(log.Count("[FlashEnemy] Stalker flashed 1/3"), 1);
    EXPECT_EQ(Played("Stalker", "FlashHit"), 1);
    EXPECT_FALSE(Find("Stalker/Eyes").GetComponent<engine::Light>()->IsEnabled());
    // At one of its teleport points, give or take this frame's first step toward the player.
    const Vec3 at = PositionOf(stalker.GetTransform());
    float nearest = 1e9f;
    for (const char* point : {"Points/FlashA", "Points/FlashB", "Points/FlashC"})
        nearest = std::min(nearest, engine::math::Distance(at, PositionOf(Find(point).GetTransform())));
    // A step of 0.2 m in one frame would take 12.8 m/s, so the margin covers a walking step but
    // not a missed teleport.
    EXPECT_LT(nearest, 0.2f);
}

} // namespace
} // namespace enemy_ai_test
