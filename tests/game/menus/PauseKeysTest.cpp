#include "MenusFixture.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/menus/PauseKey.h"
#include "game/menus/SettingsMenu.h"
#include "game/player/ButtonKey.h"

namespace menus_test {
namespace {

class PauseKeysTest : public MenusTest {
protected:
    void Tap(engine::Key key) {
        world.GetSystem<engine::Input>().QueueKey(key, true);
        Frames(1);
        world.GetSystem<engine::Input>().QueueKey(key, false);
        Frames(1);
    }
};

TEST_F(PauseKeysTest, EscapeClosesTheHowToPlayPageBeforeThePanel) {
    Scene("Menu", R"([{"template": "SettingsPanel"}])");
    ASSERT_TRUE(world.Scenes().LoadNow("Menu"));
    Frames(1);
    auto* menu = world.Find("Settings")->GetComponent<game::SettingsMenu>();
    Tap(engine::Key::Escape);
    menu->OpenHowToPlay();
    Seconds(1.1);
    ASSERT_EQ(world.GetTimeScale(), 0.0f);

    Tap(engine::Key::Escape);
    EXPECT_FALSE(menu->howToPlayPanel->IsActiveSelf());
    EXPECT_TRUE(menu->settingsPanel->IsActiveSelf());
    EXPECT_EQ(world.GetTimeScale(), 0.0f) << "still paused under the panel";

    Tap(engine::Key::Escape);
    EXPECT_FALSE(menu->settingsPanel->IsActiveSelf());
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
}

TEST_F(PauseKeysTest, APauseKeyWithoutASettingsPanelSaysSoOnce) {
    world.CreateObject("Lonely").AddComponent<game::PauseKey>();
    Frames(1);
    Tap(engine::Key::Escape);
    EXPECT_EQ(log.Count("[PauseKey] Lonely has no SettingsMenu; Escape does nothing here."), 1);
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
}

TEST_F(PauseKeysTest, OnlyEscapePressesTheBackButtonAndOnlyWhileItIsUsable) {
    auto& back = world.CreateObject("Back").AddComponent<engine::Button>();
    back.GetGameObject().AddComponent<game::ButtonKey>();
    int presses = 0;
    back.onClick.AddListener([&presses] { ++presses; });
    Frames(1);
    Tap(engine::Key::Enter);
    EXPECT_EQ(presses, 0);
    Tap(engine::Key::Escape);
    EXPECT_EQ(presses, 1);
    back.interactable = false;
    Tap(engine::Key::Escape);
    EXPECT_EQ(presses, 1) << "a Back button that cannot be used is not pressed by its key either";
}

} // namespace
} // namespace menus_test
