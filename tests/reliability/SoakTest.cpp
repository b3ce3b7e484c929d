// A short soak of each night scene: the driver's own paths (random input into every device, trips away
// and back, relaunches) run clean. CI runs the long soak under the sanitizers.
#include "reliability/Soak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

class SoakTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "afterhours-soak-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and
        // holds the real folder name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_P(SoakTest, ShortNightsRunCleanWithEveryKindOfInput) {
    reliability::SoakOptions options;
    options.scene = GetParam();
    options.nights = 3;
    options.seed = 11;
    options.dataFolder = folder;
    options.nightMinutes = 20;
    // Three nights at two per launch start the game before the first and third night, which is
    // where the minimum of two launches below comes from; a quit adds more.
    options.relaunchEvery = 2;
    const reliability::SoakReport report = reliability::RunSoak(options);

    // Each finding becomes its own non-fatal failure, so one run shows them all and still reaches
    // the counts below.
    for (const std::string& error : report.errors)
        ADD_FAILURE() << error;
    for (const std::string& growth : report.objectGrowth)
        ADD_FAILURE() << growth;
    for (const std::string& loop : report.deathLoops)
        ADD_FAILURE() << loop;
    for (const std::string& file : report.unreadableFiles)
        ADD_FAILURE() << file;
    EXPECT_EQ(report.nights, 3);
    EXPECT_EQ(report.nightsCompleted, 3) << reliability::Summary(options, report);
    EXPECT_GE(report.launches, 2);
    // Every night asks for the menu and then the night scene, six loads over three nights before
    // any reload.
    EXPECT_GT(report.sceneLoads, 3);
    EXPECT_GT(report.keys, 0);
    EXPECT_GT(report.mouseButtons, 0);
    EXPECT_GT(report.touches, 0);
    EXPECT_GT(report.uiClicks, 0);
    EXPECT_FALSE(report.files.empty());
}

INSTANTIATE_TEST_SUITE_P(NightScenes, SoakTest, testing::Values("Office", "Basement"));

} // namespace
