#include "EnemyAiFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/enemies/Cameraman.h"
#include "support/Probe.h"

#include <vector>

namespace enemy_ai_test {
namespace {

using game::Cameraman;
using State = game::Cameraman::State;

// Three spawn points ten metres apart with a button each, a reset point, the player far away, spawn and
// chase sounds and a marker.
class CameramanTest : public EnemyAiTest {
protected:
    Cameraman& Build(int slots = 3) {
        object = &Enemy("Cameraman", {0, 0, 0});
        object->AddComponent<engine::NavMeshAgent>();
        enemy = &object->AddComponent<Cameraman>();
        enemy->spawnPoints.clear();
        enemy->resetButtons.clear();
        // Slot i of the points and slot i of the buttons belong together: the button at the
        // enemy's current spawn index is the right one, the others are wrong.
        for (int i = 0; i < slots; ++i) {
            enemy->spawnPoints.push_back(Point("Spawn" + std::to_string(i), {10.0f * i, 0, 10}));
            buttons.push_back(
                &world.CreateObject("Button" + std::to_string(i)).AddComponent<engine::Button>());
            enemy->resetButtons.push_back(buttons.back());
        }
        enemy->resetPoint = Point("ResetPoint", {-20, 0, -20});
        player = &Point("Player", {25, 0, -25});
        enemy->player = player;
        engine::AudioSource& source = object->AddComponent<engine::AudioSource>();
        // Keeps the source silent until the enemy starts it, so that IsPlaying and the play counts
        // speak of the enemy alone.
        source.playOnAwake = false;
        enemy->audioSource = &source;
        enemy->spawnSound = &Clip("CameramanSpawn", 1);
        enemy->chaseSound = &Clip("CameramanChase", 3);
        marker = &world.CreateObject("Marker").AddComponent<testing_support::Probe>();
        enemy->billboardScript = marker;
        // Comes last, so that the enemy finds its references in place when it wakes; it switches
        // the marker off at this point, before any frame has run.
        Activate(*object);
        return *enemy;
    }
    void Press(int slot) { buttons.at(static_cast<std::size_t>(slot))->Press(); }
    engine::AudioSource& Source() const { return *object->GetComponent<engine::AudioSource>(); }
    Vec3 SpawnAt(int slot) const {
        return enemy->spawnPoints.at(static_cast<std::size_t>(slot))->GetPosition();
    }

    engine::GameObject* object = nullptr;
    Cameraman* enemy = nullptr;
    // Build adds to this list, so a test that builds a second enemy clears it first. Otherwise
    // Press(0) would still press the button of the one before.
    std::vector<engine::Button*> buttons;
    engine::Transform* player = nullptr;
    testing_support::Probe* marker = nullptr;
};

TEST_F(CameramanTest, ShowsUpIdleAndTurnsToAggroAfterTwentySeconds) {
    engine::Random::Script({2});
    Cameraman& e = Build();
    EXPECT_FALSE(marker->IsEnabled()); // switched off at creation
    Frames(1);
    EXPECT_EQ(e.CurrentSpawnIndex(), 2);
    EXPECT_EQ(PositionOf(e), SpawnAt(2));
    EXPECT_EQ(Played("Cameraman", "CameramanSpawn"), 1);
    // With the frame above this makes 1279, one short of the 1280 that fill 20 seconds at 64 a
    // second. The frame in which it shows up counts as idle time too.
    Frames(1278);
    EXPECT_EQ(e.GetState(), State::Idle);
    Frames(1); // 20 s of idle time
    EXPECT_EQ(e.GetState(), State::Aggro);
    EXPECT_TRUE(marker->IsEnabled());
    EXPECT_TRUE(Source().IsPlaying());
    EXPECT_TRUE(Source().loop);
    EXPECT_EQ(Played("Cameraman", "CameramanChase"), 1);
    Seconds(30);
    EXPECT_EQ(e.CurrentSpawnIndex(), 2); // never moves on by itself with the defaults
}

TEST_F(CameramanTest, ChasesWhenThePlayerComesWithinFiveUnits) {
    struct Case {
        float distance;
        State state;
    };
    // The bound itself is inside: at exactly 5.0 the chase starts, at 5.1 the enemy stays idle.
    for (const Case c : {Case{5.0f, State::ChasingPlayer}, Case{5.1f, State::Idle}}) {
        engine::Random::Script({0});
        Cameraman& e = Build();
        Frames(1);
        player->SetPosition(SpawnAt(0) + Vec3{c.distance, 0, 0});
        Frames(1);
        EXPECT_EQ(e.GetState(), c.state) << c.distance;
        EXPECT_FALSE(marker->IsEnabled());
        world.Destroy(*object);
        buttons.clear();
        // Lets the destroyed enemy go before the next round builds another under the same name.
        Frames(1);
    }
}

TEST_F(CameramanTest, TheRightButtonSendsItAwayAndItReturnsAtAnotherSlot) {
    engine::Random::Script({1});
    Cameraman& e = Build();
    Frames(1);
    player->SetPosition(SpawnAt(1) + Vec3{3, 0, 0});
    Frames(1);
    ASSERT_EQ(e.GetState(), State::ChasingPlayer);

    Press(1);
    EXPECT_EQ(e.GetState(), State::Resetting);
    EXPECT_FALSE(Source().IsPlaying());
    EXPECT_TRUE(object->GetComponent<engine::NavMeshAgent>()->isStopped);
    EXPECT_EQ(PositionOf(e), Vec3(-20, 0, -20));
    // Back in its far corner, the player cannot set off another chase when the enemy returns.
    player->SetPosition({25, 0, -25});

    // Buttons are ignored while it is away, the right one and the wrong ones.
    Press(0);
    Press(1);
    EXPECT_EQ(e.GetState(), State::Resetting);

    engine::Random::Script({1, 1, 0}); // the answered slot is drawn again and refused
    // No frame has run since the press, so these 1279 stop one frame short of the 20-second delay.
    Frames(1279);
    EXPECT_EQ(e.GetState(), State::Resetting);
    Frames(1); // 20 s after the press
    EXPECT_EQ(e.GetState(), State::Idle);
    EXPECT_EQ(e.CurrentSpawnIndex(), 0);
    // All three draws are used up: 1 for the slot just answered, 1 once more, and then 0, which is
    // accepted.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    EXPECT_EQ(PositionOf(e), SpawnAt(0));
    EXPECT_EQ(Played("Cameraman", "CameramanSpawn"), 2);
}

TEST_F(CameramanTest, AWrongButtonStartsTheAggroAndAnotherChangesNothing) {
    engine::Random::Script({0});
    Cameraman& e = Build();
    Frames(1);
    Press(2);
    EXPECT_EQ(e.GetState(), State::Aggro);
    EXPECT_TRUE(marker->IsEnabled());
    // Another wrong button for slot 0. The chase sound must not start a second time.
    Press(1);
    EXPECT_EQ(e.GetState(), State::Aggro);
    EXPECT_EQ(Played("Cameraman", "CameramanChase"), 1);
    // The right button still answers it in aggro.
    Press(0);
    EXPECT_EQ(e.GetState(), State::Resetting);
    EXPECT_FALSE(marker->IsEnabled());
}

TEST_F(CameramanTest, TwoAppearancesInARowNeverShareASlot) {
    Cameraman& e = Build();
    Frames(1);
    for (int round = 0; round < 12; ++round) {
        const int before = e.CurrentSpawnIndex();
        // The button of the current slot, so each round goes through a full reset and a new draw.
        // Slots are not scripted here, and twelve rounds give a repeat plenty of chances to show.
        Press(before);
        Seconds(20);
        ASSERT_EQ(e.GetState(), State::Idle);
        EXPECT_NE(e.CurrentSpawnIndex(), before);
    }
}

TEST_F(CameramanTest, AShortResetDelayMovesItOnInsteadOfTheAggro) {
    Cameraman& e = Build();
    // Shorter than the 20 seconds of idle time that lead to aggro, so each move comes first and
    // the idle time starts over. Four rounds last 40 seconds, twice what the aggro would need.
    e.resetDelay = 10;
    Frames(1);
    int moves = 0;
    for (int i = 0; i < 4; ++i) {
        const int before = e.CurrentSpawnIndex();
        Seconds(10);
        moves += e.CurrentSpawnIndex() != before;
    }
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(e.GetState(), State::Idle);
}

TEST_F(CameramanTest, WithNoPointToShowUpAtItReturnsToIdleAfterAReset) {
    struct Case {
        int slots;
        std::vector<double> draws; // first appearance, then the one after the reset
        int rightButton;
    };
    const Case cases[] = {
        {0, {}, 0},     // no spawn points at all: slot 0 is answered by button 0
        {2, {0, 1}, 0}, // the slot drawn after the reset is empty
    };
    for (const Case& c : cases) {
        engine::Random::Script(c.draws);
        Cameraman& e = Build(c.slots);
        if (c.slots == 0) {
            // Build(0) makes no buttons, so the one that answers slot 0 is added by hand.
            buttons.push_back(&world.CreateObject("Button0").AddComponent<engine::Button>());
            e.resetButtons = {buttons.back()};
        } else {
            // Emptied before the first frame; the first draw takes slot 0, and the one after the
            // reset lands on this gap.
            e.spawnPoints[1] = nullptr;
        }
        Frames(1);
        Press(c.rightButton);
        ASSERT_EQ(e.GetState(), State::Resetting);
        Seconds(20);
        EXPECT_EQ(e.GetState(), State::Idle) << c.slots;
        // With no point to go to it stays where the reset put it, but it still leaves the
        // Resetting state, or no button could reach it again.
        EXPECT_EQ(PositionOf(e), Vec3(-20, 0, -20));
        Seconds(20);
        EXPECT_EQ(e.GetState(), State::Aggro) << c.slots; // the idle time-out runs again
        world.Destroy(*object);
        buttons.clear();
        Frames(1);
    }
}

// Uses the base fixture, because the scene brings its own enemy, points and buttons. Their names
// carry the slot number, which ties the enemy's index to Points/Spawn and ResetPanel/Button.
TEST_F(EnemyAiTest, TheTestScenesCameramanAnswersItsResetPanel) {
    OpenScene();
    auto& cameraman = *Find("Cameraman").GetComponent<Cameraman>();
    const int slot = cameraman.CurrentSpawnIndex();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(PositionOf(cameraman), PositionOf(Find("Points/Spawn" + std::to_string(slot)).GetTransform()));
    world.GetSystem<engine::Input>().QueueClick("ResetPanel/Button" + std::to_string(slot));
    Frames(1);
    EXPECT_EQ(cameraman.GetState(), State::Resetting);
    Seconds(20);
    EXPECT_EQ(cameraman.GetState(), State::Idle);
    EXPECT_NE(cameraman.CurrentSpawnIndex(), slot);
    // The same button as before, but the enemy now stands at another slot, so this time it is a
    // wrong one.
    world.GetSystem<engine::Input>().QueueClick("ResetPanel/Button" + std::to_string(slot));
    Frames(1);
    EXPECT_EQ(cameraman.GetState(), State::Aggro);
    EXPECT_TRUE(Find("Cameraman/Marker").GetComponent<engine::Behaviour>()->IsEnabled());
}

TEST_F(CameramanTest, WhileSwitchedOffAWrongButtonEnragesItAndTheRightOneIsIgnored) {
    struct Case {
        int pressed; // with the enemy at slot 0
        State state;
    };
    for (const Case c : {Case{2, State::Aggro}, Case{0, State::Idle}}) {
        SCOPED_TRACE(c.pressed);
        engine::Random::Script({0});
        Cameraman& e = Build();
        Frames(1);
        object->SetActive(false); // the gun's 30 seconds
        log.Clear();
        Press(c.pressed);
        EXPECT_EQ(e.GetState(), c.state);
        EXPECT_EQ(marker->IsEnabled(), c.state == State::Aggro);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0)
            << "its switched-off source is not asked to play";
        object->SetActive(true);
        Frames(1);
        EXPECT_EQ(e.GetState(), c.state);
        world.Destroy(*object);
        buttons.clear();
        Frames(1);
    }
}

} // namespace
} // namespace enemy_ai_test
