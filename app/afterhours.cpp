// The command-line programs: the player ("play", in a window or headless), the office generator
// ("generate"), the screenshot ("screenshot") and the navigation bake ("bake").
#include "app/CommandLine.h"
#include "app/PlayMode.h"

#include <iostream>

int main(int argc, char** argv) {
    const app::CommandLine line = app::ParseCommandLine(argc, argv, std::cout, std::cerr);
    switch (line.command) {
    case app::Command::Play:
        return app::RunPlay(line.play, line.playFlags);
    case app::Command::Generate:
        return app::Generate(line.generate);
    case app::Command::Screenshot:
        return app::Screenshot(line.screenshot);
    case app::Command::Bake:
        return app::Bake(line.bake);
    case app::Command::None:
        break;
    }
    return line.exitStatus;
}
