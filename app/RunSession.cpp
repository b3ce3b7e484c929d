#include "app/RunSession.h"

#include "desktop/audio/AudioOutput.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

#include <utility>

namespace app {
namespace {

std::unique_ptr<engine::Runtime> MakeWorld(const SessionOptions& options) {
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::WorldOptions worldOptions;
    worldOptions.dataFolder = options.dataFolder;
    return std::make_unique<engine::Runtime>(worldOptions);
}

} // namespace

void PrintLogLine(const engine::LogLine& line, const LogPrinting& printing) {
    if (!printing.infos && line.level == engine::LogLevel::Info) return;
    const std::string level =
        line.level == engine::LogLevel::Info ? "" : std::string(engine::Log::LevelName(line.level)) + ": ";
    if (printing.gameTime)
        std::fprintf(printing.stream, "[%9.3f] %s%s\n", line.gameTime, level.c_str(), line.text.c_str());
    else
        std::fprintf(printing.stream, "%s%s\n", level.c_str(), line.text.c_str());
}

bool LoadInputScript(const std::string& path, engine::InputScript& script) {
    if (path.empty()) return true;
    if (engine::InputScriptStatus loaded = script.LoadFile(path); !loaded) {
        std::fprintf(stderr, "afterhours: cannot read the input script: %s\n", loaded.message.c_str());
        return false;
    }
    return true;
}

RunSession::RunSession(SessionOptions options, LineWatcher watch)
    : options(std::move(options)),
      sink(engine::Log::AddSink(
          [printing = this->options.log, watch = std::move(watch)](const engine::LogLine& line) {
              if (watch) watch(line);
              PrintLogLine(line, printing);
          })),
      world(MakeWorld(this->options)) {}

RunSession::~RunSession() {
    world.reset();
    engine::Log::RemoveSink(sink);
}

bool RunSession::CheckScene(const std::string& scene) {
    if (world->Scenes().IsKnownScene(scene)) return true;
    std::fprintf(stderr, "afterhours: no scene named '%s' in the game\n", scene.c_str());
    return false;
}

bool RunSession::Start(const std::string& scene) {
    if (!CheckScene(scene)) return false;
    if (!options.audioOut.empty()) {
        std::string error;
        if (!desktop::StartAudioRecording(*world, options.audioOut, error)) {
            std::fprintf(stderr, "afterhours: cannot record the sound: %s\n", error.c_str());
            return false;
        }
    }
    return static_cast<bool>(world->Scenes().LoadNow(scene)); // on failure the load's error line says why
}

bool RunSession::FinishAudio() {
    if (options.audioOut.empty()) return true;
    if (engine::IoResult written = desktop::FinishAudioRecording(*world, options.audioOut); !written) {
        std::fprintf(stderr, "afterhours: %s\n", written.error.c_str());
        return false;
    }
    return true;
}

} // namespace app
