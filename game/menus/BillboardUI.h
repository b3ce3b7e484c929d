// Turns its object to face along the line from the camera to it, optionally kept upright.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <optional>

namespace game {

class BillboardUI final : public engine::Behaviour {
public:
    // Assign your camera here
    engine::Ref<engine::Camera> targetCamera; // no fallback
    // Settings
    bool lockY = true;   // turn about the vertical axis only
    bool invert = false; // show the front (forward axis) to the camera instead of the back

    // The rotation for an object at `position` seen from `cameraPosition`; nullopt when they are too close
    // to tell a direction (the rotation stays as it is).
    static std::optional<engine::Quat> Facing(engine::Vec3 position, engine::Vec3 cameraPosition, bool lockY,
                                              bool invert);

    static void Describe(engine::Fields<BillboardUI>& f);

protected:
    void LateUpdate() override;
};

} // namespace game
