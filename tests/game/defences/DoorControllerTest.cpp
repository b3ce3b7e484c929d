#include "DefencesFixture.h"

#include "engine/nav/NavMeshObstacle.h"
#include "engine/ui/Button.h"
#include "game/defences/DoorButton.h"

namespace defences_test {
namespace {

using game::DoorButton;

class DoorControllerTest : public DefencesTest {};

TEST_F(DoorControllerTest, StartsOpenAndStillWhereverTheSceneHadThePanel) {
    DoorController& door = Door("Door");
    Frames(1);
    EXPECT_EQ(PositionOf(door), door.openPosition);
    EXPECT_FALSE(door.IsClosed());
    EXPECT_FALSE(door.IsMoving());
    // The helper's panel gets its audio source from the door itself, so the settings checked below
    // are the ones the door applies.
    const engine::AudioSource* source = door.GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr) << "added when the panel has none";
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->spatialBlend, 1);
}

// The 3 m slide takes 64 frames, or 3/64 m a frame, which a float holds exactly. Frame 63
// therefore leaves 3/64 m to go and frame 64 arrives at zero.
TEST_F(DoorControllerTest, ClosingTakesOneSecondAtTheDefaultSpeedAndStopsExactlyOnTheClosedPosition) {
    PowerManager& supply = Supply();
    DoorController& door = Door("Door", {0, 3, 0}, {0, 0, 0});
    Frames(1);
    door.ToggleDoor();
    EXPECT_TRUE(door.IsClosed()) << "the state flips as the slide starts";
    EXPECT_EQ(supply.GetActiveDoorsCount(), 1);
    EXPECT_EQ(Played("Door", "Close"), 1);
    Frames(63);
    EXPECT_TRUE(door.IsMoving());
    EXPECT_GT(PositionOf(door).y, 0);
    Frames(1);
    EXPECT_FALSE(door.IsMoving());
    EXPECT_EQ(PositionOf(door), Vec3(0, 0, 0));
}

TEST_F(DoorControllerTest, SlidesLandExactlyOnBothEnds) {
    // Each pair is an open and a closed position. Most of these decimals have no exact binary
    // form, so adding up steps would miss the end unless the slide finishes by taking over the
    // target itself. 128 frames are 2 s, enough for the longest pair, about 3.23 m apart, at the
    // speed set below.
    const std::pair<Vec3, Vec3> ends[] = {
        {{1.3f, 2.7f, -0.4f}, {1.3f, 0.1f, 0.35f}},
        {{-7.77f, 0.333f, 12.1f}, {-7.7f, -2.9f, 12.05f}},
        {{0, 0, 0}, {0.0004f, 0, 0}}, // closer than the landing distance
    };
    for (const auto& [open, closed] : ends) {
        DoorController& door = Door("Door", open, closed);
        door.moveSpeed = 2.5f;
        Frames(1);
        door.ToggleDoor();
        Frames(128);
        EXPECT_EQ(PositionOf(door), closed);
        door.ToggleDoor();
        Frames(128);
        EXPECT_EQ(PositionOf(door), open);
        EXPECT_FALSE(door.IsMoving());
        // Removed so that the next pair starts with a single door in the world.
        world.Destroy(door.GetGameObject());
    }
}

// The way back starts from where the panel is. From 1.5 m it needs 32 frames, the same as the way
// there; a slide restarted from the closed end would need 64 and fail the last position check.
TEST_F(DoorControllerTest, ASecondToggleHalfwayTurnsBackFromTheMidpoint) {
    PowerManager& supply = Supply();
    DoorController& door = Door("Door", {0, 3, 0}, {0, 0, 0});
    Frames(1);
    door.ToggleDoor();
    Frames(32); // 0.5 s
    EXPECT_EQ(PositionOf(door), Vec3(0, 1.5f, 0));
    door.ToggleDoor();
    EXPECT_FALSE(door.IsClosed());
    // The door leaves the supply's count at the call, while the panel is still halfway.
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    EXPECT_EQ(Played("Door", "Open"), 1);
    Frames(1);
    EXPECT_GT(PositionOf(door).y, 1.5f) << "heading back up";
    Frames(31);
    EXPECT_EQ(PositionOf(door), door.openPosition);
    EXPECT_FALSE(door.IsMoving());
}

// No frame runs between the toggles, so carving has to follow the door's state and not the panel's
// arrival.
TEST_F(DoorControllerTest, CarvesTheNavigationMeshOnlyWhileClosed) {
    DoorController& door = Door("Door");
    engine::NavMeshObstacle& obstacle = door.GetGameObject().AddComponent<engine::NavMeshObstacle>();
    door.obstacle = &obstacle;
    Supply();
    Frames(1);
    door.ToggleDoor();
    EXPECT_TRUE(obstacle.carving);
    door.ToggleDoor();
    EXPECT_FALSE(obstacle.carving);
    // Closes the door again, so that ForceOpen has carving to switch off.
    door.ToggleDoor();
    door.ForceOpen();
    EXPECT_FALSE(obstacle.carving);
    EXPECT_TRUE(obstacle.IsEnabled()) << "carving is switched, not the obstacle";
}

TEST_F(DoorControllerTest, ForceOpenSnapsOpenAndPlaysTheOpenSoundEvenWhenAlreadyOpen) {
    PowerManager& supply = Supply();
    DoorController& door = Door("Door");
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    // The door is open already: the sound still plays and the count stays at 0 instead of going
    // below it.
    door.ForceOpen();
    EXPECT_EQ(Played("Door", "Open"), 1);
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    door.ToggleDoor();
    Frames(10);
    // Ten frames are about 0.16 s, so the toggle's rumble is still running here. Clearing the
    // history drops its first level and leaves room for its later ones.
    pad.ClearMotorHistory();
    door.ForceOpen();
    EXPECT_FALSE(door.IsClosed());
    EXPECT_FALSE(door.IsMoving());
    EXPECT_EQ(PositionOf(door), door.openPosition);
    EXPECT_EQ(Played("Door", "Open"), 2);
    EXPECT_EQ(supply.GetActiveDoorsCount(), 0);
    Frames(30);
    // The toggle's own rumble may still add later levels and a reset. Only the first level, 1.0
    // and 0.8, would show that ForceOpen had started another.
    for (const engine::MotorChange& change : pad.MotorHistory())
        EXPECT_TRUE(change.reset || change.speeds != (engine::MotorSpeeds{1.0f, 0.8f}))
            << "no new rumble starts";
}

TEST_F(DoorControllerTest, DoorsWorkWithoutASupply) {
    DoorController& door = Door("Door");
    Frames(1);
    // Guards the premise: a supply still registered from elsewhere would make this test prove
    // nothing.
    ASSERT_FALSE(PowerManager::Instance);
    door.ToggleDoor();
    EXPECT_TRUE(door.IsClosed());
    door.ForceOpen();
    EXPECT_FALSE(door.IsClosed());
}

TEST_F(DoorControllerTest, EveryToggleRumblesFourLevelsThenStopsTheMotors) {
    DoorController& door = Door("Door");
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    door.ToggleDoor();
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{1.0f, 0.8f})) << "the first level starts at once";
    Frames(64);
    const std::vector<engine::MotorChange>& history = pad.MotorHistory();
    // Four levels and the closing reset make five entries. The assert stops the test here if there
    // are fewer, because the code below indexes up to 4.
    ASSERT_EQ(history.size(), 5u);
    const engine::MotorSpeeds levels[] = {{1.0f, 0.8f}, {0.6f, 0.7f}, {0.3f, 0.4f}, {0.1f, 0.1f}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(history[i].speeds, levels[i]) << i;
        EXPECT_FALSE(history[i].reset);
    }
    EXPECT_TRUE(history[4].reset);
    EXPECT_EQ(pad.GetMotorSpeeds(), engine::MotorSpeeds{});
    // Measured from the first level to the reset. A wait can end only on a frame, so each of the
    // four may run up to one frame late, which allows 0.24 + 4/64, about 0.30 s.
    const double length = history[4].time - history[0].time;
    EXPECT_GE(length, 0.24 - 1e-6);
    EXPECT_LE(length, 0.24 + 4 * Frame) << "each wait ends within a frame of its length";
}

TEST_F(DoorControllerTest, RumbleEndsWhereThePadGoesAway) {
    DoorController& door = Door("Door");
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    door.ToggleDoor();
    Frames(5); // past the first level
    world.GetSystem<engine::Input>().SetGamepadPresent(false);
    Frames(64);
    // The second level may have started before the pad left, so the third is the one that must be
    // absent.
    for (const engine::MotorChange& change : pad.MotorHistory())
        EXPECT_NE(change.speeds, (engine::MotorSpeeds{0.3f, 0.4f})) << "no level after the pad left";

    world.GetSystem<engine::Input>().SetGamepadPresent(true);
    // Empties the record of the first levels, so that anything found afterwards was sent after the
    // pad's return.
    pad.ClearMotorHistory();
    Frames(64);
    EXPECT_TRUE(pad.MotorHistory().empty()) << "the ended sequence does not come back";
}

TEST_F(DoorControllerTest, NoGamepadNoRumbleAndTheDoorStillMoves) {
    DoorController& door = Door("Door");
    Frames(1);
    door.ToggleDoor();
    Frames(64);
    EXPECT_EQ(PositionOf(door), door.closedPosition);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

class DoorButtonTest : public DefencesTest {
protected:
    // Builds a button object wired to the given door, which may be null. Door and label are set
    // before the first frame, in which the label gets its initial text.
    DoorButton& Button(DoorController* door) {
        engine::GameObject& object = world.CreateObject("Button");
        button = &object.AddComponent<engine::Button>();
        DoorButton& doorButton = object.AddComponent<DoorButton>();
        doorButton.door = door;
        doorButton.buttonLabel = &world.CreateObject("Label").AddComponent<engine::Text>();
        return doorButton;
    }
    std::string Label(const DoorButton& b) const { return b.buttonLabel->text; }

    // The engine button made by the latest call of Button(); a second call redirects later
    // presses.
    engine::Button* button = nullptr;
};

TEST_F(DoorButtonTest, LabelNamesTheNextActionAndAPressTogglesTheDoor) {
    Supply();
    DoorController& door = Door("Door");
    DoorButton& doorButton = Button(&door);
    Frames(1);
    EXPECT_EQ(Label(doorButton), "CLOSE DOOR");
    button->Press();
    EXPECT_TRUE(door.IsClosed());
    EXPECT_EQ(Label(doorButton), "OPEN DOOR");
    button->Press();
    EXPECT_FALSE(door.IsClosed());
    EXPECT_EQ(Label(doorButton), "CLOSE DOOR");
}

TEST_F(DoorButtonTest, TheLabelFollowsTheDoorWhateverMovedIt) {
    PowerManager& supply = Supply();
    DoorController& left = Door("Left");
    DoorController& right = Door("Right");
    DoorButton& leftButton = Button(&left);
    DoorButton& rightButton = Button(&right);
    Frames(1);
    left.ToggleDoor(); // shut by something other than its button
    Frames(1);
    EXPECT_EQ(Label(leftButton), "OPEN DOOR");
    EXPECT_EQ(Label(rightButton), "CLOSE DOOR");

    supply.power = 0;
    Frames(1);
    ASSERT_TRUE(supply.IsPowerOut());
    ASSERT_FALSE(left.IsClosed());
    EXPECT_EQ(Label(leftButton), "CLOSE DOOR") << "named in the frame the power-out forced it open";
    EXPECT_EQ(Label(rightButton), "CLOSE DOOR");
    button->Press(); // refused while the power is out
    Frames(1);
    EXPECT_FALSE(right.IsClosed());
    EXPECT_EQ(Label(rightButton), "CLOSE DOOR");
}

TEST_F(DoorButtonTest, MissingPiecesSkipOnlyTheirStep) {
    DoorButton& withoutDoor = Button(nullptr);
    withoutDoor.buttonLabel->text = "unchanged";
    Frames(1);
    button->Press();
    EXPECT_EQ(Label(withoutDoor), "unchanged");

    DoorController& door = Door("Door");
    engine::GameObject& bare = world.CreateObject("Bare");
    // This object has neither an engine button nor a label. The missing button is logged below
    // error level, and the missing label passes without an error.
    bare.AddComponent<DoorButton>().door = &door;
    Frames(1);
    EXPECT_EQ(log.Count("DoorButton on 'Bare': no Button on its object, so it cannot be pressed"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

} // namespace
} // namespace defences_test
