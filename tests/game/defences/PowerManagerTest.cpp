#include "DefencesFixture.h"

namespace defences_test {
namespace {

class PowerManagerTest : public DefencesTest {};

TEST_F(PowerManagerTest, OneClosedDoorCutsThePowerInTheFrameItReachesZeroAndForcesEveryDoorOpen) {
    PowerManager& supply = Supply();
    DoorController& closed = Door("DoorA");
    DoorController& open = Door("DoorB", {5, 3, 0}, {5, 0, 0});
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    closed.ToggleDoor();

    // 1279 x 5/64 is 99.921875, which leaves 0.078125, exactly one more frame's drain. The label
    // rounds this up to 1%, so it does not read 0% before the power is really out.
    Frames(1279); // 19.984 s: one frame's drain left
    EXPECT_EQ(supply.power, 5.0f / 64);
    EXPECT_FALSE(supply.IsPowerOut());
    EXPECT_EQ(supply.powerText->text, "Power: 1%");
    ASSERT_EQ(supply.GetActiveDoorsCount(), 1);
    // Taken just before the cut, so that the later difference counts the sounds of the cut alone.
    const int opensBefore = Played("DoorA", "Open") + Played("DoorB", "Open");

    Frames(1); // exactly 20 s of drain
    EXPECT_TRUE(supply.IsPowerOut());
    EXPECT_EQ(supply.power, 0);
    EXPECT_EQ(log.Count("POWER OUT"), 1);
    EXPECT_EQ(supply.powerText->text, "Power: 0%");
    EXPECT_FALSE(supply.Lights->IsActiveSelf());
    EXPECT_TRUE(supply.NoPowerSound->IsPlaying());
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    for (DoorController* door : {&closed, &open}) {
        EXPECT_FALSE(door->IsClosed());
        EXPECT_FALSE(door->IsMoving());
        EXPECT_EQ(PositionOf(*door), door->openPosition) << "snapped open in the same frame";
    }
    EXPECT_EQ(Played("DoorA", "Open") + Played("DoorB", "Open"), opensBefore + 2)
        << "an open door plays it too";

    // While out: toggles are refused without a sound or a rumble, and nothing drains or cuts again.
    pad.ClearMotorHistory();
    const std::size_t plays = PlayCount();
    closed.ToggleDoor();
    open.ToggleDoor();
    Frames(64);
    EXPECT_FALSE(closed.IsClosed());
    EXPECT_FALSE(open.IsClosed());
    EXPECT_EQ(PositionOf(closed), closed.openPosition);
    EXPECT_EQ(PlayCount(), plays);
    EXPECT_TRUE(pad.MotorHistory().empty());
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    EXPECT_EQ(log.Count("POWER OUT"), 1);

    // Power back: lights on, the doors stay open until toggled.
    supply.AddPower(5);
    EXPECT_FALSE(supply.IsPowerOut());
    EXPECT_EQ(log.Count("POWER RESTORED"), 1);
    EXPECT_TRUE(supply.Lights->IsActiveSelf());
    EXPECT_EQ(supply.powerText->text, "Power: 5%");
    Frames(1);
    EXPECT_FALSE(closed.IsClosed());
    EXPECT_FALSE(open.IsClosed());
    closed.ToggleDoor();
    EXPECT_TRUE(closed.IsClosed());
    EXPECT_EQ(supply.GetActiveDoorsCount(), 1);
}

// The frame in which the level reaches zero for a number of closed doors. Two doors take 10/64 a
// frame, so 100 lasts exactly 640 frames. Three take 15/64, and 100 / (15/64) is 426.67, so the
// level runs out during frame 427.
struct DrainCase {
    int closedDoors;
    int framesToPowerOut; // of 1/64 s
};

class PowerDrainTest : public PowerManagerTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(PowerDrainTest, ClosedDoorsDrainTogetherUntilThePowerIsOut) {
    const DrainCase c = GetParam();
    PowerManager& supply = Supply();
    std::vector<DoorController*> doors;
    for (int i = 0; i < c.closedDoors; ++i)
        doors.push_back(&Door("Door" + std::to_string(i)));
    Frames(1);
    for (DoorController* door : doors)
        door->ToggleDoor();
    EXPECT_EQ(supply.GetActiveDoorsCount(), c.closedDoors);
    // One frame short of the cut: with three doors, 426 frames use 99.84375 and leave 0.15625.
    Frames(c.framesToPowerOut - 1);
    EXPECT_FALSE(supply.IsPowerOut());
    EXPECT_GT(supply.power, 0);
    Frames(1);
    EXPECT_TRUE(supply.IsPowerOut());
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    for (DoorController* door : doors)
        EXPECT_FALSE(door->IsClosed());
}

INSTANTIATE_TEST_SUITE_P(Power, PowerDrainTest,
                         ::testing::Values(DrainCase{2, 640},   // 10 s
                                           DrainCase{3, 427})); // about 6.7 s

// No door is closed, so nothing drains. The check for zero must run in each frame by itself and
// not as part of the drain.
TEST_F(PowerManagerTest, ALevelOfZeroWrittenByALoadCutsThePowerAtTheNextFrameWithNoDoorClosed) {
    PowerManager& supply = Supply();
    Frames(1);
    supply.power = 0; // as a clock's load writes it
    EXPECT_FALSE(supply.IsPowerOut());
    Frames(1);
    EXPECT_TRUE(supply.IsPowerOut());
    EXPECT_EQ(log.Count("POWER OUT"), 1);
}

// Rounding goes towards the higher whole number, so 0.2 gives 1 and -3.4 gives -3. The label does
// not clamp, and a negative level stays visible as such.
TEST_F(PowerManagerTest, LabelShowsTheLevelRoundedUp) {
    const std::pair<float, const char*> cases[] = {
        {99.01f, "Power: 100%"}, {99.2f, "Power: 100%"}, {100, "Power: 100%"},  {0.2f, "Power: 1%"},
        {0.3f, "Power: 1%"},     {0, "Power: 0%"},       {-3.4f, "Power: -3%"}, // a raw load below 0
    };
    for (const auto& [level, label] : cases)
        EXPECT_EQ(PowerManager::PowerLabel(level), label) << level;
}

// The two outcome flags are separate because AddPower can end an outage at once but leaves
// starting one to the next frame. Adding -200 to 50 clamps to 0 and still reads as powered until
// then.
struct AddPowerCase {
    const char* name;
    float level;
    bool out;
    float amount;
    float expectedLevel;
    bool outAfter;          // right after the call
    bool outAfterNextFrame; // once the next frame's check has run
};

class AddPowerTest : public PowerManagerTest, public ::testing::WithParamInterface<AddPowerCase> {};

TEST_P(AddPowerTest, AddsClampsAndRestores) {
    const AddPowerCase c = GetParam();
    PowerManager& supply = Supply();
    // An outage cannot be set directly, so the test provokes one by letting the supply find a zero
    // level in its first frame.
    if (c.out) supply.power = 0;
    Frames(1);
    ASSERT_EQ(supply.IsPowerOut(), c.out);
    // Written after that frame, so that the amount is added to exactly this level.
    supply.power = c.level;
    supply.AddPower(c.amount);
    EXPECT_EQ(supply.power, c.expectedLevel);
    EXPECT_EQ(supply.IsPowerOut(), c.outAfter);
    // The message belongs to the change from out to powered. Adding to a running supply, or adding
    // nothing during an outage, does not log it.
    EXPECT_EQ(log.Count("POWER RESTORED"), c.out && !c.outAfter ? 1 : 0);
    EXPECT_EQ(supply.powerText->text, PowerManager::PowerLabel(c.expectedLevel));
    Frames(1);
    EXPECT_EQ(supply.IsPowerOut(), c.outAfterNextFrame);
}

INSTANTIATE_TEST_SUITE_P(Power, AddPowerTest,
                         ::testing::Values(AddPowerCase{"RestoresFromOut", 0, true, 5, 5, false, false},
                                           AddPowerCase{"NothingKeepsItOut", 0, true, 0, 0, true, true},
                                           AddPowerCase{"ClampsAtMax", 50, false, 1000, 100, false, false},
                                           AddPowerCase{"NegativeCutsAtTheNextFrame", 50, false, -200, 0,
                                                        false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The count must not go below zero. At -1, the next door to close would bring it to 0 and drain
// nothing.
TEST_F(PowerManagerTest, UnregisteringAtZeroClosedDoorsKeepsZero) {
    PowerManager& supply = Supply();
    supply.RegisterDoorState(false);
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    supply.RegisterDoorState(true);
    supply.RegisterDoorState(false);
    supply.RegisterDoorState(false);
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
}

// The newcomer gives way while it is being added: its object is already dead before any frame
// runs, and Instance still names the first.
TEST_F(PowerManagerTest, ASecondSupplyRemovesItselfAndNeverRuns) {
    PowerManager& first = Supply("First");
    engine::GameObject& secondObject = world.CreateObject("Second");
    PowerManager& second = secondObject.AddComponent<PowerManager>();
    second.powerText = first.powerText; // would show its own level if it ever ran
    // Both supplies share one label, so a running second one would make it read 42% instead of
    // 100%.
    second.power = 42;
    EXPECT_EQ(PowerManager::Instance.Get(), &first);
    EXPECT_FALSE(secondObject.IsAlive());
    Frames(2);
    EXPECT_EQ(first.powerText->text, "Power: 100%");
}

TEST_F(PowerManagerTest, ADestroyedSupplyReadsAsNoneUntilANewOneTakesOver) {
    PowerManager& old = Supply("Old");
    // The reference reads as empty directly after the destruction, without a frame in between.
    // That lets a new supply take the place instead of removing itself as a second one.
    world.Destroy(old.GetGameObject());
    EXPECT_FALSE(PowerManager::Instance);
    PowerManager& fresh = Supply("New");
    EXPECT_EQ(PowerManager::Instance.Get(), &fresh);
}

TEST_F(PowerManagerTest, TimeScaleZeroStopsDrainAndSpawning) {
    PowerManager& supply = Supply();
    engine::GameObject& pickup = world.Assets().CreateTemplate("Pickup");
    supply.powerPickupPrefab = &pickup;
    supply.spawnPoints = {&world.CreateObject("Point").GetTransform()};
    DoorController& door = Door("Door");
    Frames(1);
    door.ToggleDoor();
    world.SetTimeScale(0);
    // Ten seconds of frames would normally cost 50 power and pass the first spawn at 5 s, so the
    // unchanged values show that both follow scaled time.
    Frames(64 * 10);
    EXPECT_EQ(supply.power, 100);
    EXPECT_EQ(supply.spawnPoints[0]->ChildCount(), 0);
    EXPECT_EQ(PositionOf(door), door.openPosition) << "the slide stands still too";
}

class PickupSpawnerTest : public PowerManagerTest {
protected:
    // Sets the template, interval and points before the first frame, in which the supply starts.
    // Point A is turned by 90 degrees, so a pickup that ignored its point's rotation would be
    // noticed.
    PowerManager& SpawningSupply(float interval) {
        PowerManager& supply = Supply();
        engine::GameObject& pickup = world.Assets().CreateTemplate("Pickup");
        supply.powerPickupPrefab = &pickup;
        supply.spawnInterval = interval;
        engine::Transform& a = world.CreateObject("PointA").GetTransform();
        a.SetPosition({1, 0, 2});
        a.SetEulerAngles({0, 90, 0});
        engine::Transform& b = world.CreateObject("PointB").GetTransform();
        b.SetPosition({-4, 0, 1});
        supply.spawnPoints = {&a, &b};
        return supply;
    }
    engine::Transform& Point(PowerManager& supply, int index) { return *supply.spawnPoints[index]; }
};

TEST_F(PickupSpawnerTest, FirstSpawnAfterFiveSecondsThenEveryIntervalWithOnePickupPerPoint) {
    PowerManager& supply = SpawningSupply(10);
    engine::Random::Script({0, 0, 1});
    Frames(1);
    world.StepSeconds(4.9);
    EXPECT_EQ(Point(supply, 0).ChildCount(), 0);
    world.StepSeconds(0.2); // 5 s: point A
    ASSERT_EQ(Point(supply, 0).ChildCount(), 1);
    const engine::Transform& spawned = *Point(supply, 0).GetChild(0);
    EXPECT_EQ(spawned.GetGameObject().GetName(), "Pickup");
    EXPECT_EQ(spawned.GetPosition(), Point(supply, 0).GetPosition());
    EXPECT_NEAR(spawned.GetEulerAngles().y, 90, 1e-3);
    world.StepSeconds(10); // 15 s: A drawn again, taken, so nothing and no other point tried
    EXPECT_EQ(Point(supply, 0).ChildCount(), 1);
    EXPECT_EQ(Point(supply, 1).ChildCount(), 0);
    world.StepSeconds(10); // 25 s: point B
    EXPECT_EQ(Point(supply, 1).ChildCount(), 1);
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
}

// The warning appears once per supply, and the 5 s first spawn is refused along with the repeats;
// 20 s would have shown it.
TEST_F(PickupSpawnerTest, AnIntervalOfZeroOrLessIsRefusedWithAWarning) {
    for (float interval : {0.0f, -1.0f}) {
        PowerManager& supply = SpawningSupply(interval);
        Frames(1);
        world.StepSeconds(20);
        EXPECT_EQ(Point(supply, 0).ChildCount() + Point(supply, 1).ChildCount(), 0);
        EXPECT_EQ(
            log.Count("PowerManager on 'Power': spawnInterval must be above 0; no pickups will be spawned"),
            1);
        // The old supply has to go before the next round, or the new one would remove itself as a
        // second. Clearing the log lets the count start from zero again.
        world.Destroy(supply.GetGameObject());
        log.Clear();
        Frames(1);
    }
}

TEST_F(PickupSpawnerTest, MissingTemplateOrPointsPlaceNothing) {
    PowerManager& supply = SpawningSupply(1);
    supply.spawnPoints.push_back(nullptr);
    // Index 2 is the unassigned entry added above. With an interval of 1 s the draws fall at 5, 6
    // and 7 s, and each of them places nothing instead of moving on to a valid point.
    engine::Random::Script({2, 2, 2});
    Frames(1);
    world.StepSeconds(7.5); // three draws, each of the unassigned entry
    EXPECT_EQ(Point(supply, 0).ChildCount() + Point(supply, 1).ChildCount(), 0);
    // From here the template is missing too, and the following 3 s of spawn times must pass
    // without a pickup or an error.
    supply.powerPickupPrefab = nullptr;
    world.StepSeconds(3);
    EXPECT_EQ(Point(supply, 0).ChildCount() + Point(supply, 1).ChildCount(), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace defences_test
