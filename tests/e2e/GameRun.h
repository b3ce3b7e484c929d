// A run of the game as the headless player runs it: the real scene files, a data folder that outlives
// the program so a test can restart it, an optional input script, and fixed 1/60 s frames.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/SaveWriter.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/clocks/WorldTimer.h"
#include "game/shared/DeathLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace e2e {

class GameRun : public ::testing::Test {
protected:
    static constexpr float Step = 1.0f / 60;
    static constexpr std::uint32_t DemoSeed = 1;

    GameRun() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps runs of the suite from other checkouts on the machine out of this folder.
        std::string folder = "afterhours-e2e-" + std::string(test->test_suite_name()) + "-" + test->name() +
                             "-" + std::to_string(::getpid());
        std::replace(folder.begin(), folder.end(), '/', '_'); // parameterised names hold slashes
        data = std::filesystem::temp_directory_path() / folder;
        std::filesystem::remove_all(data);
        StartProgram();
    }
    ~GameRun() override {
        world.reset();
        std::filesystem::remove_all(data);
    }

    // A fresh program on the same data folder; the random generator starts from the demo's seed.
    void StartProgram() {
        engine::Random::Seed(DemoSeed);
        game::WorldTimer::ResetSceneCarryOver();
        engine::WorldOptions options;
        options.dataFolder = data;
        world = std::make_unique<engine::Runtime>(options);
        script = engine::InputScript{};
    }
    // Ends the program as the headless player does (the preference store is written on the way out).
    void RestartProgram() {
        ASSERT_TRUE(world->Prefs().Save());
        world.reset();
        StartProgram();
    }
    void Load(const std::string& scene) {
        const engine::LoadStatus loaded = world->Scenes().LoadNow(scene);
        ASSERT_TRUE(loaded) << loaded.message;
    }
    void UseScript(const std::filesystem::path& relativeToScenes) {
        const engine::InputScriptStatus loaded = script.LoadFile(world->ScenesRoot() / relativeToScenes);
        ASSERT_TRUE(loaded) << loaded.message;
    }
    // Unscaled seconds of frames, the script applied before each.
    void Play(double seconds) {
        for (double played = 0; played + 1e-9 < seconds; played += Step) {
            script.Apply(*world);
            world->Step(Step);
        }
    }
    // The devices a person holds, and the two things a hand does most: a key tapped, a click at a point
    // (pixels from the bottom left), each a frame down and a frame up.
    engine::Input& Devices() { return world->GetSystem<engine::Input>(); }
    void TapKey(engine::Key key) {
        Devices().QueueKey(key, true);
        Play(Step);
        Devices().QueueKey(key, false);
        Play(Step);
    }
    void ClickAt(engine::Vec2 at) {
        Devices().QueueMousePosition(at);
        Play(Step);
        Devices().QueueMouseButton(engine::MouseButton::Left, true);
        Play(Step);
        Devices().QueueMouseButton(engine::MouseButton::Left, false);
        Play(Step);
    }
    void Press(const std::string& path) {
        engine::GameObject* object = world->Find(path);
        ASSERT_TRUE(object) << path;
        object->GetComponent<engine::Button>()->Press();
    }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = world->Find(path);
        if (!object) throw std::runtime_error("no object at " + path);
        return *object;
    }
    nlohmann::json ReadDataFile(const std::string& name) const {
        if (world) world->Saves().Flush(); // what the game handed to its writer is on disk first
        std::ifstream in(data / name);
        if (!in) return nullptr;
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string ActiveScene() const { return world->Scenes().GetActiveSceneName(); }
    int Deaths() const {
        return static_cast<int>(std::ranges::count_if(
            log.Lines(), [](const engine::LogLine& line) { return game::IsDeathLine(line.text); }));
    }

    std::filesystem::path data;
    engine::LogCapture log;
    std::unique_ptr<engine::Runtime> world;
    engine::InputScript script;
};

} // namespace e2e
