// The settings panel over the office, as a person meets it: opened with Escape, the mouse then moves the
// cursor over the panel and neither turns the view nor walks, E presses nothing in the world; closed
// again, the same hands play on. Keys and mouse motion only; the test reads the view, the doors and the
// cursor, and writes no state of the game.
#include "NightScene.h"

#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/defences/CameraFlash.h"
#include "game/defences/DoorController.h"
#include "game/menus/SettingsMenu.h"

#include <cmath>

namespace e2e {
namespace {

using engine::Vec2;
using engine::Vec3;

class PausedPlay : public NightScene {
protected:
    void SetUp() override {
        Load("Office");
        Devices().QueueScreenSize(1280, 720);
        Play(Step);
    }

    Vec3 At(const std::string& path) { return Object(path).GetTransform().GetPosition(); }
    // The yaw and pitch, in degrees, that the view must still turn to look at `target` (up is positive).
    Vec2 TurnLeft(Vec3 target) {
        constexpr float Degrees = 57.29578f;
        const Vec3 to = target - Object("Player/CameraRoot/Camera").GetTransform().GetPosition();
        const Vec3 forward = CameraForward();
        const float yaw = (std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * Degrees;
        const float pitch = std::atan2(to.y, std::hypot(to.x, to.z)) -
                            std::atan2(forward.y, std::hypot(forward.x, forward.z));
        return {std::remainder(yaw, 360.0f), pitch * Degrees};
    }
    // The mouse moved a little each frame while the person watches the crosshair close in.
    void MouseTurnTo(Vec3 target) {
        for (int frame = 0; frame < 600; ++frame) {
            const Vec2 left = TurnLeft(target);
            if (std::abs(left.x) < 0.3f && std::abs(left.y) < 0.3f) return;
            Devices().QueueMouseMove(glm::clamp(left / Controller().mouseSensitivity, Vec2(-40), Vec2(40)));
            Play(Step);
        }
        ADD_FAILURE() << "the view never came round to the target";
    }
    bool PanelOpen() {
        const auto* menu = Object("Settings").GetComponent<game::SettingsMenu>();
        return menu->settingsPanel && menu->settingsPanel->IsActiveSelf();
    }
    bool LeftDoorClosed() { return Object("LeftDoor").GetComponent<game::DoorController>()->IsClosed(); }
    bool RightDoorClosed() { return Object("RightDoor").GetComponent<game::DoorController>()->IsClosed(); }
    // Moves the pointer onto the control where it is drawn and clicks it.
    void ClickDrawn(const std::string& path) {
        const auto* rect = Object(path).GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        Devices().QueueMousePosition(rect->GetWorldRect().Center());
        Play(Step);
        Devices().QueueMouseButton(engine::MouseButton::Left, true);
        Play(Step);
        Devices().QueueMouseButton(engine::MouseButton::Left, false);
        Play(0.5);
    }
    void TapPad(engine::GamepadButton button) {
        Devices().QueueGamepadButton(button, true);
        Play(Step);
        Devices().QueueGamepadButton(button, false);
        Play(Step);
    }
    // A sweep of the mouse over the window, as toward a slider, with W held and E tapped on the way.
    void FidgetWithEverything() {
        Devices().QueueKey(engine::Key::W, true);
        for (int frame = 0; frame < 20; ++frame) {
            Devices().QueueMouseMove({25, -15});
            Play(Step);
        }
        TapKey(engine::Key::E);
        Devices().QueueKey(engine::Key::W, false);
        Play(Step);
    }
};

TEST_F(PausedPlay, WithTheSettingsOpenTheMouseAndKeysActOnNothingAndClosedTheyPlayAgain) {
    const engine::Application& app = world->App();
    const engine::CursorLockMode playing = app.cursorLock;
    ASSERT_NE(playing, engine::CursorLockMode::None) << "the office holds the cursor while it plays";

    // Standing: open, then at once and once the pause has come, the view and the body stay as they were.
    TapKey(engine::Key::Escape);
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(app.cursorLock, engine::CursorLockMode::None) << "the cursor is not free for the panel";
    EXPECT_TRUE(app.cursorVisible);
    for (const double waited : {0.0, 1.5}) {
        SCOPED_TRACE(waited == 0 ? "before the pause" : "paused");
        Play(waited);
        const Vec3 view = CameraForward(), body = Body().GetPosition();
        FidgetWithEverything();
        EXPECT_GT(glm::dot(CameraForward(), view), 0.99999f) << "the mouse turned the view behind the panel";
        EXPECT_LT(glm::distance(Body().GetPosition(), body), 1e-4f) << "W walked behind the panel";
    }
    EXPECT_EQ(world->GetTimeScale(), 0.0f);
    EXPECT_EQ(log.Count("[Interact] Press detected"), 0) << "E pressed at the crosshair behind the panel";
    TapKey(engine::Key::Escape);
    ASSERT_FALSE(PanelOpen());
    EXPECT_EQ(app.cursorLock, playing) << "closing the panel did not hold the cursor again";
    const Vec3 standing = Body().GetPosition();
    Devices().QueueKey(engine::Key::S, true);
    Play(0.2);
    Devices().QueueKey(engine::Key::S, false);
    Play(Step);
    EXPECT_GT(glm::distance(Body().GetPosition(), standing), 0.3f)
        << "after the settings closed, S walks nowhere";

    // Seated with the crosshair on a door button: E behind the panel leaves the door, E after it shuts it.
    MouseTurnTo(At("DeskChair/ChairUI/SitButton"));
    TapKey(engine::Key::E);
    ASSERT_TRUE(Controller().movementLocked) << "E at SIT did not seat the player";
    MouseTurnTo(At("LeftDoorButton"));
    TapKey(engine::Key::Escape);
    Play(1.5);
    FidgetWithEverything();
    EXPECT_FALSE(LeftDoorClosed()) << "E pressed the door button behind the panel";
    TapKey(engine::Key::Escape);
    TapKey(engine::Key::E);
    EXPECT_TRUE(LeftDoorClosed()) << "after the settings closed, E did not press the door button";
    Play(2.5); // the camera's glide to the button and back
    const Vec3 view = CameraForward();
    Devices().QueueMouseMove({60, 0});
    Play(Step);
    EXPECT_LT(glm::dot(CameraForward(), view), 0.999f)
        << "after the settings closed, the mouse turns nothing";
}

// The scenes that hold the cursor (the office, the shop) hold it; the menus that follow them are used
// with the system's own pointer.
TEST_F(PausedPlay, TheMenusAfterTheOfficeAndTheShopHaveTheFreeSystemCursor) {
    const engine::Application& app = world->App();
    const auto expectFreeIn = [&](const char* scene) {
        ASSERT_EQ(world->Scenes().GetActiveSceneName(), scene);
        EXPECT_EQ(app.cursorLock, engine::CursorLockMode::None) << scene << " keeps the cursor held";
        EXPECT_TRUE(app.cursorVisible) << scene;
    };
    const auto expectHeldIn = [&](const char* scene) {
        ASSERT_EQ(world->Scenes().GetActiveSceneName(), scene);
        EXPECT_NE(app.cursorLock, engine::CursorLockMode::None) << scene << " does not hold the cursor";
    };
    expectHeldIn("Office");
    TapKey(engine::Key::Escape);
    Play(1.5);
    ClickDrawn("Settings/Panel/Main Menu Button");
    expectFreeIn("NewMainMenu");
    ClickDrawn("Canvas/Shop");
    expectHeldIn("Shop");
    ClickDrawn("Exit Canvas/Back");
    expectFreeIn("NewMainMenu");
    ClickDrawn("Canvas/Play");
    expectHeldIn("Office");
}

// Space and the pad's shortcuts read the devices on their own, not through the player: behind the panel
// they must fire nothing either.
TEST_F(PausedPlay, WithTheSettingsOpenSpaceFlashesNothingAndThePadShortcutsPressNothing) {
    using engine::GamepadButton;
    Devices().SetGamepadPresent(true);
    MouseTurnTo(At("DeskChair/ChairUI/SitButton"));
    TapKey(engine::Key::E);
    ASSERT_TRUE(Controller().movementLocked) << "E at SIT did not seat the player";
    Play(5); // any earlier flash has cooled down
    ASSERT_FALSE(game::CameraFlash::flashTriggered);

    TapKey(engine::Key::Escape);
    ASSERT_TRUE(PanelOpen());
    for (const double waited : {0.0, 1.5}) {
        SCOPED_TRACE(waited == 0 ? "before the pause" : "paused");
        Play(waited);
        TapKey(engine::Key::Space);
        for (const GamepadButton button :
             {GamepadButton::DpadLeft, GamepadButton::DpadUp, GamepadButton::DpadRight})
            TapPad(button);
        EXPECT_FALSE(game::CameraFlash::flashTriggered) << "a flash fired behind the panel";
        EXPECT_FALSE(LeftDoorClosed()) << "the pad shut a door behind the panel";
        EXPECT_FALSE(RightDoorClosed()) << "the pad shut a door behind the panel";
    }

    TapKey(engine::Key::Escape);
    ASSERT_FALSE(PanelOpen());
    TapKey(engine::Key::Space);
    EXPECT_TRUE(game::CameraFlash::flashTriggered) << "after the settings closed, Space does not flash";
    TapPad(GamepadButton::DpadLeft);
    TapPad(GamepadButton::DpadRight);
    EXPECT_TRUE(LeftDoorClosed()) << "after the settings closed, the pad's left does not shut the door";
    EXPECT_TRUE(RightDoorClosed()) << "after the settings closed, the pad's right does not shut the door";
}

} // namespace
} // namespace e2e
