/*
 * Keeps two yaws: held pan flags push the target at a steady rate between the limits, and the
 * shown yaw closes part of the gap each frame. Start loads both from the object's own rotation.
 */
#include "game/player/grellPan.h"

namespace game {

namespace math = engine::math;

// 350 becomes -10, while 180 stays. Read as 350, a view turned slightly left would be clamped to
// the right limit.
float grellPan::SignedYaw(float yaw) {
    return yaw > 180 ? yaw - 360 : yaw;
}

void grellPan::Start() {
    const float yaw = SignedYaw(math::EulerAngles(GetTransform().GetLocalRotation()).y);
    targetYRotation = yaw;
    currentYRotation = yaw;
}

void grellPan::Update() {
    const float dt = Time().deltaTime;
    if (panLeft) targetYRotation -= panSpeed * dt;
    if (panRight) targetYRotation += panSpeed * dt;
    if (targetYRotation < maxLeftAngle)
        targetYRotation = maxLeftAngle;
    else if (targetYRotation > maxRightAngle)
        targetYRotation = maxRightAngle;
    // With smoothSpeed 8 and a 0.02 s frame, 16% of the gap is closed. The cap at 1 keeps a long
    // frame from overshooting.
    currentYRotation += (targetYRotation - currentYRotation) * math::Clamp01(smoothSpeed * dt);
    const engine::Vec3 euler = math::EulerAngles(GetTransform().GetLocalRotation());
    GetTransform().SetLocalRotation(math::Euler(euler.x, currentYRotation, euler.z));
}

void grellPan::Describe(engine::Fields<grellPan>& f) {
    f.Field("maxLeftAngle", &grellPan::maxLeftAngle)
        .Field("maxRightAngle", &grellPan::maxRightAngle)
        .Field("panSpeed", &grellPan::panSpeed)
        .Field("smoothSpeed", &grellPan::smoothSpeed)
        .Operation("StartPanLeft", &grellPan::StartPanLeft)
        .Operation("StopPanLeft", &grellPan::StopPanLeft)
        .Operation("StartPanRight", &grellPan::StartPanRight)
        .Operation("StopPanRight", &grellPan::StopPanRight);
}

const bool registered = engine::RegisterComponent<grellPan>("grellPan");

} // namespace game
