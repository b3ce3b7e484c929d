// How `afterhours play` plays: in a window for a person when a display is there, else headless; and the
// demo (the first night's script, seed and length on a data folder of its own, emptied at each start)
// when asked for, or when headless play has no script of its own.
#pragma once

#include "app/PlaySession.h"
#include "app/WindowPlayer.h"

#include <filesystem>
#include <string>

namespace app {

// The play flags beyond PlayOptions, as the command line gives them.
struct PlayFlags {
    bool headless = false;
    bool demo = false;
    bool secondsGiven = false;
    bool stepGiven = false;
    WindowOptions window; // size, full screen, recording
};

struct PlayPlan {
    bool inWindow = false;
    bool demo = false;
    PlayOptions play;
    WindowOptions window;
    std::filesystem::path freshDataFolder; // emptied before the run; empty: none
    std::string note;                      // one line for the person, or empty
    std::string error;                     // the run cannot go ahead: the message (exit status 2)
};

// The demo's own script, seed and length.
inline constexpr const char* DemoScript = "demo/first-night.input";
inline constexpr double DemoSeconds = 370;
inline constexpr std::uint32_t DemoSeed = 1;

// Pure: the choices only, nothing run or touched.
PlayPlan PlanPlay(const PlayOptions& play, const PlayFlags& flags, bool hasDisplay,
                  const std::filesystem::path& scenesRoot, const std::filesystem::path& userDataFolder);

struct RunFiles;
// The files the planned run reads and writes, for the checks before it starts.
RunFiles FilesOf(const PlayPlan& plan);

// Plans with this machine's display and folders, checks the run's files, then plays. The process exit
// status.
int RunPlay(const PlayOptions& play, const PlayFlags& flags);

} // namespace app
