#include "app/PlayMode.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

using app::PlanPlay;
using app::PlayFlags;
using app::PlayOptions;
using app::PlayPlan;

struct Case {
    const char* name;
    bool headless, demo, display;
    std::string input, data;
    bool secondsGiven;
    // Expected
    bool inWindow, playsDemo, fixedStep;
    double seconds;
    std::string dataFolder, fresh;
    bool noted;
};

TEST(PlayMode, WindowForAPersonHeadlessDemoOtherwise) {
    const Case cases[] = {
        // name                headless demo  display input  data  secs  window demo  fixed  seconds
        {"PersonInAWindow", false, false, true, "", "", false, true, false, false, PlayOptions::MaxSeconds,
         "", "", false},
        {"NoDisplayPlaysTheDemoAndSaysSo", false, false, false, "", "", false, false, true, false, 370,
         "/u/afterhours/demo", "/u/afterhours/demo", true},
        {"HeadlessPlaysTheDemoQuietly", true, false, true, "", "", false, false, true, false, 370,
         "/u/afterhours/demo", "/u/afterhours/demo", false},
        {"DemoInAWindowInFrames", false, true, true, "", "", false, true, true, true, 370,
         "/u/afterhours/demo", "/u/afterhours/demo", false},
        {"OwnScriptHeadless", true, false, true, "mine.input", "", false, false, false, false, 30, "", "",
         false},
        {"OwnScriptWithoutDisplay", false, false, false, "mine.input", "", false, false, false, false, 30, "",
         "", true},
        {"DemoOnAGivenFolderKeepsIt", true, true, false, "", "/mine", true, false, true, false, 12, "/mine",
         "", false},
        {"PersonForSomeSeconds", false, false, true, "", "", true, true, false, false, 12, "", "", false},
    };
    for (const Case& c : cases) {
        PlayOptions play;
        play.inputScript = c.input;
        play.dataFolder = c.data;
        if (c.secondsGiven) play.seconds = 12;
        PlayFlags flags;
        flags.headless = c.headless;
        flags.demo = c.demo;
        flags.secondsGiven = c.secondsGiven;
        const PlayPlan plan = PlanPlay(play, flags, c.display, "/src/scenes", "/u/afterhours");
        EXPECT_EQ(plan.error, "") << c.name;
        EXPECT_EQ(plan.inWindow, c.inWindow) << c.name;
        EXPECT_EQ(plan.demo, c.playsDemo) << c.name;
        EXPECT_EQ(plan.window.fixedStep, c.fixedStep) << c.name;
        EXPECT_EQ(plan.play.seconds, c.seconds) << c.name;
        EXPECT_EQ(plan.play.dataFolder, c.dataFolder) << c.name;
        EXPECT_EQ(plan.freshDataFolder.string(), c.fresh) << c.name;
        EXPECT_EQ(!plan.note.empty(), c.noted) << c.name;
        if (c.playsDemo) {
            EXPECT_EQ(plan.play.inputScript,
                      c.input.empty() ? "/src/scenes/demo/first-night.input" : c.input);
            EXPECT_EQ(plan.play.seed, app::DemoSeed) << c.name;
        } else {
            EXPECT_EQ(plan.play.inputScript, c.input) << c.name;
            EXPECT_FALSE(plan.play.seed) << c.name;
        }
    }
}

TEST(PlayMode, ARecordingNeedsAWindowAndPlaysInFrames) {
    PlayOptions play;
    PlayFlags flags;
    flags.window.record = "run.input";
    const PlayPlan inWindow = PlanPlay(play, flags, true, "/s", "/u");
    EXPECT_TRUE(inWindow.inWindow);
    EXPECT_TRUE(inWindow.window.fixedStep);
    EXPECT_FALSE(inWindow.demo);
    const PlayPlan noDisplay = PlanPlay(play, flags, false, "/s", "/u");
    EXPECT_NE(noDisplay.error.find("no display was found"), std::string::npos) << noDisplay.error;
}

} // namespace

namespace {

// Two demos in a row on the per-user demo folder: the second finds it empty and plays the same night.
TEST(PlayMode, EachDemoStartsOnAnEmptiedFolderOfItsOwn) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("afterhours-demo-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    PlayOptions play;
    play.seconds = 3;
    PlayFlags flags;
    flags.headless = true;
    flags.secondsGiven = true;
    const auto run = [&] {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(app::RunPlay(play, flags), 0);
        std::fflush(stdout);
        // The wall time the run took is the one figure that may differ.
        return std::regex_replace(::testing::internal::GetCapturedStdout(), std::regex("real time [0-9.]+ s"),
                                  "real time - s");
    };
    const std::string first = run();
    const std::filesystem::path demo = home / "afterhours" / "demo";
    ASSERT_TRUE(std::filesystem::exists(demo / "preferences.json"));
    std::ofstream(demo / "stray.json") << "{}";
    const std::string second = run();
    EXPECT_EQ(second, first);
    EXPECT_FALSE(std::filesystem::exists(demo / "stray.json"));
    std::filesystem::remove_all(home);
}

} // namespace
