// The command line of afterhours: its subcommands and options, parsed into option records without
// running anything, so that the program and the fuzz target share one parser.
#pragma once

#include "app/Bake.h"
#include "app/Generate.h"
#include "app/PlayMode.h"
#include "app/PlaySession.h"
#include "app/Screenshot.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace app {

enum class Command { None, Play, Generate, Screenshot, Bake };

struct CommandLine {
    Command command = Command::None;
    PlayOptions play;             // when command is Play
    PlayFlags playFlags;          // when command is Play: window or headless, the demo, recording
    GenerateOptions generate;     // when command is Generate
    ScreenshotOptions screenshot; // when command is Screenshot
    BakeOptions bake;             // when command is Bake
    int exitStatus = 0;           // when command is None: 0 after --help, 2 after a bad command line
};

// Help goes to `out`, the message about a bad command line to `err`. Never throws.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// What a headless replay of a recorded window run needs to play the same run.
struct ReplaySetup {
    std::string program;
    std::string scene;
    std::string recording; // the input script written
    double seconds = 0;
    double step = 0;
    std::string dataFolder;
    std::uint32_t seed = 0; // a run without --seed starts the generator as seed 0 does
};

// The whole command for a shell: program, play, the scene and every flag the run depended on, each
// argument quoted where the shell would split or expand it.
std::string ReplayCommand(const ReplaySetup& replay);

// The path of the running program, for commands printed to run it again; "afterhours" when unknown.
std::string RunningProgram();

} // namespace app
