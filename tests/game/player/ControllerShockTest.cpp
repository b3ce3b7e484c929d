/*
 * Checks that gamepad controls click the UI buttons assigned to them. The fixture makes four
 * buttons that count their clicks and hands them to one component; tests then queue pad input,
 * step and read the counts. A click needs a connected pad, a control that has just gone down and a
 * button that is usable.
 */
#include "game/player/ControllerShock.h"

#include "AidsFixture.h"

using engine::GamepadButton;
using game::ControllerShock;
using player_test::AidsWorld;

namespace {

class ControllerShockTest : public AidsWorld {
protected:
    // The buttons and the component are initialised before this body runs, so the pointers are
    // valid, and they are set before the first frame.
    ControllerShockTest() {
        shock.dpadLeftButton = &left;
        shock.dpadUpButton = &up;
        shock.dpadRightButton = &right;
        shock.bButton = &back;
    }

    engine::Button& left = AddButton("Left");
    engine::Button& up = AddButton("Up");
    engine::Button& right = AddButton("Right");
    engine::Button& back = AddButton("Back");
    ControllerShock& shock = world.CreateObject("Shortcuts").AddComponent<ControllerShock>();
};

// Ten held frames must give one click, so the press counts and not the held state.
TEST_F(ControllerShockTest, EachControlClicksItsButtonOnceOnTheFrameItGoesDown) {
    ConnectGamepad();
    const std::pair<GamepadButton, engine::Button*> controls[] = {
        {GamepadButton::DpadLeft, &left},
        {GamepadButton::DpadUp, &up},
        {GamepadButton::DpadRight, &right},
        {GamepadButton::East, &back},
    };
    for (const auto& [control, button] : controls) {
        Input().QueueGamepadButton(control, true);
        Step(10); // held
        Input().QueueGamepadButton(control, false);
        Step();
        EXPECT_EQ(Clicks(*button), 1) << button->GetGameObject().GetName();
    }
    // An unassigned control must click nothing. Checking the four counts again also shows that no
    // control clicked another's button.
    PressPad(GamepadButton::DpadDown);
    for (const auto& [control, button] : controls)
        EXPECT_EQ(Clicks(*button), 1);
}

// Each control is looked at on its own; a chain that stopped at the first match would lose one of
// the two clicks.
TEST_F(ControllerShockTest, SeveralControlsInOneFrameEachClick) {
    ConnectGamepad();
    Input().QueueGamepadButton(GamepadButton::DpadLeft, true);
    Input().QueueGamepadButton(GamepadButton::East, true);
    Step();
    EXPECT_EQ(Clicks(left), 1);
    EXPECT_EQ(Clicks(back), 1);
    EXPECT_EQ(Clicks(up), 0);
}

TEST_F(ControllerShockTest, OnlyUsableButtonsAreClicked) {
    struct Case {
        const char* name;
        void (*make)(engine::Button&, engine::World&);
        int clicks;
    };
    // One usable button, then four ways to make it unusable: its flag, its component, its object
    // and a parent's object.
    const Case cases[] = {
        {"usable", [](engine::Button&, engine::World&) {}, 1},
        {"flag off", [](engine::Button& b, engine::World&) { b.interactable = false; }, 0},
        {"component off", [](engine::Button& b, engine::World&) { b.SetEnabled(false); }, 0},
        {"object off", [](engine::Button& b, engine::World&) { b.GetGameObject().SetActive(false); }, 0},
        {"parent off",
         [](engine::Button& b, engine::World& w) {
             // The button's own object stays active here, so a check of that object alone would
             // wrongly let the click through.
             engine::GameObject& parent = w.CreateObject("Panel");
             b.GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         },
         0},
    };
    ConnectGamepad();
    for (const Case& c : cases) {
        // A fresh button for each case starts its count at zero, and it takes over the left
        // control from the one before.
        engine::Button& button = AddButton(c.name);
        c.make(button, world);
        shock.dpadLeftButton = &button;
        PressPad(GamepadButton::DpadLeft);
        EXPECT_EQ(Clicks(button), c.clicks) << c.name;
    }
}

// First there is no pad for the press to arrive on, then there is a pad but no button assigned;
// neither may click or crash.
TEST_F(ControllerShockTest, WithoutAGamepadOrAButtonNothingHappens) {
    PressPad(GamepadButton::DpadLeft);
    EXPECT_EQ(Clicks(left), 0);
    ConnectGamepad();
    shock.bButton = nullptr;
    PressPad(GamepadButton::East);
    EXPECT_EQ(Clicks(back), 0);
}

} // namespace
