#include "game/enemies/DefKill.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/clocks/WorldTimer.h"
#include "game/enemies/Kill.h"
#include "game/shared/DeathLines.h"
#include "game/shared/GameNames.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
constexpr engine::Vec3 WorldUp{0, 1, 0};
} // namespace

void DefKill::Start() {
    if (deathPanel) deathPanel->SetTrigger("IdlePanel");
    if (player) playerCollider = player->GetComponent<engine::Collider>();
    if (!mainCamera) mainCamera = engine::Camera::Main(GetWorld());
    // Falls back to this component's own transform, so the shot has something to frame when no
    // other enemy is assigned.
    if (!enemyTransform) enemyTransform = &GetTransform();
    if (blackScreenOverlay) blackScreenOverlay->SetActive(false);
    ResetShaderIntensity();
}

void DefKill::OnDisable() {
    // DeathSequence may be cut off with this object, in which case its own final reset would not
    // run and the effect would stay on the material.
    ResetShaderIntensity();
}

void DefKill::OnTriggerEnter(engine::Collider& other) {
    if (killMode == KillMode::Trigger && !hasDied && other.GetGameObject().CompareTag(names::PlayerTag))
        Kill();
}

void DefKill::OnCollisionEnter(const engine::Collision& collision) {
    if (killMode == KillMode::Direct && !hasDied && collision.object &&
        collision.object->CompareTag(names::PlayerTag))
        Kill();
}

void DefKill::Kill() {
    if (PlayerAnimator) PlayerAnimator->SetEnabled(false);
    if (hasDied) return;
    // Set before the remaining steps, so a further contact during the shot cannot start a second
    // death.
    hasDied = true;
    RewindClock();
    if (playerCollider) playerCollider->SetEnabled(false);
    if (deathPanel) deathPanel->SetTrigger("DeathEffects");
    // Must come before the death sound starts and before the hit effects play out; deathSound
    // itself is spared by the comparison inside.
    StopOtherSounds();
    if (deathSound) deathSound->Play();
    if (gameplayHUD) gameplayHUD->SetActive(false);
    if (playerControlScript) playerControlScript->SetEnabled(false);
    SetShaderIntensity(1);
    StartRoutine(DeathSequence());
    // The routine gets the world, the length and the overlay as arguments and uses no member of
    // this component, so it can run on without it.
    game::Kill::Ending::Run(GetWorld(), "Death (" + GetGameObject().GetName() + ")",
                            BlackAndReload(GetWorld(), deathDelay, blackScreenOverlay));
}

void DefKill::RewindClock() {
    if (!WorldTimer::Instance) {
        engine::Log::Error("[DefKill] WorldTimer.Instance is null.");
        return;
    }
    WorldTimer& timer = *WorldTimer::Instance;
    const int hour = timer.CurrentHour();
    const bool am = timer.CurrentIsAM();
    engine::Log::Info(std::string(death_lines::DefKillPrefix) + " " +
                      clock::NightClockText(hour, timer.CurrentMinute()) + " \u2014 saving reset to " +
                      clock::NightClockText(hour, 0));
    timer.PauseForDeath(hour, 0, am);
}

void DefKill::StopOtherSounds() {
    for (engine::AudioSource* source : GetWorld().FindObjectsOfType<engine::AudioSource>())
        if (source != deathSound.Get()) source->Stop();
}

engine::Routine DefKill::DeathSequence() {
    StartRoutine(JumpscareRumble());
    float elapsed = 0;
    // Both ends of the turn are fixed before the loop, so the blend runs between constant
    // rotations even if the enemy moves.
    engine::Quat startPlayerRot = player ? player->GetTransform().GetRotation() : engine::math::Identity();
    engine::Quat targetPlayerRot = startPlayerRot;
    if (player && enemyTransform) {
        engine::Vec3 toEnemy = enemyTransform->GetPosition() - player->GetTransform().GetPosition();
        // Flattening the direction keeps the body upright: it turns about the vertical axis and
        // does not tilt towards a higher or lower enemy.
        toEnemy.y = 0;
        // Straight above or below: no turn.
        if (engine::math::Dot(toEnemy, toEnemy) >= 1e-10f)
            targetPlayerRot = engine::math::LookRotation(toEnemy, WorldUp);
    }

    // A deathDelay of 0 skips the loop, which also keeps the division by it from running. With 5
    // s, the turn's factor reaches 1 at 1.25 s, since 1.25 / 5 * 4 = 1.
    while (elapsed < deathDelay) {
        elapsed += Time().deltaTime;
        // The turn is complete after the first quarter of the shot.
        if (player)
            player->GetTransform().SetRotation(engine::math::Slerp(startPlayerRot, targetPlayerRot,
                                                                   std::min(elapsed / deathDelay * 4, 1.0f)));
        if (mainCamera && enemyTransform) {
            const engine::Vec3 enemy = enemyTransform->GetPosition();
            const engine::Vec3 shake = engine::Random::InsideUnitSphere() * shakeIntensity;
            engine::Transform& camera = mainCamera->GetTransform();
            // Placed anew from the enemy in each frame, so the shake does not add up. The aim
            // point below is left unshaken, which keeps the enemy in view while the camera jumps
            // around it.
            camera.SetPosition(enemy + enemyTransform->Forward() * cameraForwardOffset +
                               WorldUp * cameraUpOffset + shake);
            camera.LookAt(enemy + WorldUp * cameraUpOffset, WorldUp);
        }
        // With a 5 s shot and a 1.5 s fade, the fade starts at 3.5 s; at 4.25 s the intensity is 1
        // - 0.75 / 1.5 = 0.5.
        const float fadeStart = deathDelay - shaderFadeDuration;
        if (elapsed > fadeStart)
            SetShaderIntensity(1 - engine::math::Clamp01((elapsed - fadeStart) / shaderFadeDuration));
        co_await engine::NextFrame();
    }
    // Needed for a zero-length shot, where the loop has not lowered the 1 that Kill set.
    ResetShaderIntensity();
}

engine::Routine DefKill::BlackAndReload(engine::World& world, float shotLength,
                                        engine::Ref<engine::GameObject> overlay) {
    // Frame by frame like the shot, so the cut comes in the frame the shot ends.
    float elapsed = 0;
    while (elapsed < shotLength) {
        elapsed += world.Time().deltaTime;
        co_await engine::NextFrame();
    }
    // Tested after the wait, at the moment of use; without an overlay the pause and the reload
    // still follow.
    if (overlay) overlay->SetActive(true);
    co_await engine::Wait(BlackScreenTime);
    engine::SceneManager& scenes = world.Scenes();
    scenes.LoadScene(scenes.GetActiveSceneName());
}

namespace {
// Switches the motors off when a rumble pattern is cut short with its object, so that the pad does not
// go on shaking until the reload.
struct MotorsOffUnlessDone {
    engine::Input& input;
    bool done = false;
    // Runs whenever the routine's locals are destroyed, both at an early co_return and when the
    // suspended routine is discarded. The pad is fetched again because it may have changed or gone
    // since the last step.
    ~MotorsOffUnlessDone() {
        if (done) return;
        if (engine::Gamepad* pad = input.GetGamepad()) pad->ResetHaptics();
    }
};
} // namespace

engine::Routine DefKill::JumpscareRumble() {
    engine::Input& input = GetWorld().GetSystem<engine::Input>();
    // Each step drives whichever pad is current then, and ends the pattern when there is none.
    auto motors = [&input](float low, float high) {
        engine::Gamepad* pad = input.GetGamepad();
        if (pad) pad->SetMotorSpeeds(low, high);
        return pad != nullptr;
    };
    // Created before the first motor command, so every exit after this point is covered.
    MotorsOffUnlessDone guard{input};
    if (!motors(1, 1)) co_return;
    co_await engine::Wait(0.06f);
    // Six uneven bursts of 0.03 to 0.06 s, each followed by a gap of 0.02 to 0.05 s. With the 0.06
    // s opening and the 0.27 s tail, the waits add up to between 0.63 and 0.99 s.
    for (int i = 0; i < 6; ++i) {
        const float a = engine::Random::Range(0.6f, 1.0f);
        const float b = engine::Random::Range(0.6f, 1.0f);
        if (!motors(a, b)) co_return;
        co_await engine::Wait(engine::Random::Range(0.03f, 0.06f));
        if (!motors(0, 0)) co_return;
        co_await engine::Wait(engine::Random::Range(0.02f, 0.05f));
    }
    if (!motors(0.8f, 0.8f)) co_return;
    co_await engine::Wait(0.12f);
    if (!motors(0.3f, 0.3f)) co_return;
    co_await engine::Wait(0.15f);
    // Tells the guard that the pattern ended normally, so the motors are reset once, here.
    guard.done = true;
    if (engine::Gamepad* pad = input.GetGamepad()) pad->ResetHaptics();
}

void DefKill::ResetShaderIntensity() {
    SetShaderIntensity(0);
}

void DefKill::SetShaderIntensity(float value) {
    if (jumpscareMaterial) jumpscareMaterial->SetFloat(shaderIntensityName, value);
}

void DefKill::Describe(engine::Fields<DefKill>& f) {
    f.Field("PlayerAnimator", &DefKill::PlayerAnimator)
        .Field("killMode", &DefKill::killMode)
        .Field("player", &DefKill::player)
        .Field("enemyTransform", &DefKill::enemyTransform)
        .Field("deathSound", &DefKill::deathSound)
        .Field("deathPanel", &DefKill::deathPanel)
        .Field("blackScreenOverlay", &DefKill::blackScreenOverlay)
        .Field("jumpscareMaterial", &DefKill::jumpscareMaterial)
        .Field("shaderIntensityName", &DefKill::shaderIntensityName)
        .Field("shaderFadeDuration", &DefKill::shaderFadeDuration)
        .Field("gameplayHUD", &DefKill::gameplayHUD)
        .Field("playerControlScript", &DefKill::playerControlScript)
        .Field("mainCamera", &DefKill::mainCamera)
        .Field("shakeIntensity", &DefKill::shakeIntensity)
        .Field("cameraForwardOffset", &DefKill::cameraForwardOffset)
        .Field("cameraUpOffset", &DefKill::cameraUpOffset)
        .Field("deathDelay", &DefKill::deathDelay)
        .Operation("Kill", &DefKill::Kill);
}

namespace {
const bool registered = engine::RegisterComponent<DefKill>("DefKill");
// The names follow the numeric order of KillMode, 0 then 1.
const bool modeNames = engine::RegisterEnum<DefKill::KillMode>({"Trigger", "Direct"});
} // namespace

} // namespace game
