#include "app/HeadlessPlayer.h"
#include "game/clocks/ClockFixture.h"
#include "game/defences/PowerManager.h"
#include "game/defences/TemperatureManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace clock_tests {
namespace {

// Two nights of two hours each, a power supply and a temperature, told frame by frame.
class NightTellerTest : public ClockTest {
protected:
    NightTellerTest() {
        world.CreateObject("Power").AddComponent<game::PowerManager>().power = 87.5f;
        world.CreateObject("Temperature").AddComponent<game::TemperatureManager>();
        clock = &Clock([](WorldTimer& c) {
            c.dayCycles = {Night("Night 1", 12, 0, 2, 0), Night("Night 2", 12, 0, 2, 0)};
        });
    }

    // Steps `minutes` in-game minutes and gathers what the teller said.
    std::vector<std::string> Tell(int minutes) {
        std::vector<std::string> told;
        for (int frame = 0; frame < minutes * 4; ++frame) {
            world.Step(Frame);
            for (std::string& line : teller.Observe(world))
                told.push_back(std::move(line));
        }
        return told;
    }

    WorldTimer* clock = nullptr;
    app::NightTeller teller;
};

TEST_F(NightTellerTest, TellsEachHourAndTheEndOfEachNight) {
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

TEST_F(NightTellerTest, TheEndOfTheLastNightSaysSo) {
    Tell(150);
    const std::vector<std::string> told = Tell(100);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].substr(0, 9), "night 2, ");
    EXPECT_EQ(told[1].substr(0, 50), "night 2 is over; that was the last night: power 87");
}

TEST_F(NightTellerTest, ARewindWithinTheHourTellsNothingNew) {
    Tell(70); // 1:10 AM
    clock->PauseForDeath(1, 0, true);
    EXPECT_TRUE(Tell(5).empty());
}

TEST_F(NightTellerTest, WithoutANightClockItTellsNothing) {
    world.Destroy(clock->GetGameObject());
    EXPECT_TRUE(Tell(70).empty());
}

} // namespace
} // namespace clock_tests

namespace app_tests {
namespace {

// Steps the world by a frame length of its own, resting a while before each frame.
class TimedHost final : public app::FrameHost {
public:
    TimedHost(float step, std::chrono::milliseconds rest) : step(step), rest(rest) {}
    bool Frame(engine::World& world, engine::InputScript&) override {
        std::this_thread::sleep_for(rest);
        world.Step(step);
        return true;
    }

private:
    float step;
    std::chrono::milliseconds rest;
};

// The "real time" of the summary's first line, in seconds.
double SummaryRealTime(const std::string& printed) {
    const std::size_t at = printed.find("real time ");
    if (at == std::string::npos) return -1;
    return std::stod(printed.substr(at + 10));
}

struct ClockCase {
    const char* name;
    double seconds; // of game time
    float step;     // s per frame
    int restMs;     // before each frame
    double atLeast; // s of real time
    double below;
};

class SummaryClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(SummaryClockTest, RealTimeIsTheWallClocksNotTheGames) {
    const ClockCase& c = GetParam();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("afterhours-summary-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    app::PlayOptions options;
    options.scene = "ClockTest";
    options.seconds = c.seconds;
    options.dataFolder = data.string();
    TimedHost host(c.step, std::chrono::milliseconds(c.restMs));
    ::testing::internal::CaptureStdout();
    const int status = app::Play(options, &host);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(data);
    ASSERT_EQ(status, 0) << printed;
    const double real = SummaryRealTime(printed);
    EXPECT_GE(real, c.atLeast) << printed;
    EXPECT_LT(real, c.below) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SummaryClockTest,
    ::testing::Values(
        // Ten minutes of game in twenty frames: the machine takes a moment, not ten minutes.
        ClockCase{"LongFramesTakeLittleRealTime", 600, 30, 0, 0, 60},
        // Four frames of a millisecond each, with a rest of a tenth of a second before each.
        ClockCase{"ShortFramesWithRestsTakeTheRests", 0.004, 0.001f, 100, 0.4, 60}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace app_tests
