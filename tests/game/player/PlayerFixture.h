// The player test scene (a floor, a wall, the player template and a world canvas with a usable focus
// button behind a label and a locked button), driven at a fixed frame step through queued input.
#pragma once

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "game/player/HorrorPlayerController.h"

#include <gtest/gtest.h>

#include <string>

namespace player_test {

// The object at `path` under a scene root, also when it or its root is switched off.
engine::GameObject& FindEvenSwitchedOff(const engine::World& world, const std::string& path);

class PlayerScene : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f;

    // Loads "PlayerTest" and lets the player land.
    void Open();

    engine::World& World() { return world; }
    engine::Input& Input() { return world.GetSystem<engine::Input>(); }
    game::HorrorPlayerController& Player() const;
    engine::Transform& Body() const;
    engine::Transform& CameraRoot() const;
    engine::Transform& Camera() const;
    engine::GameObject& Find(const std::string& path) const;
    // Clicks of the door button since the scene opened.
    int DoorClicks() const { return doorClicks; }

    void Step(int frames = 1, float dt = Frame) { world.StepFrames(frames, dt); }
    // Held from the next frame on.
    void Hold(engine::Key key) { Input().QueueKey(key, true); }
    void Release(engine::Key key) { Input().QueueKey(key, false); }
    // Down and up within one frame: one press edge.
    void Tap(engine::Key key);
    // The body's yaw in degrees (positive to the right).
    float Yaw() const;

    engine::LogCapture log;
    engine::Runtime world;

private:
    int doorClicks = 0;
};

} // namespace player_test
