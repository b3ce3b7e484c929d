// Escape as a person uses it: in a scene with a settings panel it opens the panel (the game pauses a
// moment later) and closes it again (the game goes on); the pad's Start does the same; in a menu with a
// Back button it goes back. Keys and pad buttons only.
#include "GameRun.h"

#include "game/menus/SettingsMenu.h"

#include <sstream>

namespace e2e {
namespace {

struct Device {
    const char* name;  // as an input script names it
    const char* event; // the tap of its pause button
};

const Device Keyboard{"Keyboard", R"("tap": "Escape")"};
const Device Pad{"Gamepad", R"("gamepadTap": "Start")"};

class EscapeTest : public GameRun {
protected:
    // The device's pause button, tapped now, then frames played on.
    void Tap(const Device& device, double seconds) {
        const double now = world->Time().realtimeSinceStartup;
        std::ostringstream events;
        events << R"([{"t": )" << now << R"(, "device": ")" << device.name << R"(", "present": true},)"
               << R"({"t": )" << now << ", " << device.event << "}]";
        const engine::InputScriptStatus loaded = script.LoadText(events.str());
        ASSERT_TRUE(loaded) << loaded.message;
        Play(seconds);
    }
    bool PanelOpen() {
        const auto* menu = Object("Settings").GetComponent<game::SettingsMenu>();
        return menu && menu->settingsPanel && menu->settingsPanel->IsActiveSelf();
    }
    // Scaled seconds that pass over `seconds` of frames.
    double GameTimeOver(double seconds) {
        const double before = world->Time().time;
        Play(seconds);
        return world->Time().time - before;
    }
};

struct PauseCase {
    const char* scene;
    const Device* device;
};

class EscapePauses : public EscapeTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(EscapePauses, OpensTheSettingsAndPausesThenClosesThemAndPlaysOn) {
    Load(GetParam().scene);
    Play(0.5);
    ASSERT_FALSE(PanelOpen());
    ASSERT_EQ(world->GetTimeScale(), 1.0f);

    Tap(*GetParam().device, 1.5); // the panel pauses a second after it opens
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(world->GetTimeScale(), 0.0f);
    EXPECT_EQ(GameTimeOver(1), 0.0) << "paused: the game's clock stands";

    Tap(*GetParam().device, 0.1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(world->GetTimeScale(), 1.0f);
    EXPECT_GT(GameTimeOver(1), 0.9) << "resumed: the game's clock runs again";
}

TEST_P(EscapePauses, ClosedAgainBeforeThePauseComesTheGameNeverStops) {
    Load(GetParam().scene);
    Play(0.5);
    Tap(*GetParam().device, 0.5);
    ASSERT_TRUE(PanelOpen());
    Tap(*GetParam().device, 0.1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_GT(GameTimeOver(2), 1.9) << "the pause the opening started was called off";
}

INSTANTIATE_TEST_SUITE_P(ScenesWithSettings, EscapePauses,
                         ::testing::Values(PauseCase{"Office", &Keyboard}, PauseCase{"Office", &Pad},
                                           PauseCase{"Basement", &Keyboard},
                                           PauseCase{"LivingRoom", &Keyboard}, PauseCase{"Trial", &Keyboard},
                                           PauseCase{"NewMainMenu", &Keyboard}, PauseCase{"MainMenu", &Pad}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + info.param.device->name;
                         });

class EscapeGoesBack : public EscapeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapeGoesBack, ToTheMainMenu) {
    Load(GetParam());
    Play(0.5);
    ASSERT_EQ(ActiveScene(), GetParam());
    Tap(Keyboard, 0.5);
    EXPECT_EQ(ActiveScene(), "NewMainMenu");
}

INSTANTIATE_TEST_SUITE_P(MenusWithABackButton, EscapeGoesBack, ::testing::Values("Shop", "Extras", "Story"));

} // namespace
} // namespace e2e
