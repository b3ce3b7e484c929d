// Shows a target object only while its own object stands still or moves slower than a threshold.
#pragma once

#include "engine/core/World.h"

namespace game {

class MovementObjectToggle final : public engine::Behaviour {
public:
    // Target
    engine::Ref<engine::GameObject> targetObject;
    // Settings
    float moveThreshold = 0.1f; // m/s, highest speed at which the target still shows

    static void Describe(engine::Fields<MovementObjectToggle>& f);

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 _lastPosition{0, 0, 0};
};

} // namespace game
