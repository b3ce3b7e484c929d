/*
 * Drives the loading screen through a complete scene change and the tip panel through its
 * switch-ons, with scenes written as JSON text. A load request shows the panel, waits in scaled
 * time, loads over several frames while feeding the bar, and then activates the scene. A failed
 * load must undo the visible part so that the next request works. The tip tests activate a hidden
 * panel and read what it wrote to the labels.
 */
#include "MenusFixture.h"

#include "engine/ui/Slider.h"
#include "game/menus/FLS.h"
#include "game/menus/LoadingTips.h"

#include <algorithm>
#include <vector>

namespace menus_test {
namespace {

using game::FLS;

// A menu scene with the loading screen, its hidden panel and progress bar, and a target scene.
class LoadingScreenTest : public MenusTest {
protected:
    // Registers all three scenes before loading the menu. Four load frames give the progress bar
    // intermediate values to report; a load done in one frame would leave nothing to check.
    LoadingScreenTest() {
        world.Scenes().asyncLoadFrames = 4;
        Scene("Target", R"([{"name": "Target Marker"}])");
        Scene("Other", R"([{"name": "Other Marker"}])");
        Scene("Menu", R"([
            {"name": "Loader", "components": [{"component": "FLS", "loadingUI": "Loading",
                                               "progressBar": "Loading/Bar"}]},
            {"name": "Loading", "active": false, "children": [
                {"name": "Bar", "components": [{"component": "Slider"}]}]}])");
        EXPECT_TRUE(world.Scenes().LoadNow("Menu"));
        screen = world.Find("Loader")->GetComponent<FLS>();
        // Taken by position, because the panel is inactive and Find does not return inactive
        // objects. Loader is root 0 and Loading is root 1, so reordering the scene text breaks
        // this.
        panel = world.RootObjects()[1];
        // The true includes inactive objects; the bar sits under the hidden panel.
        bar = panel->GetComponentInChildren<engine::Slider>(true);
    }

    // These three point into the menu scene and are used only while it is the active one.
    FLS* screen = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Slider* bar = nullptr;
};

TEST_F(LoadingScreenTest, ShowsThePanelWaitsThenFillsTheBarToNinetyAndOneBeforeTheScene) {
    screen->LoadScene("Target");
    EXPECT_TRUE(screen->IsLoading());
    EXPECT_TRUE(panel->IsActiveSelf());
    // Just short of the delay's end: the panel is already up, but neither the scene nor the bar
    // may have moved.
    Seconds(1.98);
    EXPECT_EQ(ActiveScene(), "Menu") << "the load starts after the delay";
    EXPECT_EQ(bar->value, 0.0f);

    std::vector<float> shown; // every value the bar is given
    bar->onValueChanged.AddListener([&](float value) {
        EXPECT_EQ(ActiveScene(), "Menu");
        shown.push_back(value);
    });
    // Stops in the frame in which the scene changes. The limit of 200 frames, a little over 3 s,
    // turns a load that hangs into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && ActiveScene() == "Menu"; ++i)
        world.Step(Frame);
    ASSERT_EQ(ActiveScene(), "Target");
    // One value for the final jump and at least one real progress value; without both, the back()
    // after pop_back() would read an empty vector.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), 1.0f) << "the bar jumps to 1 just before activation";
    shown.pop_back();
    EXPECT_TRUE(std::ranges::all_of(shown, [](float v) { return v > 0 && v <= 0.9f; }));
    // The last progress before the jump is three of four load frames: 0.9 * 3 / 4 = 0.675. A bar
    // stretched to the full range would show 0.75.
    EXPECT_FLOAT_EQ(shown.back(), 0.9f * 3 / 4) << "the raw progress, not rescaled";
    EXPECT_TRUE(world.Find("Target Marker"));
}

// The second request comes while the first is still waiting. After 4 s in all, either request
// would have had time to finish, so arriving in Target shows that the first one won.
TEST_F(LoadingScreenTest, ASecondRequestDuringALoadIsIgnored) {
    screen->LoadScene("Target");
    Seconds(1);
    screen->LoadScene("Other");
    Seconds(3);
    EXPECT_EQ(ActiveScene(), "Target");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

// The wait counts scaled time. Five seconds at scale 0 use up none of it, and the load completes
// within 2.5 s once time runs again.
TEST_F(LoadingScreenTest, TheDelayHoldsWhileTimeIsStopped) {
    world.SetTimeScale(0);
    screen->LoadScene("Target");
    Seconds(5);
    EXPECT_EQ(ActiveScene(), "Menu");
    world.SetTimeScale(1);
    Seconds(2.5);
    EXPECT_EQ(ActiveScene(), "Target");
}

// Two ways to fail: Nowhere was not registered at all, Broken is registered but cannot be loaded.
// The log is cleared in each round so that the count of 1 belongs to that name alone.
TEST_F(LoadingScreenTest, ASceneThatCannotLoadHidesThePanelAndFreesTheScreen) {
    Scene("Broken", R"({"objects": [{"name": "X", "components": [{"component": "NoSuchThing"}]}]})");
    for (const char* name : {"Nowhere", "Broken"}) {
        log.Clear();
        screen->LoadScene(name);
        Seconds(3);
        EXPECT_EQ(ActiveScene(), "Menu") << name;
        EXPECT_EQ(log.Count(std::string("[FLS] Scene '") + name + "' could not be loaded."), 1) << name;
        EXPECT_FALSE(panel->IsActiveSelf()) << name;
        EXPECT_FALSE(screen->IsLoading()) << name;
    }
    // A real load afterwards shows that the screen is usable again, beyond what its flag says.
    screen->LoadScene("Target");
    Seconds(3);
    EXPECT_EQ(ActiveScene(), "Target");
}

// ---- Tips ----

class LoadingTipsTest : public MenusTest {
protected:
    // A hidden tip panel with both labels (or only the rich one), the given tips as a JSON list.
    engine::GameObject& Tips(const std::string& tips, bool bothLabels = true) {
        Scene("Tips", R"([{"name": "Old", "components": [{"component": "Text", "text": "old"}]},
                          {"name": "Rich", "components": [{"component": "Text", "text": "old"}]},
                          {"name": "Tip", "active": false, "components": [{"component": "LoadingTips",
                              "tips": )" +
                          tips + R"(, "tmpText": "Rich")" + (bothLabels ? R"(, "legacyText": "Old")" : "") +
                          "}]}]");
        EXPECT_TRUE(world.Scenes().LoadNow("Tips"));
        // The tip panel is the third root and inactive, so it is fetched by position. The caller
        // activates it when its tip should be drawn.
        return *world.RootObjects()[2];
    }
    std::string Text(const char* label) { return world.Find(label)->GetComponent<engine::Text>()->text; }
};

TEST_F(LoadingTipsTest, EachSwitchOnShowsADrawnTipOnBothLabels) {
    engine::GameObject& tip = Tips(R"(["Close the doors.", "Watch the power.", "Keep warm."])");
    // Scripts the next two draws: index 2 picks the third tip, and index 0 picks the first after
    // the panel has been switched off and on again.
    engine::Random::Script({2, 0});
    tip.SetActive(true);
    EXPECT_EQ(Text("Rich"), "Keep warm.");
    EXPECT_EQ(Text("Old"), "Keep warm.");
    tip.SetActive(false);
    tip.SetActive(true);
    EXPECT_EQ(Text("Rich"), "Close the doors.");
}

// No draws are scripted, so the result must not depend on what the generator gives. The old label
// is in the scene but not linked to the panel, and keeps its text.
TEST_F(LoadingTipsTest, OneTipIsAlwaysThatTipAndAMissingLabelIsSkipped) {
    engine::GameObject& tip = Tips(R"(["Only."])", false);
    for (int i = 0; i < 3; ++i) {
        tip.SetActive(true);
        EXPECT_EQ(Text("Rich"), "Only.");
        tip.SetActive(false);
    }
    EXPECT_EQ(Text("Old"), "old");
}

// An empty list has no index to draw. The labels must keep their text rather than be blanked.
TEST_F(LoadingTipsTest, NoTipsLeavesBothLabelsAsTheyAre) {
    Tips("[]").SetActive(true);
    EXPECT_EQ(Text("Rich"), "old");
    EXPECT_EQ(Text("Old"), "old");
}

} // namespace
} // namespace menus_test
