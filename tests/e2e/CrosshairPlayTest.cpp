// The office's world buttons pressed as a person presses them: the view turned with mouse motion (or the
// pad's right stick) until the crosshair is on the button, then E, a tap on the touch layer's Interact
// or the pad's West. The test reads the view and the drawn controls; it clicks no object and writes no
// state of the game.
#include "NightScene.h"

#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/defences/DoorController.h"
#include "game/defences/PowerManager.h"

#include <cmath>

namespace e2e {
namespace {

using engine::Vec2;
using engine::Vec3;

enum class Hand { Keyboard, Touch, Pad };

class CrosshairPlay : public NightScene {
protected:
    void SetUp() override {
        Load("Office");
        Devices().QueueScreenSize(1280, 720);
        Play(Step);
    }

    engine::Transform& Eye() { return Object("Player/CameraRoot/Camera").GetTransform(); }
    Vec3 At(const std::string& path) { return Object(path).GetTransform().GetPosition(); }
    // Where a screen control is drawn: the middle of its rectangle, in pixels from the bottom left.
    Vec2 DrawnCentre(const std::string& path) {
        const auto corners = Object(path).GetComponent<engine::RectTransform>()->GetWorldCorners();
        const Vec3 middle = (corners[0] + corners[2]) * 0.5f;
        return {middle.x, middle.y};
    }

    // A person watching the crosshair close in on `target`, a frame at a time: mouse motion, or in
    // controller mode the right stick.
    void TurnTo(Vec3 target) {
        const float sensitivity = Controller().mouseSensitivity;
        for (int frame = 0; frame < 600; ++frame) {
            const Vec2 left = TurnLeft(target);
            if (std::abs(left.x) < 0.3f && std::abs(left.y) < 0.3f) {
                if (hand == Hand::Pad) Devices().QueueStick(engine::Side::Right, {0, 0});
                if (hand == Hand::Pad) Play(Step);
                return;
            }
            if (hand == Hand::Pad) {
                // Past the dead zone the stick's turn grows linearly to its full rate at the rim.
                const float rate = Controller().controllerLookSensitivity * Step;
                const Vec2 wanted = left / rate;
                const float length = glm::length(wanted);
                const float deadzone = Controller().controllerDeadzone;
                const float tilt = std::min(1.0f, deadzone + length * (1 - deadzone));
                Devices().QueueStick(engine::Side::Right, wanted / length * tilt);
            } else {
                // A hand moves a few centimetres a frame at most.
                const Vec2 pixels = glm::clamp(left / sensitivity, Vec2(-40), Vec2(40));
                Devices().QueueMouseMove(pixels);
            }
            Play(Step);
        }
        ADD_FAILURE() << "the view never came round to (" << target.x << ", " << target.y << ", " << target.z
                      << ")";
    }

    void TapTouch(Vec2 point) {
        Devices().QueueTouch(0, point, engine::TouchPhase::Began);
        Play(Step);
        Devices().QueueTouch(0, point, engine::TouchPhase::Ended);
        Play(Step);
    }
    // Takes up the device: a finger on the screen, or a pad with controller mode chosen in the settings.
    void TakeUp(Hand h) {
        hand = h;
        if (h == Hand::Touch) {
            Devices().SetTouchscreenPresent(true);
            // The first touch, on the look side of the screen, brings up the touch layer.
            TapTouch({world->App().screenWidth * 0.75f, world->App().screenHeight * 0.5f});
        } else if (h == Hand::Pad) {
            Devices().SetGamepadPresent(true);
            ClickAt(DrawnCentre("Settings/Settings Button"));
            ClickAt(DrawnCentre("Settings/Panel/Controller Mode"));
            ClickAt(DrawnCentre("Settings/Panel/Close Button"));
            ASSERT_TRUE(Controller().controllerMode) << "the settings' toggle did not choose controller mode";
        }
    }
    // The press, then long enough for a camera pan to a button to glide out and back.
    void Press() {
        switch (hand) {
        case Hand::Keyboard:
            TapKey(engine::Key::E);
            break;
        case Hand::Touch:
            TapTouch(DrawnCentre("TouchLayer/Interact"));
            break;
        case Hand::Pad:
            Devices().QueueGamepadButton(engine::GamepadButton::West, true);
            Play(Step);
            Devices().QueueGamepadButton(engine::GamepadButton::West, false);
            Play(Step);
            break;
        }
        Play(2.5);
    }
    void SitDown() {
        TurnTo(At("DeskChair/ChairUI/SitButton"));
        Press();
        ASSERT_TRUE(Controller().movementLocked) << "a press at the chair's SIT did not seat the player";
        EXPECT_TRUE(Inner("Player", "HUD/Crosshair").IsActiveInHierarchy())
            << "seated, the crosshair is gone";
    }
    bool Closed(const char* door) { return Object(door).GetComponent<game::DoorController>()->IsClosed(); }
    void ShutAndOpenEachDoor() {
        for (const auto& [button, door] :
             {std::pair{"LeftDoorButton", "LeftDoor"}, {"RightDoorButton", "RightDoor"}}) {
            SCOPED_TRACE(button);
            TurnTo(At(button));
            Press();
            EXPECT_TRUE(Closed(door)) << "the first press at the button did not shut the door";
            TurnTo(At(button));
            Press();
            EXPECT_FALSE(Closed(door)) << "the second press did not open it again";
        }
    }

    Hand hand = Hand::Keyboard;
};

TEST_F(CrosshairPlay, FromTheSeatEThatTheDoorButtonsShutAndOpenTheirDoors) {
    SitDown();
    ShutAndOpenEachDoor();
    EXPECT_EQ(log.CountContaining("Hit UI: Night 2 Button"), 0);
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(CrosshairPlay, TheTouchLayersInteractPressesAtTheCrosshairNotAtTheTap) {
    TakeUp(Hand::Touch);
    SitDown();
    ShutAndOpenEachDoor();
}

TEST_F(CrosshairPlay, InControllerModeThePadsWestPressesAtTheCrosshair) {
    TakeUp(Hand::Pad);
    SitDown();
    ShutAndOpenEachDoor();
}

TEST_F(CrosshairPlay, FromTheSeatETakesTheDeskBatteryAndThePowerRises) {
    SitDown();
    // A shut door draws the supply down first, so that the battery has room to fill.
    TurnTo(At("LeftDoorButton"));
    Press();
    ASSERT_TRUE(Closed("LeftDoor"));
    Play(2);
    TurnTo(At("LeftDoorButton"));
    Press();
    ASSERT_FALSE(Closed("LeftDoor"));
    const float before = game::PowerManager::Instance->power;
    ASSERT_LT(before, 90.0f);

    TurnTo(At("DeskBattery/Prompt"));
    TapKey(engine::Key::E);
    EXPECT_GT(game::PowerManager::Instance->power, before + 5) << "E at TAKE POWER left the power as it was";
}

} // namespace
} // namespace e2e
