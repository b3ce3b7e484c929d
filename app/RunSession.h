// One run of the game by a program (play, screenshot, generate, bake): the log printed as the program
// wants it, the random seed, the world, the scene checked and loaded, and the sound recorded. It lives
// as long as the run; the world goes first, then the log sink, so the world's last lines are printed too.
#pragma once

#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class InputScript;
}

namespace app {

// How a program prints the log: "[   12.345] warning: text" with the game time, or "warning: text".
struct LogPrinting {
    std::FILE* stream = stdout;
    bool gameTime = true;
    bool infos = true; // false: only the warnings and errors
};

struct SessionOptions {
    LogPrinting log;
    std::optional<std::uint32_t> seed; // fixes engine::Random for the run; none: the generator's default
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed with the world
    std::string audioOut;              // empty: no sound; else the run's mix is written here (WAV)
};

class RunSession {
public:
    using LineWatcher = std::function<void(const engine::LogLine&)>;

    // The log is printed from here on, lines logged while the world is made (project settings) too;
    // `watch` sees every line first.
    explicit RunSession(SessionOptions options, LineWatcher watch = {});
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    engine::World& World() { return *world; }

    // False, with the message printed, for a scene the game does not ship.
    bool CheckScene(const std::string& scene);
    // Checks the scene, starts recording the sound when asked to, and loads the scene. False when the run
    // cannot start: the message is printed (or the load's error line says why).
    bool Start(const std::string& scene);
    // Puts the recorded sound in place. False, with the message printed, when it cannot be written.
    bool FinishAudio();

private:
    SessionOptions options;
    int sink;
    std::unique_ptr<engine::Runtime> world;
};

// Prints one log line as `printing` asks.
void PrintLogLine(const engine::LogLine& line, const LogPrinting& printing);

// Reads the script at `path` into `script` (nothing for an empty path). False, with the message printed,
// when it cannot be read.
bool LoadInputScript(const std::string& path, engine::InputScript& script);

} // namespace app
