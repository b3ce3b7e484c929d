/*
 * Tests how the clock types its lines and how it unlocks nights. The typing tests use a clock
 * whose delay per character equals one frame, so the label's text after each step reads as a list
 * of expected strings. One further test reaches the same lines through buttons in a loaded scene.
 * The unlock tests store preferences first and then call Begin(), because the clock's start is
 * what applies the stored state to buttons and objects.
 */
#include "ClockFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

namespace clock_tests {
namespace {

class TypewriterTest : public ClockTest {
protected:
    // Lines typed at one character per frame unless they say otherwise.
    WorldTimer& clock = Clock([](WorldTimer& c) {
        c.defaultTypewriterSpeed = Frame;
        c.narrativeTextUI = nullptr;
        // The third value is the line's own delay, and 0 falls back to defaultTypewriterSpeed. The
        // order counts too: ShowLine(0) picks "hello" by its place in this list.
        c.fixedLines = {{"hello", "Hello", 0},
                        {"other", "Yo", 0},
                        {"slow", "Abc", 2 * Frame},
                        {"wide", "\u00e9\U0001F642a", 0},
                        {"empty", "", 0}};
    });
    std::string Shown() const { return clock.narrativeText->text; }
    // The text after each of `frames` frames.
    std::vector<std::string> Steps(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            world.Step(Frame);
            // Read after the step, so the character that ShowLine() puts up at once is not in the
            // list.
            seen.push_back(Shown());
        }
        return seen;
    }
};

TEST_F(TypewriterTest, FirstCharacterAtOnceAndTheTextCompleteAfterOneDelayPerFurtherCharacter) {
    Begin();
    clock.ShowLine("hello");
    EXPECT_EQ(Shown(), "H");
    // Four further characters take four frames; the fifth step shows that a finished text stays as
    // it is.
    EXPECT_EQ(Steps(5), (std::vector<std::string>{"He", "Hel", "Hell", "Hello", "Hello"}));
}

TEST_F(TypewriterTest, DefaultSpeedIsFourHundredthsOfASecond) {
    EXPECT_EQ(WorldTimer{}.defaultTypewriterSpeed, 0.04f);
}

TEST_F(TypewriterTest, NewTextRestartsFromItsStartAndAnEmptyTextChangesNothing) {
    Begin();
    clock.ShowLine(0);
    Steps(2);
    ASSERT_EQ(Shown(), "Hel");
    clock.ShowLine("empty");
    EXPECT_EQ(Steps(1), std::vector<std::string>{"Hell"}) << "an empty text leaves the typing running";
    clock.ShowLine("other");
    EXPECT_EQ(Shown(), "Y");
    // The repeated "Yo" shows that the typing of "Hello" was replaced and is not still running
    // beside it.
    EXPECT_EQ(Steps(3), (std::vector<std::string>{"Yo", "Yo", "Yo"}));
}

TEST_F(TypewriterTest, StepsOneCodePointAtATimeAndNeverSplitsUtf8) {
    Begin();
    // The three code points take 2, 4 and 1 bytes in UTF-8, so typing byte by byte would show half
    // a character first.
    clock.ShowLine("wide");
    EXPECT_EQ(Shown(), "\u00e9");
    EXPECT_EQ(Steps(2), (std::vector<std::string>{"\u00e9\U0001F642", "\u00e9\U0001F642a"}));
}

TEST_F(TypewriterTest, LineSpeedOverridesTheDefault) {
    Begin();
    clock.ShowLine("slow");
    // With two frames per character, "b" comes at frame 2 and "c" at frame 4; frames 1 and 3
    // repeat the text before them.
    EXPECT_EQ(Steps(4), (std::vector<std::string>{"A", "Ab", "Ab", "Abc"}));
}

TEST_F(TypewriterTest, UnknownLinesWarnAndTypeNothing) {
    Begin();
    clock.ShowLine("intro");
    EXPECT_EQ(log.Count("[WorldTimer] No fixed line named 'intro'."), 1);
    // Five lines have the indices 0 to 4, so 5 is the first one past the end and -1 lies before
    // the start.
    clock.ShowLine(5);
    clock.ShowLine(-1);
    EXPECT_EQ(Shown(), "");
}

TEST_F(TypewriterTest, ClearStopsTypingAndEmptiesTheLabels) {
    Begin();
    clock.ShowLine(0);
    // Only "H" is up at this point, so typing that went on would bring characters back in the next
    // steps.
    clock.ClearNarrativeText();
    EXPECT_EQ(Steps(3), (std::vector<std::string>{"", "", ""}));
}

TEST_F(TypewriterTest, TimeScaleZeroHoldsTheText) {
    Begin();
    clock.ShowLine(0);
    world.SetTimeScale(0);
    EXPECT_EQ(Steps(3), (std::vector<std::string>{"H", "H", "H"}));
}

TEST_F(ClockTest, ButtonsCallShowLineByNameOrByIndex) {
    // The type of the argument picks the lookup: the string "outro" is taken as a line name, the
    // number 0 as an index, which here means "intro".
    world.Scenes().RegisterSceneText("Lines", R"({"objects": [
        {"name": "Narrative", "components": [{"component": "Text"}]},
        {"name": "Clock", "components": [{"component": "WorldTimer", "narrativeText": "Narrative",
            "defaultTypewriterSpeed": 0.25,
            "fixedLines": [{"lineName": "intro", "text": "Hi"}, {"lineName": "outro", "text": "Bye"}]}]},
        {"name": "By Name", "components": [{"component": "Button", "onClick": [
            {"target": "Clock", "component": "WorldTimer", "operation": "ShowLine", "argument": "outro"}]}]},
        {"name": "By Index", "components": [{"component": "Button", "onClick": [
            {"target": "Clock", "component": "WorldTimer", "operation": "ShowLine", "argument": 0}]}]}]})");
    ASSERT_TRUE(world.Scenes().LoadNow("Lines"));
    Begin();
    engine::Text& shown = *world.Find("Narrative")->GetComponent<engine::Text>();
    world.Find("By Name")->GetComponent<engine::Button>()->Press();
    world.StepFrames(3, Frame);
    EXPECT_EQ(shown.text, "Bye");
    world.Find("By Index")->GetComponent<engine::Button>()->Press();
    world.StepFrames(3, Frame);
    EXPECT_EQ(shown.text, "Hi");
}

class NightUnlockTest : public ClockTest {
protected:
    // Object names count nights from 1 while indices and keys count from 0, so index 3 belongs to
    // "Night 4 Button" and to the key Night_3_Unlocked.
    engine::Button& nightZero = world.CreateObject("Night 1 Button").AddComponent<engine::Button>();
    engine::Button& nightThree = world.CreateObject("Night 4 Button").AddComponent<engine::Button>();
    // Both objects begin in the unlocked state, so a locked night has to switch the two of them.
    engine::GameObject& shownWhenUnlocked = Object("Reward", true);
    engine::GameObject& shownWhenLocked = Object("Padlock", false);

    WorldTimer& UnlockClock() {
        return Clock([this](WorldTimer& c) {
            c.nightButtonGroups = {{0, {&nightZero, nullptr}}, {3, {&nightThree}}};
            c.nightGameObjectGroups = {{3, {&shownWhenUnlocked}, {&shownWhenLocked}}};
        });
    }
};

TEST_F(NightUnlockTest, FirstLaunchUnlocksNightZeroAndFlushesTheStore) {
    // Switched off first, so that only the unlocking at the start can turn it on.
    nightZero.interactable = false;
    UnlockClock();
    Begin();
    EXPECT_TRUE(nightZero.interactable);
    EXPECT_FALSE(nightThree.interactable);
    EXPECT_FALSE(shownWhenUnlocked.IsActiveSelf());
    EXPECT_TRUE(shownWhenLocked.IsActiveSelf());
    EXPECT_TRUE(Data().Exists(Prefs().FileName()));
}

TEST_F(NightUnlockTest, OnlyAOneCountsAsUnlocked) {
    // 2 is not zero and still counts as locked.
    Prefs().SetInt("Night_3_Unlocked", 2);
    WorldTimer& clock = UnlockClock();
    Begin();
    EXPECT_FALSE(nightThree.interactable);
    clock.UnlockNight(3);
    EXPECT_TRUE(nightThree.interactable);
    EXPECT_TRUE(shownWhenUnlocked.IsActiveSelf());
    EXPECT_FALSE(shownWhenLocked.IsActiveSelf());
}

TEST_F(NightUnlockTest, ClearedStoreUnlocksNightZeroAgainAtTheNextStart) {
    Prefs().SetInt(WorldTimer::FirstNightKey, 1);
    Prefs().SetInt("Night_3_Unlocked", 1);
    // This also removes the first-launch mark set above, which is why the next start unlocks night
    // 0 again. Nothing sets the key of night 3 again, so that night stays locked.
    Prefs().DeleteAll();
    UnlockClock();
    Begin();
    EXPECT_EQ(Prefs().GetInt("Night_0_Unlocked"), 1);
    EXPECT_TRUE(nightZero.interactable);
    EXPECT_FALSE(nightThree.interactable);
}

TEST_F(NightUnlockTest, DoneFirstLaunchIsNotRedone) {
    // Here a 7 counts as done, unlike the unlock keys, where only a 1 counts.
    Prefs().SetInt(WorldTimer::FirstNightKey, 7);
    UnlockClock();
    Begin();
    EXPECT_FALSE(Prefs().HasKey("Night_0_Unlocked"));
    // The missing key reads as locked, so the start switches the button off.
    EXPECT_FALSE(nightZero.interactable);
}

} // namespace
} // namespace clock_tests
