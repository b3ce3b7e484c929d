#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Parsed {
    app::CommandLine line;
    std::string out;
    std::string err;
};

// Puts the program name in front as argv[0], so callers list just what a user would type and an
// empty list means no command at all.
Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "afterhours");
    std::vector<const char*> argv;
    // The pointers refer into the strings of args, so args must not change from here until the
    // parse is done.
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out;
    std::ostringstream err;
    Parsed parsed{app::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), {}, {}};
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// seconds, step and seed are the expected results, so a row that leaves a flag out states its
// default: 30 s, 1/60 s or no seed.
struct Accepted {
    const char* name;
    std::vector<std::string> args;
    double seconds;
    double step;
    std::optional<std::uint32_t> seed;
};

class AcceptedPlayTest : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedPlayTest, GivesThePlayOptions) {
    const Parsed parsed = Parse(GetParam().args);
    ASSERT_EQ(parsed.line.command, app::Command::Play) << parsed.err;
    EXPECT_EQ(parsed.err, "");
    EXPECT_EQ(parsed.line.play.seconds, GetParam().seconds);
    EXPECT_EQ(parsed.line.play.step, GetParam().step);
    EXPECT_EQ(parsed.line.play.seed, GetParam().seed);
}

// The rows sit on the edges of the ranges: 31536000 is 365 * 86400 seconds and 4294967295 is 2^32
// - 1. Seed 0 must come back as a set value, distinct from no seed.
INSTANTIATE_TEST_SUITE_P(
    Flags, AcceptedPlayTest,
    ::testing::Values(
        Accepted{"Defaults", {"play"}, 30, 1.0 / 60, std::nullopt},
        Accepted{"OneYear", {"play", "--seconds", "31536000"}, 31536000, 1.0 / 60, std::nullopt},
        Accepted{"StepBounds", {"play", "--seconds", "0.5", "--step", "0.0001"}, 0.5, 0.0001, std::nullopt},
        Accepted{"LongestStep", {"play", "--step", "1"}, 30, 1, std::nullopt},
        Accepted{"SeedRange", {"play", "--seed", "4294967295"}, 30, 1.0 / 60, 4294967295u},
        Accepted{"SeedZero", {"play", "--seed", "0"}, 30, 1.0 / 60, 0u}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* message; // a part of the one error message
};

class RefusedCommandLineTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLineTest, ExitsWithStatusTwoAndAMessage) {
    const Parsed parsed = Parse(GetParam().args);
    EXPECT_EQ(parsed.line.command, app::Command::None);
    EXPECT_EQ(parsed.line.exitStatus, 2);
    EXPECT_NE(parsed.err.find(GetParam().message), std::string::npos) << parsed.err;
    EXPECT_NE(parsed.err.find("run 'afterhours --help' for usage"), std::string::npos);
    EXPECT_EQ(parsed.out, "");
}

constexpr const char* OverAYear =
    "is out of range: more than 0 and at most 31536000 seconds (one year of game time)";

INSTANTIATE_TEST_SUITE_P(
    Flags, RefusedCommandLineTest,
    ::testing::Values(
        Refused{
            "SecondsThatCouldNeverEnd", {"play", "--seconds", "1e308"}, "--seconds: 1e308 is out of range"},
        Refused{"SecondsJustOverAYear", {"play", "--seconds", "31536000.5"}, OverAYear},
        Refused{"InfiniteSeconds", {"play", "--seconds", "inf"}, OverAYear},
        Refused{"NaNSeconds", {"play", "--seconds", "nan"}, "--seconds: nan is not a number"},
        Refused{"ZeroSeconds", {"play", "--seconds", "0"}, OverAYear},
        Refused{"NegativeSeconds", {"play", "--seconds", "-5"}, OverAYear},
        Refused{"WordForSeconds", {"play", "--seconds", "long"}, "--seconds: long is not a number"},
        Refused{"NaNStep", {"play", "--step", "nan"}, "--step: nan is not a number"},
        Refused{"StepTooSmall", {"play", "--step", "0.00001"}, "--step: "},
        Refused{"StepTooLarge", {"play", "--step", "2"}, "--step: "},
        Refused{"NegativeSeed", {"play", "--seed", "-1"}, "--seed"},
        Refused{"SeedTooLarge", {"play", "--seed", "4294967296"}, "--seed"},
        Refused{"FractionalSeed", {"play", "--seed", "1.5"}, "--seed"},
        Refused{"NaNRoomSize", {"generate", "--out", "o.json", "--room-size", "nan"}, "--room-size: "},
        Refused{"NaNDensity", {"generate", "--out", "o.json", "--table-density", "nan"}, "--table-density: "},
        Refused{"NoCommand", {}, "afterhours: "},
        Refused{"WindowSizeWithoutHeight", {"play", "--size", "1280"}, "1280 is not a size WxH"},
        Refused{"WindowSizeHuge", {"play", "--size", "9000x720"}, "is not a size WxH"},
        Refused{"SizeHeadless", {"play", "--headless", "--size", "800x600"}, "excludes"},
        Refused{"RecordAScript", {"play", "--input", "a.input", "--record", "b.input"}, "excludes"},
        Refused{"RecordTheDemo", {"play", "--demo", "--record", "b.input"}, "excludes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, WindowFlagsAndWhichDefaultsWereGiven) {
    const Parsed window = Parse({"play", "--size", "800x600", "--fullscreen", "--record", "run.input"});
    ASSERT_EQ(window.line.command, app::Command::Play) << window.err;
    const app::PlayFlags& flags = window.line.playFlags;
    EXPECT_EQ(flags.window.width, 800);
    EXPECT_EQ(flags.window.height, 600);
    EXPECT_TRUE(flags.window.fullscreen);
    EXPECT_EQ(flags.window.record, "run.input");
    EXPECT_FALSE(flags.secondsGiven);
    EXPECT_FALSE(flags.headless);

    const Parsed headless = Parse({"play", "--headless", "--demo", "--seconds", "30", "--step", "0.02"});
    ASSERT_EQ(headless.line.command, app::Command::Play) << headless.err;
    EXPECT_TRUE(headless.line.playFlags.headless);
    EXPECT_TRUE(headless.line.playFlags.demo);
    EXPECT_TRUE(headless.line.playFlags.secondsGiven) << "even when it is the default's value";
    EXPECT_TRUE(headless.line.playFlags.stepGiven);
    EXPECT_EQ(headless.line.playFlags.window.width, 1280);
}

} // namespace

namespace {

// The words a POSIX shell makes of a command line, one per line (none of these holds a newline).
std::vector<std::string> ShellWords(const std::string& command) {
    std::vector<std::string> words;
    FILE* shell = ::popen(("printf '%s\\n' " + command).c_str(), "r");
    if (!shell) return words;
    std::string word;
    for (int c = std::fgetc(shell); c != EOF; c = std::fgetc(shell)) {
        if (c != '\n') {
            word += static_cast<char>(c);
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    ::pclose(shell);
    return words;
}

struct ReplayCase {
    const char* name;
    app::ReplaySetup replay;
};

class ReplayCommandTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayCommandTest, TheShellReadsBackTheWholeRun) {
    const app::ReplaySetup& replay = GetParam().replay;
    const std::string command = app::ReplayCommand(replay);
    std::vector<std::string> words = ShellWords(command);
    ASSERT_GE(words.size(), 2u) << command;
    EXPECT_EQ(words.front(), replay.program) << command;
    words.erase(words.begin()); // Parse names the program itself

    const Parsed parsed = Parse(words);
    ASSERT_EQ(parsed.line.command, app::Command::Play) << command << "\n" << parsed.err;
    EXPECT_TRUE(parsed.line.playFlags.headless);
    EXPECT_EQ(parsed.line.play.scene, replay.scene);
    EXPECT_EQ(parsed.line.play.inputScript, replay.recording);
    EXPECT_EQ(parsed.line.play.seconds, replay.seconds) << "the same number of frames";
    EXPECT_EQ(parsed.line.play.step, replay.step);
    EXPECT_EQ(parsed.line.play.dataFolder, replay.dataFolder);
    EXPECT_EQ(parsed.line.play.seed, replay.seed);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ReplayCommandTest,
    ::testing::Values(ReplayCase{"PlainPaths",
                                 {"/opt/game/build/afterhours", "Office", "/tmp/run.input",
                                  5.0000002607703209, 1.0 / 60, "/home/ann/.local/share/afterhours", 0}},
                      ReplayCase{"PathsTheShellWouldSplitOrExpand",
                                 {"/home/ann/my games/afterhours", "Office", "/tmp/it's $HOME/*.input", 12.5,
                                  0.02, "/tmp/data `folder`\t\"two\"", 4294967295u}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
