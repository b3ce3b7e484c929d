#include "app/PlayMode.h"

#include "app/RunFiles.h"
#include "desktop/Display.h"
#include "engine/platform/DataFolder.h"
#include "engine/runtime/Runtime.h"

#include <cstdio>
#include <system_error>

namespace app {

PlayPlan PlanPlay(const PlayOptions& play, const PlayFlags& flags, bool hasDisplay,
                  const std::filesystem::path& scenesRoot, const std::filesystem::path& userDataFolder) {
    PlayPlan plan;
    plan.play = play;
    plan.window = flags.window;
    plan.inWindow = !flags.headless && hasDisplay;
    if (!flags.window.record.empty() && !plan.inWindow) {
        plan.error = flags.headless
                         ? "--record records a person playing in a window; it cannot go with --headless"
                         : "--record records a person playing in a window, and no display was found "
                           "(DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset)";
        return plan;
    }
    // Headless play with nothing to drive it would only stand in the menu: it plays the demo.
    plan.demo = flags.demo || (!plan.inWindow && play.inputScript.empty());
    if (!flags.headless && !hasDisplay)
        plan.note =
            std::string("afterhours: no display found (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are "
                        "unset), so playing headless") +
            (plan.demo ? ": the demo" : "");
    if (plan.demo) {
        if (play.inputScript.empty()) plan.play.inputScript = (scenesRoot / DemoScript).string();
        if (!flags.secondsGiven) plan.play.seconds = DemoSeconds;
        if (!play.seed) plan.play.seed = DemoSeed;
        // A data folder of its own, emptied each time, so that every demo plays the same night.
        if (play.dataFolder.empty()) {
            plan.freshDataFolder = userDataFolder / "demo";
            plan.play.dataFolder = plan.freshDataFolder.string();
        }
    }
    if (plan.inWindow) {
        // A person plays until the window closes; the demo's script and a recording are timed in frames.
        if (!flags.secondsGiven && !plan.demo) plan.play.seconds = PlayOptions::MaxSeconds;
        plan.window.fixedStep = plan.demo || !flags.window.record.empty() || flags.stepGiven;
    }
    return plan;
}

RunFiles FilesOf(const PlayPlan& plan) {
    RunFiles files;
    if (!plan.play.audioOut.empty()) files.outputs.push_back({"--audio-out", plan.play.audioOut});
    if (!plan.window.record.empty()) files.outputs.push_back({"--record", plan.window.record});
    if (!plan.play.inputScript.empty()) files.inputs.push_back({"--input", plan.play.inputScript});
    files.dataFolder = plan.play.dataFolder.empty() ? engine::DataFolder::DefaultRoot()
                                                    : std::filesystem::path(plan.play.dataFolder);
    files.scenesFolder = engine::Runtime::DefaultScenesRoot();
    return files;
}

int RunPlay(const PlayOptions& play, const PlayFlags& flags) {
    const PlayPlan plan = PlanPlay(play, flags, desktop::HasDisplay(), engine::Runtime::DefaultScenesRoot(),
                                   engine::DataFolder::DefaultRoot());
    if (!plan.error.empty()) {
        std::fprintf(stderr, "afterhours: %s\n", plan.error.c_str());
        return 2;
    }
    if (const std::string refused = CheckRunFiles(FilesOf(plan)); !refused.empty()) {
        std::fprintf(stderr, "afterhours: %s\n", refused.c_str());
        return 2;
    }
    if (!plan.note.empty()) std::fprintf(stderr, "%s\n", plan.note.c_str());
    if (!plan.freshDataFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(plan.freshDataFolder, error);
        if (error) {
            std::fprintf(stderr, "afterhours: cannot empty the demo's data folder %s: %s\n",
                         plan.freshDataFolder.string().c_str(), error.message().c_str());
            return 2;
        }
    }
    return plan.inWindow ? PlayInWindow(plan.play, plan.window) : Play(plan.play);
}

} // namespace app
