/*
 * Teleports the player in and out of slow zones and follows the walk speed tick by tick. A zone
 * remembers the player's own speed at the first entry, eases down to that speed times its
 * multiplier, and eases back after the player leaves. Several tests also count the restore
 * message, which belongs to a sudden correction and must not appear after an ordinary exit.
 */
#include "game/player/SlowZone.h"

#include "ZoneFixture.h"
#include "engine/physics/Collider.h"

using game::SlowZone;
using player_test::ZoneScene;

namespace {

constexpr const char* Restored = "[SlowZone] Walk speed restored.";

class SlowZoneTest : public ZoneScene {
protected:
    SlowZone& Zone() const { return *Find("SlowZone").GetComponent<SlowZone>(); }
    void Enter() { MoveTo(15, 0); }
    void Leave() { MoveTo(0, 0); }

    // A second zone at (15, 0, z), 4 m square.
    SlowZone& AddZone(const char* name, float z, float slowMultiplier) {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition({15, 0, z});
        // The box is 3 high with its centre at 1.5, so it stands on y 0. It covers x 13 to 17 and
        // two metres to either side of z.
        engine::BoxCollider& box = object.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 3, 4};
        box.center = {0, 1.5f, 0};
        SlowZone& zone = object.AddComponent<SlowZone>();
        zone.slowMultiplier = slowMultiplier;
        return zone;
    }
};

TEST_F(SlowZoneTest, EnteringEasesTheSpeedDownAndLeavingEasesItBack) {
    Enter();
    Ticks(); // the first step of the blend runs in the frame of the entry
    // The arguments are start, target, elapsed time and duration. The target is 4.5 * 0.4 = 1.8,
    // and one tick is 0.02 s.
    EXPECT_NEAR(WalkSpeed(), SlowZone::BlendValue(4.5f, 1.8f, 0.02f, 0.3f), 1e-4f);
    Ticks(7);
    EXPECT_NEAR(WalkSpeed(), SlowZone::BlendValue(4.5f, 1.8f, 0.16f, 0.3f), 1e-4f);
    // 14 ticks, 0.28 s, have now run. The three after them bring it to 0.34 s, past the 0.3 s
    // duration.
    Ticks(6);
    EXPECT_GT(WalkSpeed(), 1.8f + 0.01f) << "still easing at 0.28 s";
    Ticks(3);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f * 0.4f);
    EXPECT_FALSE(Zone().IsBlending());

    Leave();
    Ticks();
    EXPECT_NEAR(WalkSpeed(), SlowZone::BlendValue(1.8f, 4.5f, 0.02f, 0.5f), 1e-4f);
    // 23 ticks since leaving make 0.46 s. Three more reach 0.52 s and end the 0.5 s blend.
    Ticks(22);
    EXPECT_LT(WalkSpeed(), 4.5f - 0.01f) << "still easing at 0.46 s";
    Ticks(3);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    Ticks(10);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    EXPECT_EQ(log.Count(Restored), 0);
}

TEST_F(SlowZoneTest, TheBlendIsASmoothStep) {
    EXPECT_FLOAT_EQ(SlowZone::BlendValue(4.5f, 1.8f, 0, 0.3f), 4.5f);
    EXPECT_FLOAT_EQ(SlowZone::BlendValue(4.5f, 1.8f, 0.15f, 0.3f), 3.15f);
    // A quarter of the way in time, the smooth step is 3 * 0.0625 - 2 * 0.015625 = 0.15625 of the
    // 2.7 difference.
    EXPECT_FLOAT_EQ(SlowZone::BlendValue(4.5f, 1.8f, 0.075f, 0.3f), 4.5f - 2.7f * 0.15625f);
    // Elapsed time beyond the duration is held at the end, so the value never overshoots the
    // target.
    EXPECT_FLOAT_EQ(SlowZone::BlendValue(4.5f, 1.8f, 1, 0.3f), 1.8f);
    EXPECT_FLOAT_EQ(SlowZone::BlendValue(4.5f, 1.8f, 0, 0), 1.8f) << "no duration sets the target";
}

TEST_F(SlowZoneTest, LeavingHalfWayBlendsBackFromTheSpeedReached) {
    Enter();
    Ticks(5);
    // After 0.1 s of the 0.3 s blend this is about 3.8. The way back starts there and still takes
    // the full 0.5 s.
    const float reached = WalkSpeed();
    EXPECT_LT(reached, 4.5f);
    EXPECT_GT(reached, 1.8f);
    Leave();
    Ticks();
    EXPECT_NEAR(WalkSpeed(), SlowZone::BlendValue(reached, 4.5f, 0.02f, 0.5f), 1e-4f);
    Ticks(30);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    EXPECT_EQ(log.Count(Restored), 0);
}

TEST_F(SlowZoneTest, ResetOrSwitchingOffInsideSnapsBackAndLogs) {
    struct Case {
        const char* name;
        void (*act)(SlowZone&);
    };
    const Case cases[] = {
        {"reset", [](SlowZone& zone) { zone.OnPlayerReset(); }},
        {"switched off", [](SlowZone& zone) { zone.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves the zone snapped back or switched off, so it is enabled again and the
        // player stands outside for 0.8 s. Clearing the log after that leaves only messages from
        // the act itself to be counted.
        Zone().SetEnabled(true);
        Leave();
        Ticks(40);
        log.Clear();
        Enter();
        Ticks(20);
        ASSERT_FLOAT_EQ(WalkSpeed(), 1.8f);
        c.act(Zone());
        EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
        EXPECT_EQ(log.Count(Restored), 1);
        Ticks(10);
        EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    }
}

TEST_F(SlowZoneTest, AnotherWriterIsPutBackWhileThePlayerIsOutside) {
    // Changed before the first entry, so 3 is what the zone caches as the player's own speed and
    // later defends against the 6.
    WalkSpeed() = 3;
    Ticks(2);
    EXPECT_FLOAT_EQ(WalkSpeed(), 3) << "before the first entry the zone does nothing";

    Enter();
    Ticks(20);
    Leave();
    Ticks(30);
    EXPECT_FLOAT_EQ(Zone().CachedWalkSpeed(), 3);
    WalkSpeed() = 6;
    Ticks();
    EXPECT_FLOAT_EQ(WalkSpeed(), 3);
    EXPECT_EQ(log.Count(Restored), 1);
}

TEST_F(SlowZoneTest, LaterEntriesKeepTheSpeedCachedAtTheFirst) {
    Enter();
    Ticks(5);
    Leave();
    Ticks(3); // part of the way back
    // The speed is about 3.83 at this second entry. Caching it again would give a target near 1.53
    // instead of 1.8.
    Enter();
    Ticks(20);
    EXPECT_FLOAT_EQ(WalkSpeed(), 1.8f);
}

TEST_F(SlowZoneTest, AZoneOnceVisitedDoesNotUndoAnotherZonesSlowing) {
    SlowZone& other = AddZone("OtherZone", -8, 0.5f);
    // This visit makes the other zone cache 4.5. Once that has happened it could fight the slowing
    // of the next zone, which is what the following entry checks.
    MoveTo(15, -8);
    Ticks(30);
    MoveTo(0, 0);
    Ticks(30);
    ASSERT_FLOAT_EQ(WalkSpeed(), 4.5f);

    Enter();
    Ticks(50);
    EXPECT_FLOAT_EQ(WalkSpeed(), 1.8f);
    EXPECT_FALSE(other.IsBlending());
    Leave();
    Ticks(30);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    EXPECT_EQ(log.Count(Restored), 0);
}

TEST_F(SlowZoneTest, OverlappingZonesHandThePlayerOnAndEndAtTheOwnSpeed) {
    SlowZone& other = AddZone("OtherZone", 3, 0.5f); // overlaps z 1..2
    struct Leg {
        float z;
        float speed;
    };
    // The zone entered last sets the pace.
    const Leg legs[] = {{0, 1.8f}, {1.5f, 2.25f}, {4, 2.25f}, {1.5f, 1.8f}, {0, 1.8f}};
    // The other zone covers z 1 to 5. Going out, z 1.5 enters it and gives 4.5 * 0.5 = 2.25.
    // Coming back, z 1.5 enters the first zone again and gives 1.8, so the same spot has two
    // speeds depending on the way taken.
    for (const Leg& leg : legs) {
        MoveTo(15, leg.z);
        Ticks(40);
        EXPECT_FLOAT_EQ(WalkSpeed(), leg.speed) << "at z " << leg.z;
    }
    EXPECT_FLOAT_EQ(other.CachedWalkSpeed(), 4.5f) << "a lowered speed is not cached as the player's own";
    Leave();
    Ticks(40);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    Ticks(10);
    EXPECT_FLOAT_EQ(WalkSpeed(), 4.5f);
    EXPECT_EQ(log.Count(Restored), 0);
}

} // namespace
