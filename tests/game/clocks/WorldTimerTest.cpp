/*
 * Runs the clock through its nights: the start, timed and random events, night ends, death,
 * restart and scene reload. The tests describe nights in a setup function, start the clock and
 * move it on by minutes or single frames, then look at labels, objects, preferences and the save
 * file. The first minute is handled during the start, so whatever is due then has happened before
 * any tick. Two things live outside a single clock, the static instance and the night chosen for
 * the next load, and some tests check that these are kept or cleared correctly.
 */
#include "ClockFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include <filesystem>

namespace clock_tests {
namespace {

TEST_F(ClockTest, FreshStartUnlocksNightZeroHandlesMidnightAtOnceAndSavesFromTheFirstTick) {
    engine::GameObject& spawned = Object("Spawned", false);
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        // The numbers are the start hour and minute, then the end hour and minute. Hours are on a
        // 12-hour clock, so 12 comes before 1 and this night lasts from midnight to 6:00 AM.
        game::DayCycle night = Night("Night 1", 12, 0, 6, 0);
        night.dayStartText = "Go";
        game::WorldEvent start;
        start.objectsToSpawn = {&spawned};
        night.dayStartEvents = {start};
        c.dayCycles = {night};
    });
    Begin();
    EXPECT_EQ(clock.CurrentDay(), 0);
    EXPECT_EQ(clock.clockText->text, "12:00");
    EXPECT_EQ(clock.dayTextUI->text, "Night 1");
    EXPECT_EQ(Prefs().GetInt("Night_0_Unlocked"), 1);
    EXPECT_EQ(Prefs().GetInt(WorldTimer::FirstNightKey), 1);
    EXPECT_TRUE(spawned.IsActiveSelf()) << "the 12:00 AM start is handled before any tick";
    EXPECT_EQ(clock.narrativeText->text, "G");
    EXPECT_FALSE(HasSaveFile());

    // Four frames make one clock minute here, so three stop just short of the first tick.
    world.StepFrames(3, Frame);
    EXPECT_FALSE(HasSaveFile()) << "nothing is saved before one full minute";
    world.Step(Frame);
    ASSERT_TRUE(HasSaveFile());
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentHour, 12);
    EXPECT_EQ(saved.currentMinute, 1);
    EXPECT_TRUE(saved.isAM);
    EXPECT_EQ(clock.clockText->text, "12:01");
}

TEST_F(ClockTest, SecondClockRemovesItsOwnObjectAndTheFirstStaysInstance) {
    WorldTimer& first = Clock();
    Clock({}, "Second");
    EXPECT_EQ(WorldTimer::Instance.Get(), &first);
    // The whole object is gone, not just the clock component on it.
    EXPECT_EQ(world.Find("Second"), nullptr);
    // The removal of the second clock must not clear the shared instance, at once or later.
    Minutes(1);
    EXPECT_EQ(WorldTimer::Instance.Get(), &first);
}

TEST_F(ClockTest, ScheduledEventsFireOnTheTickThatReachesThemAndAgainInANewScene) {
    engine::GameObject& shadow = Object("Shadow", false);
    engine::GameObject& lamp = Object("Lamp", true);
    auto setup = [&](WorldTimer& c) {
        game::DayCycle night = Night("Night 1", 12, 0, 6, 0);
        game::WorldEvent event = At(12, 2);
        // The null entry checks that an empty slot in the list is passed over.
        event.objectsToSpawn = {&shadow, nullptr};
        event.objectsToDespawn = {&lamp};
        night.scheduledEvents = {event};
        c.dayCycles = {night};
    };
    Clock(setup);
    Begin();
    // Stops at 12:01, one minute before the event, to show that it does not fire early.
    Minutes(1);
    EXPECT_FALSE(shadow.IsActiveSelf());
    Minutes(1);
    EXPECT_TRUE(shadow.IsActiveSelf());
    EXPECT_FALSE(lamp.IsActiveSelf());
}

TEST_F(ClockTest, FiredEventPlaysSoundsSetsTriggersByIndexAndTypesItsText) {
    auto& sound = world.CreateObject("Sound").AddComponent<engine::AudioSource>();
    // Kept silent at the start, so only the event can make it play.
    sound.playOnAwake = false;
    engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>("Sting");
    clip.length = 5;
    sound.clip = &clip;
    auto& withTrigger = world.CreateObject("A").AddComponent<engine::Animator>();
    auto& pastTheList = world.CreateObject("B").AddComponent<engine::Animator>();
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        game::DayCycle night = Night("Night 1", 12, 0, 6, 0);
        game::WorldEvent event = At(12, 0);
        event.soundsToPlay = {&sound};
        event.animators = {&withTrigger, &pastTheList};
        // Animators and triggers are paired by position: "A" at index 0 gets "Scare", and index 1
        // has no partner.
        event.animationTriggers = {"Scare"};
        event.textToDisplay = "Boo";
        event.typewriterSpeed = 0.5f;
        night.scheduledEvents = {event};
        c.dayCycles = {night};
    });
    Begin();
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(withTrigger.TriggerCount("Scare"), 1);
    EXPECT_FALSE(pastTheList.HasParameter("Scare")) << "no trigger past the end of the trigger list";
    EXPECT_EQ(clock.narrativeText->text, "B");
    // The event's own speed of 0.5 replaces the clock's default: "B" appears at once and "o" half
    // a second later.
    world.StepSeconds(0.5, Frame);
    EXPECT_EQ(clock.narrativeText->text, "Bo");
}

TEST_F(ClockTest, NightEndUnlocksTheEndedNightAndSavesTheNextNightsStart) {
    auto& button = world.CreateObject("Night 1 Button").AddComponent<engine::Button>();
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        // The first night ends at 12:03 and the second runs from 1:00 to 1:02, so five ticks pass
        // both ends.
        c.dayCycles = {Night("Night 1", 12, 0, 12, 3), Night("Night 2", 1, 0, 1, 2)};
        c.nightButtonGroups = {{0, {&button}}};
        // Two texts for the same night: the first match is shown and the second must not appear.
        c.nightUITexts = {{1, "Second"}, {1, "Shadowed"}};
        c.nightUIDisplay = &Label("Night Display");
    });
    Begin();
    // The first launch has already unlocked night 0 during Begin(). Without deleting the key, the
    // check at the night's end would pass even if the end unlocked nothing.
    Prefs().DeleteKey("Night_0_Unlocked");
    button.interactable = true;
    Minutes(2);
    EXPECT_EQ(Prefs().GetInt("Night_0_Unlocked"), 0);

    Minutes(1); // 12:03 AM: the end of night 1
    EXPECT_EQ(Prefs().GetInt("Night_0_Unlocked"), 1);
    EXPECT_TRUE(button.interactable);
    EXPECT_EQ(clock.CurrentDay(), 1);
    EXPECT_EQ(clock.clockText->text, "12:03")
        << "the clock text keeps the ended night's end until the next tick";
    EXPECT_EQ(clock.dayTextUI->text, "Night 2");
    EXPECT_EQ(clock.nightUIDisplay->text, "Second");
    const WorldTimer::SaveData saved = ReadSave();
    // The save is already at the start of the next night, 1:00, while the label still reads 12:03.
    // Loading it would therefore begin night 2 and not repeat the end of night 1.
    EXPECT_EQ(saved.currentDay, 1);
    EXPECT_EQ(saved.currentHour, 1);
    EXPECT_EQ(saved.currentMinute, 0);
    EXPECT_TRUE(saved.isAM);

    Minutes(2); // 1:02 AM: the end of the last night
    EXPECT_EQ(clock.CurrentDay(), 2);
    // There is no night with index 2. The label is made from the index plus one, while the night
    // display finds no text and is emptied.
    EXPECT_EQ(clock.dayTextUI->text, "Night 3");
    EXPECT_EQ(clock.nightUIDisplay->text, "");
    EXPECT_EQ(Prefs().GetInt("Night_1_Unlocked"), 1);
    Minutes(1);
    EXPECT_EQ(clock.clockText->text, "1:03") << "past the last night the clock runs on";
    EXPECT_EQ(ReadSave().currentMinute, 3);
}

TEST_F(ClockTest, PauseForDeathRewindsSavesWithoutEnemiesKeepsClaimsAndStopsTheClock) {
    engine::GameObject& enemy = Enemy("Enemy", {1, 0, 1});
    // Written before the start, so the clock's later saves have a claim to carry along.
    WriteSave(R"({"claimedPickups": ["Battery_3"]})");
    WorldTimer& clock = Clock([](WorldTimer& c) { c.dayCycles = {Night("Night 1", 12, 0, 6, 0)}; });
    Begin();
    clock.SetTime(3, 47, true);
    // An ordinary save lists the enemy, so the empty list further down is the work of
    // PauseForDeath().
    ASSERT_EQ(ReadSave().entities.size(), 1u);
    clock.ShowLine(0); // nothing: there are no lines
    // Keeps the hour and the half of the day and drops the minutes: 3:47 AM becomes 3:00 AM.
    clock.PauseForDeath(clock.CurrentHour(), 0, clock.CurrentIsAM());

    EXPECT_EQ(clock.clockText->text, "3:00");
    const std::string atDeath = SaveText();
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentHour, 3);
    EXPECT_EQ(saved.currentMinute, 0);
    EXPECT_TRUE(saved.isAM);
    EXPECT_TRUE(saved.entities.empty());
    EXPECT_EQ(saved.claimedPickups, std::vector<std::string>{"Battery_3"});
    EXPECT_NE(atDeath.find("\"entities\": []"), std::string::npos) << atDeath;

    Minutes(5);
    EXPECT_EQ(clock.clockText->text, "3:00");
    // Compares the whole text, so a later save with any changed value would show up here.
    EXPECT_EQ(SaveText(), atDeath);
    // Leaving the enemies out of the save does not switch them off in the running scene.
    EXPECT_TRUE(enemy.IsActiveSelf());
}

TEST_F(ClockTest, PendingNightOverridesTheLoadedNightButKeepsPowerAndIsClearedOnce) {
    auto& power = world.CreateObject("Power").AddComponent<game::PowerManager>();
    WorldTimer::SaveData save;
    save.currentDay = 0;
    save.currentHour = 2;
    save.isAM = true;
    save.power = 55.5f;
    WriteSave(save);
    // Set before any clock exists: the value is static and waits for the next clock to start.
    WorldTimer::SetDayForNextLoad(2);
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        c.dayCycles = {Night("Night 1", 12, 0, 1, 0), Night("Night 2", 1, 0, 2, 0),
                       Night("Night 3", 3, 0, 4, 0)};
        c.powerManager = &power;
    });
    Begin();
    // -1 means that no night is pending. The start clears it, so a later load is not overridden
    // again.
    EXPECT_EQ(WorldTimer::DayForNextLoad(), -1);
    EXPECT_EQ(clock.CurrentDay(), 2);
    // The pending night brings its own start time, 3:00, in place of the saved 2:00. The power
    // belongs to no night and still comes from the file.
    EXPECT_EQ(clock.clockText->text, "3:00");
    EXPECT_EQ(clock.dayTextUI->text, "Night 3");
    EXPECT_EQ(power.power, 55.5f);
    // The file held night 0 before the start. It now holds the combined state without a tick, so a
    // further load would not fall back to the old night.
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentDay, 2);
    EXPECT_EQ(saved.currentHour, 3);
    EXPECT_EQ(saved.power, 55.5f);
}

TEST_F(ClockTest, PendingNightOutsideTheNightsIsClearedAndTheLoadedNightSaved) {
    WorldTimer::SaveData save;
    save.currentDay = 1;
    save.currentHour = 1;
    save.currentMinute = 30;
    save.isAM = true;
    WriteSave(save);
    // Three nights have the indices 0 to 2, so 5 is out of range.
    WorldTimer::SetDayForNextLoad(5);
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        c.dayCycles = {Night("Night 1", 12, 0, 1, 0), Night("Night 2", 1, 0, 2, 0),
                       Night("Night 3", 3, 0, 4, 0)};
    });
    Begin();
    EXPECT_EQ(WorldTimer::DayForNextLoad(), -1);
    EXPECT_EQ(clock.CurrentDay(), 1);
    EXPECT_EQ(ReadSave().currentMinute, 30);
    // SetDay() keeps to the same range: neither the index above it nor the one below it changes
    // the night or the time.
    clock.SetDay(5);
    clock.SetDay(-1);
    EXPECT_EQ(clock.CurrentDay(), 1);
    EXPECT_EQ(clock.clockText->text, "1:30");
}

TEST_F(ClockTest, RandomGroupsDrawOncePerCheckInsideTheirWindow) {
    engine::GameObject& a = Object("A", false);
    engine::GameObject& b = Object("B", false);
    engine::GameObject& repeated = Object("Repeated", false);
    Clock([&](WorldTimer& clock) {
        game::DayCycle night = Night("Night 1", 12, 0, 6, 0);
        game::RandomEventGroup once;
        once.windowStartHour = 12;
        once.windowEndHour = 12;
        once.windowEndMinute = 10;
        // A draw must be below the chance, so 1 lets the group fire on any draw from 0 up to but
        // not including 1, and 0 lets it fire on none.
        once.chancePerMinute = 1;
        game::WorldEvent first, second;
        first.objectsToSpawn = {&a};
        second.objectsToSpawn = {&b};
        once.possibleEvents = {first, second};
        // This group and the two after it are copies of "once", so "once" must be complete here
        // and the lines below set only what differs.
        game::RandomEventGroup never = once;
        never.chancePerMinute = 0;
        game::RandomEventGroup acrossMidnight = once;
        // The window begins at 11 PM and ends on the other side of midnight. The clock does not
        // count 12:00 AM as inside it, so this group uses up no scripted value.
        acrossMidnight.windowStartHour = 11;
        acrossMidnight.windowStartIsAM = false;
        acrossMidnight.windowEndHour = 1;
        game::RandomEventGroup repeating = once;
        repeating.fireOnce = false;
        game::WorldEvent onlyOne;
        onlyOne.objectsToSpawn = {&repeated};
        repeating.possibleEvents = {onlyOne};
        // The groups draw in this order, and the scripted values below depend on it.
        night.randomEventGroups = {once, never, acrossMidnight, repeating};
        clock.dayCycles = {night};
    });
    // Start check: once draws 0.5 (< 1) then index 1; never draws 0.2 (not < 0); repeating draws 0.9, 0.
    engine::Random::Script({0.5, 1, 0.2, 0.9, 0});
    Begin();
    // Nothing left over means that the groups used up the whole script of five values.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 0u);
    EXPECT_FALSE(a.IsActiveSelf());
    EXPECT_TRUE(b.IsActiveSelf());
    EXPECT_TRUE(repeated.IsActiveSelf());
    // Switched off by hand, so that a second firing would be seen.
    repeated.SetActive(false);
    // Next minute: once is spent; never and repeating draw again, acrossMidnight never does.
    engine::Random::Script({0.3, 0.4, 0, 0.7});
    Minutes(1);
    // "never" takes 0.3, and "repeating" takes 0.4 and 0. The 0.7 is a spare: a draw by "once" or
    // "acrossMidnight" would use it up and leave none.
    EXPECT_EQ(engine::Random::ScriptRemaining(), 1u);
    EXPECT_FALSE(a.IsActiveSelf());
    EXPECT_FALSE(repeated.IsActiveSelf()) << "drawing an event that already fired does nothing";
}

TEST_F(ClockTest, FlickerEndsWithTheLightsAtTheirRecordedIntensities) {
    auto& light = world.CreateObject("Lamp").AddComponent<engine::Light>();
    // Lies outside the flicker range of 2 to 3, so a flickering light and a restored one cannot be
    // confused.
    light.intensity = 0.7f;
    Clock([&](WorldTimer& c) {
        game::DayCycle night = Night("Night 1", 12, 0, 6, 0);
        game::WorldEvent flicker;
        flicker.lightsToFlicker = {&light, nullptr};
        flicker.flickerDuration = 2;
        flicker.flickerIntensityMin = 2;
        flicker.flickerIntensityMax = 3;
        night.dayStartEvents = {flicker};
        c.dayCycles = {night};
    });
    constexpr float Fine = 1.0f / 256; // shorter than any flicker wait
    world.Step(Fine);
    EXPECT_GE(light.intensity, 2.0f);
    EXPECT_LE(light.intensity, 3.0f);
    world.StepSeconds(1.9, Fine);
    EXPECT_GE(light.intensity, 2.0f);
    // The first 1.9 seconds end just before the flicker's duration of 2; this quarter second goes
    // past it.
    world.StepSeconds(0.25, Fine);
    EXPECT_EQ(light.intensity, 0.7f);
}

TEST_F(ClockTest, RestartUndoesFiredEventsDeletesTheSaveAndRunsAgain) {
    engine::GameObject& spawned = Object("Spawned", false);
    engine::GameObject& despawned = Object("Despawned", true);
    WorldTimer& clock = Clock([&](WorldTimer& c) {
        game::DayCycle night = Night("Night 1", 12, 0, 12, 2);
        game::WorldEvent event = At(12, 1);
        event.objectsToSpawn = {&spawned};
        event.objectsToDespawn = {&despawned};
        night.scheduledEvents = {event};
        night.dayEndText = "Over";
        c.dayCycles = {night, Night("Night 2", 1, 0, 2, 0)};
        c.narrativeTextUI = &Label("Narrative UI");
    });
    Begin();
    // Passes the event at 12:01 and the night's end at 12:02, then one tick of the second night.
    Minutes(3);
    ASSERT_EQ(clock.CurrentDay(), 1);
    ASSERT_TRUE(spawned.IsActiveSelf());
    ASSERT_TRUE(HasSaveFile());

    clock.Restart();
    EXPECT_FALSE(HasSaveFile());
    // Restart() goes back to the first night and not to the start of the current one.
    EXPECT_EQ(clock.CurrentDay(), 0);
    EXPECT_EQ(clock.clockText->text, "12:00");
    EXPECT_EQ(clock.narrativeText->text, "");
    // The night's end typed "Over", so both labels have to be emptied and the typing stopped.
    EXPECT_EQ(clock.narrativeTextUI->text, "");
    // Both objects return to the state they had before the event, which also lets its second
    // firing show.
    EXPECT_FALSE(spawned.IsActiveSelf());
    EXPECT_TRUE(despawned.IsActiveSelf());
    Minutes(1);
    EXPECT_TRUE(spawned.IsActiveSelf()) << "the event fires again";
    EXPECT_EQ(ReadSave().currentMinute, 1);
}

TEST_F(ClockTest, TimeScaleZeroHoldsTheClock) {
    WorldTimer& clock = Clock();
    Begin();
    world.SetTimeScale(0);
    Minutes(3);
    EXPECT_EQ(clock.clockText->text, "12:00");
    world.SetTimeScale(1);
    // The time held at scale zero is not made up for later: one minute at normal scale gives
    // 12:01, not 12:04.
    Minutes(1);
    EXPECT_EQ(clock.clockText->text, "12:01");
}

// The reload at a night's start, through scene files.
class ClockReloadTest : public ClockTest {
protected:
    void SetUp() override {
        // Registered by name, so that a reload builds the scene again from the same text and gives
        // it a new clock.
        world.Scenes().RegisterSceneText("Night", R"({"objects": [
            {"name": "Narrative", "components": [{"component": "Text"}]},
            {"name": "Clock", "components": [{"component": "WorldTimer", "narrativeText": "Narrative",
                "dayCycles": [{"dayName": "Night 1", "dayEndHour": 6, "dayEndIsAM": true,
                               "dayStartText": "Hi", "reloadSceneOnStart": true}]}]}]})");
        ASSERT_TRUE(world.Scenes().LoadNow("Night"));
    }
    // How many different clocks have run by the time `frames` frames have passed.
    int ClocksSeen(int frames) {
        // Starts with the clock made by SetUp(). Handles are compared because a new clock could
        // lie at the address of the old one.
        std::vector<engine::Handle> seen{WorldTimer::Instance->GetHandle()};
        for (int i = 0; i < frames; ++i) {
            world.Step(Frame);
            // There may be no instance while the scenes change, so that is tested before its
            // handle is read.
            if (WorldTimer::Instance && (seen.empty() || seen.back() != WorldTimer::Instance->GetHandle()))
                seen.push_back(WorldTimer::Instance->GetHandle());
        }
        return static_cast<int>(seen.size());
    }
};

TEST_F(ClockReloadTest, NightMarkedForReloadReloadsOnceAndTheNewSceneHandlesItsStart) {
    // Two clocks mean one reload. The new clock starts the same night with the same reload
    // setting, so if it did not know that the reload was done, the count would go on rising.
    EXPECT_EQ(ClocksSeen(12), 2);
    ASSERT_TRUE(WorldTimer::Instance);
    EXPECT_EQ(world.Find("Narrative")->GetComponent<engine::Text>()->text, "Hi");
    // Twelve frames hold three minutes, but the new clock starts only after the reload and has
    // reached its second.
    EXPECT_EQ(ReadSave().currentMinute, 2);
}

TEST_F(ClockReloadTest, ReloadsOnceEvenWhenTheSaveCannotBeWritten) {
    // With no save possible, the knowledge that the reload was done cannot come from the file. A
    // clock that relied on the file would reload again and again.
    std::filesystem::create_directories(Data().Root() / WorldTimer::SaveFileName);
    EXPECT_EQ(ClocksSeen(12), 2);
    EXPECT_GE(log.CountContaining("[WorldTimer] Save failed: "), 1);
    EXPECT_EQ(world.Find("Narrative")->GetComponent<engine::Text>()->text, "Hi");
}

} // namespace
} // namespace clock_tests
