// The night scenes as a player meets them: a GameRun with the player's hands on the keys, the pad and
// the view, and the rooms the player must never leave.
#pragma once

#include "GameRun.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/player/HorrorPlayerController.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace e2e {

class NightScene : public GameRun {
protected:
    struct Box {
        engine::Vec3 min, max;
        bool Contains(engine::Vec3 p) const {
            return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
                   p.z <= max.z;
        }
    };

    engine::Transform& Body() { return Object("Player").GetTransform(); }
    game::HorrorPlayerController& Controller() {
        return *Object("Player").GetComponent<game::HorrorPlayerController>();
    }
    // A child of a root object, either of them switched on or off (a path search finds active objects only).
    engine::GameObject& Inner(const std::string& root, const std::string& path) {
        engine::Transform* t = Root(root).GetTransform().Find(path);
        if (!t) throw std::runtime_error("no object at " + root + "/" + path);
        return t->GetGameObject();
    }
    // A root object, switched on or off.
    engine::GameObject& Root(const std::string& name) {
        for (engine::GameObject* object : world->RootObjects())
            if (object->GetName() == name) return *object;
        throw std::runtime_error("no root object " + name);
    }
    // The door enemy stands at one of the office's doors (within half a metre on the floor).
    bool AtADoor(const engine::GameObject& enemy) {
        for (const char* door : {"DoorPoints/Left", "DoorPoints/Right"}) {
            const engine::Vec3 d =
                Object(door).GetTransform().GetPosition() - enemy.GetTransform().GetPosition();
            if (d.x * d.x + d.z * d.z < 0.25f) return true;
        }
        return false;
    }
    void SwitchOff(std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (engine::GameObject* object = world->Find(name)) object->SetActive(false);
    }

    // Turns the body and tilts the view, as the mouse would, so that the camera looks at `target`.
    void Aim(engine::Vec3 target) {
        const engine::Vec3 eye = Object("Player/CameraRoot/Camera").GetTransform().GetPosition();
        engine::Vec3 flat = target - eye;
        const float drop = -flat.y;
        flat.y = 0;
        Body().SetRotation(engine::math::LookRotation(flat));
        const float pitch = std::atan2(drop, std::sqrt(flat.x * flat.x + flat.z * flat.z)) * 57.29578f;
        const float sensitivity = Controller().mouseSensitivity;
        Devices().QueueMouseMove({0, (Controller().GetPitch() - pitch) / sensitivity});
        Play(Step);
    }
    engine::Vec3 CameraForward() { return Object("Player/CameraRoot/Camera").GetTransform().Forward(); }
    // How far the view must still turn to look at `target`: yaw and pitch in degrees (up is positive).
    engine::Vec2 TurnLeft(engine::Vec3 target) {
        constexpr float Degrees = 57.29578f;
        const engine::Transform& eye = Object("Player/CameraRoot/Camera").GetTransform();
        const engine::Vec3 to = target - eye.GetPosition();
        const engine::Vec3 forward = eye.Forward();
        const float yaw = (std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * Degrees;
        const float pitchTo = std::atan2(to.y, std::hypot(to.x, to.z)) * Degrees;
        const float pitchNow = std::atan2(forward.y, std::hypot(forward.x, forward.z)) * Degrees;
        return {std::remainder(yaw, 360.0f), pitchTo - pitchNow};
    }
    // A person watching the crosshair close in on `target`, the mouse moved a few centimetres a frame.
    void MouseTurnTo(engine::Vec3 target) {
        for (int frame = 0; frame < 600; ++frame) {
            const engine::Vec2 left = TurnLeft(target);
            if (std::abs(left.x) < 0.3f && std::abs(left.y) < 0.3f) return;
            Devices().QueueMouseMove(
                glm::clamp(left / Controller().mouseSensitivity, engine::Vec2(-40), engine::Vec2(40)));
            Play(Step);
        }
        ADD_FAILURE() << "the view never came round to (" << target.x << ", " << target.y << ", " << target.z
                      << ")";
    }

    // From the night's starting place the player walks off in sixteen directions, jumping every second,
    // with whatever kills switched off; every frame the body must stay inside `rooms`.
    void WalkEveryWay(const Box& rooms, std::initializer_list<const char*> killers, float secondsEach) {
        const engine::Vec3 start = Body().GetPosition();
        for (int way = 0; way < 16; ++way) {
            Body().SetPosition(start);
            Body().SetRotation(engine::math::Euler(0, way * 22.5f, 0));
            Devices().QueueKey(engine::Key::W, true);
            for (int frame = 0; frame < static_cast<int>(secondsEach * 60); ++frame) {
                if (frame % 30 == 0) SwitchOff(killers);
                if (frame % 60 == 0) Devices().QueueKey(engine::Key::Space, true);
                if (frame % 60 == 1) Devices().QueueKey(engine::Key::Space, false);
                Play(Step);
                const engine::Vec3 p = Body().GetPosition();
                ASSERT_TRUE(rooms.Contains(p))
                    << "walking at " << way * 22.5f << " degrees the player reached (" << p.x << ", " << p.y
                    << ", " << p.z << ")";
            }
            Devices().QueueKey(engine::Key::W, false);
            Play(Step);
        }
        EXPECT_EQ(Deaths(), 0);
    }
};

} // namespace e2e
