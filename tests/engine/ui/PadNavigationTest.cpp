#include "engine/ui/PadNavigation.h"

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <vector>

using engine::GamepadButton;
using engine::PadNavigation;
using engine::Side;
using engine::Vec2;

TEST(PadNavigation, AMoveReachesTheNearestControlAheadWithSidewaysDistanceCountingDouble) {
    struct Case {
        const char* name;
        Vec2 direction;
        std::vector<Vec2> centres;
        int expected;
    };
    for (const Case& c : {
             Case{"StraightBelow", {0, -1}, {{0, -100}, {0, -50}}, 1},
             Case{"NearerButFarToTheSide", {0, -1}, {{0, -100}, {60, -40}}, 0},
             Case{"NothingAhead", {0, -1}, {{0, 100}, {200, 0}}, -1},
             Case{"RightNotLeft", {1, 0}, {{-10, 0}, {50, 10}}, 1},
             Case{"ItselfIsNotAhead", {1, 0}, {{0, 0}}, -1},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PadNavigation::Nearest({0, 0}, c.direction, c.centres), c.expected);
    }
}

namespace {

// A paused panel of three controls stacked on a 1920 x 1080 screen: a slider, a toggle, a button.
struct PadPanel : ::testing::Test {
    engine::Runtime world;
    engine::Input& input = world.GetSystem<engine::Input>();
    engine::GameObject& canvas = [this]() -> engine::GameObject& {
        engine::GameObject& c = world.CreateObject("Canvas");
        c.AddComponent<engine::Canvas>();
        world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        return c;
    }();
    engine::Slider& slider = Add<engine::Slider>("Slider", 100);
    engine::Toggle& toggle = Add<engine::Toggle>("Toggle", 0);
    engine::Button& button = Add<engine::Button>("Button", -100);
    int clicks = 0;

    PadPanel() {
        button.onClick.AddListener([this] { ++clicks; });
        input.SetGamepadPresent(true);
        world.SetTimeScale(0);
        world.Step(0.02f);
    }
    template <class T>
    T& Add(const char* name, float y) {
        engine::GameObject& object = world.CreateObject(name, &canvas.GetTransform());
        object.AddComponent<engine::RectTransform>().SetAnchoredPosition({0, y});
        object.AddComponent<engine::Image>();
        return object.AddComponent<T>();
    }
    // Leans the stick for a frame, then lets it go for a frame.
    void Lean(Vec2 stick) {
        input.QueueStick(Side::Left, stick);
        world.Step(0.02f);
        input.QueueStick(Side::Left, {0, 0});
        world.Step(0.02f);
    }
    void PressSouth() {
        input.QueueGamepadButton(GamepadButton::South, true);
        world.Step(0.02f);
        input.QueueGamepadButton(GamepadButton::South, false);
        world.Step(0.02f);
    }
    const engine::GameObject* Hovered() {
        const engine::UiSystem& ui = world.GetSystem<engine::UiSystem>();
        for (const engine::GameObject* o :
             {&slider.GetGameObject(), &toggle.GetGameObject(), &button.GetGameObject()})
            if (ui.PointerStateOf(*o) == engine::PointerOver::Hovered) return o;
        return nullptr;
    }
};

} // namespace

TEST_F(PadPanel, TheStickWalksThePausedPanelMovesTheSliderAndSouthUsesTheSelection) {
    // The first lean picks the top control; down walks the stack, and the selection is drawn as hovered.
    Lean({0, -1});
    EXPECT_EQ(Hovered(), &slider.GetGameObject());
    Lean({1, 0});
    Lean({0.8f, 0.1f});
    EXPECT_FLOAT_EQ(slider.value, 0.2f);
    Lean({-1, 0});
    EXPECT_FLOAT_EQ(slider.value, 0.1f);
    Lean({0, -1});
    EXPECT_EQ(Hovered(), &toggle.GetGameObject());
    PressSouth();
    EXPECT_FALSE(toggle.isOn);
    Lean({0, -1});
    Lean({0, -1}); // nothing below the button: it stays
    PressSouth();
    EXPECT_EQ(clicks, 1);
    // A lean under the stick's point does nothing.
    Lean({0, 0.4f});
    EXPECT_EQ(Hovered(), &button.GetGameObject());
}

TEST_F(PadPanel, AHeldLeanRepeatsAfterADelay) {
    Lean({0, -1});
    input.QueueStick(Side::Left, {1, 0});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(slider.value, 0.1f);
    world.Step(0.3f); // still within the delay
    EXPECT_FLOAT_EQ(slider.value, 0.1f);
    world.Step(0.1f);
    EXPECT_FLOAT_EQ(slider.value, 0.2f);
    world.Step(0.15f);
    EXPECT_FLOAT_EQ(slider.value, 0.3f);
}

TEST_F(PadPanel, WhileTheGameRunsThePadIsThePlayersAndTheSelectionGoes) {
    Lean({0, -1});
    world.SetTimeScale(1);
    Lean({1, 0});
    PressSouth();
    EXPECT_FLOAT_EQ(slider.value, 0);
    EXPECT_EQ(Hovered(), nullptr);
    // A control switched off or made unusable loses the selection.
    world.SetTimeScale(0);
    Lean({0, -1});
    slider.interactable = false;
    Lean({0, -1});
    EXPECT_EQ(Hovered(), &toggle.GetGameObject()) << "the next lean starts again from the top control left";
}
