#include "game/player/ShowOnTouch.h"

#include "PlayerFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/player/HorrorPlayerController.h"
#include "game/player/MobileControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::TouchPhase;
using engine::Vec2;

// The player and the stand-alone touch layer as the scenes hold them, on a desktop or a phone.
class ShowOnTouchTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 60.0f;

    ShowOnTouchTest() { game::MobileControls::ResetOutputs(); }
    ~ShowOnTouchTest() override { game::MobileControls::ResetOutputs(); }

    void Load(bool phone) {
        world.App().isMobilePlatform = phone;
        world.Scenes().RegisterSceneText("Touch", R"({"objects": [
            {"name": "EventSystem", "components": [{"component": "EventSystem"}]},
            {"name": "Floor", "position": [0, -0.5, 0],
             "components": [{"component": "BoxCollider", "size": [40, 1, 40]}]},
            {"name": "Player", "template": "Player"},
            {"name": "TouchLayer", "template": "TouchLayer"}
        ]})");
        const engine::LoadStatus status = world.Scenes().LoadNow("Touch");
        ASSERT_TRUE(status) << status.message;
    }
    engine::Input& Input() { return world.GetSystem<engine::Input>(); }
    engine::GameObject& Object(const std::string& path) {
        return player_test::FindEvenSwitchedOff(world, path);
    }
    bool Shown(const std::string& path) {
        return Object(path).GetComponentOfExactType<engine::Canvas>()->IsEnabled();
    }
    game::HorrorPlayerController& Player() {
        return *Object("Player").GetComponent<game::HorrorPlayerController>();
    }
    Vec2 Centre(const std::string& path) {
        return Object(path).GetComponent<engine::RectTransform>()->GetWorldRect().Center();
    }
    // Whether the UI's ray at a screen point meets anything at all.
    bool UiAt(Vec2 point) { return !engine::EventSystem::Current(world)->RaycastAll(point).empty(); }
    void Step(int frames = 1) { world.StepFrames(frames, Frame); }

    engine::LogCapture log;
    engine::Runtime world;
};

TEST_F(ShowOnTouchTest, OnADesktopTheTouchControlsShowFromTheFirstTouchUntilKeyboardAndMouseTakeOver) {
    Load(false);
    Step();
    // The interact button is switched on by the interaction ray; its canvas still waits for a touch.
    Object("Player/HUD/InteractButton").SetActive(true);
    const Vec2 joystick = Centre("Player/HUD/TouchControls/Joystick");
    for (const char* path : {"Player/HUD/TouchControls", "Player/HUD/InteractButton", "TouchLayer"})
        EXPECT_FALSE(Shown(path)) << path;
    EXPECT_FALSE(UiAt(joystick)) << "hidden controls take no rays";
    Input().QueueMousePosition(joystick + Vec2{60, 0});
    Input().QueueMouseButton(engine::MouseButton::Left, true);
    Step();
    EXPECT_EQ(Player().GetMoveInput(), Vec2(0, 0)) << "the mouse does not press a hidden joystick";
    Input().QueueMouseButton(engine::MouseButton::Left, false);

    Input().SetTouchscreenPresent(true);
    Step();
    EXPECT_FALSE(Shown("Player/HUD/TouchControls")) << "a touchscreen nobody touched";

    // The touch that shows the controls already presses the joystick.
    Input().QueueTouch(0, joystick + Vec2{60, 0}, TouchPhase::Began);
    Step();
    EXPECT_TRUE(Shown("Player/HUD/TouchControls"));
    EXPECT_TRUE(Shown("Player/HUD/InteractButton"));
    EXPECT_GT(Player().GetMoveInput().x, 0.5f);
    EXPECT_TRUE(Shown("TouchLayer"));
    Input().QueueTouch(0, joystick + Vec2{60, 0}, TouchPhase::Ended);
    Step();

    // The mouse in use for two seconds hides them again.
    for (int frame = 0; frame < 115; ++frame) {
        Input().QueueMouseMove({1, 0});
        Step();
    }
    EXPECT_TRUE(Shown("Player/HUD/TouchControls")) << "under two seconds of mouse";
    for (int frame = 0; frame < 10; ++frame) {
        Input().QueueMouseMove({1, 0});
        Step();
    }
    EXPECT_FALSE(Shown("Player/HUD/TouchControls"));
    EXPECT_FALSE(UiAt(joystick));
}

TEST_F(ShowOnTouchTest, OnAPhoneTheTouchLayerShowsWithTheTouchscreenAndKeepsItsOwnRules) {
    Load(true);
    Step();
    EXPECT_FALSE(Shown("TouchLayer")) << "no touchscreen yet";
    Input().SetTouchscreenPresent(true);
    Step();
    EXPECT_TRUE(Shown("TouchLayer"));
    EXPECT_TRUE(Shown("Player/HUD/TouchControls"));
    EXPECT_FALSE(Object("TouchLayer/JoystickBackground").IsActiveSelf())
        << "the floating joystick rests hidden";
    Input().QueueTouch(3, Centre("TouchLayer/Jump"), TouchPhase::Began);
    Step();
    EXPECT_TRUE(game::MobileControls::Published().JumpDown);
}

TEST_F(ShowOnTouchTest, TheControllerModeSwapStillSwitchesTheTouchControlsObject) {
    Load(false);
    Input().SetTouchscreenPresent(true);
    Input().QueueTouch(0, {1500, 500}, TouchPhase::Began);
    Step();
    ASSERT_TRUE(Shown("Player/HUD/TouchControls"));
    Player().controllerMode = true;
    Step();
    EXPECT_FALSE(Object("Player/HUD/TouchControls").IsActiveSelf());
    Player().controllerMode = false;
    Step();
    EXPECT_TRUE(Object("Player/HUD/TouchControls").IsActiveSelf());
    EXPECT_TRUE(Shown("Player/HUD/TouchControls"));
}

} // namespace
