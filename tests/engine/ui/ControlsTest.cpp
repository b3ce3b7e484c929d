#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using engine::Input;
using engine::Joystick;
using engine::Slider;
using engine::Toggle;
using engine::TouchPhase;
using engine::Vec2;

namespace {

struct ControlsTest : ::testing::Test {
    engine::Runtime world;
    // Members are initialised in the order they are declared, so world has to stay above this one.
    // The lambda also adds the event system, without which queued pointer input would reach no
    // control.
    engine::GameObject& canvas = [this]() -> engine::GameObject& {
        engine::GameObject& c = world.CreateObject("Canvas");
        c.AddComponent<engine::Canvas>();
        world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
        return c;
    }();

    template <class T>
    T& Add(const char* name) {
        // The Image gives pointer rays a graphic to hit. It goes on before the control, so the
        // object is already a visible element when T is added.
        engine::GameObject& object = world.CreateObject(name, &canvas.GetTransform());
        object.AddComponent<engine::Image>();
        return object.AddComponent<T>();
    }
};

} // namespace

TEST_F(ControlsTest, SliderClampsRoundsAndNotifiesOnlyOnAChange) {
    Slider& slider = Add<Slider>("Volume");
    slider.minValue = 0;
    slider.maxValue = 10;
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The second 4.5 is no change and makes no call. 12 is cut to 10 and -3 to 0, and the listener
    // gets the clamped values, not the ones passed in.
    slider.SetValue(4.5f);
    slider.SetValue(4.5f);
    slider.SetValue(12);
    slider.SetValue(-3);
    slider.wholeNumbers = true;
    // With whole numbers on, 2.5 becomes 2, and 2.4 then becomes 2 as well, so the two calls add
    // one entry. The normalized value is 2 / 10 = 0.2.
    slider.SetValue(2.5f);
    slider.SetValue(2.4f);
    EXPECT_EQ(seen, (std::vector<float>{4.5f, 10, 0, 2}));
    EXPECT_FLOAT_EQ(slider.GetNormalizedValue(), 0.2f);

    seen.clear();
    // Skipping the listener does not skip the rounding: 7.2 is stored as 7.
    slider.SetValueWithoutNotify(7.2f);
    EXPECT_FLOAT_EQ(slider.value, 7);
    EXPECT_TRUE(seen.empty());

    // The capture has to exist before the bad value is set, or the message would be missed. NaN
    // leaves the old 7 in place.
    engine::LogCapture log;
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.value, 7);
    EXPECT_EQ(log.CountContaining("Slider 'Volume': value is not a number"), 1);
}

TEST_F(ControlsTest, SliderFollowsADrag) {
    Slider& slider = Add<Slider>("Slider");
    slider.GetComponent<engine::RectTransform>()->SetSizeDelta({200, 20}); // x from 860 to 1060
    Input& input = world.GetSystem<Input>();
    input.QueueMousePosition({910, 540});
    input.QueueMouseButton(engine::MouseButton::Left, true);
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    input.QueueMouseMove({400, 0});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(slider.value, 1);
}

TEST_F(ControlsTest, ToggleNotifiesOnlyOnAChangeAndAClickFlipsIt) {
    Toggle& toggle = Add<Toggle>("Fog");
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    // A new toggle is already on, so this call changes nothing and leaves no entry. The next one
    // gives the single false, and the silent setter adds nothing.
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle.isOn);
    EXPECT_EQ(seen, (std::vector<bool>{false}));

    // One queued click carries both press and release, so a single Step is enough to flip the
    // toggle.
    world.GetSystem<Input>().QueueClick("Canvas/Fog");
    world.Step(0.02f);
    EXPECT_FALSE(toggle.isOn);
    toggle.interactable = false;
    world.GetSystem<Input>().QueueClick("Canvas/Fog");
    world.Step(0.02f);
    EXPECT_FALSE(toggle.isOn);
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

TEST_F(ControlsTest, JoystickDirectionIsClampedToTheUnitRange) {
    struct Case {
        Vec2 offset;
        float deadZone;
        Vec2 direction;
    };
    // Offsets are divided by the radius of 50, so 25 gives 0.5. (100, 100) becomes (2, 2), which
    // is longer than 1 and is scaled back to about (0.707, 0.707). In the dead zone rows 5 / 50 =
    // 0.1 is below 0.2 and gives zero, while 20 / 50 = 0.4 is passed on as it is, not stretched to
    // fill the rest of the range.
    const Case cases[] = {
        {{25, 0}, 0, {0.5f, 0}}, {{0, -50}, 0, {0, -1}},
        {{200, 0}, 0, {1, 0}},   {{100, 100}, 0, {std::sqrt(0.5f), std::sqrt(0.5f)}},
        {{5, 0}, 0.2f, {0, 0}},  {{20, 0}, 0.2f, {0.4f, 0}},
        {{0, 0}, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 d = Joystick::ComputeDirection(c.offset, {50, 50}, c.deadZone);
        EXPECT_NEAR(d.x, c.direction.x, 1e-6) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(d.y, c.direction.y, 1e-6) << c.offset.x << "," << c.offset.y;
    }
    // A pad without size gives a zero direction instead of a division by zero.
    EXPECT_EQ(Joystick::ComputeDirection({10, 0}, {0, 0}, 0), Vec2(0, 0));
}

TEST_F(ControlsTest, JoystickFollowsATouchDragAndRestsWhenReleased) {
    Joystick& stick = Add<Joystick>("Stick");
    auto& rect = *stick.GetComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({100, 100});
    rect.SetSizeDelta({200, 200}); // centre (200, 200), radius 100
    engine::GameObject& knob = world.CreateObject("Knob", &stick.GetTransform());
    stick.handle = &knob.AddComponent<engine::RectTransform>();
    stick.handleRange = 0.5f;

    Input& input = world.GetSystem<Input>();
    input.SetTouchscreenPresent(true);
    input.QueueTouch(3, {250, 200}, TouchPhase::Began);
    world.Step(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(0.5f, 0));
    EXPECT_EQ(stick.handle->GetAnchoredPosition(), Vec2(25, 0));

    input.QueueTouch(3, {200, -400}, TouchPhase::Moved); // far outside the pad, still dragging
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0);
    EXPECT_FLOAT_EQ(stick.Vertical(), -1);

    input.QueueTouch(3, {200, -400}, TouchPhase::Ended);
    world.Step(0.02f);
    EXPECT_EQ(stick.Direction(), Vec2(0, 0));
}

TEST_F(ControlsTest, SceneDataBuildsTheControlsByNameAndBindsTheirEvents) {
    // The journal is shared through a free function, so it is emptied before loading, which
    // already records Awake.
    testing_support::Journal().clear();
    world.Scenes().RegisterSceneText("Menu", R"({"objects": [
        {"name": "Target", "components": [{"component": "Probe", "label": "target"}]},
        {"name": "EventSystem", "components": [{"component": "EventSystem"}]},
        {"name": "Canvas", "components": [{"component": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 2}],
         "children": [
            {"name": "Play", "components": [
                {"component": "Image", "color": [1, 0, 0, 0.5]},
                {"component": "Button", "onClick": [{"target": "Target", "component": "Probe", "operation": "Poke"}]}],
             "children": [{"name": "Label", "components": [
                {"component": "RectTransform", "sizeDelta": [80, 20]}, {"component": "Text", "text": "Jouer ▶"}]}]},
            {"name": "Volume", "components": [
                {"component": "RectTransform", "anchoredPosition": [0, 300]},
                {"component": "Slider", "minValue": 0, "maxValue": 5, "wholeNumbers": true, "value": 9}]},
            {"name": "Fog", "components": [{"component": "Toggle", "isOn": false}]},
            {"name": "Hold", "components": [{"component": "RectTransform", "anchoredPosition": [0, -300]},
                {"component": "Image"}, {"component": "EventTrigger",
                "onPointerDown": [{"target": "Target", "component": "Probe", "operation": "Add", "argument": 1}]}]},
            {"name": "Stick", "components": [{"component": "Joystick", "deadZone": 0.1}]}]}]})");
    // The lines below use the found objects without a null check, so a failed load must end the
    // test here.
    ASSERT_TRUE(world.Scenes().LoadNow("Menu"));
    EXPECT_EQ(world.Find("Canvas/Volume")->GetComponent<Slider>()->value, 5) << "clamped silently at load";
    EXPECT_FALSE(world.Find("Canvas/Fog")->GetComponent<Toggle>()->isOn);
    EXPECT_EQ(world.Find("Canvas/Play/Label")->GetComponent<engine::Text>()->text, "Jouer ▶");
    EXPECT_EQ(world.Find("Canvas")->GetComponent<engine::Canvas>()->sortingOrder, 2);

    Input& input = world.GetSystem<Input>();
    input.QueueMousePosition({960, 540});
    // Press and release go into separate steps. The press frame adds just an Update, and the
    // release frame adds Poke ahead of its own Update.
    input.QueueMouseButton(engine::MouseButton::Left, true);
    world.Step(0.02f);
    input.QueueMouseButton(engine::MouseButton::Left, false);
    world.Step(0.02f);
    EXPECT_EQ(testing_support::Journal(),
              (std::vector<std::string>{"target.Awake", "target.OnEnable", "target.Start", "target.Update",
                                        "target.Poke", "target.Update"}))
        << "a click arrives at frame step 1, before the frame's per-frame calls";

    // Hold sits 300 below the centre, at 540 - 300 = 240. Its trigger listens for the press, so no
    // release is needed, and the argument 1 takes the counter from 0 to 1.
    input.QueueMousePosition({960, 240});
    input.QueueMouseButton(engine::MouseButton::Left, true);
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Target")->GetComponent<testing_support::Probe>()->counter, 1);
}

TEST(TextUnits, LabelsAreMeasuredAndCutInUtf16Units) {
    struct Case {
        const char* text;
        std::size_t length;
        std::size_t cut;
        const char* prefix;
    };
    // The emoji takes two UTF-16 units, so "a😀b" counts 4, and a cut at 2 would fall between its
    // halves. The é is two bytes but one unit. In the unfinished sequence both bytes count
    // separately, and a cut of 5 beyond its length of 2 returns the whole text.
    const Case cases[] = {
        {"abc", 3, 2, "ab"},
        {"café", 4, 4, "café"},
        {"a😀b", 4, 2, "a"}, // half an emoji shows nothing of it
        {"a😀b", 4, 3, "a😀"},
        {"°C", 2, 1, "°"},
        {"x\xFFy", 3, 2, "x\xEF\xBF\xBD"}, // a broken byte is one unit, shown as U+FFFD
        {"\xE2\x82", 2, 5, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", 0, 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Utf16Length(c.text), c.length) << c.text;
        EXPECT_EQ(engine::Utf16Prefix(c.text, c.cut), c.prefix) << c.text;
    }
}
