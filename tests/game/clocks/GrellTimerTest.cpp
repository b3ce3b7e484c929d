/*
 * Checks a clock that keeps its state as separate keys in the preference store. Older() builds it
 * from the fixture's objects, Begin() runs its start, which loads any keys already present, and
 * the following minutes make it save. Tests of loading therefore write their keys before Begin().
 * The rest cover the skip to 12:30 AM, the deletion of keys and a saved player position that lies
 * inside a kill volume.
 */
#include "ClockFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/AssetDatabase.h"
#include "game/clocks/GrellTimer.h"
#include "game/clocks/Skip.h"
#include "game/enemies/DoorRepelModule.h"
#include "game/enemies/Kill.h"

namespace clock_tests {
namespace {

using game::GrellTimer;

// The initializers below create objects in the base fixture's world, which exists by then because
// base classes are constructed first.
class GrellTimerTest : public ClockTest {
protected:
    engine::Text& text = Label("Time");
    engine::GameObject& early = Object("Early", false); // on at 12:00 AM
    engine::GameObject& late = Object("Late", false);   // on at 12:20 AM
    engine::AudioSource& sound = world.CreateObject("Enemy Sound").AddComponent<engine::AudioSource>();
    game::PowerManager& power = world.CreateObject("Power").AddComponent<game::PowerManager>();
    engine::Transform& player = world.CreateObject("Player").GetTransform();
    std::vector<engine::GameObject*> enemies{&world.CreateObject("Enemy 0"), &world.CreateObject("Enemy 1"),
                                             &world.CreateObject("Enemy 2")};

    GrellTimerTest() {
        engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>("Growl");
        clip.length = 3;
        sound.clip = &clip;
        // With automatic play off, the sound can be heard in the first-run test only because the
        // clock started it.
        sound.playOnAwake = false;
        // Only the last enemy gets a repel module, so the tests can compare slots with and without
        // one.
        enemies[2]->AddComponent<game::DoorRepelModule>();
    }

    GrellTimer& Older() {
        engine::GameObject& object = world.CreateObject("Older Clock");
        // Kept inactive while the fields are filled, so the clock does not wake with empty
        // references or without its events.
        object.SetActive(false);
        GrellTimer& timer = object.AddComponent<GrellTimer>();
        timer.timeText = &text;
        timer.EnemySound = &sound;
        timer.powerManager = &power;
        timer.player = &player;
        // Slot numbers in the keys are positions in this list, not enemy numbers. The empty slot 1
        // shifts the rest: enemies[1] uses the keys ending in _2 and enemies[2] those ending in
        // _3.
        timer.entitiesToSave = {enemies[0], nullptr, enemies[1], enemies[2]};
        // The first list is switched on and the second off, so at 12:20 AM late replaces early.
        game::SimpleTimeEvent atMidnight{12, 0, true, {&early}, {}};
        game::SimpleTimeEvent atTwenty{12, 20, true, {&late}, {&early}};
        timer.events = {atMidnight, atTwenty};
        object.SetActive(true);
        return timer;
    }
};

TEST_F(GrellTimerTest, FirstRunShowsMidnightFiresItsEventsAndSavesFromTheFirstTick) {
    Older();
    Begin();
    EXPECT_EQ(text.text, "12:00 AM");
    EXPECT_TRUE(early.IsActiveSelf());
    EXPECT_TRUE(sound.IsPlaying());
    // The start loads and fires events but writes no time; the first save comes with the first
    // minute.
    EXPECT_FALSE(Prefs().HasKey(GrellTimer::HOUR_KEY));
    Minutes(1);
    EXPECT_EQ(text.text, "12:01 AM");
    EXPECT_EQ(Prefs().GetInt("Save_Hour"), 12);
    EXPECT_EQ(Prefs().GetInt("Save_Minute"), 1);
    EXPECT_EQ(Prefs().GetInt("Save_AM"), 1);
    EXPECT_EQ(Prefs().GetFloat("Save_Power"), 100.0f);
    EXPECT_TRUE(Prefs().HasKey("PlayerX"));
    EXPECT_TRUE(Prefs().HasKey("EntityX_0"));
    EXPECT_FALSE(Prefs().HasKey("EntityX_1")) << "an empty slot keeps its number and writes nothing";
    EXPECT_EQ(Prefs().GetInt("EntityActive_2"), 1);
    EXPECT_FALSE(Prefs().HasKey("EntityRepelled_2")) << "no repel module, no key";
    EXPECT_EQ(Prefs().GetInt("EntityRepelled_3"), 0);
    EXPECT_FALSE(Prefs().IsDirty()) << "every save is flushed";
}

struct OlderKeysCase {
    const char* name;
    bool withAM;
    const char* shown;
};

// Combines the clock fixture with a parameter, so the same keys are loaded with and without the AM
// flag.
class OlderKeysTest : public GrellTimerTest, public ::testing::WithParamInterface<OlderKeysCase> {};

TEST_P(OlderKeysTest, SavedHourGatesTheTimeAndAMissingAmFlagReadsPm) {
    // The hour key decides whether a saved time is loaded at all, so both cases set it. Only the
    // flag differs, and its absence gives 3:15 PM.
    Prefs().SetInt("Save_Hour", 3);
    Prefs().SetInt("Save_Minute", 15);
    if (GetParam().withAM) Prefs().SetInt("Save_AM", 1);
    Older();
    Begin();
    EXPECT_EQ(text.text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, OlderKeysTest,
                         ::testing::Values(OlderKeysCase{"WithAm", true, "3:15 AM"},
                                           OlderKeysCase{"WithoutAm", false, "3:15 PM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each part of the state loads on its own keys, so power, player and slots are restored although
// no time was saved. A repelled slot ignores its saved position but still takes its saved active
// state: slot 3 stays at 0 despite the stored 9, yet is switched off.
TEST_F(GrellTimerTest, LoadRestoresPowerPlayerAndSlotsAndRepelledSlotsKeepTheirPlace) {
    Prefs().SetFloat("Save_Power", 140);
    Prefs().SetFloat("PlayerX", 4);
    Prefs().SetFloat("PlayerZ", -2); // PlayerY missing reads 0
    Prefs().SetFloat("EntityX_0", 1);
    Prefs().SetInt("EntityActive_0", 0);
    Prefs().SetFloat("EntityX_3", 9);
    Prefs().SetInt("EntityRepelled_3", 1);
    Prefs().SetInt("EntityActive_3", 0);
    Prefs().SetInt("EntityRepelled_2", 1); // an older value blocks a slot without a module too
    Prefs().SetFloat("EntityX_2", 9);
    Older();
    Begin();
    EXPECT_EQ(text.text, "12:00 AM") << "no saved hour: the time is not loaded";
    EXPECT_EQ(power.power, 140.0f);
    EXPECT_EQ(player.GetPosition(), engine::Vec3(4, 0, -2));
    EXPECT_EQ(enemies[0]->GetTransform().GetPosition(), engine::Vec3(1, 0, 0));
    EXPECT_FALSE(enemies[0]->IsActiveSelf());
    EXPECT_EQ(enemies[1]->GetTransform().GetPosition(), engine::Vec3(0, 0, 0));
    EXPECT_EQ(enemies[2]->GetTransform().GetPosition(), engine::Vec3(0, 0, 0));
    EXPECT_FALSE(enemies[2]->IsActiveSelf());
    EXPECT_EQ(log.Count("Enemy 2 was repelled before save \u2014 skipped position load."), 1);
    // The message names the object, not the slot: the keys ending in _2 belong to Enemy 1.
    EXPECT_EQ(log.Count("Enemy 1 was repelled before save \u2014 skipped position load."), 1);
}

TEST_F(GrellTimerTest, SkipJumpsToHalfPastMidnightFiresWhatIsDueAndSaves) {
    GrellTimer& timer = Older();
    engine::GameObject& button = Object("Skip Button", true);
    auto& call = world.CreateObject("Call").AddComponent<engine::AudioSource>();
    call.clip = sound.clip;
    call.Play();
    auto& skip = world.CreateObject("Skip").AddComponent<game::Skip>();
    skip.SkipButton = &button;
    skip.timer = &timer;
    skip.Call = &call;
    Begin();
    Minutes(5);
    // At 12:05 AM the 12:20 event is still ahead, so the jump itself must fire it.
    ASSERT_FALSE(late.IsActiveSelf());

    skip.SkipStart();
    EXPECT_EQ(text.text, "12:30 AM");
    EXPECT_TRUE(late.IsActiveSelf());
    EXPECT_FALSE(early.IsActiveSelf());
    EXPECT_FALSE(button.IsActiveSelf());
    EXPECT_FALSE(call.IsPlaying());
    EXPECT_EQ(Prefs().GetInt("Save_Minute"), 30);

    // Switched on by hand as a probe: if the 12:20 event fired a second time, it would switch this
    // object off again.
    early.SetActive(true);
    timer.SetTime(2, 0, true);
    skip.SkipStart(); // an earlier time fires nothing again
    EXPECT_TRUE(early.IsActiveSelf());
    EXPECT_EQ(Prefs().GetInt("Save_Hour"), 12);
}

// The deletion empties the whole store, including MoneyData, which this clock does not write. The
// clock keeps its time in memory, so after 12:01 the next save holds minute 2 and not a fresh
// start.
TEST_F(GrellTimerTest, DeleteSaveClearsEveryKeyWithoutFlushingAndTheClockRunsOn) {
    GrellTimer& timer = Older();
    Prefs().SetString("MoneyData", "{}");
    Begin();
    Minutes(1);
    timer.DeleteSave();
    EXPECT_FALSE(Prefs().HasKey("Save_Hour"));
    EXPECT_FALSE(Prefs().HasKey("MoneyData"));
    EXPECT_TRUE(Prefs().IsDirty());
    Minutes(1);
    EXPECT_EQ(Prefs().GetInt("Save_Minute"), 2);
}

TEST_F(GrellTimerTest, ASavedPlaceInsideAKillVolumeLoadsAsTheStartingPlaceAndOthersAsSaved) {
    engine::GameObject& pit = world.CreateObject("Pit");
    pit.GetTransform().SetPosition({-10, 0, 10});
    auto& volume = pit.AddComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};
    // Centred one unit above the pit, the box spans x from -11 to -9, y from 0 to 2 and z from 9
    // to 11. The first saved place touches it; the second, at x = -4, is five units clear.
    volume.center = {0, 1, 0};
    pit.AddComponent<game::Kill>();
    struct Case {
        engine::Vec3 saved;
        engine::Vec3 loaded;
    };
    const engine::Vec3 start{1, 0, 2};
    for (const Case& c : {Case{{-10, 0, 10}, start}, Case{{-4, 0, 10}, {-4, 0, 10}}}) {
        SCOPED_TRACE(c.saved.x);
        Prefs().SetFloat("PlayerX", c.saved.x);
        Prefs().SetFloat("PlayerY", c.saved.y);
        Prefs().SetFloat("PlayerZ", c.saved.z);
        // The fallback is where the player stands when the clock loads, so the position is put
        // back before each clock is built.
        player.SetPosition(start);
        log.Clear();
        GrellTimer& timer = Older();
        Begin();
        const engine::Vec3 now = player.GetPosition();
        EXPECT_NEAR(now.x, c.loaded.x, 1e-4f);
        EXPECT_NEAR(now.z, c.loaded.z, 1e-4f);
        // The warning is expected exactly when the starting place was used: once in the first
        // round and not in the second.
        EXPECT_EQ(log.CountContaining("inside something that kills"), c.loaded.x == start.x ? 1 : 0);
        // Removes this round's clock before the next is built, so that two clocks do not share the
        // label, player and keys.
        world.Destroy(timer.GetGameObject());
        world.Step(Frame);
    }
}

} // namespace
} // namespace clock_tests
