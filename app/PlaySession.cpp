#include "app/PlaySession.h"

#include "app/FixedStepLoop.h"
#include "app/RunSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"
#include "game/shared/RunReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace app {
namespace {

struct Played {
    std::uint64_t frames = 0;
    double wallSeconds = 0;
};

// Frames until the run's seconds are played, the game quits or the host ends it, with the night's lines.
Played PlayFrames(engine::World& world, const PlayOptions& options, FrameHost& host,
                  engine::InputScript& script, game::RunReport& report) {
    Played played;
    double elapsed = 0;
    // The game's unscaled clock runs at the frame step, not at the machine's pace.
    const auto wallStart = std::chrono::steady_clock::now();
    while (elapsed + 1e-9 < options.seconds && !world.App().quitRequested) {
        if (!host.Frame(world, script)) break;
        elapsed += world.Time().unscaledDeltaTime;
        ++played.frames;
        for (const std::string& line : report.Observe(world))
            std::printf("[%9.3f] %s\n", world.Time().time, line.c_str());
    }
    played.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return played;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

void PrintSummary(engine::World& world, const Played& played, const game::RunReport& report) {
    const std::vector<std::string> files = FilesIn(world.Data().Root());
    std::string fileList;
    for (const std::string& file : files)
        fileList += (fileList.empty() ? "" : " ") + file;
    std::printf("summary: scene %s, %llu frames, game time %.3f s, real time %.3f s, %zu files in %s\n",
                world.Scenes().GetActiveSceneName().c_str(), static_cast<unsigned long long>(played.frames),
                world.Time().time, played.wallSeconds, files.size(), world.Data().Root().string().c_str());
    std::printf("summary: %s\n", report.State().c_str());
    std::printf("summary: files %s\n", fileList.empty() ? "(none)" : fileList.c_str());
}

} // namespace

int Play(const PlayOptions& options, FrameHost* host) {
    engine::InputScript script;
    if (!LoadInputScript(options.inputScript, script)) return 2;
    game::RunReport report;
    SessionOptions sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.dataFolder = options.dataFolder.empty() ? engine::DataFolder::DefaultRoot()
                                                           : std::filesystem::path(options.dataFolder);
    sessionOptions.audioOut = options.audioOut;
    RunSession session(sessionOptions,
                       [&report](const engine::LogLine& line) { report.OnLogLine(line.text); });
    engine::World& world = session.World();
    const std::string scene = options.scene.empty() ? world.GetProject().startScene : options.scene;
    if (scene.empty()) {
        std::fprintf(stderr, "afterhours: the project names no start scene; give one\n");
        return 2;
    }
    if (!session.Start(scene)) return 2;
    FixedStepLoop fixedStep(options.step);
    const Played played = PlayFrames(world, options, host ? *host : fixedStep, script, report);
    if (engine::IoResult saved = world.Prefs().Save(); !saved)
        engine::Log::Error("Preferences not saved: " + saved.error);
    const int status = session.FinishAudio() ? 0 : 1;
    PrintSummary(world, played, report);
    if (!options.audioOut.empty() && status == 0)
        std::printf("summary: sound %s\n", options.audioOut.c_str());
    return status;
}

} // namespace app
