// A world-space marker that sits on its target, faces the way the camera looks, and grows with the
// camera's distance.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace game {

class ObjectiveMarker final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> cam;
    // Scale
    float minScale = 0.5f;   // at distance 0
    float maxScale = 2;      // at maxDistance and beyond
    float maxDistance = 100; // m; 0 or less means maxScale at every distance

    // minScale + (maxScale - minScale) * clamp01(distance / maxDistance); never NaN.
    static float ScaleAt(float distance, float minScale, float maxScale, float maxDistance);

    static void Describe(engine::Fields<ObjectiveMarker>& f);

protected:
    void LateUpdate() override;

private:
    bool warnedDistance = false; // a bad maxDistance is reported once
};

} // namespace game
