// A small box world for the physics tests: helpers that place colliders, and a probe that records the
// contact calls its object receives.
#pragma once

#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

std::vector<std::string>& Contacts();

// Records "label Enter Other", "label Stay Other", "label Exit Other", "label Collision Other".
class ContactProbe : public engine::Behaviour {
public:
    std::string label = "probe";
    engine::Ref<engine::Collider> switchOffOnEnter; // switched off from inside the first enter call
    bool destroyOtherOnEnter = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    engine::Collision lastCollision;
};

struct PhysicsWorld : ::testing::Test {
    void SetUp() override { Contacts().clear(); }

    engine::GameObject& Box(const std::string& name, engine::Vec3 position, engine::Vec3 size = {1, 1, 1},
                            bool trigger = false) {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return object;
    }
    engine::GameObject& Sphere(const std::string& name, engine::Vec3 position, float radius = 0.5f) {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::SphereCollider>().radius = radius;
        return object;
    }
    // A player standing on a floor whose top is y = 0, its capsule centred 1 m above its feet.
    engine::CharacterController& Player(engine::Vec3 feet = {0, 0.08f, 0}) {
        engine::GameObject& object = world.CreateObject("Player");
        object.SetTag("Player");
        object.GetTransform().SetPosition(feet);
        auto& mover = object.AddComponent<engine::CharacterController>();
        mover.center = {0, 1, 0};
        return mover;
    }
    engine::GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    ContactProbe& Probe(engine::GameObject& object, const std::string& label) {
        auto& probe = object.AddComponent<ContactProbe>();
        probe.label = label;
        return probe;
    }
    std::vector<std::string> TakeContacts() {
        auto lines = Contacts();
        Contacts().clear();
        return lines;
    }
    void FixedStep() { world.Step(world.Time().fixedDeltaTime); }

    engine::Runtime world;
    engine::Physics& physics = world.GetSystem<engine::Physics>();
};

} // namespace physics_test
