// Small shared pieces for the menu tests: a world stepped in 1/64 s frames, a log capture, plain objects,
// labels, and scenes registered from text so that loads by name have somewhere to go.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/clocks/WorldTimer.h"

#include <gtest/gtest.h>

#include <string>

namespace menus_test {

class MenusTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f; // s

    MenusTest() {
        engine::Random::ClearScript();
        game::WorldTimer::ResetSceneCarryOver();
    }
    ~MenusTest() override {
        engine::Random::ClearScript();
        game::WorldTimer::ResetSceneCarryOver();
    }

    void Frames(int count) { world.StepFrames(count, Frame); }
    void Seconds(double seconds) { world.StepSeconds(seconds, Frame); }

    engine::GameObject& Object(const std::string& name, bool active = true) {
        engine::GameObject& object = world.CreateObject(name);
        object.SetActive(active);
        return object;
    }
    engine::Text& Label(const std::string& name, const std::string& text = "") {
        engine::Text& label = world.CreateObject(name).AddComponent<engine::Text>();
        label.text = text;
        return label;
    }
    // A scene of the given object entries (a JSON list), known by name from now on.
    void Scene(const std::string& name, const std::string& objects = "[]") {
        world.Scenes().RegisterSceneText(name, R"({"objects": )" + objects + "}");
    }
    const std::string& ActiveScene() { return world.Scenes().GetActiveSceneName(); }

    engine::LogCapture log;
    engine::Runtime world;
};

} // namespace menus_test
