#include "app/HeadlessPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <cstdio>
#include <filesystem>

namespace app {
namespace {

void PrintLine(const engine::LogLine& line) {
    const char* level = line.level == engine::LogLevel::Info ? "" : line.level == engine::LogLevel::Warning ? "warning: " : "error: ";
    std::printf("[%9.3f] %s%s\n", line.gameTime, level, line.text.c_str());
}

} // namespace

int Play(const PlayOptions& options) {
    engine::InputScript script;
    if (!options.inputScript.empty()) {
        if (engine::InputScriptStatus loaded = script.LoadFile(options.inputScript); !loaded) {
            std::fprintf(stderr, "afterhours: cannot read the input script: %s\n", loaded.message.c_str());
            return 2;
        }
    }
    // Lines logged before the world exists (project settings) go to the same output.
    const int sink = engine::Log::AddSink(PrintLine);
    engine::WorldOptions worldOptions;
    worldOptions.dataFolder = options.dataFolder.empty() ? engine::DataFolder::DefaultRoot()
                                                         : std::filesystem::path(options.dataFolder);
    int status = 0;
    {
        engine::World world(worldOptions);
        const std::string scene = options.scene.empty() ? world.GetProject().startScene : options.scene;
        if (scene.empty()) {
            std::fprintf(stderr, "afterhours: the project names no start scene; give one\n");
            status = 2;
        } else if (!world.Scenes().IsKnownScene(scene)) {
            std::fprintf(stderr, "afterhours: no scene named '%s' in the game\n", scene.c_str());
            status = 2;
        } else if (engine::LoadStatus loaded = world.Scenes().LoadNow(scene); !loaded) {
            std::fprintf(stderr, "afterhours: cannot play '%s': %s\n", scene.c_str(), loaded.message.c_str());
            status = 2;
        } else {
            const float step = static_cast<float>(options.step);
            double elapsed = 0;
            std::uint64_t frames = 0;
            while (elapsed + 1e-9 < options.seconds && !world.App().quitRequested) {
                script.Apply(world);
                world.Step(step);
                elapsed += step;
                ++frames;
            }
            if (engine::IoResult saved = world.Prefs().Save(); !saved)
                engine::Log::Error("Preferences not saved: " + saved.error);
            int files = 0;
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(world.Data().Root(), ignored))
                if (entry.is_regular_file()) ++files;
            std::printf("summary: scene %s, %llu frames, game time %.3f s, real time %.3f s, %d files in %s\n",
                        world.Scenes().GetActiveSceneName().c_str(), static_cast<unsigned long long>(frames),
                        world.Time().time, world.Time().realtimeSinceStartup, files,
                        world.Data().Root().string().c_str());
        }
    }
    engine::Log::RemoveSink(sink);
    return status;
}

} // namespace app
