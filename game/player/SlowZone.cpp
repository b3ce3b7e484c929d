/*
 * Changes the walking speed by writing the player controller's field, found by name, from a
 * routine started on entering and leaving. Each zone keeps the speed to restore and the value it
 * wrote last, and zones search the world for one another to learn which of them holds the current
 * speed. Entering stops other zones that are easing the player back up; leaving hands the speed to
 * a zone that is still occupied, if there is one. Update is the fallback that corrects a wrong
 * speed once the zone is idle.
 */
#include "game/player/SlowZone.h"

#include "engine/core/Log.h"
#include "game/player/HorrorPlayerController.h"

namespace game {

namespace math = engine::math;

namespace {

// WalkSpeed looks the field up by this text, so it has to change along with the field's name in
// the controller.
constexpr const char* WalkSpeedField = "walkSpeed";

HorrorPlayerController* PlayerOf(engine::Collider& other) {
    engine::GameObject& object = other.GetGameObject();
    if (!object.CompareTag("Player")) return nullptr;
    return object.GetComponent<HorrorPlayerController>();
}

} // namespace

void SlowZone::OnPlayerReset() {
    _isInside = false;
    ForceRestore();
}

// From 4 to 1.6 over 0.3 s: after 0.075 s u is 0.25, eased is about 0.156 and the speed about
// 3.63; after 0.15 s it is 2.8. A duration of zero or less gives the target at once.
float SlowZone::BlendValue(float start, float target, float elapsed, float duration) {
    const float u = duration > 0 ? math::Clamp01(elapsed / duration) : 1.0f;
    const float eased = 3 * u * u - 2 * u * u * u;
    return start + (target - start) * eased;
}

void SlowZone::Update() {
    // Acts only after the player has been met, has left and no blend is running; during a stay or
    // a blend the speed is meant to differ from the cached one.
    if (!_player || !_originsCached || _isInside || IsBlending()) return;
    const float* walk = WalkSpeed();
    if (!walk || math::Approximately(*walk, _origWalk)) return;
    // Another zone's slowing is not ours to undo.
    if (OtherHolder()) return;
    ForceRestore();
}

void SlowZone::OnDisable() {
    _isInside = false;
    ForceRestore();
}

void SlowZone::OnTriggerEnter(engine::Collider& other) {
    HorrorPlayerController* controller = PlayerOf(other);
    if (!controller) return;
    _player = controller;
    _isInside = true;
    // Taken on the first entry only. Entering again during the blend out would otherwise store a
    // half-restored speed as the normal one.
    if (!_originsCached) {
        // A speed that another zone has lowered is not the player's own: take the one it restores to.
        const SlowZone* holder = OtherHolder();
        const float* walk = WalkSpeed();
        _origWalk = holder ? holder->_origWalk : (walk ? *walk : 0.0f);
        _originsCached = true;
    }
    // A zone that is easing the player back up gives way to this one.
    for (SlowZone* zone : GetWorld().FindObjectsOfType<SlowZone>())
        if (zone != this && zone->_player == _player && !zone->_isInside) zone->StopBlend();
    BlendTo(slowMultiplier, blendInTime);
}

void SlowZone::OnTriggerExit(engine::Collider& other) {
    if (!other.GetGameObject().CompareTag("Player") || !_player) return;
    _isInside = false;
    // Still inside an overlapping zone: that zone sets the speed again instead of us restoring it.
    if (SlowZone* zone = OtherZoneWithPlayerInside()) {
        // Our own blend has to stop first, or two routines would write the same speed in turn.
        StopBlend();
        zone->BlendTo(zone->slowMultiplier, zone->blendInTime);
        return;
    }
    BlendTo(1, blendOutTime);
}

float* SlowZone::WalkSpeed() const {
    if (!_player) return nullptr;
    return engine::FindField<float>(*_player, _player->GetType(), WalkSpeedField);
}

void SlowZone::BlendTo(float fraction, float duration) {
    StopBlend();
    _blendRoutine = StartRoutine(BlendRoutine(fraction, duration));
}

engine::Routine SlowZone::BlendRoutine(float fraction, float duration) {
    const float* walk = WalkSpeed();
    if (!walk) co_return;
    // Starts from the speed as it is now, so a blend that replaces an unfinished one continues
    // without a jump.
    const float start = *walk;
    const float target = _origWalk * fraction;
    float elapsed = 0;
    for (;;) {
        // Tested before the step, so a zero duration sets the target without waiting a frame, and
        // a normal blend ends on the exact target.
        if (elapsed >= duration) {
            SetWalkSpeed(target);
            _blendRoutine = {};
            co_return;
        }
        if (!_isInside && fraction < 1) {
            ForceRestore();
            co_return;
        }
        elapsed += Time().deltaTime;
        SetWalkSpeed(BlendValue(start, target, elapsed, duration));
        co_await engine::NextFrame();
    }
}

void SlowZone::StopBlend() {
    if (_blendRoutine) StopRoutine(_blendRoutine);
    _blendRoutine = {};
}

void SlowZone::ForceRestore() {
    if (!_player || !_originsCached) return;
    // A blend left running would write over the restored speed. It stops even when another zone
    // holds the speed and nothing is restored.
    StopBlend();
    if (OtherHolder()) return;
    SetWalkSpeed(_origWalk);
    engine::Log::Info("[SlowZone] Walk speed restored.");
}

void SlowZone::SetWalkSpeed(float value) {
    float* walk = WalkSpeed();
    if (!walk) return;
    *walk = value;
    // Kept so that other zones can recognise the current speed as ours in OtherHolder.
    _setValue = value;
    _hasSet = true;
}

// If one zone wrote 1.6 and a second then wrote 2.4, only the second is a holder, even while the
// player stands in both.
SlowZone* SlowZone::OtherHolder() const {
    const float* walk = WalkSpeed();
    if (!walk) return nullptr;
    for (SlowZone* zone : GetWorld().FindObjectsOfType<SlowZone>()) {
        if (zone == this || !zone->IsEnabled() || zone->_player != _player || !zone->_hasSet) continue;
        if ((zone->_isInside || zone->IsBlending()) && math::Approximately(*walk, zone->_setValue))
            return zone;
    }
    return nullptr;
}

// Ignores the current speed, unlike OtherHolder, and so also finds an occupied zone whose value
// has been overwritten.
SlowZone* SlowZone::OtherZoneWithPlayerInside() const {
    for (SlowZone* zone : GetWorld().FindObjectsOfType<SlowZone>())
        if (zone != this && zone->IsEnabled() && zone->_player == _player && zone->_isInside) return zone;
    return nullptr;
}

void SlowZone::Describe(engine::Fields<SlowZone>& f) {
    f.Field("slowMultiplier", &SlowZone::slowMultiplier)
        .Field("blendInTime", &SlowZone::blendInTime)
        .Field("blendOutTime", &SlowZone::blendOutTime)
        .Operation("OnPlayerReset", &SlowZone::OnPlayerReset);
}

const bool registered = engine::RegisterComponent<SlowZone>("SlowZone");

} // namespace game
