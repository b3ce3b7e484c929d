/*
 * Moves the player through zones that write a factor to speedMultiplier at every physics step
 * while the player is inside. Leaving, or losing the zone, sets the factor to 1 and does not bring
 * back an earlier value. A write by other code therefore holds only until the next physics step,
 * and overlapping zones settle on one that still contains the player.
 */
#include "game/player/TimeSlowZone.h"

#include "ZoneFixture.h"
#include "engine/physics/Collider.h"

#include <string>

using engine::Key;
using game::TimeSlowZone;
using player_test::ZoneScene;

namespace {

class TimeSlowZoneTest : public ZoneScene {
protected:
    TimeSlowZone& Zone() const { return *Find("TimeSlowZone").GetComponent<TimeSlowZone>(); }
    void Enter() { MoveTo(15, 8); }
    void Leave() { MoveTo(0, 0); }
    float Multiplier() const { return Player().speedMultiplier; }
};

TEST_F(TimeSlowZoneTest, InsideTheFactorIsSetAgainAtEveryPhysicsStepAndLeavingSetsOne) {
    // A value other than 1, so that the last check can tell setting 1 from restoring what was
    // there before.
    Player().speedMultiplier = 0.8f;
    Enter();
    Ticks();
    EXPECT_FLOAT_EQ(Multiplier(), 0.5f);
    Player().speedMultiplier = 2;
    Ticks();
    EXPECT_FLOAT_EQ(Multiplier(), 0.5f) << "another writer lasts only to the next physics step";
    Leave();
    Ticks();
    EXPECT_FLOAT_EQ(Multiplier(), 1) << "1, not the value before entering";
}

TEST_F(TimeSlowZoneTest, NoPhysicsStepsWhilePausedSoAnotherWriterHoldsUntilTheyResume) {
    Enter();
    Ticks();
    // At time scale 0 the frames still run but physics does not, so the 2 survives all five of
    // them.
    world.SetTimeScale(0);
    Player().speedMultiplier = 2;
    Ticks(5);
    EXPECT_FLOAT_EQ(Multiplier(), 2);
    world.SetTimeScale(1);
    Ticks();
    EXPECT_FLOAT_EQ(Multiplier(), 0.5f);
}

TEST_F(TimeSlowZoneTest, SwitchingOffOrDestroyingTheZoneInsideSetsOne) {
    struct Case {
        const char* name;
        void (*act)(engine::World&, TimeSlowZone&);
    };
    const Case cases[] = {
        {"switched off", [](engine::World&, TimeSlowZone& zone) { zone.SetEnabled(false); }},
        {"object switched off",
         [](engine::World&, TimeSlowZone& zone) { zone.GetGameObject().SetActive(false); }},
        {"destroyed", [](engine::World& w, TimeSlowZone& zone) { w.Destroy(zone.GetGameObject()); }},
    };
    engine::GameObject& zoneObject = Find("TimeSlowZone");
    TimeSlowZone& zone = Zone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter();
        Ticks();
        ASSERT_FLOAT_EQ(Multiplier(), 0.5f);
        c.act(world, zone);
        Ticks();
        EXPECT_FLOAT_EQ(Multiplier(), 1);
        Ticks(3);
        EXPECT_FLOAT_EQ(Multiplier(), 1);
        Leave();
        Ticks();
        // The destroyed case has to stay last: zone and zoneObject refer to the destroyed object
        // from then on. The other cases are switched on again after the player has left, so the
        // next Enter is a real entry.
        if (std::string(c.name) == "destroyed") break;
        zoneObject.SetActive(true);
        zone.SetEnabled(true);
    }
}

TEST_F(TimeSlowZoneTest, LeavingOneOfTwoOverlappingZonesIsUndoneByTheOtherAtTheNextStep) {
    engine::GameObject& object = world.CreateObject("Inner");
    object.GetTransform().SetPosition({15, 0, 9});
    // The inner box is 1 deep and covers z 8.5 to 9.5. Moving to z 7 leaves it while the player
    // remains in the outer zone.
    engine::BoxCollider& box = object.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 3, 1};
    box.center = {0, 1.5f, 0};
    object.AddComponent<TimeSlowZone>().speedMultiplier = 0.25f;

    MoveTo(15, 9); // in both
    Ticks(2);
    MoveTo(15, 7); // out of the inner one only
    Ticks(2);
    // The inner zone's exit sets 1, and the outer zone's next step replaces it with 0.5.
    EXPECT_FLOAT_EQ(Multiplier(), 0.5f) << "the outer zone sets its own value again";
    Leave();
    Ticks();
    EXPECT_FLOAT_EQ(Multiplier(), 1);
}

TEST_F(TimeSlowZoneTest, GroundWalkingInsideRunsAtTheFactor) {
    Enter();
    Ticks();
    Hold(Key::D);
    Ticks(5);
    const float x = Body().GetPosition().x;
    Ticks(10);
    Release(Key::D);
    // Distance over the 0.2 s of ten ticks: 4.5 * 0.5 = 2.25 m/s, or 0.45 m. The five ticks before
    // the first reading keep the start of the walk out of the measurement.
    EXPECT_NEAR((Body().GetPosition().x - x) / (10 * Tick), 2.25f, 0.02f);
}

} // namespace
