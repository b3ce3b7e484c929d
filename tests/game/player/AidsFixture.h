// A bare world for the button aids, rumble and pan tests: buttons on plain objects that count their
// clicks, and a gamepad to press.
#pragma once

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace player_test {

class AidsWorld : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f;

    engine::Input& Input() { return world.GetSystem<engine::Input>(); }
    void Step(int frames = 1) { world.StepFrames(frames, Frame); }

    // A usable button at `position` whose clicks are counted in Clicks(button).
    engine::Button& AddButton(const std::string& name, engine::Vec3 position = {0, 0, 0},
                              engine::Transform* parent = nullptr) {
        engine::GameObject& object = world.CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        engine::Button& button = object.AddComponent<engine::Button>();
        auto count = std::make_shared<int>(0);
        button.onClick.AddListener([count] { ++*count; });
        clicks.push_back({&button, count});
        return button;
    }
    int Clicks(const engine::Button& button) const {
        for (const auto& [b, count] : clicks)
            if (b == &button) return *count;
        return -1;
    }

    engine::Gamepad& ConnectGamepad() {
        Input().SetGamepadPresent(true);
        return *Input().GetGamepad();
    }
    // Down now, up a frame later.
    void PressPad(engine::GamepadButton button) {
        Input().QueueGamepadButton(button, true);
        Step();
        Input().QueueGamepadButton(button, false);
        Step();
    }

    engine::LogCapture log;
    engine::Runtime world;

private:
    std::vector<std::pair<const engine::Button*, std::shared_ptr<int>>> clicks;
};

} // namespace player_test
