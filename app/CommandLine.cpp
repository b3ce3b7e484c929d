#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace app {

namespace {

// Refuses NaN, which passes every range check (each comparison with it is false).
const CLI::Validator NotNaN(
    [](std::string& input) {
        double value = 0;
        // An empty result means the value passes. Text that is no number at all passes here too
        // and is left to the Range check chained after this one.
        if (CLI::detail::lexical_cast(input, value) && std::isnan(value)) return input + " is not a number";
        return std::string();
    },
    "");

// Game seconds to play: more than 0 and at most PlayOptions::MaxSeconds, so that the run ends.
static_assert(PlayOptions::MaxSeconds == 31536000, "the messages below name the bound");
const CLI::Validator PlaySeconds(
    [](std::string& input) {
        double value = 0;
        if (!CLI::detail::lexical_cast(input, value) || std::isnan(value)) return input + " is not a number";
        // Written as the accepted range and then negated: 0 and -5 are refused, 0.5 and 31536000
        // itself pass.
        if (!(value > 0 && value <= PlayOptions::MaxSeconds))
            return input +
                   " is out of range: more than 0 and at most 31536000 seconds (one year of game time)";
        return std::string();
    },
    "SECONDS in (0 - 31536000]");

// A picture or window size "WxH" in pixels, each side 1 to 8192.
CLI::Option* AddSizeOption(CLI::App& command, int& width, int& height) {
    return command.add_option_function<std::string>(
        "--size",
        [&width, &height](const std::string& text) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') ||
                w < 1 || h < 1 || w > 8192 || h > 8192)
                throw CLI::ValidationError("--size", text + " is not a size WxH of 1 to 8192 pixels a side");
            width = w;
            height = h;
        },
        "the picture's size in pixels, WxH");
}

// A path given on the command line names something: an empty one would be taken for the option's absence.
const CLI::Validator NamesAPath(
    [](std::string& input) {
        return input.empty() ? std::string("an empty path names no file") : std::string();
    },
    "");

void RequirePaths(CLI::App& command, std::initializer_list<const char*> names) {
    for (const char* name : names)
        command.get_option(name)->check(NamesAPath);
}

// One argument as a POSIX shell reads it back unchanged.
std::string ShellQuoted(std::string_view arg) {
    const bool plain =
        !arg.empty() && arg.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789@%_+=:,./-") == std::string_view::npos;
    if (plain) return std::string(arg);
    std::string quoted = "'";
    for (const char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Exact: the replay's frames must add up to the same length as the recording's.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

std::string ReplayCommand(const ReplaySetup& replay) {
    std::string command = ShellQuoted(replay.program) + " play " + ShellQuoted(replay.scene);
    for (const auto& [flag, value] : {std::pair<const char*, std::string>{"--input", replay.recording},
                                      {"--seconds", Number(replay.seconds)},
                                      {"--step", Number(replay.step)},
                                      {"--data", replay.dataFolder},
                                      {"--seed", std::to_string(replay.seed)}})
        command += std::string(" ") + flag + " " + ShellQuoted(value);
    return command + " --headless";
}

std::string RunningProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || self.empty() ? "afterhours" : self.string();
}

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine line;
    CLI::App app{"After Hours: the game, in a window or headless, and its tools"};
    app.require_subcommand(1);

    PlayOptions& play = line.play;
    CLI::App* playCommand = app.add_subcommand(
        "play",
        "play the game from the start-up scene or SCENE: in a window when there is a display, else headless");
    playCommand->add_option("scene", play.scene,
                            "the scene to start in (default: the project's start scene)");
    playCommand->add_option("--seconds", play.seconds, "game seconds to run (unscaled)")->check(PlaySeconds);
    playCommand->add_option("--step", play.step, "frame step in seconds")
        ->check(NotNaN)
        ->check(CLI::Range(0.0001, 1.0));
    playCommand->add_option("--data", play.dataFolder, "the persistent data folder");
    playCommand->add_option("--input", play.inputScript, "an input script to feed the devices (JSON)");
    playCommand->add_option_function<std::uint32_t>(
        "--seed", [&play](std::uint32_t seed) { play.seed = seed; },
        "fix the global random generator's seed");
    playCommand->add_option("--audio-out", play.audioOut, "write the session's sound to this WAV file");
    PlayFlags& flags = line.playFlags;
    CLI::Option* headless =
        playCommand->add_flag("--headless", flags.headless, "play without a window, even with a display");
    CLI::Option* demo = playCommand->add_flag(
        "--demo", flags.demo,
        "play the demo: the first night's script with seed 1 on a data folder of its own");
    AddSizeOption(*playCommand, flags.window.width, flags.window.height)
        ->description("the window's size in pixels, WxH (default 1280x720)")
        ->excludes(headless);
    playCommand->add_flag("--fullscreen", flags.window.fullscreen, "fill the screen")->excludes(headless);
    playCommand
        ->add_option("--record", flags.window.record,
                     "write what the person does as an input script that --headless --input replays")
        ->excludes(headless)
        ->excludes(demo)
        ->excludes("--input");

    GenerateOptions& generate = line.generate;
    CLI::App* generateCommand =
        app.add_subcommand("generate", "build an office with the scene's OfficeGenerator and save the scene");
    generateCommand->add_option("--seed", generate.seed, "the seed (turns the random seed off)");
    generateCommand->add_flag("--random-seed", generate.randomSeed, "draw a fresh seed for the run")
        ->excludes("--seed");
    generateCommand->add_option("--width", generate.width, "rooms along x")->check(CLI::Range(1, 64));
    generateCommand->add_option("--height", generate.height, "rooms along z")->check(CLI::Range(1, 64));
    generateCommand->add_option("--room-size", generate.roomSize, "edge of one room in metres")
        ->check(NotNaN)
        ->check(CLI::Range(0.1, 1000.0));
    generateCommand->add_option("--room-height", generate.roomHeight, "wall and ceiling height in metres")
        ->check(NotNaN)
        ->check(CLI::Range(0.1, 1000.0));
    generateCommand->add_option("--entities", generate.entityCount, "entities wanted")
        ->check(CLI::Range(0, 1000));
    generateCommand->add_option("--table-density", generate.tableDensity, "chance of a table per room")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, 1.0));
    generateCommand->add_option("--chair-density", generate.chairDensity, "chance of a chair beside a table")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, 1.0));
    generateCommand->add_option("--bookshelf-density", generate.bookshelfDensity, "shelf chance per room")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, 1.0));
    generateCommand->add_option("--light-density", generate.lightDensity, "chance of a light per room")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, 1.0));
    generateCommand->add_option("--doorway-chance", generate.doorwayChance, "chance of an extra doorway")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, 1.0));
    generateCommand->add_option("--scene", generate.scene, "the scene holding the OfficeGenerator");
    generateCommand->add_option("--out", generate.out, "the scene file to write")->required();
    generateCommand->add_option("--map", generate.map, "also draw the layout from above into this PNG file");

    ScreenshotOptions& shot = line.screenshot;
    CLI::App* screenshotCommand = app.add_subcommand(
        "screenshot", "play SCENE headless for a while, then draw one frame offscreen into a PNG");
    screenshotCommand->add_option("scene", shot.scene, "the scene to draw")->required();
    screenshotCommand->add_option("--out", shot.out, "the PNG file to write")->required();
    screenshotCommand->add_option("--seconds", shot.seconds, "game seconds to play first (unscaled)")
        ->check(NotNaN)
        ->check(CLI::Range(0.0, PlayOptions::MaxSeconds));
    screenshotCommand->add_option("--input", shot.inputScript, "an input script to feed the devices (JSON)");
    screenshotCommand->add_option_function<std::uint32_t>(
        "--seed", [&shot](std::uint32_t seed) { shot.seed = seed; },
        "fix the global random generator's seed");
    screenshotCommand->add_option("--data", shot.dataFolder,
                                  "the persistent data folder (default: a fresh one)");
    AddSizeOption(*screenshotCommand, shot.width, shot.height);
    screenshotCommand->add_option("--audio-out", shot.audioOut,
                                  "write the played seconds' sound to this WAV file");
    screenshotCommand->add_option(
        "--find-label", shot.findLabels,
        "print where the frame draws this label (x y from the top-left); repeatable");

    CLI::App* bakeCommand = app.add_subcommand(
        "bake", "bake the navigation mesh of SCENE (default: every shipped scene) into scenes/navmesh/");
    bakeCommand->add_option("scene", line.bake.scene, "the scene to bake");

    RequirePaths(*playCommand, {"--data", "--input", "--audio-out", "--record"});
    RequirePaths(*generateCommand, {"--out", "--map"});
    RequirePaths(*screenshotCommand, {"--out", "--input", "--data", "--audio-out"});

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        line.exitStatus = app.exit(e, out, err);
        return line;
    } catch (const CLI::ParseError& e) {
        err << "afterhours: " << e.what() << "\n"
            << "run 'afterhours --help' for usage\n";
        line.exitStatus = 2;
        return line;
    }
    if (playCommand->parsed()) {
        line.command = Command::Play;
        flags.secondsGiven = playCommand->count("--seconds") > 0;
        flags.stepGiven = playCommand->count("--step") > 0;
    } else if (generateCommand->parsed())
        line.command = Command::Generate;
    else if (screenshotCommand->parsed())
        line.command = Command::Screenshot;
    else if (bakeCommand->parsed())
        line.command = Command::Bake;
    else
        line.exitStatus = 2;
    return line;
}

} // namespace app
