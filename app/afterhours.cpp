// The command-line programs: the headless player ("play") and, later, the office generator.
#include "app/HeadlessPlayer.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"After Hours: the headless game and its tools"};
    app.require_subcommand(1);

    app::PlayOptions play;
    CLI::App* playCommand = app.add_subcommand("play", "play the game headless from the start-up scene or SCENE");
    playCommand->add_option("scene", play.scene, "the scene to start in (default: the project's start scene)");
    playCommand->add_option("--seconds", play.seconds, "game seconds to run (unscaled)")
        ->check(CLI::PositiveNumber);
    playCommand->add_option("--step", play.step, "frame step in seconds")->check(CLI::Range(0.0001, 1.0));
    playCommand->add_option("--data", play.dataFolder, "the persistent data folder");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "afterhours: %s\n", e.what());
        std::fprintf(stderr, "run 'afterhours --help' for usage\n");
        return 2;
    }
    if (playCommand->parsed()) return app::Play(play);
    return 2;
}
