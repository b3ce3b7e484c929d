#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/platform/Application.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::Describe(Fields<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane);
}

// Defined here so that any use of the class links this file, and with it the registration below.
Camera::~Camera() = default;
const bool cameraRegistered = RegisterComponent<Camera>("Camera");

Camera* Camera::Main(const World& world) {
    for (Camera* camera : world.FindObjectsOfType<Camera>())
        if (camera->IsEnabled() && camera->GetGameObject().CompareTag(MainCameraTag)) return camera;
    return nullptr;
}

int Camera::PixelWidth() const {
    return std::max(1, GetWorld().App().screenWidth);
}
int Camera::PixelHeight() const {
    return std::max(1, GetWorld().App().screenHeight);
}
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

namespace {
// Half the view's height at one metre in front of the camera; a broken field of view falls back to 60.
float HalfHeightAtOneMetre(float fieldOfView) {
    const float fov = fieldOfView > 0 && fieldOfView < 180 ? fieldOfView : 60.0f;
    return std::tan(glm::radians(fov) * 0.5f);
}
} // namespace

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    const float halfHeight = HalfHeightAtOneMetre(fieldOfView);
    const float x = (2 * pixel.x / static_cast<float>(PixelWidth()) - 1) * halfHeight * Aspect();
    const float y = (2 * pixel.y / static_cast<float>(PixelHeight()) - 1) * halfHeight;
    const Vec3 local(x, y, 1); // on the plane one metre ahead
    const Transform& t = GetTransform();
    const Quat rotation = t.GetRotation();
    return {t.GetPosition() + math::Rotate(rotation, local * nearClipPlane),
            math::Normalized(math::Rotate(rotation, local))};
}

Vec3 Camera::WorldToScreenPoint(Vec3 point) const {
    const Transform& t = GetTransform();
    const Vec3 local = math::Rotate(math::Inverse(t.GetRotation()), point - t.GetPosition());
    const float halfHeight = HalfHeightAtOneMetre(fieldOfView);
    // A point on the camera's plane has no projection; keep it finite.
    const float depth = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    const float x = local.x / (depth * halfHeight * Aspect());
    const float y = local.y / (depth * halfHeight);
    return {(x + 1) * 0.5f * static_cast<float>(PixelWidth()),
            (y + 1) * 0.5f * static_cast<float>(PixelHeight()), local.z};
}

} // namespace engine
