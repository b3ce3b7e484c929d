/*
 * Checks two ways of moving a player who enters a trigger box: loading another scene through a
 * runner object, and jumping to a destination inside the same world. Both fixtures put the trigger
 * at the origin and walkers at x 10, so a test sets things off by moving a body onto the origin
 * and stepping frames. The scene tests then step until the runners are gone and inspect the player
 * of the loaded scene. The pad tests read position, sound and readiness straight after the move. A
 * first frame is stepped while the walker is still outside.
 */
#include "MenusFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/AssetDatabase.h"
#include "game/menus/SceneTeleportRunner.h"
#include "game/menus/SceneTeleporter.h"
#include "game/menus/Teleporter.h"

namespace menus_test {
namespace {

// Moves the player as a restored save would, in its start call.
class MenusTestPlacesPlayerOnStart final : public engine::Behaviour {
protected:
    // Puts the player at x 1, away from the spawn point at x 5. If the runner placed the player
    // before the new scene's start calls, this move would win and the landing test would read 1.
    void Start() override {
        if (engine::GameObject* player = GetWorld().FindWithTag("Player"))
            player->GetTransform().SetPosition({1, 0, 1});
    }
};
// Runs during static initialisation, so the name is known before a test loads the scene whose JSON
// asks for this component. The string must match the one in that JSON.
const bool registered =
    engine::RegisterComponent<MenusTestPlacesPlayerOnStart>("MenusTestPlacesPlayerOnStart");

class TeleportTest : public MenusTest {
protected:
    engine::GameObject& TriggerBox(const std::string& name, engine::Vec3 at = {0, 0, 0}) {
        engine::GameObject& zone = world.CreateObject(name);
        zone.GetTransform().SetPosition(at);
        zone.AddComponent<engine::BoxCollider>().isTrigger = true;
        return zone;
    }
    // With a mover the body gets a CharacterController; without one it gets a Rigidbody and a
    // SphereCollider, so it can still touch the trigger. Either way it starts at x 10, clear of a
    // box at the origin.
    engine::GameObject& Walker(const std::string& tag, bool mover = true) {
        engine::GameObject& body = world.CreateObject(tag + " Body");
        body.SetTag(tag);
        if (mover) {
            body.AddComponent<engine::CharacterController>();
        } else {
            body.AddComponent<engine::Rigidbody>();
            body.AddComponent<engine::SphereCollider>();
        }
        body.GetTransform().SetPosition({10, 0, 0});
        return body;
    }
    // Sets the position directly instead of walking there, then gives the world two frames to
    // notice the overlap and react. A teleport within the world has already happened when this
    // returns.
    void MoveTo(engine::GameObject& body, engine::Vec3 position) {
        body.GetTransform().SetPosition(position);
        Frames(2);
    }
    std::size_t Runners() { return world.FindObjectsOfType<game::SceneTeleportRunner>().size(); }
    // Steps until no runner is left (or a few seconds pass).
    void Settle() {
        // The bound keeps a runner that never finishes from hanging the test; the checks after the
        // call then report the failure.
        for (int i = 0; i < 256 && Runners() > 0; ++i)
            world.Step(Frame);
    }
};

// ---- Scene teleporter ----

class SceneTeleporterTest : public TeleportTest {
protected:
    // Office2 holds both a spawn point and the object that moves the player on start, while Bare
    // has a player and no spawn point. The closing frame lets the components start before a test
    // moves the player in.
    SceneTeleporterTest() {
        Scene("Office2", R"([
            {"name": "Player", "tag": "Player", "position": [0, 0, 0],
             "components": [{"component": "CharacterController"}]},
            {"name": "Restore", "components": [{"component": "MenusTestPlacesPlayerOnStart"}]},
            {"name": "Spawn", "tag": "LocationOffice", "position": [5, 0, 5], "rotation": [0, 90, 0]}])");
        Scene("Bare", R"([{"name": "Player", "tag": "Player", "position": [2, 0, 2]}])");
        teleporter = &TriggerBox("Door").AddComponent<game::SceneTeleporter>();
        teleporter->sceneToLoad = "Office2";
        player = &Walker("Player");
        Frames(1);
    }

    game::SceneTeleporter* teleporter = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(SceneTeleporterTest, ThePlayerLandsOnTheSpawnPointAfterTheNewScenesStart) {
    MoveTo(*player, {0, 0, 0});
    ASSERT_EQ(Runners(), 1u);
    // Found by name while it is alive, so that the later check for its absence proves removal and
    // not just a wrong name.
    engine::GameObject* runner = world.Find("SceneTeleportRunner");
    ASSERT_TRUE(runner);
    Settle();
    ASSERT_EQ(ActiveScene(), "Office2");
    // Looked up again by tag because the loaded scene brings its own Player; the fixture's pointer
    // belongs to the walker made before the load.
    engine::GameObject* landed = world.FindWithTag("Player");
    ASSERT_TRUE(landed);
    EXPECT_NEAR(landed->GetTransform().GetPosition().x, 5, 1e-4f);
    EXPECT_NEAR(landed->GetTransform().GetPosition().z, 5, 1e-4f);
    EXPECT_NEAR(landed->GetTransform().GetEulerAngles().y, 90, 1e-3f);
    EXPECT_TRUE(landed->GetComponent<engine::CharacterController>()->IsEnabled());
    EXPECT_FALSE(world.Find("SceneTeleportRunner"));
    Frames(4);
    EXPECT_NEAR(landed->GetTransform().GetPosition().x, 5, 1e-4f) << "the position holds";
}

// This walker has the same mover as the player, so the tag is the only thing that can keep the
// runner from appearing.
TEST_F(SceneTeleporterTest, OnlyThePlayerTagSetsItOff) {
    MoveTo(Walker("Enemy"), {0, 0, 0});
    EXPECT_EQ(Runners(), 0u);
}

// The step out to x 10 is needed for a second entry. Two runners at once show that the first was
// still at work, and the later one must not spoil the landing at x 5.
TEST_F(SceneTeleporterTest, EnteringTwiceStartsTwoRunnersThatBothFinish) {
    MoveTo(*player, {0, 0, 0});
    MoveTo(*player, {10, 0, 0});
    MoveTo(*player, {0, 0, 0});
    EXPECT_EQ(Runners(), 2u);
    Settle();
    EXPECT_EQ(Runners(), 0u);
    EXPECT_EQ(ActiveScene(), "Office2");
    EXPECT_NEAR(world.FindWithTag("Player")->GetTransform().GetPosition().x, 5, 1e-4f);
}

// The player must stay at the scene's own {2, 0, 2}, and the warning must come once, not on each
// frame of waiting.
TEST_F(SceneTeleporterTest, NoSpawnPointWarnsLeavesThePlayerAndRemovesTheRunner) {
    teleporter->sceneToLoad = "Bare";
    MoveTo(*player, {0, 0, 0});
    Settle();
    EXPECT_EQ(ActiveScene(), "Bare");
    EXPECT_EQ(log.Count("Player or spawn point not found."), 1);
    EXPECT_EQ(world.FindWithTag("Player")->GetTransform().GetPosition(), (engine::Vec3{2, 0, 2}));
    EXPECT_EQ(Runners(), 0u);
}

// A failed load must end the runner too. Four frames are enough: two inside MoveTo and two here.
TEST_F(SceneTeleporterTest, ASceneThatCannotLoadLogsAndRemovesTheRunner) {
    teleporter->sceneToLoad = "Nowhere";
    MoveTo(*player, {0, 0, 0});
    Frames(2);
    EXPECT_EQ(log.Count("[SceneTeleporter] Scene 'Nowhere' could not be loaded."), 1);
    EXPECT_EQ(Runners(), 0u);
    EXPECT_EQ(ActiveScene(), "");
}

// ---- Teleporter ----

class TeleporterTest : public TeleportTest {
protected:
    // The exit lies 30 units from the pad, so an arriving player is out of the box. The sound has
    // a real clip and does not play on awake, so a playing source can only mean that the
    // teleporter started it.
    TeleporterTest() {
        teleporter = &TriggerBox("Pad").AddComponent<game::Teleporter>();
        teleporter->destination = &world.CreateObject("Exit").GetTransform();
        teleporter->destination->SetPosition({0, 0, 30});
        auto& clip = world.Assets().Create<engine::AudioClip>("Zap");
        clip.length = 1;
        sound = &world.CreateObject("Zap").AddComponent<engine::AudioSource>();
        sound->playOnAwake = false;
        sound->clip = &clip;
        teleporter->TelaportSound = sound;
    }

    game::Teleporter* teleporter = nullptr;
    engine::AudioSource* sound = nullptr;
};

// Only the position is taken from the destination: the player's 45 degree turn survives. The mover
// must end up enabled, and the pad is no longer ready because its cooldown has begun.
TEST_F(TeleporterTest, MovesThePlayerWithItsMoverSilentlyAndKeepsItsRotation) {
    engine::GameObject& player = Walker("Player");
    player.GetTransform().SetRotation(engine::math::Euler(0, 45, 0));
    Frames(1);
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(player.GetTransform().GetPosition(), (engine::Vec3{0, 0, 30}));
    EXPECT_NEAR(player.GetTransform().GetEulerAngles().y, 45, 1e-3f);
    EXPECT_TRUE(player.GetComponent<engine::CharacterController>()->IsEnabled());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(teleporter->CanTeleport());
}

// The clip lasts one second, so it is still playing after the two frames of MoveTo.
TEST_F(TeleporterTest, APlayerWithoutAMoverIsMovedAndHearsTheSound) {
    engine::GameObject& player = Walker("Player", false);
    Frames(1);
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(player.GetTransform().GetPosition(), (engine::Vec3{0, 0, 30}));
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(TeleporterTest, IgnoresThePlayerDuringTheCooldownAndOtherTagsAlways) {
    engine::GameObject& player = Walker("Player");
    engine::GameObject& enemy = Walker("Enemy", false);
    Frames(1);
    MoveTo(enemy, {0, 0, 0});
    EXPECT_EQ(enemy.GetTransform().GetPosition(), (engine::Vec3{0, 0, 0}));
    MoveTo(player, {0, 0, 0});
    Seconds(2);
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(player.GetTransform().GetPosition(), (engine::Vec3{0, 0, 0})) << "still cooling down";
    // Leaving the box makes the next move a fresh entry. The waits add up to 2 + 3.1 = 5.1 seconds
    // plus a few frames, by which time the pad must be ready again.
    MoveTo(player, {10, 0, 0});
    Seconds(3.1);
    EXPECT_TRUE(teleporter->CanTeleport());
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(player.GetTransform().GetPosition(), (engine::Vec3{0, 0, 30}));
}

// Switching the object off drops the pending end of the cooldown, and switching it on does not
// bring it back. Six seconds is longer than the wait after which the pad is ready in the cooldown
// test.
TEST_F(TeleporterTest, SwitchedOffDuringTheCooldownItStaysUnready) {
    engine::GameObject& player = Walker("Player");
    Frames(1);
    MoveTo(player, {0, 0, 0});
    teleporter->GetGameObject().SetActive(false);
    Seconds(6);
    teleporter->GetGameObject().SetActive(true);
    EXPECT_FALSE(teleporter->CanTeleport());
}

// The attempt fails before the cooldown starts, so the pad still reports ready.
TEST_F(TeleporterTest, NoDestinationLogsTheFieldAndMovesNothing) {
    teleporter->destination = nullptr;
    engine::GameObject& player = Walker("Player");
    Frames(1);
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(player.GetTransform().GetPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_GE(log.CountContaining("destination"), 1);
    EXPECT_TRUE(teleporter->CanTeleport());
}

} // namespace
} // namespace menus_test
