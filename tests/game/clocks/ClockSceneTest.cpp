/*
 * Plays a loaded scene through and checks the clock against its labels, buttons, audio pause and
 * save file. SetUp loads the scene, the first step starts the clock, and later steps advance it.
 * One test walks a whole night into the next; the other selects a night that makes the scene
 * reload. The static Instance is read only after that first step.
 */
#include "ClockFixture.h"

#include "engine/audio/Audio.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/clocks/MutePhone.h"

namespace clock_tests {
namespace {

// The shipped test scene: the clock template with three nights, tracked enemies, the phone and the wipe.
class ClockSceneTest : public ClockTest {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the path lookups
    // below can rely on a loaded scene.
    void SetUp() override { ASSERT_TRUE(world.Scenes().LoadNow("ClockTest")); }
    engine::Text& TextAt(const char* path) { return *world.Find(path)->GetComponent<engine::Text>(); }
    engine::Button& ButtonAt(const char* path) { return *world.Find(path)->GetComponent<engine::Button>(); }
};

TEST_F(ClockSceneTest, RunsTheFirstNightFromStartToEndSavingEveryMinute) {
    world.Step(Frame);
    ASSERT_TRUE(WorldTimer::Instance);
    WorldTimer& clock = *WorldTimer::Instance;
    EXPECT_EQ(TextAt("Night Clock/HUD/Day").text, "Night 1");
    EXPECT_EQ(TextAt("Night Clock/HUD/Night Info").text, "Learn the doors.");
    EXPECT_TRUE(ButtonAt("Night Clock/HUD/Night 2 Button").interactable);
    EXPECT_FALSE(ButtonAt("Night Clock/HUD/Night 3 Button").interactable);
    EXPECT_TRUE(world.GetSystem<engine::Audio>().IsListenerPaused())
        << "the phone rings over a paused office";
    ButtonAt("Phone UI/Answer").Press();
    EXPECT_FALSE(world.GetSystem<engine::Audio>().IsListenerPaused());

    // Two frames to an in-game minute in this scene; the save follows the clock minute by minute.
    for (int minute = 1; minute < 120; ++minute) {
        // Two frames of 0.25 s make 0.5 s a minute here. The fixture's Minutes() assumes four
        // frames and would advance two minutes per count. Pass 61 expects minute 61 % 60 = 1.
        world.StepFrames(2, Frame);
        const WorldTimer::SaveData saved = ReadSave();
        ASSERT_EQ(saved.currentMinute, minute % 60) << "minute " << minute;
        ASSERT_EQ(saved.entities.size(), 3u);
    }
    // Checked at 1:59, one minute before the night ends, so both results come from night 1.
    EXPECT_TRUE(world.Find("Night Clock/Events/Footprints") != nullptr);
    EXPECT_EQ(TextAt("Night Clock/Narrative Board").text, "Something walked past the door.");

    world.StepFrames(2, Frame); // 2:00 AM: the end of night 1, which is also the start of night 2
    // Day indexes start at 0, so 1 is the second night.
    EXPECT_EQ(clock.CurrentDay(), 1);
    EXPECT_EQ(TextAt("Night Clock/HUD/Day").text, "Night 2");
    const WorldTimer::SaveData saved = ReadSave();
    EXPECT_EQ(saved.currentDay, 1);
    EXPECT_EQ(saved.currentHour, 2);
    EXPECT_EQ(saved.currentMinute, 0);
    EXPECT_EQ(saved.power, 100.0f);
    EXPECT_FALSE(saved.entities[0].active) << "the inactive lurker, tracked first through its reset entry";
    world.StepFrames(2, Frame);
    EXPECT_EQ(TextAt("Night Clock/Clock Face").text, "2:01");
    EXPECT_EQ(TextAt("Night Clock/HUD/Narrative").text, "N") << "night 2's start text begins";
}

TEST_F(ClockSceneTest, NightMarkedForReloadReloadsTheSceneOnceAtItsStart) {
    world.Step(Frame);
    WorldTimer::Instance->SetDay(2);
    const engine::Handle before = WorldTimer::Instance->GetHandle();
    world.Step(Frame);
    ASSERT_TRUE(WorldTimer::Instance);
    const engine::Handle reloaded = WorldTimer::Instance->GetHandle();
    EXPECT_NE(reloaded, before);
    // Eight frames are four in-game minutes; an unchanged handle over that time shows that the
    // reloaded night does not reload again.
    world.StepFrames(8, Frame);
    EXPECT_EQ(WorldTimer::Instance->GetHandle(), reloaded);
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 2);
    EXPECT_EQ(TextAt("Night Clock/HUD/Day").text, "Night 3");
    EXPECT_NE(TextAt("Night Clock/HUD/Narrative").text, "");
}

} // namespace
} // namespace clock_tests
