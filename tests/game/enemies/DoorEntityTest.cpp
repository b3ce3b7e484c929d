#include "EnemiesFixture.h"

#include "game/enemies/DefKill.h"
#include "game/enemies/DoorEntity.h"

namespace enemies_test {
namespace {

using game::DoorEntity;
using State = DoorEntity::State;

class DoorEntityTest : public EnemiesTest {
protected:
    DoorEntityTest() {
        Floor();
        engine::GameObject& body = Body("Entity", {0, 0, 0});
        body.SetActive(false); // set up before its creation call
        entity = &body.AddComponent<DoorEntity>();
        entity->resetPosition = &Point("Reset", {-10, 0, -10}, {0, 90, 0});
        // A single point makes the random draw certain, so AtDoor can test for a fixed spot.
        entity->doorSpawnPoints = {&Point("Door point", {10, 0, 0})};
        entity->player = &Point("Player", {0, 0, 15});
        entity->appearSound = &Sound("Appear");
        entity->chaseSound = &Sound("Chase", 3, true);
        body.SetActive(true);
    }

    engine::NavMeshAgent& Agent() const { return *entity->GetComponent<engine::NavMeshAgent>(); }
    game::DoorRepelModule& Module() const { return *entity->GetComponent<game::DoorRepelModule>(); }
    bool AtDoor() const { return Near(PositionOf(*entity), {10, 0, 0}, 0.06f); }
    bool AtReset() const { return Near(PositionOf(*entity), {-10, 0, -10}, 0.06f); }

    DoorEntity* entity = nullptr;
};

TEST_F(DoorEntityTest, AddingItBringsAnAgentAndARepelModule) {
    EXPECT_NE(entity->GetComponent<engine::NavMeshAgent>(), nullptr);
    EXPECT_NE(entity->GetComponent<game::DoorRepelModule>(), nullptr);
}

TEST_F(DoorEntityTest, AppearsAtADoorAfterTenSecondsAndChasesFiveSecondsLater) {
    Frames(1);
    EXPECT_TRUE(AtReset()) << "snapped to its reset position before the first frame";
    // Frames are 1/64 s, so 10 s is frame 640. Until(9.9) stops at frame 634 and Until(10.05) at
    // frame 643, one on each side of the change.
    Until(9.9);
    EXPECT_EQ(entity->GetState(), State::Idle);
    Until(10.05);
    EXPECT_EQ(entity->GetState(), State::AtDoor);
    EXPECT_TRUE(AtDoor());
    EXPECT_EQ(Played("Appear"), 1);
    Until(14.95);
    EXPECT_EQ(entity->GetState(), State::AtDoor);
    EXPECT_TRUE(Agent().isStopped);
    Until(15.05);
    EXPECT_EQ(entity->GetState(), State::Chasing);
    EXPECT_FALSE(Agent().isStopped);
    EXPECT_TRUE(entity->chaseSound->IsPlaying());
    // The player is about 18 m from the door point, so one second of chasing shows movement
    // without ending in a catch.
    Seconds(1);
    EXPECT_GT(engine::math::Distance(PositionOf(*entity), {10, 0, 0}), 1.0f) << "moving toward the player";
}

struct ShutCase {
    const char* name;
    // Visits run from 10 s, with the chase from 15 s, so 12 falls in the wait at the door and 16
    // in the chase.
    double panelAt; // s since the start
    bool chasedFirst;
};

class DoorEntityShut : public DoorEntityTest, public ::testing::WithParamInterface<ShutCase> {};

TEST_P(DoorEntityShut, PanelSendsItBackToResetAndTheNextDoorComesThirtySecondsLater) {
    const ShutCase& c = GetParam();
    bool chased = false;
    // Steps with the same stopping rule as Until, but one frame at a time, so that a chase at any
    // moment before the panel is noticed.
    while (world.Time().realtimeSinceStartup + Frame / 2 < c.panelAt) {
        Frames(1);
        chased = chased || entity->GetState() == State::Chasing;
    }
    // A shut door's panel reaches the enemy wherever it stands.
    engine::GameObject& panel = Panel("Panel", PositionOf(*entity) + Vec3{0, 1, 0.8f});
    // The panel's centre is 0.8 m away and its half thickness 0.05, which puts the near face at
    // 0.75 m, inside the module's 1 m reach. One frame is enough to start the repel.
    Frames(1);
    EXPECT_EQ(chased, c.chasedFirst);
    EXPECT_EQ(entity->GetState(), State::Repelled);
    EXPECT_FALSE(entity->chaseSound->IsPlaying());
    world.Destroy(panel);
    const double repelledAt = world.Time().time;

    // For the first 15 s the enemy is hidden where it was repelled; only when the module finishes
    // does it go to the reset point.
    Until(repelledAt + 14.9);
    EXPECT_EQ(entity->GetState(), State::Repelled);
    EXPECT_FALSE(AtReset());
    Until(repelledAt + 15.05);
    EXPECT_TRUE(AtReset()) << "within a frame of the module finishing";
    EXPECT_EQ(entity->GetState(), State::Repelled);
    Until(repelledAt + 44.9);
    EXPECT_TRUE(AtReset());
    EXPECT_EQ(Played("Appear"), 1);
    // 15 s of hiding plus 30 s of waiting make 45 s. The state stays Repelled throughout, even
    // after the move to the reset point.
    Until(repelledAt + 45.1);
    EXPECT_EQ(entity->GetState(), State::AtDoor);
    EXPECT_TRUE(AtDoor());
    EXPECT_EQ(Played("Appear"), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorEntityShut,
                         ::testing::Values(ShutCase{"WhileWaitingAtTheDoor", 12, false},
                                           ShutCase{"DuringTheChase", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorEntityTest, AlreadyShutDoorRepelsOnTheFrameAfterTheTeleport) {
    Panel("Shut door", {10, 1, 0.8f});
    Until(10.05);
    EXPECT_EQ(entity->GetState(), State::Repelled);
    // Without the repel a chase would begin at 15 s. The next visit is not due until about 55 s,
    // so 40 s covers this visit alone.
    Until(40);
    EXPECT_EQ(Played("Chase"), 0) << "never chased";
}

struct CatchCase {
    const char* name;
    float distance; // m from the door point to the player, with the enemy standing still
    bool caught;
};

class DoorEntityCatch : public DoorEntityTest, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(DoorEntityCatch, CatchesWithinCatchDistanceAndComesBackTenSecondsLater) {
    const CatchCase& c = GetParam();
    // With no speed the enemy cannot close the gap, so the distance set below is still the one
    // measured when the chase starts at 15 s.
    Agent().speed = 0;
    Until(10.05);
    entity->player->SetPosition(PositionOf(*entity) + Vec3{c.distance, 0, 0});
    // Serves as the baseline: after a catch the same number of routines must be running, or an old
    // loop or chase has survived.
    const std::size_t routinesAtDoor = world.Routines().RunningCount();
    // Kept for the failure message, because a caught enemy has already moved to the reset point
    // when the message is written.
    const Vec3 door = PositionOf(*entity);
    Until(15.05);
    EXPECT_EQ(log.Count("DoorEntity caught the player."), c.caught ? 1 : 0)
        << engine::math::Distance(door, entity->player->GetPosition()) << " " << door.x << " " << door.y
        << " " << door.z;
    if (!c.caught) {
        EXPECT_EQ(entity->GetState(), State::Chasing);
        return;
    }
    EXPECT_EQ(entity->GetState(), State::Idle);
    EXPECT_TRUE(AtReset());
    EXPECT_FALSE(entity->chaseSound->IsPlaying());
    EXPECT_EQ(world.Routines().RunningCount(), routinesAtDoor) << "one loop, no chase left behind";
    // The catch at 15 s starts a fresh 10 s wait, so the next visit comes at 25 s.
    Until(24.9);
    EXPECT_EQ(entity->GetState(), State::Idle);
    Until(25.05);
    EXPECT_EQ(entity->GetState(), State::AtDoor);
    // The player has not moved from beside the door point, so the second chase, at 30 s, catches
    // at once again.
    Until(30.05);
    EXPECT_EQ(log.Count("DoorEntity caught the player."), 2);
    EXPECT_EQ(world.Routines().RunningCount(), routinesAtDoor) << "loops do not pile up";
}

INSTANTIATE_TEST_SUITE_P(Cases, DoorEntityCatch,
                         ::testing::Values(CatchCase{"Exactly1_2", 1.2f, true},
                                           CatchCase{"JustBeyond", 1.2001f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorEntityTest, NoDoorPointRetriesEveryCooldownSilently) {
    // The list has one slot but nothing in it, which must behave as no door at all: no teleport,
    // no sound and no log line through 120 s.
    entity->doorSpawnPoints = {nullptr};
    Until(120);
    EXPECT_EQ(entity->GetState(), State::Idle);
    EXPECT_TRUE(AtReset());
    EXPECT_EQ(Played("Appear"), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning) + log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountContaining("DoorEntity"), 0);
}

TEST_F(DoorEntityTest, SwitchingItOffAndOnEndsItsVisitsForGood) {
    Until(10.05);
    ASSERT_EQ(entity->GetState(), State::AtDoor);
    // Deactivating ends the visit loop and activating again does not restart it, so no routine is
    // left running and the sound counts stay where they were.
    entity->GetGameObject().SetActive(false);
    Frames(1);
    entity->GetGameObject().SetActive(true);
    Until(120);
    EXPECT_EQ(Played("Appear"), 1);
    EXPECT_EQ(Played("Chase"), 0);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    // Its repel module still works.
    Panel("Panel", PositionOf(*entity) + Vec3{0, 1, 0.8f});
    Frames(1);
    EXPECT_TRUE(Module().wasRepelledBeforeSave);
}

TEST_F(DoorEntityTest, ItsOwnJumpscareHoldsItInThePlaceOfTheDeath) {
    // The jumpscare on a child, as the shipped enemy carries it; the player walks up to the door.
    engine::GameObject& scare = world.CreateObject("Jumpscare");
    scare.GetTransform().SetParent(&entity->GetTransform(), false);
    scare.SetActive(false);
    game::DefKill& death = scare.AddComponent<game::DefKill>();
    scare.SetActive(true);
    Agent().speed = 0;
    Until(15.05);
    ASSERT_EQ(entity->GetState(), State::Chasing);
    const Vec3 door = PositionOf(*entity);
    death.Kill();
    entity->player->SetPosition(door + Vec3{0.5f, 0, 0}); // within the catch distance
    Seconds(4);
    EXPECT_EQ(log.Count("DoorEntity caught the player."), 0);
    EXPECT_TRUE(Near(PositionOf(*entity), door, 0.01f)) << "still where the shot frames it";
    EXPECT_TRUE(Agent().isStopped);
}

} // namespace
} // namespace enemies_test
