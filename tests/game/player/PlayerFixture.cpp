#include "PlayerFixture.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"

#include <cmath>

namespace player_test {

void PlayerScene::Open() {
    const engine::LoadStatus status = world.Scenes().LoadNow("PlayerTest");
    ASSERT_TRUE(status) << status.message;
    Find("Sign/DoorButton").GetComponent<engine::Button>()->onClick.AddListener([this] { ++doorClicks; });
    // Eight frames of 1/64 s give the player 0.125 s to reach the floor.
    Step(8);
    ASSERT_TRUE(Player().IsGrounded());
}

game::HorrorPlayerController& PlayerScene::Player() const {
    return *Find("Player").GetComponent<game::HorrorPlayerController>();
}

engine::Transform& PlayerScene::Body() const {
    return Find("Player").GetTransform();
}
engine::Transform& PlayerScene::CameraRoot() const {
    return Find("Player/CameraRoot").GetTransform();
}
engine::Transform& PlayerScene::Camera() const {
    return Find("Player/CameraRoot/Camera").GetTransform();
}

engine::GameObject& PlayerScene::Find(const std::string& path) const {
    return FindEvenSwitchedOff(world, path);
}

engine::GameObject& FindEvenSwitchedOff(const engine::World& world, const std::string& path) {
    const std::size_t slash = path.find('/');
    engine::GameObject* root = world.Find(path.substr(0, slash));
    EXPECT_NE(root, nullptr) << path;
    if (slash == std::string::npos) return *root;
    engine::Transform* child = root->GetTransform().Find(path.substr(slash + 1));
    EXPECT_NE(child, nullptr) << path;
    return child->GetGameObject();
}

void PlayerScene::Tap(engine::Key key) {
    Input().QueueKey(key, true);
    Input().QueueKey(key, false);
}

float PlayerScene::Yaw() const {
    const engine::Vec3 forward = Body().Forward();
    // Measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

} // namespace player_test
