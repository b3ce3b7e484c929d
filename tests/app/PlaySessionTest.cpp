#include "app/PlaySession.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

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
