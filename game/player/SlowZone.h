// A trigger zone that eases the player's walking speed down to a fraction while they are inside and back
// up when they leave. Zones that overlap hand the player on instead of undoing each other's slowing.
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace game {

class HorrorPlayerController;

class SlowZone final : public engine::Behaviour {
public:
    // Slow settings
    float slowMultiplier = 0.4f; // 0..1, share of the cached walking speed inside
    float blendInTime = 0.3f;    // s
    float blendOutTime = 0.5f;   // s

    // Puts the cached walking speed back at once (bound in scene data, e.g. to a respawn).
    void OnPlayerReset();

    // Rules
    // The eased speed after `elapsed` of a blend of `duration` from `start` to `target`.
    static float BlendValue(float start, float target, float elapsed, float duration);

    // State that tests read
    bool IsInside() const { return _isInside; }
    bool IsBlending() const { return IsRunning(_blendRoutine); }
    float CachedWalkSpeed() const { return _origWalk; }

    static void Describe(engine::Fields<SlowZone>& f);

protected:
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    float* WalkSpeed() const;
    void BlendTo(float fraction, float duration);
    engine::Routine BlendRoutine(float fraction, float duration);
    void StopBlend();
    void ForceRestore();
    void SetWalkSpeed(float value);
    // Another live zone whose slowing of our player still stands (it wrote the current speed and is
    // inside or blending); nullptr when there is none.
    SlowZone* OtherHolder() const;
    // Another live zone that has our player inside it.
    SlowZone* OtherZoneWithPlayerInside() const;

    engine::Ref<HorrorPlayerController> _player;
    engine::RoutineHandle _blendRoutine;
    bool _isInside = false;
    float _origWalk = 0;
    bool _originsCached = false; // never reset
    float _setValue = 0;         // the walking speed this zone wrote last
    bool _hasSet = false;
};

} // namespace game
