/*
 * Plays the real menu scenes through their buttons and checks where each one leads and what state
 * it leaves behind. Every test loads a scene by name, runs a frame so that its components have
 * started, presses buttons by their path in the hierarchy and steps on until the change has
 * happened. Preferences that open a gated button have to be written before the scene loads.
 */
#include "MenusFixture.h"

#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/menus/FLS.h"
#include "game/menus/SettingsMenu.h"

namespace menus_test {
namespace {

// The shipped menu scenes, with stand-ins for the scenes they lead to.
class MenuScenesTest : public MenusTest {
protected:
    // Each substitute holds a single marker object, enough for a load by name to succeed without
    // bringing in the gameplay scenes.
    MenuScenesTest() {
        for (const char* name : {"Office", "Story", "Shop", "Extras", "Basement"})
            Scene(name, std::string(R"([{"name": ")") + name + R"( Marker"}])");
    }
    // The assertion leaves this helper, not the calling test, so a failed load is reported and the
    // test goes on in the old scene.
    void Load(const char* scene) {
        ASSERT_TRUE(world.Scenes().LoadNow(scene));
        Frames(1);
    }
    // Find passes over inactive objects, so pressing a button in a hidden panel fails here with
    // its path rather than on a null pointer.
    void Press(const std::string& path) {
        engine::GameObject* object = world.Find(path);
        ASSERT_TRUE(object) << path;
        object->GetComponent<engine::Button>()->Press();
    }
    std::string LabelOf(const std::string& path) {
        return world.Find(path)->GetComponent<engine::Text>()->text;
    }
};

TEST_F(MenuScenesTest, StartupPassesStraightOnToTheMainMenu) {
    Load("Startup");
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
    EXPECT_EQ(world.App().vSyncCount, 0);
    // Runs a frame of the new menu too, so that the checks for errors and warnings cover its start
    // as well as the handover.
    Frames(1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(MenuScenesTest, MainMenuStartsWithTheChapterLabelAHiddenPanelAndAShutRestart) {
    Load("NewMainMenu");
    EXPECT_EQ(LabelOf("Canvas/Continue/Label"), "Part 1 : The Office");
    // Finding nothing is what hidden means here: the panel exists but is inactive.
    EXPECT_FALSE(world.Find("Settings/Panel"));
    EXPECT_FALSE(world.Find("Canvas/Restart")->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

struct MenuCase {
    const char* button;
    const char* scene;
};

class MenuButtonsTest : public MenuScenesTest, public ::testing::WithParamInterface<MenuCase> {};

// The two preferences are there for the Restart case, whose button is shut without a save; the
// other cases share them.
TEST_P(MenuButtonsTest, EachButtonLeadsToItsScene) {
    world.Prefs().SetInt("Save_Hour", 9);
    world.Prefs().SetInt("Save_AM", 1);
    Load("NewMainMenu");
    Press(GetParam().button);
    // Leaves room for buttons whose load does not happen at once.
    Seconds(3);
    EXPECT_EQ(ActiveScene(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    NewMainMenu, MenuButtonsTest,
    ::testing::Values(MenuCase{"Canvas/Continue", "Basement"}, MenuCase{"Canvas/Play", "Office"},
                      MenuCase{"Canvas/Night 3", "Office"}, MenuCase{"Canvas/Story", "Story"},
                      MenuCase{"Canvas/Shop", "Shop"}, MenuCase{"Canvas/Extras", "Extras"},
                      MenuCase{"Canvas/Office", "Office"}, MenuCase{"Canvas/Restart", "MainMenu"}),
    [](const auto& info) {
        // Skips the 7 characters of "Canvas/", so every button path in the list must begin with
        // it. Spaces go as well because GoogleTest allows only letters, digits and underscores in
        // these names: "Canvas/Night 3" becomes "Night3".
        std::string name = info.param.button + 7;
        std::erase(name, ' ');
        return name;
    });

TEST_F(MenuScenesTest, TheSettingsButtonPausesAndTheMenuButtonComesBackRunning) {
    Load("NewMainMenu");
    Press("Settings/Settings Button");
    ASSERT_TRUE(world.Find("Settings/Panel"));
    // The pause does not have to come in the frame of the press, but it must hold after 1.1 s. The
    // next button is then pressed with time standing still, so its load must not depend on scaled
    // time.
    Seconds(1.1);
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
    Press("Settings/Panel/Main Menu Button");
    Frames(2); // the load, then the new menu's first frame
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
    // The time scale belongs to the world and not to the scene, so without a reset the new menu
    // would start frozen.
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
    EXPECT_FALSE(world.Find("Settings/Panel"));
}

// Quitting sets a flag on the application, so the test process itself lives on to check it.
TEST_F(MenuScenesTest, QuitAsksTheHostToEndTheRun) {
    Load("NewMainMenu");
    Press("Canvas/Quit");
    EXPECT_TRUE(world.App().quitRequested);
}

// This menu also needs Save_Minute, which the new menu's button cases do without.
TEST_F(MenuScenesTest, TheOldMenuGatesItsRestartOnTheFullOlderSave) {
    for (const char* key : {"Save_Hour", "Save_Minute", "Save_AM"})
        world.Prefs().SetInt(key, 1);
    Load("MainMenu");
    Press("Canvas/Restart");
    Frames(1);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    Press("Canvas/Main Menu");
    Frames(1);
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
}

} // namespace
} // namespace menus_test
