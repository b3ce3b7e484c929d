// The office's world buttons pressed as a person presses them: the view turned with mouse motion until
// the crosshair is on the button, then E. Nothing here clicks an object or writes the game's state.
#include "NightScene.h"

#include "game/defences/DoorController.h"
#include "game/defences/PowerManager.h"

#include <cmath>

namespace e2e {
namespace {

using engine::Vec3;

class CrosshairPlay : public NightScene {
protected:
    void SetUp() override {
        Load("Office");
        Devices().QueueScreenSize(1280, 720);
        Play(Step);
    }

    engine::Transform& Eye() { return Object("Player/CameraRoot/Camera").GetTransform(); }
    Vec3 At(const std::string& path) { return Object(path).GetTransform().GetPosition(); }

    // Mouse motion, a frame at a time, as a person who watches the crosshair close in on `target`.
    // Reads the view; moves nothing but the mouse.
    void TurnTo(Vec3 target) {
        constexpr float Degrees = 57.29578f;
        for (int frame = 0; frame < 240; ++frame) {
            const Vec3 to = target - Eye().GetPosition();
            const Vec3 forward = Eye().Forward();
            const float yawError = (std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * Degrees;
            const float wrapped = std::remainder(yawError, 360.0f);
            const float pitchTo = std::atan2(to.y, std::hypot(to.x, to.z)) * Degrees;
            const float pitchNow = std::atan2(forward.y, std::hypot(forward.x, forward.z)) * Degrees;
            const float pitchError = pitchTo - pitchNow;
            if (std::abs(wrapped) < 0.3f && std::abs(pitchError) < 0.3f) return;
            // A hand moves a few centimetres a frame at most.
            const float sensitivity = Controller().mouseSensitivity;
            const auto step = [&](float degrees) {
                const float pixels = degrees / sensitivity;
                return std::abs(pixels) > 40 ? std::copysign(40.0f, pixels) : pixels;
            };
            Devices().QueueMouseMove({step(wrapped), step(pitchError)});
            Play(Step);
        }
        ADD_FAILURE() << "the view never came round to (" << target.x << ", " << target.y << ", " << target.z
                      << ")";
    }
    // E, then long enough for a camera pan to a button to glide out and back.
    void PressE() {
        TapKey(engine::Key::E);
        Play(2.5);
    }
    void SitDown() {
        TurnTo(At("DeskChair/ChairUI/SitButton"));
        PressE();
        ASSERT_TRUE(Controller().movementLocked) << "E at the chair's SIT did not seat the player";
        EXPECT_TRUE(Inner("Player", "HUD/Crosshair").IsActiveInHierarchy())
            << "seated, the crosshair is gone";
    }
    bool Closed(const char* door) { return Object(door).GetComponent<game::DoorController>()->IsClosed(); }
};

TEST_F(CrosshairPlay, FromTheSeatEThatTheDoorButtonsShutAndOpenTheirDoors) {
    SitDown();
    for (const auto& [button, door] :
         {std::pair{"LeftDoorButton", "LeftDoor"}, {"RightDoorButton", "RightDoor"}}) {
        SCOPED_TRACE(button);
        TurnTo(At(button));
        PressE();
        EXPECT_TRUE(Closed(door)) << "the first E at the button did not shut the door";
        TurnTo(At(button));
        PressE();
        EXPECT_FALSE(Closed(door)) << "the second E did not open it again";
    }
    EXPECT_EQ(log.CountContaining("Hit UI: Night 2 Button"), 0);
    EXPECT_EQ(Deaths(), 0);
}

TEST_F(CrosshairPlay, FromTheSeatETakesTheDeskBatteryAndThePowerRises) {
    SitDown();
    // A shut door draws the supply down first, so that the battery has room to fill.
    TurnTo(At("LeftDoorButton"));
    PressE();
    ASSERT_TRUE(Closed("LeftDoor"));
    Play(2);
    TurnTo(At("LeftDoorButton"));
    PressE();
    ASSERT_FALSE(Closed("LeftDoor"));
    const float before = game::PowerManager::Instance->power;
    ASSERT_LT(before, 90.0f);

    TurnTo(At("DeskBattery/Prompt"));
    TapKey(engine::Key::E);
    EXPECT_GT(game::PowerManager::Instance->power, before + 5) << "E at TAKE POWER left the power as it was";
}

} // namespace
} // namespace e2e
