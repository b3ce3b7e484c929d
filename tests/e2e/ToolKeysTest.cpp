// The office's hand tools worked from the keyboard, as a person at the desk works them: each key presses
// its on-screen control as a click would, and only while that control is shown and usable and the
// settings panel is shut. Keys and mouse motion only; the test reads the scene and writes nothing.
#include "NightScene.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/defences/TimeFreezeEffect.h"
#include "game/menus/SettingsMenu.h"

#include <algorithm>

namespace e2e {
namespace {

using engine::Key;
using engine::Vec3;

class ToolKeys : public NightScene {
protected:
    void SetUp() override {
        Load("Office");
        Devices().QueueScreenSize(1280, 720);
        Play(Step);
    }
    bool Shown(const std::string& root, const std::string& path) {
        return Inner(root, path).IsActiveInHierarchy();
    }
    bool PanelOpen() {
        const auto* menu = Object("Settings").GetComponent<game::SettingsMenu>();
        return menu->settingsPanel && menu->settingsPanel->IsActiveSelf();
    }
    int Shots() const { return log.Count("GunHasShot"); }
    std::string Ammo() { return Object("Gun/HUD/Ammo").GetComponent<engine::Text>()->text; }
    bool LighterLit() {
        return Inner("Lighter", "Model").GetComponent<engine::Animator>()->GetBool("LighterOn");
    }
};

TEST_F(ToolKeys, QFiresTheGunAtWhatTheCrosshairIsOnWhileTheFireControlIsShown) {
    ASSERT_FALSE(Shown("Gun", "HUD/Fire")) << "the gun is ready before its first two seconds";
    TapKey(Key::Q);
    EXPECT_EQ(Shots(), 0) << "Q fired while the fire control was hidden";

    // The door enemy comes to a door; the person turns to it with the mouse.
    engine::GameObject& stalker = Object("Stalker");
    while (!AtADoor(stalker) && world->Time().realtimeSinceStartup < 30)
        Play(Step);
    ASSERT_TRUE(AtADoor(stalker));
    MouseTurnTo(stalker.GetTransform().GetPosition() + Vec3{0, 1, 0});
    ASSERT_TRUE(Shown("Gun", "HUD/Fire"));
    TapKey(Key::Q);
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(Ammo(), "4");
    EXPECT_FALSE(stalker.IsActiveSelf()) << "the shot did not reach the enemy in the crosshair";

    // The control hides for a moment after each shot, and the key with it.
    TapKey(Key::Q);
    EXPECT_EQ(Shots(), 1) << "Q fired while the fire control was hidden after a shot";

    // Under the settings panel the key does nothing; shut again, it fires.
    Play(0.5);
    ASSERT_TRUE(Shown("Gun", "HUD/Fire"));
    TapKey(Key::Escape);
    ASSERT_TRUE(PanelOpen());
    TapKey(Key::Q);
    EXPECT_EQ(Shots(), 1) << "Q fired under the settings panel";
    TapKey(Key::Escape);
    ASSERT_FALSE(PanelOpen());
    TapKey(Key::Q);
    EXPECT_EQ(Shots(), 2);
    EXPECT_EQ(Ammo(), "3");
}

TEST_F(ToolKeys, GAndRSwapTheGunAndTheLighterAndLLightsAndPutsOutTheLighterOnePressAtATime) {
    Play(2.1);
    ASSERT_FALSE(Root("Lighter").IsActiveSelf());
    TapKey(Key::L);
    EXPECT_FALSE(Root("Lighter").IsActiveSelf());
    EXPECT_FALSE(LighterLit()) << "L lit the lighter while it was put away";

    TapKey(Key::G);
    Play(0.7);
    ASSERT_TRUE(Root("Lighter").IsActiveSelf()) << "G did not put the gun away for the lighter";
    EXPECT_FALSE(Shown("Gun", "Model"));

    // Light and put out share one place and one key: each press changes the lighter once.
    TapKey(Key::L);
    EXPECT_TRUE(LighterLit()) << "L did not light the lighter";
    EXPECT_TRUE(Shown("Lighter", "HUD/PutOut"));
    TapKey(Key::R);
    EXPECT_TRUE(Root("Lighter").IsActiveSelf()) << "R took the gun out while its control was hidden";
    TapKey(Key::L);
    EXPECT_FALSE(LighterLit()) << "L did not put the lighter out";
    EXPECT_TRUE(Shown("Lighter", "HUD/LightOn"));

    TapKey(Key::R);
    EXPECT_FALSE(Root("Lighter").IsActiveSelf()) << "R did not take the gun out again";
    EXPECT_TRUE(Shown("Gun", "Model"));
    EXPECT_TRUE(Shown("Gun", "HUD/Fire"));
}

TEST_F(ToolKeys, TStopsTimeOnlyWhileItsControlIsUsableAndThePanelShut) {
    const auto& freeze = *Object("TimeStop").GetComponent<game::TimeFreezeEffect>();
    TapKey(Key::Escape);
    ASSERT_TRUE(PanelOpen());
    TapKey(Key::T);
    EXPECT_FALSE(freeze.IsRunning()) << "T stopped time under the settings panel";
    TapKey(Key::Escape);
    ASSERT_FALSE(PanelOpen());

    TapKey(Key::T);
    ASSERT_TRUE(freeze.IsRunning()) << "T did not stop time";
    float slowest = world->GetTimeScale();
    while (freeze.IsRunning() && world->Time().realtimeSinceStartup < 60) {
        Play(Step);
        slowest = std::min(slowest, world->GetTimeScale());
    }
    EXPECT_EQ(slowest, 0.0f) << "time never stood still";
    ASSERT_FALSE(freeze.IsRunning());

    // The control cools down after use: not usable, and its key with it.
    ASSERT_FALSE(Object("TimeStop/HUD/TimeStopButton").GetComponent<engine::Button>()->IsInteractable());
    TapKey(Key::T);
    EXPECT_FALSE(freeze.IsRunning()) << "T stopped time while its control was cooling down";
}

} // namespace
} // namespace e2e
