// The settings panel over the office, as a person meets it: opened with Escape, the mouse then moves the
// cursor over the panel and neither turns the view nor walks, E presses nothing in the world; closed
// again, the same hands play on. Keys and mouse motion only; the test reads the view, the doors and the
// cursor, and writes no state of the game.
#include "NightScene.h"

#include "engine/platform/Application.h"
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
    bool PanelOpen() {
        const auto* menu = Object("Settings").GetComponent<game::SettingsMenu>();
        return menu->settingsPanel && menu->settingsPanel->IsActiveSelf();
    }
    bool LeftDoorClosed() { return Object("LeftDoor").GetComponent<game::DoorController>()->IsClosed(); }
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

} // namespace
} // namespace e2e
