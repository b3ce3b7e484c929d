/*
 * Tests small components that each change a setting of the whole world: the time scale, the render
 * scale or the frame rate. Most act in their first frame, so a test creates the object, fills in
 * its fields, steps once and reads the world's state. The delayed stop counts scaled time, which
 * ties it to whatever else sets the time scale.
 */
#include "MenusFixture.h"

#include "engine/platform/Application.h"
#include "engine/render/Rendering.h"
#include "game/menus/Fast.h"
#include "game/menus/ForcedAspectRatio.h"
#include "game/menus/StopTime.h"
#include "game/menus/StopTimeDelayed.h"
#include "game/menus/VorneFrame.h"

namespace menus_test {
namespace {

class PausesTest : public MenusTest {
protected:
    // Starts active, so that a stop hiding it is visible as a change.
    engine::GameObject& canvas = Object("Canvas");
};

TEST_F(PausesTest, StopTimeHidesTheInterfaceAndStopsTimeUntilResumed) {
    auto& stop = world.CreateObject("Stop").AddComponent<game::StopTime>();
    stop.CanvasMain = &canvas;
    Frames(1);
    EXPECT_FALSE(canvas.IsActiveSelf());
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
    // Read after the stop has taken effect, so the later comparison can be exact: each further
    // frame adds zero.
    const double before = world.Time().time;
    Seconds(1);
    EXPECT_EQ(world.Time().time, before) << "scaled time stands still";
    stop.ResumeTime();
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
    EXPECT_FALSE(canvas.IsActiveSelf()) << "resuming does not show the interface";
}

// CanvasMain stays null; hiding the interface is optional and must not get in the way of the stop.
TEST_F(PausesTest, StopTimeWithoutAnInterfaceStillStopsTime) {
    world.CreateObject("Stop").AddComponent<game::StopTime>();
    Frames(1);
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(PausesTest, DelayedStopComesAtOneAndAHalfSecondsEvenAfterAResume) {
    auto& stop = world.CreateObject("Stop").AddComponent<game::StopTimeDelayed>();
    stop.CanvasMain = &canvas;
    Frames(1);
    EXPECT_FALSE(canvas.IsActiveSelf());
    Seconds(1);
    // Time is still running at this point. The call sets the scale to 1 but does not cancel the
    // pending stop.
    stop.ResumeTime();
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
    // About 1.47 s have passed with the first frame included, just under the 1.5 s delay; the next
    // 0.1 s crosses it.
    Seconds(0.45);
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
    Seconds(0.1);
    EXPECT_EQ(world.GetTimeScale(), 0.0f);
    stop.ResumeTime();
    Seconds(3);
    EXPECT_EQ(world.GetTimeScale(), 1.0f) << "it stops time once";
}

// Deactivating the object drops the wait for good. Turning it back on does not begin a new one,
// even with 2 s to spare.
TEST_F(PausesTest, DelayedStopSwitchedOffBeforeItsDelayNeverComes) {
    auto& stop = world.CreateObject("Stop").AddComponent<game::StopTimeDelayed>();
    Frames(1);
    Seconds(1);
    stop.GetGameObject().SetActive(false);
    Seconds(2);
    stop.GetGameObject().SetActive(true);
    Seconds(2);
    EXPECT_EQ(world.GetTimeScale(), 1.0f);
}

// Whole speeds map directly to the time scale. A negative one cannot run time backwards, so -2
// gives 0 and a message.
struct SpeedCase {
    int gameSpeed;
    float timeScale;
    bool warns;
};

class FastTest : public MenusTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(FastTest, SetsTheTimeScaleToTheWholeSpeed) {
    world.CreateObject("Speed").AddComponent<game::Fast>().GameSpeed = GetParam().gameSpeed;
    Frames(1);
    EXPECT_EQ(world.GetTimeScale(), GetParam().timeScale);
    EXPECT_EQ(log.CountContaining("[Fast] GameSpeed"), GetParam().warns ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastTest,
                         ::testing::Values(SpeedCase{0, 0, false}, SpeedCase{1, 1, false},
                                           SpeedCase{3, 3, false}, SpeedCase{-2, 0, true}));

// At scale 3 the 1.5 s delay needs half a real second. After 0.45 s about 1.4 scaled seconds are
// gone, after 0.55 s about 1.7, so the stop falls between the two checks.
TEST_F(PausesTest, FastThreeRunsScaledWaitsThreeTimesAsFast) {
    world.CreateObject("Speed").AddComponent<game::Fast>().GameSpeed = 3;
    world.CreateObject("Stop").AddComponent<game::StopTimeDelayed>();
    Frames(1);
    Seconds(0.45);
    EXPECT_EQ(world.GetTimeScale(), 3.0f);
    Seconds(0.1);
    EXPECT_EQ(world.GetTimeScale(), 0.0f) << "1.5 scaled seconds in half a real second";
}

TEST_F(PausesTest, RenderScaleHoldsForTheRunAndIsLogged) {
    world.CreateObject("Scale").AddComponent<game::ForcedAspectRatio>();
    Frames(1);
    auto& rendering = world.GetSystem<engine::Rendering>();
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 0.6f);
    // 0.6 of a 1920 by 1080 output: 1920 * 0.6 = 1152 and 1080 * 0.6 = 648.
    EXPECT_EQ(rendering.InternalWidth(), 1152);
    EXPECT_EQ(rendering.InternalHeight(), 648);
    EXPECT_EQ(log.Count("[ForcedAspectRatio] Render scale set to 0.6"), 1);
    // The render scale lives in a system of the world, so it survives the scene that held the
    // component.
    Scene("Next");
    ASSERT_TRUE(world.Scenes().LoadNow("Next"));
    EXPECT_FLOAT_EQ(rendering.GetRenderScale(), 0.6f);
}

TEST_F(PausesTest, ARenderScaleOutOfRangeIsClampedAndTheLineSaysWhatHolds) {
    auto& scale = world.CreateObject("Scale").AddComponent<game::ForcedAspectRatio>();
    scale.renderScale = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(world.GetSystem<engine::Rendering>().GetRenderScale(), 0.1f);
    // The logged figure is the scale in force after clamping, not the 0 that was asked for.
    EXPECT_EQ(log.Count("[ForcedAspectRatio] Render scale set to 0.1"), 1);
}

// No frame is stepped: both settings must be in place as soon as AddComponent returns.
TEST_F(PausesTest, FrameSetterActsAtCreation) {
    world.CreateObject("Frames").AddComponent<game::VorneFrame>();
    EXPECT_EQ(world.App().vSyncCount, 0);
    EXPECT_EQ(world.App().targetFrameRate, 480);
}

} // namespace
} // namespace menus_test
