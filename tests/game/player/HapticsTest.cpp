/*
 * Plays rumble patterns on a component in a small world and checks them through the pad's current
 * motor speeds and its timed history of set and reset entries. Play sets the motors at once, while
 * the reset comes in a later frame, so the tests step the world to reach it. The pad has to be
 * connected before Play, because a pattern played without one leaves no entry behind.
 */
#include "game/player/Haptics.h"

#include "AidsFixture.h"

#include <string>

using game::Haptics;
using Type = game::Haptics::HapticsType;
using player_test::AidsWorld;

namespace {

class HapticsTest : public AidsWorld {
protected:
    Haptics& haptics = world.CreateObject("Rumble").AddComponent<Haptics>();
};

TEST_F(HapticsTest, EachPatternRunsItsMotorsForItsDurationThenResets) {
    struct Case {
        Type type;
        float low;
        float high;
        double duration; // s
    };
    const Case cases[] = {
        {Type::Low, 0.2f, 0.3f, 0.05}, {Type::Med, 0.6f, 0.7f, 0.07}, {Type::High, 1, 1, 0.08}};
    engine::Gamepad& pad = ConnectGamepad();
    for (const Case& c : cases) {
        pad.ClearMotorHistory();
        haptics.Play(c.type);
        EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{c.low, c.high})) << "set at once";
        // Eight frames of 1/64 s make 0.125 s, enough for the longest pattern: 0.08 s is 5.12
        // frames, so its reset falls on the sixth.
        Step(8);
        const auto& history = pad.MotorHistory();
        ASSERT_EQ(history.size(), 2u);
        EXPECT_FALSE(history[0].reset);
        EXPECT_TRUE(history[1].reset);
        const double length = history[1].time - history[0].time;
        EXPECT_GE(length, c.duration - 1e-6);
        EXPECT_LT(length, c.duration + Frame);
        EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0, 0}));
    }
}

// High starts at frame 0 and is due to end at frame 6. Low starts at frame 1, lasts 3.2 frames and
// so ends at frame 5.
TEST_F(HapticsTest, TheFirstOfTwoOverlappingPatternsToEndStopsBoth) {
    engine::Gamepad& pad = ConnectGamepad();
    haptics.Play(Type::High);
    Step();
    haptics.Play(Type::Low);
    Step(3);
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.2f, 0.3f}));
    Step(); // the low pattern ends first, 1/64 s before the high one
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0, 0}));
}

TEST_F(HapticsTest, MotorsKeepRunningWhileTimeIsStoppedOrWhenTheObjectIsSwitchedOff) {
    engine::Gamepad& pad = ConnectGamepad();
    world.SetTimeScale(0);
    haptics.Play(Type::Med);
    Step(20);
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.6f, 0.7f}));
    world.SetTimeScale(1);
    Step(8);
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0, 0}));

    haptics.Play(Type::Low);
    // Switching the object off takes the pending reset with it: 20 frames are over 0.3 s, far past
    // the pattern's 0.05 s, and the motors still run.
    haptics.GetGameObject().SetActive(false);
    Step(20);
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.2f, 0.3f}));
}

TEST_F(HapticsTest, WithoutAGamepadNothingAndAnUnknownTypeOnlyResets) {
    haptics.Play(Type::High);
    Step(8);
    engine::Gamepad& pad = ConnectGamepad();
    EXPECT_TRUE(pad.MotorHistory().empty());
    haptics.Play(static_cast<Type>(7));
    ASSERT_EQ(pad.MotorHistory().size(), 1u);
    EXPECT_TRUE(pad.MotorHistory()[0].reset);
}

TEST_F(HapticsTest, ScenesBindPlayWithTheTypeByName) {
    engine::Gamepad& pad = ConnectGamepad();
    const engine::OperationInfo* play = haptics.GetType().FindOperation("Play", engine::ArgKind::Enum);
    ASSERT_NE(play, nullptr);
    play->invoke(&haptics, engine::Argument{std::string("Med")});
    EXPECT_EQ(pad.GetMotorSpeeds(), (engine::MotorSpeeds{0.6f, 0.7f}));
}

} // namespace
