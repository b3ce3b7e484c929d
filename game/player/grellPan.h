// A view that the player turns left and right about its vertical axis, between two limits and with
// smoothing, while bound pan controls are held.
#pragma once

#include "engine/core/World.h"

namespace game {

class grellPan final : public engine::Behaviour {
public:
    // Pan settings
    float maxLeftAngle = -60; // degrees, local yaw of the furthest turn left
    float maxRightAngle = 60; // degrees, furthest turn right
    float panSpeed = 80;      // degrees/s of the target while a pan is held
    float smoothSpeed = 8;    // per second, how fast the shown yaw follows the target

    void StartPanLeft() { panLeft = true; }
    void StopPanLeft() { panLeft = false; }
    void StartPanRight() { panRight = true; }
    void StopPanRight() { panRight = false; }

    // Rules
    // A yaw read as 0..360 brought into -180..180.
    static float SignedYaw(float yaw);

    // State that tests read
    float TargetYaw() const { return targetYRotation; }
    float CurrentYaw() const { return currentYRotation; }

    static void Describe(engine::Fields<grellPan>& f);

protected:
    void Start() override;
    void Update() override;

private:
    float targetYRotation = 0;  // degrees
    float currentYRotation = 0; // degrees
    bool panLeft = false;
    bool panRight = false;
};

} // namespace game
