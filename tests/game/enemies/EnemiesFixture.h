// Small shared scene pieces for the enemy and death tests: a baked floor stepped in 1/64 s frames, enemy
// bodies, door panels on the door layer, points, sounds with what the audio service played, a player
// capsule and named scenes to load.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Project.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace enemies_test {

using engine::Vec3;

class EnemiesTest : public ::testing::Test {
protected:
    static constexpr float Frame = 1.0f / 64.0f; // s: 5, 8, 10, 15 and 30 s land on frame boundaries

    // Each test draws from a fresh generator and leaves a fresh one behind.
    EnemiesTest() { FreshRandom(); }
    ~EnemiesTest() override { FreshRandom(); }
    static void FreshRandom() {
        engine::Random::ClearScript();
        engine::Random::Seed(0);
    }

    void Frames(int count) { world.StepFrames(count, Frame); }
    void Seconds(double seconds) { world.StepSeconds(seconds, Frame); }
    // Steps until `seconds` have passed since the world began (its first frame included).
    void Until(double seconds) {
        while (world.Time().realtimeSinceStartup + Frame / 2 < seconds)
            world.Step(Frame);
    }

    // A 40 x 40 m floor with its top at y = 0, baked for the agents.
    void Floor() {
        engine::GameObject& floor = world.CreateObject("Floor");
        floor.GetTransform().SetPosition({0, -0.1f, 0});
        floor.AddComponent<engine::NavMeshSource>().size = {40, 0.2f, 40};
        ASSERT_TRUE(world.GetSystem<engine::NavMesh>().Bake());
    }

    // An enemy body: tagged and layered "Enemy", a kinematic body so that its colliders meet static door
    // panels, an upright capsule and a renderer. `agent` adds a navigation agent.
    engine::GameObject& Body(const std::string& name, Vec3 position, bool agent = true) {
        engine::GameObject& enemy = world.CreateObject(name);
        enemy.SetTag("Enemy");
        enemy.SetLayer(world.GetProject().NameToLayer("Enemy"));
        enemy.GetTransform().SetPosition(position);
        enemy.AddComponent<engine::Rigidbody>();
        auto& capsule = enemy.AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.center = {0, 1, 0};
        enemy.AddComponent<engine::MeshRenderer>();
        if (agent) enemy.AddComponent<engine::NavMeshAgent>();
        return enemy;
    }

    // A door panel on "UserDont": a solid box 1.2 wide, 2.2 high and `thickness` deep, centred at `center`.
    engine::GameObject& Panel(const std::string& name, Vec3 center, float thickness = 0.1f,
                              bool trigger = false) {
        engine::GameObject& panel = world.CreateObject(name);
        panel.SetLayer(world.GetProject().NameToLayer("UserDont"));
        panel.GetTransform().SetPosition(center);
        auto& box = panel.AddComponent<engine::BoxCollider>();
        box.size = {1.2f, 2.2f, thickness};
        box.isTrigger = trigger;
        return panel;
    }

    engine::Transform& Point(const std::string& name, Vec3 position, Vec3 eulerDegrees = {0, 0, 0}) {
        engine::Transform& point = world.CreateObject(name).GetTransform();
        point.SetPosition(position);
        point.SetEulerAngles(eulerDegrees);
        return point;
    }

    engine::AudioClip& Clip(const std::string& name, float length = 0.5f) {
        engine::AudioClip& clip = world.Assets().Create<engine::AudioClip>(name);
        clip.length = length;
        return clip;
    }

    // A source named `name` whose clip has the same name.
    engine::AudioSource& Sound(const std::string& name, float length = 0.5f, bool loop = false) {
        engine::AudioSource& source = world.CreateObject(name).AddComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = loop;
        source.clip = &Clip(name, length);
        return source;
    }

    // Starts of `name`'s clip so far (the source and its clip share the name).
    int Played(std::string_view name) const {
        int count = 0;
        for (const engine::PlayRecord& play : audio.Plays())
            count += play.source == name && play.clip == name;
        return count;
    }

    // A player capsule tagged "Player" whose feet stand at `feet`.
    engine::CharacterController& PlayerCapsule(Vec3 feet) {
        engine::GameObject& player = world.CreateObject("Player");
        player.SetTag("Player");
        player.SetLayer(world.GetProject().NameToLayer("Player"));
        player.GetTransform().SetPosition(feet);
        auto& mover = player.AddComponent<engine::CharacterController>();
        mover.radius = 0.4f;
        mover.height = 1.8f;
        mover.center = {0, 0.9f, 0};
        return mover;
    }

    // A scene holding one marker object, loaded now; a later load of it leaves only the marker.
    void OpenScene(const std::string& name) {
        RegisterScene(name);
        ASSERT_TRUE(world.Scenes().LoadNow(name));
    }
    void RegisterScene(const std::string& name) {
        world.Scenes().RegisterSceneText(name, R"({"objects": [{"name": ")" + name + R"( Marker"}]})");
    }

    static Vec3 PositionOf(const engine::Component& component) {
        return component.GetTransform().GetPosition();
    }

    engine::Runtime world;
    engine::LogCapture log;
    engine::Audio& audio = world.GetSystem<engine::Audio>();
};

// Vectors within `tolerance` of each other, for gtest.
inline ::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    if (engine::math::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

} // namespace enemies_test
