/*
 * Checks a component that makes its button unusable for 25 seconds and then usable again. Each
 * call starts a separate countdown on scaled time, and the countdown ends with the object's
 * activity. The last fixture runs it in the player scene, where a gamepad shortcut clicks the
 * button and the click starts the cooldown.
 */
#include "game/player/ButtonCooldown.h"

#include "AidsFixture.h"
#include "PlayerFixture.h"

using game::ButtonCooldown;
using player_test::AidsWorld;

namespace {

class ButtonCooldownTest : public AidsWorld {
protected:
    // Must stay above the cooldown, whose initialiser uses this button's object; members are
    // initialised in the order they are declared.
    engine::Button& button = AddButton("Door");
    ButtonCooldown& cooldown = button.GetGameObject().AddComponent<ButtonCooldown>();
    static constexpr int Seconds = 64; // frames
};

TEST_F(ButtonCooldownTest, TakesTheButtonOutOfUseForTwentyFiveSecondsNotFive) {
    cooldown.DisableForFiveSeconds();
    EXPECT_FALSE(button.interactable);
    Step(6 * Seconds);
    EXPECT_FALSE(button.interactable) << "past the five seconds of its name";
    // 1600 - 384 - 1 = 1215 frames bring the total to 1599, one short of 25 seconds, so the next
    // step pins the exact frame.
    Step(25 * Seconds - 6 * Seconds - 1);
    EXPECT_FALSE(button.interactable);
    Step(1);
    EXPECT_TRUE(button.interactable);
}

TEST_F(ButtonCooldownTest, EachCallRunsItsOwnCooldownAndTheFirstToEndFreesTheButton) {
    cooldown.DisableForFiveSeconds();
    Step(10 * Seconds);
    cooldown.DisableForFiveSeconds();
    Step(15 * Seconds);
    EXPECT_TRUE(button.interactable) << "the first cool-down ended";
    // Switched off by hand so that the second countdown's end can be seen. It began at 10 s and
    // ends at 35 s.
    button.interactable = false;
    Step(10 * Seconds);
    EXPECT_TRUE(button.interactable) << "the second one ended too";
}

TEST_F(ButtonCooldownTest, HoldsWhileTimeIsStoppedAndIsLostWhenItsObjectIsSwitchedOff) {
    cooldown.DisableForFiveSeconds();
    world.SetTimeScale(0);
    Step(30 * Seconds);
    EXPECT_FALSE(button.interactable);
    world.SetTimeScale(1);
    button.GetGameObject().SetActive(false);
    Step();
    button.GetGameObject().SetActive(true);
    Step(30 * Seconds);
    EXPECT_FALSE(button.interactable) << "nothing is left to give the button back";
}

// The 26 seconds run past the time a cooldown would end, so a late use of the missing button would
// show up as well.
TEST_F(ButtonCooldownTest, WithoutAButtonTheCallDoesNothing) {
    ButtonCooldown& lonely = world.CreateObject("Plain").AddComponent<ButtonCooldown>();
    lonely.DisableForFiveSeconds();
    Step(26 * Seconds);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

class ButtonAidsScene : public player_test::PlayerScene {
protected:
    void SetUp() override { Open(); }
    // The release frame matters: without it the next press would be a held button and not a new
    // one.
    void PressUp() {
        Input().QueueGamepadButton(engine::GamepadButton::DpadUp, true);
        Step();
        Input().QueueGamepadButton(engine::GamepadButton::DpadUp, false);
        Step();
    }
};

TEST_F(ButtonAidsScene, TheShortcutPressesTheCooldownButtonOnlyWhileItIsUsable) {
    Input().SetGamepadPresent(true);
    engine::Button& up = *Find("AidPanel/Up").GetComponent<engine::Button>();
    int clicks = 0;
    up.onClick.AddListener([&] { ++clicks; });
    PressUp();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(up.interactable) << "its click started the cool-down";
    PressUp();
    EXPECT_EQ(clicks, 1);
    Step(25 * 64);
    PressUp();
    EXPECT_EQ(clicks, 2);
}

} // namespace
