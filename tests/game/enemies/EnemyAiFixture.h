// Shared pieces for the flash, look, button, chase and wander enemy tests: a 60 x 60 m walkable floor
// with its top at y = 0, stepped in 1/64 s frames, with enemies built switched off so their fields are
// set before their creation calls, points, eyes, clips and what the audio service played.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"
#include "game/defences/CameraFlash.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace enemy_ai_test {

using engine::Vec3;

class EnemyAiTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f;

    EnemyAiTest() {
        engine::Random::ClearScript();
        game::CameraFlash::flashTriggered = false;
        engine::GameObject& floor = world.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {60, 0.2f, 60};
        nav.Bake();
    }
    ~EnemyAiTest() override {
        engine::Random::ClearScript();
        game::CameraFlash::flashTriggered = false;
    }

    void Frames(int count = 1) { world.StepFrames(count, Frame); }
    void Seconds(double seconds) { world.StepSeconds(seconds, Frame); }

    // A lit flash for exactly one frame.
    void FlashOneFrame() {
        game::CameraFlash::flashTriggered = true;
        Frames(1);
        game::CameraFlash::flashTriggered = false;
    }

    // Loads the shipped "EnemyAiTest" scene in place of the fixture's floor and runs its first frame.
    void OpenScene() {
        engine::Random::Seed(7); // the same wander and spawn draws whatever ran before
        const engine::LoadStatus status = world.Scenes().LoadNow("EnemyAiTest");
        ASSERT_TRUE(status) << status.message;
        Frames(1);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    }
    engine::GameObject& Find(const std::string& path) const {
        engine::GameObject* found = world.Find(path);
        if (!found) throw std::runtime_error("no object " + path);
        return *found;
    }

    engine::Transform& Point(const std::string& name, Vec3 position) {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.GetTransform();
    }

    // An eye at `position` looking along +z, turned `yaw` degrees to the right.
    engine::Camera& Eye(Vec3 position, float yaw = 0) {
        engine::GameObject& object = world.CreateObject("Eye");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(engine::math::Euler(0, yaw, 0));
        return object.AddComponent<engine::Camera>();
    }

    // A switched-off enemy on the "Enemy" layer with a 1 x 3 x 1 box centred on its pivot; switch it on
    // with Activate once its fields are set.
    engine::GameObject& Enemy(const std::string& name, Vec3 position) {
        engine::GameObject& object = world.CreateObject(name);
        object.SetActive(false);
        object.SetLayer(EnemyLayer());
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>().size = {1, 3, 1};
        return object;
    }
    static void Activate(engine::GameObject& object) { object.SetActive(true); }

    int EnemyLayer() const { return world.GetProject().NameToLayer("Enemy"); }
    int EnemyMask() const { return 1 << EnemyLayer(); }

    engine::AudioClip& Clip(const std::string& name, float length = 0.5f) {
        engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>(name);
        clip.length = length;
        return clip;
    }

    // Sounds started so far on the object `source` with the clip `clip`.
    int Played(std::string_view source, std::string_view clip) const {
        int count = 0;
        for (const engine::PlayRecord& play : audio.Plays())
            count += play.source == source && play.clip == clip;
        return count;
    }

    static Vec3 PositionOf(const engine::Component& component) {
        return component.GetTransform().GetPosition();
    }

    engine::LogCapture log;
    engine::Runtime world;
    engine::NavMesh& nav = world.GetSystem<engine::NavMesh>();
    engine::Audio& audio = world.GetSystem<engine::Audio>();
};

} // namespace enemy_ai_test
