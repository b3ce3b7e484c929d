/*
 * Plays the shipped test scene as a player would: a click is queued on a HUD path, a frame is
 * stepped, and the result is read back from labels, visible objects, sounds and component state.
 * Open comes first in each test, because the other helpers look objects up in the loaded scene.
 * The first test is one long chain from flash to gun to lighter, so its steps depend on their
 * order; the second follows a time stop from the click to its release.
 */
#include "ToolsFixture.h"

#include "engine/scene/SceneManager.h"
#include "game/defences/LighterManager.h"
#include "game/defences/TimeFreezeEffect.h"

namespace defences_test {
namespace {

// The player's tools in the shipped office test scene, used through their on-screen controls.
class ToolsSceneTest : public ToolsTest {
protected:
    void Open() {
        const engine::LoadStatus status = world.Scenes().LoadNow("DefencesTest");
        ASSERT_TRUE(status) << status.message;
        Frames(1);
    }
    // The click waits in the input queue for the next frame, so that frame is run here and callers
    // can check the result at once.
    void Click(const std::string& path) {
        GetInput().QueueClick(path);
        Frames(1);
    }
    engine::GameObject& Find(const std::string& path) const {
        engine::GameObject* found = world.Find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }
    // Hidden means that the lookup finds nothing, so a path must be spelt exactly for an
    // EXPECT_FALSE on it to prove anything.
    bool IsShown(const std::string& path) const { return world.Find(path) != nullptr; }
    std::string TextOf(const std::string& path) const {
        return Find(path).GetComponent<engine::Text>()->text;
    }
};

TEST_F(ToolsSceneTest, FlashGunLighterAndRoomWorkThroughTheirControls) {
    Open();
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
    EXPECT_EQ(TextOf("Temperature/HUD/Label"), "20°C");
    EXPECT_EQ(TextOf("Gun/HUD/Ammo"), "5");

    Click("Flash/HUD/FlashButton");
    EXPECT_TRUE(game::CameraFlash::flashTriggered);
    EXPECT_TRUE(IsShown("Flash/FlashLight"));
    EXPECT_EQ(Played("Flash", "FlashShutter"), 1);

    world.StepSeconds(2);
    ASSERT_TRUE(IsShown("Gun/HUD/Fire"));
    Click("Gun/HUD/Fire");
    EXPECT_EQ(TextOf("Gun/HUD/Ammo"), "4");
    EXPECT_FALSE(IsShown("TargetDummy")) << "the dummy stands in the camera's line";
    // The first shot left 4, so four more bring the counter to 0, with half a second before each.
    for (int shot = 0; shot < 4; ++shot) {
        world.StepSeconds(0.5);
        Click("Gun/HUD/Fire");
    }
    EXPECT_EQ(TextOf("Gun/HUD/Ammo"), "0");
    EXPECT_FALSE(IsShown("Lighter"));
    world.StepSeconds(2.1);
    ASSERT_TRUE(IsShown("Lighter/HUD/LightOn")) << "the lighter takes over from the empty gun";
    EXPECT_FALSE(IsShown("Lighter/HUD/PutOut"));

    auto& room = *Find("Temperature").GetComponent<game::TemperatureManager>();
    Click("Lighter/HUD/LightOn");
    EXPECT_TRUE(room.IsLighterOn());
    EXPECT_TRUE(IsShown("Lighter/HUD/PutOut"));
    EXPECT_TRUE(Find("Lighter/Model").GetComponent<engine::Animator>()->GetBool("LighterOn"));
    Click("Lighter/HUD/PutOut");
    EXPECT_FALSE(room.IsLighterOn());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(ToolsSceneTest, TheTimeStopControlFreezesTheOffice) {
    Open();
    Click("TimeStop/HUD/TimeStopButton");
    const auto& power = *Find("TimeStop").GetComponent<game::TimeFreezeEffect>();
    EXPECT_TRUE(power.IsRunning());
    EXPECT_TRUE(IsShown("TimeStop/HUD/Invert"));
    EXPECT_TRUE(audio.IsListenerPaused());
    EXPECT_EQ(Played("TimeStop", "TimeStopActivate"), 1);
    // At 6 seconds the time scale is still 0; by 18 it has to be back at 1 without another click.
    world.StepSeconds(6);
    EXPECT_EQ(world.GetTimeScale(), 0);
    world.StepSeconds(12);
    EXPECT_FALSE(power.IsRunning());
    EXPECT_EQ(world.GetTimeScale(), 1);
    EXPECT_FALSE(audio.IsListenerPaused());
    EXPECT_EQ(Played("TimeStop", "TimeStopResume"), 1);
}

} // namespace
} // namespace defences_test
