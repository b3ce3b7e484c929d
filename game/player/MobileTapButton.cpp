/*
 * Runs the callback from Setup on pointer down; pointer up only puts back the colour that Awake
 * stored.
 */
#include "game/player/MobileTapButton.h"

namespace game {

void MobileTapButton::OnPointerDown(const engine::PointerEvent&) {
    if (_target) _target->color = _pressedTint;
    // A button that was never given a callback still shows its tint but reports nothing.
    if (_onPress) _onPress();
}

void MobileTapButton::OnPointerUp(const engine::PointerEvent&) {
    if (_target) _target->color = _idleColor;
}

void MobileTapButton::Awake() {
    if (!_target) _target = GetComponent<engine::Graphic>();
    if (_target) _idleColor = _target->color;
}

void MobileTapButton::Describe(engine::Fields<MobileTapButton>& f) {
    f.Field("_target", &MobileTapButton::_target).Field("_pressedTint", &MobileTapButton::_pressedTint);
}

const bool registered = engine::RegisterComponent<MobileTapButton>("MobileTapButton");

} // namespace game
