/*
 * Passes presses and releases to the callback from Setup and tints the graphic to match. Pointer
 * up and pointer exit share one release path, which puts back the colour stored in Awake.
 */
#include "game/player/MobileHoldButton.h"

namespace game {

void MobileHoldButton::OnPointerDown(const engine::PointerEvent&) {
    if (_target) _target->color = _pressedTint;
    if (_onHeld) _onHeld(true);
}

void MobileHoldButton::OnPointerUp(const engine::PointerEvent&) {
    Release();
}

void MobileHoldButton::OnPointerExit(const engine::PointerEvent&) {
    Release();
}

void MobileHoldButton::Awake() {
    if (!_target) _target = GetComponent<engine::Graphic>();
    if (_target) _idleColor = _target->color;
}

// Sliding off and then lifting may run this twice for one press, so the callback has to accept a
// repeated false.
void MobileHoldButton::Release() {
    if (_target) _target->color = _idleColor;
    if (_onHeld) _onHeld(false);
}

void MobileHoldButton::Describe(engine::Fields<MobileHoldButton>& f) {
    f.Field("_target", &MobileHoldButton::_target).Field("_pressedTint", &MobileHoldButton::_pressedTint);
}

const bool registered = engine::RegisterComponent<MobileHoldButton>("MobileHoldButton");

} // namespace game
