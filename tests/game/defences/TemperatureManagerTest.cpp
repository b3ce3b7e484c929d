/*
 * Drives a TemperatureManager room through cooling, heating and crossings of zero, and checks the
 * label, the object lists, the fog and the blinking panel it controls. Unlit, the room loses one
 * degree a second; with the lighter it moves to its optimum and stays there. Frames here last 1/64
 * s, which binary floats hold exactly, so many tests can name the very frame of a crossing and
 * compare temperatures with equality. Room() builds the scene, and the small helpers read its
 * state back.
 */
#include "ToolsFixture.h"

#include "engine/render/Rendering.h"

namespace defences_test {
namespace {

using game::TemperatureManager;

class TemperatureManagerTest : public ToolsTest {
protected:
    // A room at the defaults with its label, panel and one object in each list.
    TemperatureManager& Room() {
        // The objects start opposite to what a warm room needs: Frost and the panel are on and
        // Steam is off. A correct first frame therefore shows that the manager set them itself.
        // The null entries, one after and one before a real object, check that gaps in the lists
        // are skipped.
        TemperatureManager& room = world.CreateObject("Room").AddComponent<TemperatureManager>();
        room.temperatureText = &Object("Thermometer").AddComponent<engine::Text>();
        room.BlinkPanel = &Object("Warning");
        room.enableBelowZero = {&Object("Frost"), nullptr};
        room.disableBelowZero = {nullptr, &Object("Steam", false)};
        return room;
    }
    static std::string Label(const TemperatureManager& room) { return room.temperatureText->text; }
    // The indexes follow the lists in Room(), where the real object is first in one and second in
    // the other.
    static bool Frozen(const TemperatureManager& room) {
        return room.enableBelowZero[0]->IsActiveSelf() && !room.disableBelowZero[1]->IsActiveSelf();
    }
    static bool Thawed(const TemperatureManager& room) {
        return !room.enableBelowZero[0]->IsActiveSelf() && room.disableBelowZero[1]->IsActiveSelf();
    }
    static bool PanelShown(const TemperatureManager& room) { return room.BlinkPanel->IsActiveSelf(); }
    float Fog() { return world.GetSystem<engine::Rendering>().Settings().fogDensity; }
};

// Plain rounding of halves away from zero would turn 2.5 into 3 and 0.5 into 1; here they give 2
// and 0. Small negatives such as -0.4 must not print a minus sign before the zero.
TEST(TemperatureLabel, WholeDegreesWithHalvesToTheEvenNeighbour) {
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2°C"},   {3.5f, "4°C"},   {-0.4f, "0°C"}, {0.5f, "0°C"},   {20, "20°C"},
        {20.4f, "20°C"}, {-1.5f, "-2°C"}, {-0.5f, "0°C"}, {-2.5f, "-2°C"}, {0.51f, "1°C"},
        {-50, "-50°C"},  {19.5f, "20°C"}, {0, "0°C"},
    };
    for (const auto& [celsius, label] : cases)
        EXPECT_EQ(TemperatureManager::TemperatureLabel(celsius), label) << celsius;
}

TEST_F(TemperatureManagerTest, AtTheDefaultsTheRoomFreezesAfterTwentySecondsAndRestsAtMinusFifty) {
    TemperatureManager& room = Room();
    Frames(1);
    EXPECT_EQ(Label(room), "20°C");
    EXPECT_FALSE(PanelShown(room));
    EXPECT_TRUE(Thawed(room));
    EXPECT_EQ(Fog(), TemperatureManager::normalFogDensity);

    // Together with the frame above and the 33 below this makes 1 + 1246 + 1 + 32 = 1280 frames,
    // or 20 s, which takes the room from 20 to exactly 0.
    Frames(19 * 64 + 30); // 0.53 °C
    EXPECT_EQ(Label(room), "1°C");
    Frames(1); // 0.5 °C
    EXPECT_EQ(Label(room), "0°C");
    Frames(32); // exactly 0: not below zero
    EXPECT_EQ(room.currentTemperature, 0);
    EXPECT_TRUE(Thawed(room));
    EXPECT_FALSE(PanelShown(room));
    Frames(1);
    EXPECT_EQ(Label(room), "0°C");
    EXPECT_TRUE(Frozen(room));
    EXPECT_EQ(Fog(), TemperatureManager::freezeFogDensity);
    EXPECT_TRUE(PanelShown(room));
    // The panel stays for 64 frames, one second, after the frame that showed it.
    Frames(63);
    EXPECT_TRUE(PanelShown(room));
    Frames(1);
    EXPECT_FALSE(PanelShown(room));

    // The room is already slightly below -1, so 50 more seconds would pass -50 if the minimum did
    // not stop it.
    world.StepSeconds(50);
    EXPECT_EQ(room.currentTemperature, -50);
    EXPECT_EQ(Label(room), "-50°C");
}

TEST_F(TemperatureManagerTest, TheLighterHoldsTheRoomExactlyAtTheOptimum) {
    // Starts at, above and below the optimum. The longest climb, from -10 to 20, takes 30 s, so 40
    // s also shows that the value then holds.
    const float starts[] = {20, 25, -10};
    for (const float start : starts) {
        SCOPED_TRACE(start);
        TemperatureManager& room = Room();
        room.currentTemperature = start;
        room.SetLighterState(true);
        world.StepSeconds(40);
        EXPECT_EQ(room.currentTemperature, room.optimalTemperature);
        EXPECT_EQ(Label(room), "20°C");
        // Removed before the next round so that two rooms do not set the same fog.
        world.Destroy(room.GetGameObject());
        Frames(1);
    }
}

TEST_F(TemperatureManagerTest, LitBelowZeroTheRoomClimbsOneDegreeASecond) {
    TemperatureManager& room = Room();
    room.currentTemperature = -10;
    Frames(1);
    room.SetLighterState(true);
    // One unlit frame took the room to -10 - 1/64, and 639 lit frames add 10 - 1/64, leaving
    // -2/64. Two more frames reach exactly 0, which already counts as thawed.
    Frames(10 * 64 - 1);
    EXPECT_FLOAT_EQ(room.currentTemperature, -10.0f + 1.0f / 64 * -1 + 10.0f - 1.0f / 64);
    EXPECT_TRUE(Frozen(room));
    EXPECT_FALSE(PanelShown(room));
    Frames(2);
    EXPECT_TRUE(Thawed(room));
    EXPECT_TRUE(PanelShown(room));
}

TEST_F(TemperatureManagerTest, TwoCrossingsCloseTogetherShowOneBlink) {
    TemperatureManager& room = Room();
    room.currentTemperature = 1.0f / 64;
    // The first frame lands on exactly 0, which is not yet a crossing; the second goes to -1/64.
    Frames(2); // just below zero
    ASSERT_TRUE(Frozen(room));
    ASSERT_TRUE(PanelShown(room));
    Frames(30);
    room.currentTemperature = 5; // back above, half a second after the first crossing
    Frames(1);
    EXPECT_TRUE(Thawed(room));
    // 30 + 1 + 32 = 63 frames since the panel appeared, one short of its second.
    Frames(32);
    EXPECT_TRUE(PanelShown(room));
    Frames(1); // one second after the first crossing, not lengthened
    EXPECT_FALSE(PanelShown(room));
    world.StepSeconds(2);
    EXPECT_FALSE(PanelShown(room));
}

TEST_F(TemperatureManagerTest, ListsAndFogAreHeldEveryFrameEvenWhileTimeStands) {
    TemperatureManager& room = Room();
    room.currentTemperature = -5;
    Frames(1);
    const float held = room.currentTemperature;
    world.SetTimeScale(0);
    // Disturbs the list and the fog from outside; they can only come back if the manager applies
    // them each frame, not just at a crossing.
    room.enableBelowZero[0]->SetActive(false);
    world.GetSystem<engine::Rendering>().Settings().fogDensity = 0.3f;
    world.StepSeconds(3);
    EXPECT_EQ(room.currentTemperature, held);
    EXPECT_TRUE(Frozen(room));
    EXPECT_EQ(Fog(), TemperatureManager::freezeFogDensity);
}

TEST_F(TemperatureManagerTest, SetUpBeforeTheFirstFrameUsesTheSceneValueUnclamped) {
    TemperatureManager& room = Room();
    room.currentTemperature = 80;
    room.minimumTemperature = 60;
    room.maximumTemperature = 70;
    Frames(1);
    // One frame of cooling from 80 is still above 70, so the upper limit gives exactly 70.
    EXPECT_EQ(room.currentTemperature, 70);
    EXPECT_EQ(Label(room), "70°C");
    EXPECT_TRUE(Thawed(room));
}

TEST_F(TemperatureManagerTest, ABlinkCutOffByTheObjectGoingOffBlocksLaterBlinks) {
    TemperatureManager& room = Room();
    room.currentTemperature = 1.0f / 128;
    Frames(1);
    ASSERT_TRUE(PanelShown(room));
    // Switching the object off stops the running blink before it can hide the panel or mark itself
    // finished.
    room.GetGameObject().SetActive(false);
    world.StepSeconds(2);
    EXPECT_TRUE(PanelShown(room)) << "left as it was";
    room.BlinkPanel->SetActive(false);
    room.GetGameObject().SetActive(true);
    room.currentTemperature = 5;
    Frames(1);
    // The interrupted blink still counts as running, so the crossing to 5 starts no new one and
    // the panel stays hidden.
    EXPECT_TRUE(room.IsBlinking());
    EXPECT_FALSE(PanelShown(room));
}

} // namespace
} // namespace defences_test
