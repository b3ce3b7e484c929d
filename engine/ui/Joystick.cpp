#include "engine/ui/Joystick.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void Joystick::Describe(Fields<Joystick>& f) {
    f.Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("handle", &Joystick::handle)
        .Requires<RectTransform>();
}

const bool joystickRegistered = RegisterComponent<Joystick>("Joystick");

Vec2 Joystick::ComputeDirection(Vec2 offset, Vec2 radius, float deadZone) {
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(radius.x > 0) || !(radius.y > 0)) return {0, 0};
    const Vec2 v = offset / radius;
    const float length = glm::length(v);
    if (!std::isfinite(length) || length <= deadZone || length <= 0) return {0, 0};
    // With radius (50, 50), offset (25, 0) gives (0.5, 0), while (100, 0) has length 2 and is cut
    // to (1, 0).
    return length > 1 ? v / length : v;
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    FollowPointer(event);
}
void Joystick::OnDrag(const PointerEvent& event) {
    FollowPointer(event);
}
void Joystick::OnPointerUp(const PointerEvent&) {
    SetInput({0, 0}, {0, 0});
}
// A joystick switched off while held would otherwise keep its last direction.
void Joystick::OnDisable() {
    SetInput({0, 0}, {0, 0});
}

void Joystick::FollowPointer(const PointerEvent& event) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*rect, event.position, local)) return;
    const RectTransform::Rect area = rect->GetLocalRect();
    const Vec2 radius = area.Size() * 0.5f;
    SetInput(ComputeDirection(local - area.Center(), radius, deadZone), radius);
}

void Joystick::SetInput(Vec2 value, Vec2 radius) {
    input = value;
    if (RectTransform* knob = handle.Get()) knob->SetAnchoredPosition(input * radius * handleRange);
}

} // namespace engine
