// The player's gun: five shots cast from the main camera, each switching off the enemy-layer object it
// hits for a while; once empty it hands over to the lighter by showing the jump and lighter controls.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

class GunManager final : public engine::Behaviour {
public:
    static constexpr int FullMagazine = 5;
    static constexpr float Range = 100;              // m, reach of a shot
    static constexpr float EnemyDisabledTime = 30;   // s a hit enemy stays off
    static constexpr float StartEnableDelay = 2;     // s before the fire control first shows
    static constexpr float ShotButtonTimeout = 0.4f; // s the fire control hides after a shot
    static constexpr float PutAwayDelay = 0.6f;      // s from DisableGun to the gun going away
    static constexpr float LighterDelay = 2;         // s from running empty to the lighter control

    // Controls and objects
    engine::Ref<engine::GameObject> LighterButton;
    engine::Ref<engine::GameObject> JumpButton;
    engine::Ref<engine::Animator> MainCamera; // the camera rig's controller
    engine::Ref<engine::Animator> GunAnimator;
    engine::Ref<engine::GameObject> GunPrefab;
    engine::Ref<engine::GameObject> GunShootButton;
    engine::Ref<engine::Text> AmmoDisplay;
    engine::Ref<engine::GameObject> GunInspector;
    engine::Ref<engine::GameObject> SlowzoneGunEnable;
    // State
    int BulletCount = 0; // reloaded to FullMagazine before the first frame

    // Bound to the controls.
    void Shoot();
    void DisableGun();

    static void Describe(engine::Fields<GunManager>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateAmmoDisplay();
    // The fire control comes back after `seconds` while bullets remain.
    engine::Routine WaitforEnable();
    engine::Routine StartButtonTimeout();
    engine::Routine ShowShootButtonAfter(float seconds);
    engine::Routine TemporarilyDisableEnemy(engine::Ref<engine::GameObject> enemy);
    engine::Routine DestroyGun();
    engine::Routine TurnOnLighter();

    int LayerEnemy = 0;
};

} // namespace game
