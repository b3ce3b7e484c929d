#include "game/shared/RunReport.h"
#include "game/clocks/ClockFixture.h"
#include "game/defences/PowerManager.h"
#include "game/defences/TemperatureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace clock_tests {
namespace {

// Two nights of two hours each, a power supply and a temperature, told frame by frame.
class RunReportTest : public ClockTest {
protected:
    RunReportTest() {
        world.CreateObject("Power").AddComponent<game::PowerManager>().power = 87.5f;
        world.CreateObject("Temperature").AddComponent<game::TemperatureManager>();
        clock = &Clock([](WorldTimer& c) {
            c.dayCycles = {Night("Night 1", 12, 0, 2, 0), Night("Night 2", 12, 0, 2, 0)};
        });
    }

    // Steps `minutes` in-game minutes and gathers what the report told.
    std::vector<std::string> Tell(int minutes) {
        std::vector<std::string> told;
        for (int frame = 0; frame < minutes * 4; ++frame) {
            world.Step(Frame);
            for (std::string& line : report.Observe(world))
                told.push_back(std::move(line));
        }
        return told;
    }

    WorldTimer* clock = nullptr;
    game::RunReport report;
};

TEST_F(RunReportTest, TellsEachHourAndTheEndOfEachNight) {
    // The temperature falls as the night goes; the rest is exact.
    const std::vector<std::string> expected = {
        "night 1 begins at 12:00 AM: power 87.5, temperature ",
        "night 1, 1:00 AM: power 87.5, temperature ",
        "night 1 is over; night 2 begins at 12:00 AM: power 87.5, temperature ",
    };
    const std::vector<std::string> told = Tell(150);
    ASSERT_EQ(told.size(), expected.size()) << "one line an hour and at the night's end, nothing between";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(told[i].substr(0, expected[i].size()), expected[i]);
        EXPECT_EQ(told[i].substr(told[i].size() - 2), " C") << told[i];
    }
}

TEST_F(RunReportTest, TheEndOfTheLastNightSaysSo) {
    Tell(150);
    const std::vector<std::string> told = Tell(100);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].substr(0, 9), "night 2, ");
    EXPECT_EQ(told[1].substr(0, 50), "night 2 is over; that was the last night: power 87");
}

TEST_F(RunReportTest, ARewindWithinTheHourTellsNothingNew) {
    Tell(70); // 1:10 AM
    clock->PauseForDeath(1, 0, true);
    EXPECT_TRUE(Tell(5).empty());
}

TEST_F(RunReportTest, WithoutANightClockItTellsNothing) {
    world.Destroy(clock->GetGameObject());
    EXPECT_TRUE(Tell(70).empty());
}

} // namespace
} // namespace clock_tests

namespace run_report_tests {
namespace {

struct DeathCase {
    const char* name;
    std::vector<std::string> lines;
    const char* state; // how the state line ends
};

class RunReportDeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(RunReportDeathTest, TheStateCountsTheDeathComponentsLines) {
    game::RunReport report;
    for (const std::string& line : GetParam().lines)
        report.OnLogLine(line);
    const std::string state = report.State();
    const std::string end = GetParam().state;
    ASSERT_GE(state.size(), end.size()) << state;
    EXPECT_EQ(state.substr(state.size() - end.size()), end) << state;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunReportDeathTest,
    ::testing::Values(
        DeathCase{"NoneIsAlive", {"Started", "Door closed"}, ", alive"},
        DeathCase{"OneIsOneTime", {"Player collided!"}, ", dead 1 time"},
        DeathCase{"EachComponentCounts",
                  {"[DefKill] Died at 3:47 \u2014 saving reset to 3:00", "Player entered trigger!",
                   "Player collided!"},
                  ", dead 3 times"},
        // Only the lines themselves: a line that quotes one, or one that differs, is no death.
        DeathCase{"QuotesAreNoDeaths", {"said: [DefKill] Died at 3:47", "Player collided!!"}, ", alive"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace run_report_tests
