// The office's nights played by a person from a new game: the reacting player of NightWatch at the
// default window, with the devices only, and the way on into the basement chapter when the last office
// night is over.
#include "NightWatch.h"

namespace e2e {
namespace {

using game::WorldTimer;

class PlayedNights : public NightWatch {
protected:
    void NewGame(std::uint32_t seed) {
        engine::Random::Seed(seed);
        OpenWindow({1280, 720});
        Load("Startup");
        Play(0.2);
        ClickOn("New game");
    }
    bool NightOver(int night) { return WorldTimer::Instance && WorldTimer::Instance->CurrentDay() >= night; }
};

class FirstNight : public PlayedNights, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(FirstNight, IsWonFromANewGameWithoutADeath) {
    NewGame(GetParam());
    ASSERT_EQ(ActiveScene(), "Office");
    const Outcome outcome = Watch(420, [&] { return NightOver(1); });
    EXPECT_TRUE(NightOver(1)) << "the screen shows" << DrawnTexts();
    EXPECT_EQ(outcome.deaths, 0);
    EXPECT_GT(outcome.doorPresses, 0);
    EXPECT_EQ(world->Prefs().GetInt(WorldTimer::NightUnlockedKey(0)), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstNight, ::testing::Values(1u, 2u, 3u));

TEST_F(PlayedNights, TheOtherOfficeNightsAreWonAndTheStairsLeadToTheBasement) {
    NewGame(1);
    for (int night = 1; night <= 3; ++night) {
        SCOPED_TRACE("night " + std::to_string(night));
        const Outcome outcome = Watch(420, [&] { return NightOver(night); });
        ASSERT_TRUE(NightOver(night));
        EXPECT_EQ(outcome.deaths, 0);
    }
    // The last night's end opens the door to the stairs at the back of the office; the player walks
    // through it.
    const std::optional<engine::Vec3> stairs = SeenAt("Exit/Stairs Door");
    ASSERT_TRUE(stairs) << "nothing shows the way on after the last office night";
    WalkTo(*stairs, 0.2f, 15);
    Play(1);
    EXPECT_EQ(ActiveScene(), "Basement");
    EXPECT_EQ(Deaths(), 0);
}

} // namespace
} // namespace e2e
