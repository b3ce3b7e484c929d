// A camera's view: field of view, clip planes and the aspect of the screen, with the conversions between
// screen pixels and the world. Screen points are in pixels from the bottom-left corner, y up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1}; // unit length
};

class Camera final : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    float fieldOfView = 60;     // degrees, vertical
    float nearClipPlane = 0.3f; // m
    float farClipPlane = 1000;  // m

    // The first enabled camera, in creation order, on an active object tagged "MainCamera"; nullptr when
    // there is none.
    static Camera* Main(const World& world);

    // Screen size from the application's display flags.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // The ray from the near plane through the pixel.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Pixels (x, y) and the distance in front of the camera along its forward axis (z).
    Vec3 WorldToScreenPoint(Vec3 point) const;

    ~Camera() override;
    static void Describe(Fields<Camera>& f);
};

} // namespace engine
