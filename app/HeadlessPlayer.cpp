#include "app/HeadlessPlayer.h"

#include "desktop/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/GrellTimer.h"
#include "game/clocks/WorldTimer.h"
#include "game/defences/PowerManager.h"
#include "game/defences/TemperatureManager.h"
#include "game/progression/MoneyManager.h"
#include "game/shared/DeathLines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app {
namespace {

using game::MoneyManager;
using game::PowerManager;
using game::TemperatureManager;
using game::WorldTimer;

// The time is padded to nine characters with three decimals, so 12.5 prints as "[   12.500]" and
// the columns line up.
void PrintLine(const engine::LogLine& line) {
    const char* level = line.level == engine::LogLevel::Info      ? ""
                        : line.level == engine::LogLevel::Warning ? "warning: "
                                                                  : "error: ";
    std::printf("[%9.3f] %s%s\n", line.gameTime, level, line.text.c_str());
}

std::string ClockOf(int hour, int minute, bool am) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, minute, am ? "AM" : "PM");
    return text;
}

std::string ClockOf(const WorldTimer& timer) {
    return ClockOf(timer.CurrentHour(), timer.CurrentMinute(), timer.CurrentIsAM());
}

std::string NightName(int night) {
    return "night " + std::to_string(night + 1);
}

// Power and temperature, for the hour lines and the summary.
std::string Readings() {
    std::string readings;
    char number[64];
    if (PowerManager* power = PowerManager::Instance.Get()) {
        std::snprintf(number, sizeof number, "power %.1f%s, ", power->power,
                      power->IsPowerOut() ? " (out)" : "");
        readings += number;
    }
    if (TemperatureManager* temperature = TemperatureManager::Instance.Get()) {
        std::snprintf(number, sizeof number, "temperature %.1f C, ", temperature->currentTemperature);
        readings += number;
    }
    return readings;
}

// The state of the game as the run ends, for the summary's second line.
std::string GameState(int deaths) {
    std::string state;
    if (WorldTimer* timer = WorldTimer::Instance.Get())
        state += "night " + std::to_string(timer->CurrentDay() + 1) + ", clock " + ClockOf(*timer) + ", ";
    else
        state += "no night clock, ";
    state += Readings();
    if (MoneyManager* money = MoneyManager::Instance.Get())
        state += "money " + std::to_string(money->CurrentMoney()) + ", ";
    state += deaths == 0 ? "alive" : "dead " + std::to_string(deaths) + (deaths == 1 ? " time" : " times");
    return state;
}

} // namespace

std::optional<NightTeller::Reading> NightTeller::Read(engine::World& world) {
    if (const WorldTimer* timer = WorldTimer::Instance.Get()) {
        if (timer != clock) {
            clock = timer;
            return std::nullopt;
        }
        return Reading{timer->CurrentDay(), static_cast<int>(timer->dayCycles.size()), timer->CurrentHour(),
                       timer->CurrentMinute(), timer->CurrentIsAM()};
    }
    // The older clock has no Instance: look for it once per scene (again when a reload replaced it).
    const std::string& scene = world.Scenes().GetActiveSceneName();
    if (!older && (!searched || scene != searchedScene)) {
        searched = true;
        searchedScene = scene;
        if (const std::vector<game::GrellTimer*> found = world.FindObjectsOfType<game::GrellTimer>();
            !found.empty())
            older = found.front();
    }
    if (const game::GrellTimer* timer = older.Get()) {
        if (timer != clock) {
            clock = timer;
            return std::nullopt;
        }
        return Reading{-1, 0, timer->CurrentHour(), timer->CurrentMinute(), timer->CurrentIsAM()};
    }
    return std::nullopt;
}

std::vector<std::string> NightTeller::Observe(engine::World& world) {
    std::vector<std::string> lines;
    const std::optional<Reading> now = Read(world);
    if (!now) return lines;
    const std::string clock = ClockOf(now->hour, now->minute, now->am);
    std::string readings = Readings();
    if (readings.size() >= 2) readings.resize(readings.size() - 2); // the last ", "
    const std::string state = readings.empty() ? "" : ": " + readings;
    const std::string night = now->night < 0 ? "" : NightName(now->night);
    if (!last || last->night != now->night) {
        std::string line;
        if (last && now->night > last->night && last->night >= 0)
            line = NightName(last->night) + " is over; ";
        if (now->night >= now->nights && now->night >= 0)
            line += "that was the last night" + state; // the clock stands at the end of it
        else
            line += (night.empty() ? "the night" : night) + " begins at " + clock + state;
        lines.push_back(line);
    } else if (last->hour != now->hour || last->am != now->am) {
        lines.push_back((night.empty() ? "" : night + ", ") + clock + state);
    }
    last = now;
    return lines;
}

int Play(const PlayOptions& options, FrameHost* host) {
    engine::InputScript script;
    if (!options.inputScript.empty()) {
        if (engine::InputScriptStatus loaded = script.LoadFile(options.inputScript); !loaded) {
            std::fprintf(stderr, "afterhours: cannot read the input script: %s\n", loaded.message.c_str());
            return 2;
        }
    }
    // Lines logged before the world exists (project settings) go to the same output.
    int deaths = 0;
    const int sink = engine::Log::AddSink([&deaths](const engine::LogLine& line) {
        if (game::IsDeathLine(line.text)) ++deaths;
        PrintLine(line);
    });
    if (options.seed) engine::Random::Seed(*options.seed);
    engine::WorldOptions worldOptions;
    worldOptions.dataFolder = options.dataFolder.empty() ? engine::DataFolder::DefaultRoot()
                                                         : std::filesystem::path(options.dataFolder);
    int status = 0;
    {
        engine::Runtime world(worldOptions);
        std::string audioError;
        const std::string scene = options.scene.empty() ? world.GetProject().startScene : options.scene;
        if (scene.empty()) {
            std::fprintf(stderr, "afterhours: the project names no start scene; give one\n");
            status = 2;
        } else if (!world.Scenes().IsKnownScene(scene)) {
            std::fprintf(stderr, "afterhours: no scene named '%s' in the game\n", scene.c_str());
            status = 2;
        } else if (!options.audioOut.empty() &&
                   !desktop::StartAudioRecording(world, options.audioOut, audioError)) {
            std::fprintf(stderr, "afterhours: cannot record the sound: %s\n", audioError.c_str());
            status = 2;
        } else if (!world.Scenes().LoadNow(scene)) {
            status = 2; // the load's error line says why
        } else {
            const float step = static_cast<float>(options.step);
            double elapsed = 0;
            std::uint64_t frames = 0;
            NightTeller teller;
            // The game's unscaled clock runs at the frame step, not at the machine's pace.
            const auto wallStart = std::chrono::steady_clock::now();
            while (elapsed + 1e-9 < options.seconds && !world.App().quitRequested) {
                if (host) {
                    if (!host->Frame(world, script)) break;
                } else {
                    script.Apply(world);
                    world.Step(step);
                }
                elapsed += world.Time().unscaledDeltaTime;
                ++frames;
                for (const std::string& line : teller.Observe(world))
                    std::printf("[%9.3f] %s\n", world.Time().time, line.c_str());
            }
            const double wallSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            if (engine::IoResult saved = world.Prefs().Save(); !saved)
                engine::Log::Error("Preferences not saved: " + saved.error);
            if (!options.audioOut.empty()) {
                if (engine::IoResult written = desktop::FinishAudioRecording(world, options.audioOut);
                    !written) {
                    std::fprintf(stderr, "afterhours: %s\n", written.error.c_str());
                    status = 1;
                }
            }
            std::vector<std::string> files;
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(world.Data().Root(), ignored))
                if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
            std::sort(files.begin(), files.end());
            std::string fileList;
            for (const std::string& file : files)
                fileList += (fileList.empty() ? "" : " ") + file;
            std::printf(
                "summary: scene %s, %llu frames, game time %.3f s, real time %.3f s, %zu files in %s\n",
                world.Scenes().GetActiveSceneName().c_str(), static_cast<unsigned long long>(frames),
                world.Time().time, wallSeconds, files.size(), world.Data().Root().string().c_str());
            std::printf("summary: %s\n", GameState(deaths).c_str());
            std::printf("summary: files %s\n", fileList.empty() ? "(none)" : fileList.c_str());
            if (!options.audioOut.empty() && status == 0)
                std::printf("summary: sound %s\n", options.audioOut.c_str());
        }
    }
    engine::Log::RemoveSink(sink);
    return status;
}

} // namespace app
