#include "game/menus/MovementObjectToggle.h"

namespace game {

void MovementObjectToggle::Start() {
    _lastPosition = GetTransform().GetPosition();
}

// At a time scale of 0 the allowance is 0: the target shows only if the object did not move at all.
void MovementObjectToggle::Update() {
    const engine::Vec3 position = GetTransform().GetPosition();
    const float moved = engine::math::Distance(position, _lastPosition);
    if (targetObject) targetObject->SetActive(moved <= moveThreshold * Time().deltaTime);
    _lastPosition = position;
}

void MovementObjectToggle::Describe(engine::Fields<MovementObjectToggle>& f) {
    f.Field("targetObject", &MovementObjectToggle::targetObject)
        .Field("moveThreshold", &MovementObjectToggle::moveThreshold);
}

namespace {
const bool registered = engine::RegisterComponent<MovementObjectToggle>("MovementObjectToggle");
}

} // namespace game
