// A scene of the touch layer template with an event system, on a 1920 × 1080 phone screen, driven by
// queued touches.
#pragma once

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/player/MobileControls.h"

#include <gtest/gtest.h>

#include <string>

namespace player_test {

class TouchScene : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f;
    static constexpr float Width = 1920; // pixels

    // The published outputs are static and outlive each world, so they are cleared on both sides
    // of a test. Without this a button still held at the end of one test would be seen by the
    // next.
    TouchScene() { game::MobileControls::ResetOutputs(); }
    ~TouchScene() override { game::MobileControls::ResetOutputs(); }

    // `layerFields` go on the layer's MobileControls entry (",\"_floatingJoystick\": false").
    void Load(bool mobile = true, const std::string& layerFields = "") {
        // Set before the scene loads, so that the layer already finds the right platform when it
        // starts.
        world.App().isMobilePlatform = mobile;
        // The raw string is cut in two to splice layerFields in behind the component name. The
        // fields must start with a comma, or the JSON does not parse.
        world.Scenes().RegisterSceneText("Touch", R"({"objects": [
            {"name": "EventSystem", "components": [{"component": "EventSystem"}]},
            {"name": "TouchLayer", "template": "TouchLayer",
             "components": [{"component": "MobileControls")" +
                                                      layerFields + R"(}]}
        ]})");
        const engine::LoadStatus status = world.Scenes().LoadNow("Touch");
        // A failed assertion returns from Load only. The calling test goes on.
        ASSERT_TRUE(status) << status.message;
        world.GetSystem<engine::Input>().SetTouchscreenPresent(true);
        Step();
    }

    static const game::MobileControls::Outputs& Out() { return game::MobileControls::Published(); }
    game::MobileControls& Layer() const { return *Object("TouchLayer").GetComponent<game::MobileControls>(); }
    // Paths start with "TouchLayer/", and that prefix is cut off by its length without being
    // compared: "TouchLayer/JoystickBackground/Knob" is searched as "JoystickBackground/Knob"
    // below the root.
    engine::GameObject& Object(const std::string& path) const {
        engine::GameObject* root = world.Find("TouchLayer");
        EXPECT_NE(root, nullptr);
        if (path == "TouchLayer") return *root;
        engine::Transform* child = root->GetTransform().Find(path.substr(std::string("TouchLayer/").size()));
        EXPECT_NE(child, nullptr) << path;
        return child->GetGameObject();
    }
    engine::RectTransform& Rect(const std::string& path) const {
        return *Object(path).GetComponent<engine::RectTransform>();
    }
    engine::Color ColorOf(const std::string& path) const {
        return Object(path).GetComponent<engine::Graphic>()->color;
    }
    // The screen point at the centre of a UI element.
    engine::Vec2 CentreOf(const std::string& path) const { return Rect(path).GetWorldRect().Center(); }

    // Only queues the touch. Several calls before one Step land in the same frame, and a finger
    // keeps its id from Began to Ended.
    void Touch(int id, engine::Vec2 position, engine::TouchPhase phase) {
        world.GetSystem<engine::Input>().QueueTouch(id, position, phase);
    }
    void Step(int frames = 1) { world.StepFrames(frames, Frame); }

    engine::LogCapture log;
    engine::Runtime world;
};

} // namespace player_test
