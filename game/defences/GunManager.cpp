/*
 * Handles a gun with a fixed magazine and the on-screen controls around it. Each shot spends a
 * bullet, casts a ray from the main camera, may hide an enemy for a while, and takes the shoot
 * button away until a delay has passed. Once the count reaches 0, Update hands the controls over
 * to the jump button and, after a delay, the lighter. DisableGun puts the gun away whatever the
 * count.
 */
#include "game/defences/GunManager.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Project.h"

#include <string>

namespace game {

namespace {

// Unset references are skipped, so a scene may leave out controls it does not use.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

void GunManager::Start() {
    SetShown(GunShootButton, false);
    // Replaces whatever count the field was given in the scene.
    BulletCount = FullMagazine;
    LayerEnemy = GetWorld().GetProject().NameToLayer("Enemy");
    UpdateAmmoDisplay();
    StartRoutine(WaitforEnable());
}

void GunManager::Update() {
    if (BulletCount != 0) return;
    // Runs on every empty frame, so the hand-over holds against anything that shows or hides the same
    // controls.
    SetShown(GunShootButton, false);
    if (GunAnimator) GunAnimator->SetTrigger("NoAmmo");
    SetShown(GunInspector, false);
    SetShown(SlowzoneGunEnable, false);
    SetShown(JumpButton, true);
    StartRoutine(TurnOnLighter());
}

void GunManager::Shoot() {
    // Refusing at 0 keeps shots from taking the count below zero, which matters because Update
    // tests for exactly 0.
    if (!GunPrefab || BulletCount <= 0) return;
    --BulletCount;
    if (MainCamera) MainCamera->SetTrigger("Shot");
    if (GunAnimator) GunAnimator->SetTrigger("Shoot");
    engine::Log::Info("GunHasShot");
    UpdateAmmoDisplay();

    // The bullet is already spent here, so a miss, or a hit on another layer, still costs one.
    if (const engine::Camera* camera = engine::Camera::Main(GetWorld())) {
        const engine::Transform& eye = camera->GetTransform();
        const auto hit =
            GetWorld().GetSystem<engine::Physics>().Raycast(eye.GetPosition(), eye.Forward(), Range);
        // The object carrying the collider, not the body's: an enemy's hit box may sit on a child.
        if (hit && hit->collider) {
            engine::GameObject& struck = hit->collider->GetGameObject();
            // A negative layer means no "Enemy" layer was found, and then no hit counts.
            if (LayerEnemy >= 0 && struck.GetLayer() == LayerEnemy)
                StartRoutine(TemporarilyDisableEnemy(&struck));
        }
    }

    SetShown(GunShootButton, false);
    StartRoutine(StartButtonTimeout());
}

void GunManager::DisableGun() {
    if (GunAnimator) GunAnimator->SetTrigger("DisableGun");
    StartRoutine(DestroyGun());
}

void GunManager::UpdateAmmoDisplay() {
    if (AmmoDisplay) AmmoDisplay->text = std::to_string(BulletCount);
}

// Not a coroutine itself: it passes on the routine made by ShowShootButtonAfter.
engine::Routine GunManager::WaitforEnable() {
    return ShowShootButtonAfter(StartEnableDelay);
}

engine::Routine GunManager::StartButtonTimeout() {
    return ShowShootButtonAfter(ShotButtonTimeout);
}

engine::Routine GunManager::ShowShootButtonAfter(float seconds) {
    co_await engine::Wait(seconds);
    // The count is read after the wait, so the button stays hidden if the last bullet was fired in
    // the meantime.
    if (BulletCount > 0) SetShown(GunShootButton, true);
}

engine::Routine GunManager::TemporarilyDisableEnemy(engine::Ref<engine::GameObject> enemy) {
    enemy->SetActive(false);
    co_await engine::Wait(EnemyDisabledTime);
    // The enemy may have been destroyed during the wait, so the reference is tested again.
    if (enemy) enemy->SetActive(true);
}

// Hides the gun object and does not destroy it, after a delay that follows the "DisableGun"
// trigger.
engine::Routine GunManager::DestroyGun() {
    co_await engine::Wait(PutAwayDelay);
    SetShown(GunPrefab, false);
    SetShown(GunShootButton, false);
    SetShown(LighterButton, true);
}

engine::Routine GunManager::TurnOnLighter() {
    co_await engine::Wait(LighterDelay);
    SetShown(LighterButton, true);
}

// LayerEnemy is not listed because Start looks it up by name.
void GunManager::Describe(engine::Fields<GunManager>& f) {
    f.Field("LighterButton", &GunManager::LighterButton)
        .Field("JumpButton", &GunManager::JumpButton)
        .Field("MainCamera", &GunManager::MainCamera)
        .Field("GunAnimator", &GunManager::GunAnimator)
        .Field("GunPrefab", &GunManager::GunPrefab)
        .Field("GunShootButton", &GunManager::GunShootButton)
        .Field("AmmoDisplay", &GunManager::AmmoDisplay)
        .Field("GunInspector", &GunManager::GunInspector)
        .Field("SlowzoneGunEnable", &GunManager::SlowzoneGunEnable)
        .Field("BulletCount", &GunManager::BulletCount)
        .Operation("Shoot", &GunManager::Shoot)
        .Operation("DisableGun", &GunManager::DisableGun);
}

namespace {
const bool registered = engine::RegisterComponent<GunManager>("GunManager");
}

} // namespace game
