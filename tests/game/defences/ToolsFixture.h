// Shared pieces for the player's tool tests: key presses, a main camera, plain scene objects and a
// reset of the statics the tools keep across scenes.
#pragma once

#include "DefencesFixture.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Project.h"
#include "game/defences/CameraFlash.h"
#include "game/defences/TemperatureManager.h"

namespace defences_test {

class ToolsTest : public DefencesTest {
protected:
    ToolsTest() { ResetStatics(); }
    ~ToolsTest() override { ResetStatics(); }

    static void ResetStatics() {
        game::CameraFlash::flashTriggered = false;
        game::TemperatureManager::Instance.Reset();
    }

    engine::Input& GetInput() { return world.GetSystem<engine::Input>(); }

    // The key goes down in the next frame and up in the one after.
    void TapSpace() {
        GetInput().QueueKey(engine::Key::Space, true);
        Frames(1);
        GetInput().QueueKey(engine::Key::Space, false);
    }

    engine::GameObject& Object(const std::string& name, bool active = true) {
        engine::GameObject& object = world.CreateObject(name);
        object.SetActive(active);
        return object;
    }

    // A camera tagged as the main one at the origin, looking along +z.
    engine::Camera& MainCamera() {
        engine::GameObject& object = world.CreateObject("Main Camera");
        object.SetTag(engine::Camera::MainCameraTag);
        return object.AddComponent<engine::Camera>();
    }

    // A unit box whose centre stands `distance` m along +z.
    engine::GameObject& Box(const std::string& name, float distance, const std::string& layer = "Default") {
        engine::GameObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition({0, 0, distance});
        object.SetLayer(world.GetProject().NameToLayer(layer));
        object.AddComponent<engine::BoxCollider>();
        return object;
    }
};

} // namespace defences_test
