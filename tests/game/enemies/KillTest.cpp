#include "EnemiesFixture.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "game/enemies/Kill.h"
#include "game/enemies/KillNonTrigger.h"
#include "game/enemies/KillReach.h"

namespace enemies_test {
namespace {

using game::Kill;
using game::KillNonTrigger;

// The plain deaths side by side: Kill on a trigger volume, KillNonTrigger on a solid collider.
class KillTest : public EnemiesTest {
protected:
    KillTest() {
        OpenScene("Corridor");
        RegisterScene("Office");
        player = &PlayerCapsule({0, 0.08f, 0});
        engine::GameObject& ground = world.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
        // These three keys stand for saved progress. Save writes them to disk, so a later test can
        // tell whether they were cleared from the file too and not just from memory.
        world.Prefs().SetInt("Save_Hour", 3);
        world.Prefs().SetInt("Night_0_Unlocked", 1);
        world.Prefs().SetInt("BatteriesCreated", 1);
        EXPECT_TRUE(world.Prefs().Save());
        // This file lies outside the preference store and must survive a death unchanged.
        EXPECT_TRUE(world.Data().Write("worldsave.json", "{\"currentDay\": 2}"));
        deathSound = &Sound("Death", 4);
        ambience = &Sound("Ambience", 10, true);
        cue = &Sound("Cue", 10, true);
        music = &Sound("Music", 10, true);
        panel = &world.CreateObject("Panel").AddComponent<engine::Animator>();
    }

    // A volume at `center` (a 2 m cube) carrying T wired to the player and the scene's sounds.
    template <class T>
    T& Volume(const std::string& name, Vec3 center, bool trigger) {
        engine::GameObject& volume = world.CreateObject(name);
        volume.GetTransform().SetPosition(center);
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = trigger;
        // The volume is already active, so its fields have to be set before the next frame. Each
        // test therefore runs one frame after building and before the player moves, which is also
        // when the panel gets its idle trigger.
        T& death = volume.AddComponent<T>();
        death.Player = &player->GetGameObject();
        death.Deathsound = deathSound;
        death.Ambience = ambience;
        death.ExtraSoundCue = cue;
        death.DeathPanel_black = panel;
        return death;
    }

    // Walks the player up to 3 m along +x, a frame at a time, until a death takes its collider.
    void Walk() {
        // 64 steps of 3/64 m make the 3 m. The volumes ahead are centred at x = 2.5 and 2 m wide,
        // so their near face at 1.5 m is well within reach. The small downward part of each step
        // keeps the capsule on the ground.
        for (int i = 0; i < 64 && player->IsEnabled(); ++i) {
            player->Move({3.0f / 64, -0.01f, 0});
            Frames(1);
        }
    }

    bool InOffice() { return world.Scenes().GetActiveSceneName() == "Office"; }

    // Built after the scene opens, which would sweep them away.
    engine::CharacterController* player = nullptr;
    engine::AudioSource* deathSound = nullptr;
    engine::AudioSource* ambience = nullptr;
    engine::AudioSource* cue = nullptr;
    engine::AudioSource* music = nullptr;
    engine::Animator* panel = nullptr;
};

struct DeathCase {
    const char* name;
    bool triggerKill; // Kill on a trigger volume, else KillNonTrigger on a solid box
    const char* line;
};

class KillDeath : public KillTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(KillDeath, ClearsTheStoreAndLoadsTheOfficeEightSecondsLater) {
    // The test name goes by what the store loses: the keys are still there at 7.9 s, so they are
    // cleared at the end of the wait and not at the moment of death.
    const DeathCase& c = GetParam();
    if (c.triggerKill)
        Volume<Kill>("Volume", {2.5f, 1, 0}, true);
    else
        Volume<KillNonTrigger>("Volume", {2.5f, 1, 0}, false);
    ambience->Play();
    cue->Play();
    music->Play();
    Frames(1);
    EXPECT_EQ(panel->TriggerCount("IdlePanel"), 1);
    Walk();

    EXPECT_EQ(log.Count(c.line), 1);
    EXPECT_FALSE(player->IsEnabled()) << "the player's collider goes";
    EXPECT_EQ(panel->TriggerCount("DeathEffects"), 1);
    EXPECT_FALSE(ambience->IsPlaying());
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_TRUE(music->IsPlaying()) << "only the two named sounds stop";
    EXPECT_TRUE(deathSound->IsPlaying());

    Seconds(7.9);
    EXPECT_TRUE(world.Prefs().HasKey("Save_Hour"));
    EXPECT_FALSE(InOffice());
    // This makes 8.1 s in all. The two checks lie on either side of 8 s, so rounding to whole
    // frames cannot change the result.
    Seconds(0.2);
    EXPECT_TRUE(InOffice());
    EXPECT_NE(world.Find("Office Marker"), nullptr);
    // Each key must be gone from memory and from the file. A missing file reads as empty text and
    // passes too.
    for (const char* key : {"Save_Hour", "Night_0_Unlocked", "BatteriesCreated"}) {
        EXPECT_FALSE(world.Prefs().HasKey(key)) << key;
        EXPECT_EQ(world.Data().Read("preferences.json").value_or("").find(key), std::string::npos)
            << key << " flushed away";
    }
    EXPECT_EQ(world.Data().Read("worldsave.json").value_or(""), "{\"currentDay\": 2}");
    EXPECT_EQ(log.Count(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, KillDeath,
                         ::testing::Values(DeathCase{"Kill", true, "Player entered trigger!"},
                                           DeathCase{"KillNonTrigger", false, "Player collided!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(KillDeath, WrongContactKindNeverFires) {
    const DeathCase& c = GetParam();
    // Each twin on the other's kind of collider.
    if (c.triggerKill)
        Volume<Kill>("Volume", {2.5f, 1, 0}, false);
    else
        Volume<KillNonTrigger>("Volume", {2.5f, 1, 0}, true);
    Frames(1);
    Walk();
    // Ten seconds is longer than the death's wait, so a scene load that began without a log line
    // would show up as well.
    Seconds(10);
    EXPECT_EQ(log.CountContaining("Player "), 0);
    EXPECT_TRUE(player->IsEnabled());
    EXPECT_FALSE(InOffice());
}

TEST_F(KillTest, SecondVolumeAndSecondEntryGiveNoSecondDeath) {
    Kill& first = Volume<Kill>("First", {2.5f, 1, 0}, true);
    Kill& second = Volume<Kill>("Second", {-2.5f, 1, 0}, true);
    Frames(1);
    Walk();
    ASSERT_TRUE(first.HasDied());
    // The second volume is entered by placing the player inside it, without Walk, whose loop would
    // stop at once on a disabled collider.
    player->GetTransform().SetPosition({-2.5f, 0.08f, 0});
    Frames(3);
    EXPECT_FALSE(second.HasDied()) << "the player's collider is off after the first death";
    // Even with a collider back, the spent volume does not fire again.
    player->SetEnabled(true);
    // The player first leaves for x = 10, so coming back to 2.5 is a new entry. The nine frames
    // since the death are about 0.14 s, far from the scene load that would sweep these objects
    // away.
    player->GetTransform().SetPosition({10, 0.08f, 0});
    Frames(3);
    player->GetTransform().SetPosition({2.5f, 0.08f, 0});
    Frames(3);
    EXPECT_EQ(log.Count("Player entered trigger!"), 1);
    EXPECT_EQ(Played("Death"), 1);
}

TEST_F(KillTest, TimeScaleZeroHoldsTheWait) {
    Volume<Kill>("Volume", {2.5f, 1, 0}, true);
    Frames(1);
    Walk();
    world.SetTimeScale(0);
    // The wait counts scaled game time: 30 s of frames at scale 0 use up none of it, and the full
    // 8 s are still to run afterwards.
    Seconds(30);
    EXPECT_FALSE(InOffice());
    EXPECT_TRUE(world.Prefs().HasKey("Save_Hour"));
    world.SetTimeScale(1);
    Seconds(8.1);
    EXPECT_TRUE(InOffice());
}

struct InterruptCase {
    const char* name;
    bool destroy; // destroyed, else switched off
};

class KillInterrupted : public KillTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(KillInterrupted, DeathStillEndsWhenItsVolumeGoesAway) {
    Kill& death = Volume<Kill>("Volume", {2.5f, 1, 0}, true);
    Frames(1);
    Walk();
    ASSERT_TRUE(death.HasDied());
    // The death must finish without the object that started it, so its wait cannot depend on the
    // volume staying active or alive. After the destroy, the reference to the component must not
    // be used.
    if (GetParam().destroy)
        world.Destroy(death.GetGameObject());
    else
        death.GetGameObject().SetActive(false);
    Seconds(8.2);
    EXPECT_TRUE(InOffice());
    EXPECT_FALSE(world.Prefs().HasKey("Save_Hour"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KillInterrupted,
                         ::testing::Values(InterruptCase{"SwitchedOff", false},
                                           InterruptCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the player died is where a world save puts them back: it must count as a killing place, or the
// reload kills again, for good. A plain wall bumped the same way does not.
TEST_P(KillDeath, ThePlaceOfTheDeathCountsAsInsideSomethingThatKills) {
    if (GetParam().triggerKill)
        Volume<Kill>("Volume", {2.5f, 1, 0}, true);
    else
        Volume<KillNonTrigger>("Volume", {2.5f, 1, 0}, false);
    Frames(1);
    Walk();
    ASSERT_FALSE(player->IsEnabled());
    EXPECT_TRUE(game::IsInsideSomethingThatKills(player->GetTransform()));
}

// A killer back at its post a step or two from the saved place reaches the player at once after each
// reload: such a place counts too, one well away from it does not.
TEST_F(KillTest, APlaceRightBesideSomethingThatKillsCountsAndOneWellAwayNot) {
    const std::pair<float, bool> cases[] = {{3.5f, true}, {8, false}};
    for (const auto& [distance, counts] : cases) {
        SCOPED_TRACE(distance);
        engine::GameObject& volume = Volume<Kill>("Volume", {distance, 1, 0}, true).GetGameObject();
        Frames(1);
        EXPECT_EQ(game::IsInsideSomethingThatKills(player->GetTransform()), counts);
        world.Destroy(volume);
        Frames(1);
    }
}

TEST_F(KillTest, AWallThatDoesNotKillIsNoKillingPlace) {
    engine::GameObject& wall = world.CreateObject("Wall");
    wall.GetTransform().SetPosition({2.5f, 1, 0});
    wall.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    Frames(1);
    Walk();
    ASSERT_GT(PositionOf(*player).x, 0.9f) << "walked up to the wall";
    EXPECT_FALSE(game::IsInsideSomethingThatKills(player->GetTransform()));
}

} // namespace
} // namespace enemies_test
