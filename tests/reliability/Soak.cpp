#include "reliability/Soak.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/GrellTimer.h"
#include "game/clocks/WorldTimer.h"
#include "game/shared/DeathLines.h"
#include "game/shared/GameNames.h"
#include "reliability/RandomInput.h"
#include "reliability/SaveCycles.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace reliability {
namespace {

namespace fs = std::filesystem;

// Objects that may join the menu in a launch by being made on first use and kept across loads.
constexpr std::size_t MenuObjectSlack = 25;
// A death this soon after a load, this many times in a row, is a loop the player cannot get out of.
constexpr double QuickDeathSeconds = 3;
constexpr int QuickDeathsForALoop = 3;

// Minutes since midnight on the scene's night clock, and the night it is on.
struct ClockReading {
    int minuteOfDay = 0;
    int night = 0;
};

// The night clock when the scene has one, else the older clock found after the last load.
std::optional<ClockReading> ReadClock(const engine::Ref<game::GrellTimer>& olderClock) {
    const auto minuteOfDay = [](int hour, int minute, bool am) {
        return (hour % 12) * 60 + minute + (am ? 0 : 720);
    };
    if (game::WorldTimer* timer = game::WorldTimer::Instance.Get())
        return ClockReading{minuteOfDay(timer->CurrentHour(), timer->CurrentMinute(), timer->CurrentIsAM()),
                            timer->CurrentDay()};
    if (!olderClock) return std::nullopt;
    return ClockReading{
        minuteOfDay(olderClock->CurrentHour(), olderClock->CurrentMinute(), olderClock->CurrentIsAM()), 0};
}

// One soak run: the world of the current launch and everything the report counts.
class Soak {
public:
    explicit Soak(const SoakOptions& options) : options(options), input(options.seed) {
        sink = engine::Log::AddSink([this](const engine::LogLine& line) { Record(line); });
    }
    ~Soak() { engine::Log::RemoveSink(sink); }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    SoakReport Run() {
        for (int night = 0; night < options.nights; ++night) {
            if (!world || nightsThisLaunch >= options.relaunchEvery) Launch();
            engine::Random::Seed(options.seed + static_cast<std::uint32_t>(night));
            PassThroughMenu();
            PlayNight();
            ++nightsThisLaunch;
            ++report.nights;
        }
        Shutdown();
        CheckFiles();
        const InputCounts& counts = input.Counts();
        report.keys = counts.keys;
        report.mouseButtons = counts.mouseButtons;
        report.padButtons = counts.padButtons;
        report.touches = counts.touches;
        report.uiClicks = counts.uiClicks;
        report.deviceChanges = counts.deviceChanges;
        return report;
    }

private:
    void Record(const engine::LogLine& line) {
        if (options.trace) std::printf("  log [%.3f] %s\n", line.gameTime, line.text.c_str());
        if (game::IsDeathLine(line.text)) Died();
        if (line.level == engine::LogLevel::Warning) ++report.warnings[line.text];
        if (line.level != engine::LogLevel::Error) return;
        char time[32];
        std::snprintf(time, sizeof time, "[%.3f] ", line.gameTime);
        report.errors.push_back(time + (world ? world->Scenes().GetActiveSceneName() + ": " : "") +
                                line.text);
    }

    // A player who dies within moments of every reload can never play on.
    void Died() {
        ++report.deaths;
        quickDeaths = sinceLoad < QuickDeathSeconds ? quickDeaths + 1 : 0;
        if (quickDeaths == QuickDeathsForALoop)
            report.deathLoops.push_back("night " + std::to_string(report.nights + 1) + ": " +
                                        std::to_string(quickDeaths) + " deaths in a row, each within " +
                                        std::to_string(int(QuickDeathSeconds)) + " s of a load of '" +
                                        lastScene + "'");
    }

    void Launch() {
        Shutdown();
        engine::WorldOptions worldOptions;
        worldOptions.dataFolder = options.dataFolder;
        world = std::make_unique<engine::Runtime>(worldOptions);
        input.Forget();
        ++report.launches;
        nightsThisLaunch = 0;
        menuObjects.reset();
        menuRoots.clear();
        // Every load is counted, whoever asked for it.
        engine::GameObject& probe = world->CreateObject("Soak Probe");
        world->DontDestroyOnLoad(probe);
        world->Scenes().AddSceneLoadedListener(probe, [this](const std::string& scene) { Loaded(scene); });
    }

    void Shutdown() {
        if (!world) return;
        if (engine::IoResult saved = world->Prefs().Save(); !saved)
            engine::Log::Error("Preferences not saved: " + saved.error);
        world.reset();
    }

    void Loaded(const std::string& scene) {
        ++report.sceneLoads;
        loadedThisFrame = true;
        sinceLoad = 0;
        if (options.trace)
            std::printf("load %s after %s%s\n", scene.c_str(), lastScene.c_str(),
                        soakLoading ? " (the soak's)" : "");
        if (scene == lastScene)
            ++report.reloads;
        else if (!soakLoading)
            ++report.sceneChanges;
        lastScene = scene;
    }

    // A load the soak asks for: at once between frames, deferred (as the game does it) inside a night.
    void LoadNow(const std::string& scene) {
        soakLoading = true;
        if (engine::LoadStatus loaded = world->Scenes().LoadNow(scene); !loaded)
            engine::Log::Error("Soak: '" + scene + "' did not load: " + loaded.message);
        soakLoading = false;
    }

    void Frame() {
        input.Queue(*world, options.step);
        world->Step(options.step);
        ++report.frames;
        report.seconds += options.step;
        sinceLoad += options.step;
    }

    // Between nights the player is back in the main menu. Objects kept across loads may join it once
    // (the stores, made on first use); a second copy of one, or a count that keeps climbing, is a pile-up.
    void PassThroughMenu() {
        LoadNow(game::names::MainMenuScene);
        world->Step(options.step);
        std::map<std::string, int> roots;
        for (engine::GameObject* object : world->RootObjects())
            ++roots[object->GetName()];
        const std::size_t objects = world->ObjectCount();
        const std::string night = "night " + std::to_string(report.nights + 1) + ": ";
        for (const auto& [name, count] : roots) {
            int& most = menuRoots[name];
            if (most > 0 && count > most)
                report.objectGrowth.push_back(night + std::to_string(count) + " of '" + name +
                                              "' in the menu, " + std::to_string(most) + " before");
            most = std::max(most, count);
        }
        if (!menuObjects) menuObjects = objects;
        if (objects > *menuObjects + MenuObjectSlack)
            report.objectGrowth.push_back(night + std::to_string(objects) + " objects in the menu, " +
                                          std::to_string(*menuObjects) + " at the launch");
    }

    void StartNightScene() {
        LoadNow(options.scene);
        // An office past its last night starts a new game, as the menu's button does.
        if (game::WorldTimer* timer = game::WorldTimer::Instance.Get();
            timer && timer->CurrentDay() >= static_cast<int>(timer->dayCycles.size())) {
            timer->NewGame();
            LoadNow(options.scene);
        }
    }

    // Plays until the scene's clock has run a whole night's minutes, or the limit. Minutes are counted
    // as they tick; jumps (a load, a rewind after a death, a night chosen in a menu) count nothing.
    void PlayNight() {
        StartNightScene();
        std::optional<ClockReading> last;
        int minutes = 0;
        double played = 0;
        double away = 0;
        while (minutes < options.nightMinutes && played < options.nightLimitSeconds) {
            Frame();
            played += options.step;
            if (world->App().quitRequested) {
                // The player quit: launch the game again and go back to the night.
                Launch();
                StartNightScene();
                continue;
            }
            if (world->Scenes().GetActiveSceneName() != options.scene) {
                away += options.step;
                if (away >= options.awaySeconds) {
                    away = 0;
                    soakLoading = true;
                    world->Scenes().LoadScene(options.scene);
                    Frame(); // the load happens at the end of this frame
                    soakLoading = false;
                }
                continue;
            }
            away = 0;
            // A scene loaded in this frame reads its clock only once it has started.
            if (std::exchange(loadedThisFrame, false)) {
                const std::vector<game::GrellTimer*> clocks = world->FindObjectsOfType<game::GrellTimer>();
                olderClock = clocks.empty() ? nullptr : clocks.front();
                last.reset();
                continue;
            }
            const std::optional<ClockReading> now = ReadClock(olderClock);
            if (now && last && now->night == last->night) {
                const int ticked = (now->minuteOfDay - last->minuteOfDay + 1440) % 1440;
                if (ticked <= 5) minutes += ticked;
            }
            last = now;
        }
        if (minutes >= options.nightMinutes) ++report.nightsCompleted;
        char line[160];
        std::snprintf(line, sizeof line, "night %d: %d minutes in %.0f s, ended in %s", report.nights + 1,
                      minutes, played, world->Scenes().GetActiveSceneName().c_str());
        report.nightLog.push_back(line);
    }

    // Every file left in the data folder reads back through the game's own reader; none was put aside
    // as unreadable.
    void CheckFiles() {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(options.dataFolder, error)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            report.files.push_back(name);
            const std::vector<std::string>& known = SavedFileNames();
            if (std::ranges::find(known, name) == known.end()) {
                report.unreadableFiles.push_back(name + ": not a file the game writes");
                continue;
            }
            if (const ReadBack read = ReadSavedFile(options.dataFolder, name); !read.ok)
                report.unreadableFiles.push_back(name + ": " + read.error);
        }
        if (error) report.unreadableFiles.push_back(options.dataFolder.string() + ": " + error.message());
        std::ranges::sort(report.files);
    }

    const SoakOptions& options;
    RandomInput input;
    std::unique_ptr<engine::Runtime> world;
    SoakReport report;
    int sink = 0;
    int nightsThisLaunch = 0;
    std::optional<std::size_t> menuObjects;
    std::map<std::string, int> menuRoots; // the most copies of each root seen in the menu
    std::string lastScene;
    bool soakLoading = false;
    bool loadedThisFrame = false;
    engine::Ref<game::GrellTimer> olderClock; // looked up once per load, not every frame
    double sinceLoad = 0;                     // real seconds since the last scene load
    int quickDeaths = 0;
};

} // namespace

SoakReport RunSoak(const SoakOptions& options) {
    Soak soak(options);
    return soak.Run();
}

std::string Summary(const SoakOptions& options, const SoakReport& report) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "[soak] %s seed %u: %d nights (%d ran the whole night), %ld frames, %.0f s played, %d deaths, "
        "%d scene loads (%d reloads, %d scene changes by the game), %d launches; input: %ld keys, "
        "%ld mouse buttons, %ld pad buttons, %ld touches, %ld UI clicks, %ld device changes; "
        "%zu errors, %zu files, %zu unreadable",
        options.scene.c_str(), options.seed, report.nights, report.nightsCompleted, report.frames,
        report.seconds, report.deaths, report.sceneLoads, report.reloads, report.sceneChanges,
        report.launches, report.keys, report.mouseButtons, report.padButtons, report.touches, report.uiClicks,
        report.deviceChanges, report.errors.size(), report.files.size(), report.unreadableFiles.size());
    return line;
}

} // namespace reliability
