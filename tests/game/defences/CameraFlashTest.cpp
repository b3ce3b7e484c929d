/*
 * Drives a camera flash by space bar and by direct button calls, and checks its light, sound,
 * gamepad rumble and timing. A flash is lit for one second and ready four seconds after it began,
 * counted in frames of 1/64 s. The lit flag is static and so shared by all flashes and scenes,
 * while light and cooldown belong to one flash; several tests rest on that difference. Rumble is
 * read from the pad's recorded motor changes, and sounds from the audio service's play records.
 */
#include "ToolsFixture.h"

#include "engine/render/Light.h"
#include "engine/scene/SceneManager.h"

#include <vector>

namespace defences_test {
namespace {

using game::CameraFlash;

// Calls FlashButton in its own per-frame call, so creation order puts it before or after the flash's
// keyboard check.
class FlashPresser final : public engine::Behaviour {
public:
    engine::Ref<CameraFlash> flash;
    // A one-shot request: the next Update clears it, whether or not a flash was set.
    bool armed = false;

protected:
    void Update() override {
        if (armed && flash) flash->FlashButton();
        armed = false;
    }
};
const bool presserRegistered = engine::RegisterComponent<FlashPresser>("CameraFlashTestPresser");

class CameraFlashTest : public ToolsTest {
protected:
    // A flash with a switched-off light on its own object, a source and a clip.
    CameraFlash& Flash(const std::string& name = "Flash") {
        engine::GameObject& object = world.CreateObject(name);
        CameraFlash& flash = object.AddComponent<CameraFlash>();
        engine::Light& light = world.CreateObject(name + " Light").AddComponent<engine::Light>();
        light.GetGameObject().SetActive(false);
        flash.flashLight = &light;
        engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
        // Keeps the source from starting by itself, so the recorded plays come from flashes.
        source.playOnAwake = false;
        flash.audioSource = &source;
        flash.flashSound = &Clip("Shutter", 0.3f);
        return flash;
    }

    static bool IsLit(const CameraFlash& flash) {
        return flash.flashLight->GetGameObject().IsActiveSelf() && CameraFlash::flashTriggered;
    }
    // Not the opposite of IsLit: when light and flag disagree, both return false, so a
    // half-finished change fails either check.
    static bool IsDark(const CameraFlash& flash) {
        return !flash.flashLight->GetGameObject().IsActiveSelf() && !CameraFlash::flashTriggered;
    }

    // The speeds set, resets left out.
    std::vector<engine::MotorSpeeds> Rumble(const engine::Gamepad& pad) const {
        std::vector<engine::MotorSpeeds> speeds;
        for (const engine::MotorChange& change : pad.MotorHistory())
            if (!change.reset) speeds.push_back(change.speeds);
        return speeds;
    }
};

TEST_F(CameraFlashTest, TheSpaceBarLightsTheFlashForOneSecondWithItsSound) {
    CameraFlash& flash = Flash();
    Frames(1);
    EXPECT_TRUE(IsDark(flash));
    TapSpace();
    EXPECT_TRUE(IsLit(flash));
    EXPECT_FALSE(flash.CanFlash());
    EXPECT_EQ(Played("Flash", "Shutter"), 1);
    Frames(63);
    EXPECT_TRUE(IsLit(flash));
    Frames(1); // 64 frames of 1/64 s
    EXPECT_TRUE(IsDark(flash));
    EXPECT_FALSE(flash.CanFlash()) << "cooling down";
}

TEST_F(CameraFlashTest, ASecondFlashOnlyAfterTheCooldown) {
    CameraFlash& flash = Flash();
    Frames(1);
    TapSpace();
    // The frame counts add up from the first press: 127 frames plus the ignored tap make 128, or 2
    // s; 127 more make 255, and one last frame reaches 256, or 4 s. The ignored press must not
    // restart the cooldown.
    Frames(2 * 64 - 1); // 2 s after the first press
    TapSpace();
    EXPECT_TRUE(IsDark(flash)) << "ignored while cooling";
    Frames(4 * 64 - 2 * 64 - 1); // one frame short of 4 s
    EXPECT_FALSE(flash.CanFlash());
    Frames(1); // ready after this frame's keyboard check, so a press counts from the next one
    EXPECT_TRUE(flash.CanFlash());
    TapSpace();
    EXPECT_TRUE(IsLit(flash));
    EXPECT_EQ(Played("Flash", "Shutter"), 2);
}

TEST_F(CameraFlashTest, HoldingTheSpaceBarFlashesOnce) {
    CameraFlash& flash = Flash();
    Frames(1);
    GetInput().QueueKey(engine::Key::Space, true);
    // Six seconds with the key never released is past the four-second cycle, so a check for a held
    // key would have flashed again.
    world.StepSeconds(6);
    EXPECT_TRUE(flash.CanFlash());
    EXPECT_EQ(Played("Flash", "Shutter"), 1);
}

TEST_F(CameraFlashTest, OnlyFlashButtonRumblesAndOnlyWhenItFlashes) {
    CameraFlash& flash = Flash();
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    TapSpace();
    Frames(10);
    EXPECT_TRUE(pad.MotorHistory().empty()) << "the space bar never rumbles";

    world.StepSeconds(4);
    ASSERT_TRUE(flash.CanFlash());
    flash.FlashButton();
    EXPECT_TRUE(IsLit(flash));
    world.StepSeconds(1);
    const std::vector<engine::MotorSpeeds> pattern{{1, 1}, {0.8f, 0.8f}, {0.5f, 0.5f}, {0.2f, 0.2f}};
    EXPECT_EQ(Rumble(pad), pattern);
    const auto& history = pad.MotorHistory();
    // Four speed steps and one closing reset, which leaves the motors at rest.
    ASSERT_EQ(history.size(), 5u);
    EXPECT_TRUE(history.back().reset);
    EXPECT_EQ(pad.GetMotorSpeeds(), engine::MotorSpeeds{});
    for (std::size_t i = 1; i < history.size(); ++i)
        EXPECT_GE(history[i].time - history[i - 1].time, 0.1 - 1e-6);

    // Clearing the record lets the refused press be judged alone.
    pad.ClearMotorHistory();
    flash.FlashButton(); // cooling
    world.StepSeconds(1);
    EXPECT_TRUE(pad.MotorHistory().empty());
    EXPECT_EQ(Played("Flash", "Shutter"), 2);
}

TEST_F(CameraFlashTest, TheRumbleEndsWhenThePadGoesAway) {
    CameraFlash& flash = Flash();
    engine::Gamepad& pad = ConnectGamepad();
    Frames(1);
    flash.FlashButton();
    // Eight frames are 0.125 s: the second speed, due after 0.1 s, is set, and the third, due
    // after 0.2 s, is not.
    Frames(8); // past the first step
    GetInput().SetGamepadPresent(false);
    world.StepSeconds(1);
    EXPECT_EQ(Rumble(pad), (std::vector<engine::MotorSpeeds>{{1, 1}, {0.8f, 0.8f}}));

    world.StepSeconds(4);
    flash.FlashButton();
    EXPECT_TRUE(IsLit(flash)) << "no pad: a flash without rumble";
}

TEST_F(CameraFlashTest, SpaceBarAndFlashButtonInOneFrameFlashOnceRumblingOnlyWhenTheButtonCameFirst) {
    for (const bool buttonFirst : {true, false}) {
        SCOPED_TRACE(buttonFirst ? "button first" : "space bar first");
        // The pass before destroys its flash while lit, which would leave the shared flag set for
        // this one.
        ResetStatics();
        engine::GameObject& before = world.CreateObject("Before");
        FlashPresser& early = before.AddComponent<FlashPresser>();
        CameraFlash& flash = Flash();
        FlashPresser& late = world.CreateObject("After").AddComponent<FlashPresser>();
        engine::Gamepad& pad = ConnectGamepad();
        pad.ClearMotorHistory();
        audio.ClearPlays();
        Frames(1);
        (buttonFirst ? early : late).flash = &flash;
        (buttonFirst ? early : late).armed = true;
        TapSpace();
        EXPECT_TRUE(IsLit(flash));
        EXPECT_EQ(Played("Flash", "Shutter"), 1);
        EXPECT_EQ(pad.MotorHistory().empty(), !buttonFirst);
        world.Destroy(flash.GetGameObject());
        world.Destroy(before);
        world.Destroy(late.GetGameObject());
        Frames(1);
    }
}

TEST_F(CameraFlashTest, AtTimeScaleZeroAFlashHoldsWhereItIs) {
    CameraFlash& flash = Flash();
    Frames(1);
    TapSpace();
    Frames(8); // 1/8 s lit
    world.SetTimeScale(0);
    world.StepSeconds(10);
    EXPECT_TRUE(IsLit(flash));
    world.SetTimeScale(1);
    // Eight frames before the pause and 55 after it make 63, one short of the lit second; the ten
    // paused seconds add nothing.
    Frames(55);
    EXPECT_TRUE(IsLit(flash));
    Frames(1);
    EXPECT_TRUE(IsDark(flash));
    world.SetTimeScale(0);
    world.StepSeconds(10);
    EXPECT_FALSE(flash.CanFlash()) << "still cooling";
}

TEST_F(CameraFlashTest, MissingLightAndSoundLeaveTheFlagAndTiming) {
    engine::GameObject& object = world.CreateObject("Bare");
    CameraFlash& flash = object.AddComponent<CameraFlash>();
    Frames(1);
    flash.FlashButton();
    EXPECT_TRUE(CameraFlash::flashTriggered);
    Frames(64);
    EXPECT_FALSE(CameraFlash::flashTriggered);
    // One second lit plus these three of cooling complete the four-second cycle even with no light
    // or sound to drive.
    Frames(3 * 64);
    EXPECT_TRUE(flash.CanFlash());
    EXPECT_EQ(PlayCount(), 0u);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error) + log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(CameraFlashTest, AFlashCutOffWhileLitLeavesTheFlagSetUntilAnotherFlashEnds) {
    CameraFlash& first = Flash("First");
    Frames(1);
    first.FlashButton();
    // Switching the object off stops the sequence midway, so nothing is left to darken the light,
    // clear the flag or finish the cooldown. Switching it on again does not resume it.
    first.GetGameObject().SetActive(false);
    world.StepSeconds(5);
    EXPECT_TRUE(CameraFlash::flashTriggered);
    EXPECT_TRUE(first.flashLight->GetGameObject().IsActiveSelf());
    first.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(first.CanFlash()) << "its sequence ended for good";

    CameraFlash& second = Flash("Second");
    Frames(1);
    // The second flash is free to start although the shared flag is already set; readiness is kept
    // per flash. Its normal end then clears the flag for both.
    second.FlashButton();
    Frames(63);
    EXPECT_TRUE(CameraFlash::flashTriggered);
    Frames(1);
    EXPECT_FALSE(CameraFlash::flashTriggered);
}

TEST_F(CameraFlashTest, TheFlagOutlivesASceneLoadDuringAFlash) {
    world.Scenes().RegisterSceneText("Hall", R"({"objects": [{"name": "Hall"}]})");
    CameraFlash& flash = Flash();
    Frames(1);
    flash.FlashButton();
    // Loading removes the flash before its second is over, and the static flag stays set with no
    // sequence to clear it.
    ASSERT_TRUE(world.Scenes().LoadNow("Hall"));
    world.StepSeconds(10);
    EXPECT_TRUE(CameraFlash::flashTriggered);
}

} // namespace
} // namespace defences_test
