// The menus played as a person plays them: the pointer events of an input script (a mouse moved onto a
// button and clicked, a finger tapping it) go through the scene's event system to the real buttons of
// the shipped scenes; and what the shop sells reaches the player in every scene with a player.
#include "GameRun.h"

#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/HorrorPlayerController.h"
#include "game/progression/MoneyManager.h"
#include "game/progression/PlayerUpgrades.h"

#include <sstream>

namespace e2e {
namespace {

using game::WorldTimer;

enum class Pointer { Mouse, Finger };

class MenuPlayTest : public GameRun, public ::testing::WithParamInterface<Pointer> {
protected:
    // The button's centre on screen, in pixels from the bottom left.
    engine::Vec2 ScreenCentre(const std::string& path) {
        const auto* rect = Object(path).GetComponent<engine::RectTransform>();
        if (!rect) throw std::runtime_error(path + " has no rectangle");
        return rect->GetWorldRect().Center();
    }
    // Points at the button and presses it, by the pointer under test, then plays on.
    void Use(const std::string& path, double seconds = 0.5) {
        const engine::Vec2 at = ScreenCentre(path);
        const double now = world->Time().realtimeSinceStartup;
        std::ostringstream events;
        events << "[";
        if (GetParam() == Pointer::Mouse)
            events << R"({"t": )" << now << R"(, "device": "Mouse", "present": true},)"
                   << R"({"t": )" << now << R"(, "mousePosition": [)" << at.x << ", " << at.y << "]},"
                   << R"({"t": )" << now << R"(, "mouseClick": "Left"})";
        else
            events << R"({"t": )" << now << R"(, "device": "Touchscreen", "present": true},)"
                   << R"({"t": )" << now << R"(, "touch": 0, "position": [)" << at.x << ", " << at.y
                   << R"(], "phase": "Began"},)"
                   << R"({"t": )" << now + Step << R"(, "touch": 0, "position": [)" << at.x << ", " << at.y
                   << R"(], "phase": "Ended"})";
        events << "]";
        const engine::InputScriptStatus loaded = script.LoadText(events.str());
        ASSERT_TRUE(loaded) << loaded.message;
        Play(seconds);
    }
    void Menu() {
        Load("Startup");
        Play(0.2);
        ASSERT_EQ(ActiveScene(), "NewMainMenu");
    }
    void WriteWorldSave(int night) {
        std::filesystem::create_directories(data);
        std::ofstream(data / WorldTimer::SaveFileName)
            << R"({"currentDay": )" << night << R"(, "currentHour": 2, "currentMinute": 0, "isAM": true})";
    }
};

struct SceneButton {
    const char* button;
    const char* scene; // the scene the button leads to
};

class MenuButtons : public MenuPlayTest {};

TEST_P(MenuButtons, EachSceneButtonOfTheMainMenuLoadsItsScene) {
    for (const SceneButton& c :
         {SceneButton{"Canvas/Continue", "Office"}, SceneButton{"Canvas/Story", "Story"},
          SceneButton{"Canvas/Shop", "Shop"}, SceneButton{"Canvas/Extras", "Extras"}}) {
        SCOPED_TRACE(c.button);
        Menu();
        Use(c.button);
        EXPECT_EQ(ActiveScene(), c.scene);
    }
    // The loading screen's button loads behind its panel after its delay.
    Menu();
    Use("Canvas/Office", 4);
    EXPECT_EQ(ActiveScene(), "Office");
}

TEST_P(MenuButtons, NewGameStartsTheFirstNightOverAndNightThreeStartsNightThree) {
    WriteWorldSave(1);
    Menu();
    Use("Canvas/Play");
    ASSERT_EQ(ActiveScene(), "Office");
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 0);
    EXPECT_EQ(WorldTimer::Instance->CurrentHour(), 12);

    Menu();
    Use("Canvas/Night 3");
    ASSERT_EQ(ActiveScene(), "Office");
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 2);
}

TEST_P(MenuButtons, ContinueNightGoesOnFromTheSaveAndDoesNothingWithoutOne) {
    Menu();
    Use("Canvas/Continue Night");
    EXPECT_EQ(ActiveScene(), "NewMainMenu");

    WriteWorldSave(1);
    Use("Canvas/Continue Night");
    ASSERT_EQ(ActiveScene(), "Office");
    EXPECT_EQ(WorldTimer::Instance->CurrentDay(), 1);
    EXPECT_EQ(WorldTimer::Instance->CurrentHour(), 2);
}

TEST_P(MenuButtons, RestartIsGreyedWithoutASaveAndQuitEndsTheGame) {
    Menu();
    Use("Canvas/Restart");
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
    Use("Canvas/Quit");
    EXPECT_TRUE(world->App().quitRequested);
}

TEST_P(MenuButtons, TheOtherMenuAndTheStoryPlayByPointerToo) {
    world->Prefs().SetInt("Save_Hour", 1);
    world->Prefs().SetInt("Save_AM", 1);
    Menu();
    Use("Canvas/Restart");
    ASSERT_EQ(ActiveScene(), "MainMenu");
    Use("Canvas/Main Menu");
    ASSERT_EQ(ActiveScene(), "NewMainMenu");
    Use("Canvas/Story");
    ASSERT_EQ(ActiveScene(), "Story");
    Use("Canvas/Start");
    EXPECT_EQ(ActiveScene(), "Office");
}

TEST_P(MenuButtons, TheExtrasLeadToTheTrialAndTheLivingRoomAndSetTheGameSpeed) {
    Menu();
    Use("Canvas/Extras");
    Use("Canvas/Double Speed");
    EXPECT_EQ(world->GetTimeScale(), 2);
    Use("Canvas/Resume");
    EXPECT_EQ(world->GetTimeScale(), 1);
    Use("Canvas/Living Room");
    EXPECT_EQ(ActiveScene(), "LivingRoom");

    Load("Extras");
    Use("Canvas/Trial");
    EXPECT_EQ(ActiveScene(), "Trial");
}

INSTANTIATE_TEST_SUITE_P(Pointers, MenuButtons, ::testing::Values(Pointer::Mouse, Pointer::Finger),
                         [](const auto& info) { return info.param == Pointer::Mouse ? "Mouse" : "Finger"; });

class ShopToEveryScene : public MenuPlayTest {};

TEST_P(ShopToEveryScene, ASpeedUpgradeBoughtInTheShopReachesThePlayerInEveryScene) {
    Menu();
    Use("Canvas/Shop");
    ASSERT_EQ(ActiveScene(), "Shop");
    game::MoneyManager::Instance->AddMoney(100);
    Use("Canvas/BuySpeed1");
    ASSERT_TRUE(game::PlayerUpgrades::Instance);
    for (const char* scene : {"Office", "Basement", "LivingRoom", "Trial", "Shop"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        Play(Step * 2);
        auto* player = Object("Player").GetComponent<game::HorrorPlayerController>();
        ASSERT_NE(player, nullptr);
        EXPECT_FLOAT_EQ(player->upgradeSpeedBonus, 0.5f);
    }
    // A program started afresh reads the bought upgrade from its file in whichever scene it loads first.
    for (const char* scene : {"Office", "LivingRoom", "Trial"}) {
        SCOPED_TRACE(scene);
        RestartProgram();
        Load(scene);
        Play(Step * 2);
        EXPECT_FLOAT_EQ(Object("Player").GetComponent<game::HorrorPlayerController>()->upgradeSpeedBonus,
                        0.5f);
    }
}

// The settings panel of the scenes with a player reaches that player at once, not at the next load.
TEST_F(GameRun, TheSettingsPanelReachesThePlayerOfTheLivingRoomAndTheTrial) {
    for (const char* scene : {"LivingRoom", "Trial"}) {
        SCOPED_TRACE(scene);
        Load(scene);
        Play(Step * 2);
        auto& player = *Object("Player").GetComponent<game::HorrorPlayerController>();
        auto& settings = *Object("Settings").GetComponent<game::SettingsMenu>();
        settings.sensitivitySlider->SetValue(0.5f);
        EXPECT_FLOAT_EQ(player.mouseSensitivity, 0.5f);
        settings.controllerModeToggle->SetIsOn(true);
        EXPECT_TRUE(player.controllerMode);
        settings.controllerModeToggle->SetIsOn(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Pointers, ShopToEveryScene, ::testing::Values(Pointer::Mouse, Pointer::Finger),
                         [](const auto& info) { return info.param == Pointer::Mouse ? "Mouse" : "Finger"; });

} // namespace
} // namespace e2e
