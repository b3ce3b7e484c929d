/*
 * Drives a chasing enemy that camera flashes push back and finally take out of play for a time.
 * Update sends it at the player and then tests for a hit; OnFlashed counts the hit and picks
 * either a random Teleport or DisableRoutine. That coroutine hides the enemy, waits, and returns
 * it through SafeTeleport, which leaves the choice of point to the pure function
 * ChooseReturnPoint. _isDisabled suspends chase, decay and hit tests while the enemy is held, and
 * _flashCount starts again from 0 with each disabling.
 */
#include "game/enemies/FlashSensitiveEnemy.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/defences/CameraFlash.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>

namespace game {

using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr const char* Tag = "[FlashEnemy] ";

// 5 prints as "5", 2.5 as "2.5".
std::string Shortest(float value) {
    // to_chars writes no terminator, so the string is cut at the returned end pointer. The
    // shortest form of a float fits easily in 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The buffer has to hold even the largest float, which SafeTeleport passes when there is no
// player: 39 digits, a point, one decimal and the terminator make 42 characters.
std::string OneDecimal(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

} // namespace

// The first pass looks for the farthest point at or beyond the minimum, the second for the
// farthest of all if the first found none. With distances 3, empty, 6 and a minimum of 8, the
// first pass only notes slot 0 as fallback; the second moves from 3 to 6 and returns slot 2,
// distance 6, belowMinimum true. With 9, 12, 12 the first pass settles on slot 1, as the strict
// comparison keeps the earlier of two equals.
FlashSensitiveEnemy::ReturnChoice
FlashSensitiveEnemy::ChooseReturnPoint(const std::vector<std::optional<float>>& distances,
                                       float minDistance) {
    ReturnChoice choice;
    float best = 0;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        if (!distances[i]) continue;
        if (choice.slot < 0) choice.slot = static_cast<int>(i); // the fallback when nothing is farther
        if (*distances[i] >= minDistance && *distances[i] > best) {
            choice.slot = static_cast<int>(i);
            best = *distances[i];
        }
    }
    // best is still 0 if no point qualified, so a positive minimum leads to the second pass. With
    // a minimum of 0 this is false even when no slot is usable, so callers must test slot first.
    choice.belowMinimum = best < minDistance;
    if (choice.belowMinimum) {
        for (std::size_t i = 0; i < distances.size(); ++i) {
            if (distances[i] && *distances[i] > best) {
                choice.slot = static_cast<int>(i);
                best = *distances[i];
            }
        }
    }
    choice.distance = best;
    return choice;
}

// Without any camera the enemy still chases, but no flash can count.
void FlashSensitiveEnemy::Start() {
    _agent = GetComponent<engine::NavMeshAgent>();
    if (!playerCamera)
        if (engine::Camera* main = engine::Camera::Main(GetWorld())) playerCamera = &main->GetTransform();
}

void FlashSensitiveEnemy::Update() {
    if (_isDisabled) return;
    // The count decays without touching the lights: the enemy stays dark until it has been disabled.
    if (_flashCount >= 1 && Time().time > _lastFlashHitTime + flashCounterResetTime) {
        // Each counted hit restarts the window: after hits at 10 s and 15 s, the default 8 s lets
        // the count lapse just after 23 s.
        _flashCount = 0;
        engine::Log::Info(Tag + GetGameObject().GetName() + " flash counter reset.");
    }
    // Set before the flash test, so that this frame's chase order cannot undo what a hit does to
    // the agent.
    if (player && _agent) _agent->SetDestination(player->GetPosition());
    CheckFlashHit();
}

void FlashSensitiveEnemy::CheckFlashHit() {
    if (!CameraFlash::flashTriggered || !playerCamera) return;
    // A flash stays lit over several frames; the cool-down makes it count once. After a hit at 10
    // s the next can count from 12 s with the default.
    if (Time().time < _lastFlashTime + flashCooldown) return;
    const Vec3 eye = playerCamera->GetPosition();
    if (math::Distance(eye, GetTransform().GetPosition()) > flashRange) return;
    // The first object on detectionMask must be this one. A wall whose layer is left out of the
    // mask would not stop the flash.
    const auto hit = GetWorld().GetSystem<engine::Physics>().Raycast(
        eye, math::Normalized(playerCamera->Forward()), flashRange, detectionMask);
    if (hit && hit->object == &GetGameObject()) OnFlashed();
}

// With the default of 3, the first hit plays the hit sound and the second the warning, both
// followed by a teleport; the third plays the disable sound and starts DisableRoutine. With 1, the
// very first hit disables.
void FlashSensitiveEnemy::OnFlashed() {
    _lastFlashTime = _lastFlashHitTime = Time().time;
    ++_flashCount;
    SetLights(false);
    if (_flashCount >= flashesToDisable)
        PlaySound(flashDisableSound);
    else if (_flashCount == flashesToDisable - 1)
        PlaySound(flashWarningSound);
    else
        PlaySound(flashHitSound);
    engine::Log::Info(Tag + GetGameObject().GetName() + " flashed " + std::to_string(_flashCount) + "/" +
                      std::to_string(flashesToDisable));
    if (_flashCount < flashesToDisable)
        Teleport();
    else
        StartRoutine(DisableRoutine());
}

// Unlike SafeTeleport, this ignores how near the player is.
void FlashSensitiveEnemy::Teleport() {
    if (teleportPoints.empty()) return;
    const int slot = engine::Random::Range(0, static_cast<int>(teleportPoints.size()));
    // An empty slot keeps its draw, so the random sequence does not depend on the scene's gaps.
    if (const auto& point = teleportPoints[static_cast<std::size_t>(slot)]) WarpTo(point->GetPosition());
}

void FlashSensitiveEnemy::SafeTeleport() {
    std::vector<std::optional<float>> distances;
    distances.reserve(teleportPoints.size());
    // Every slot adds exactly one entry, even an empty one, so the chosen slot can index
    // teleportPoints directly. Without a player all points count as equally far, and the first
    // usable one wins without a warning.
    for (const auto& point : teleportPoints) {
        if (!point)
            distances.emplace_back();
        else if (player)
            distances.emplace_back(math::Distance(point->GetPosition(), player->GetPosition()));
        else
            distances.emplace_back(std::numeric_limits<float>::max());
    }
    const ReturnChoice choice = ChooseReturnPoint(distances, minRespawnDistFromPlayer);
    if (choice.slot < 0) return; // no usable point: as with no teleport points at all
    if (choice.belowMinimum)
        engine::Log::Warning(Tag + GetGameObject().GetName() + " — no teleport point is " +
                             Shortest(minRespawnDistFromPlayer) + "m from player. Using farthest available.");
    const engine::Transform& point = *teleportPoints[static_cast<std::size_t>(choice.slot)];
    WarpTo(point.GetPosition());
    engine::Log::Info(Tag + GetGameObject().GetName() + " safe-teleported to " +
                      point.GetGameObject().GetName() + " (" + OneDecimal(choice.distance) +
                      "m from player).");
}

void FlashSensitiveEnemy::WarpTo(Vec3 dest) {
    // The agent goes off around the move so it does not drag the enemy back along its old path.
    if (_agent) _agent->SetEnabled(false);
    GetTransform().SetPosition(dest);
    if (_agent) {
        _agent->SetEnabled(true);
        _agent->Warp(dest);
    }
    if (player) {
        const Vec3 r = engine::Random::InsideUnitSphere();
        // Only x and z are spread, so the aim keeps the player's height. With radius 6, a random
        // (0.5, 0.9, -0.5) shifts it by (3, 0, -3).
        const Vec3 aim = player->GetPosition() + Vec3{r.x * randomOffsetRadius, 0, r.z * randomOffsetRadius};
        if (_agent) _agent->SetDestination(aim);
    }
}

void FlashSensitiveEnemy::SetLights(bool on) {
    for (const auto& light : enemyLights)
        if (light) light->SetEnabled(on);
}

// Looks the renderers up on each call, so ones added since the last call are covered as well.
void FlashSensitiveEnemy::SetRenderers(bool on) {
    for (engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<engine::Renderer>(false))
        renderer->SetEnabled(on);
}

void FlashSensitiveEnemy::PlaySound(const engine::Ref<engine::AudioClip>& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

// With the defaults the enemy is hidden for 5 s, then visible and chasing for 2 s with its
// collider off. Resetting the count first means the next disabling again takes the full number of
// flashes.
engine::Routine FlashSensitiveEnemy::DisableRoutine() {
    _flashCount = 0;
    _isDisabled = true;
    if (_agent) {
        _agent->isStopped = true;
        _agent->ResetPath();
    }
    SetRenderers(false);
    SetLights(false);
    if (holdingPoint) WarpTo(holdingPoint->GetPosition());
    engine::Log::Info(Tag + GetGameObject().GetName() + " held at " +
                      (holdingPoint ? holdingPoint->GetGameObject().GetName() : std::string("?")) + " for " +
                      Shortest(disableDuration) + "s.");
    co_await engine::Wait(disableDuration);

    // Done while the renderers are still off, so the enemy appears only at its new place. Nothing
    // is awaited between this move and switching the collider off.
    SafeTeleport();
    // A contact death riding on this collider cannot fire until the grace period is over.
    const engine::Ref<engine::Collider> collider = GetComponent<engine::Collider>();
    if (collider) collider->SetEnabled(false);
    SetRenderers(true);
    SetLights(true);
    if (_agent) _agent->isStopped = false;
    // From here Update runs again, so the chase resumes at the start of the grace period, not at
    // its end.
    _isDisabled = false;
    PlaySound(flashRecoverSound);
    engine::Log::Info(Tag + GetGameObject().GetName() + " recovered — grace period " +
                      Shortest(recoveryGracePeriod) + "s.");
    co_await engine::Wait(recoveryGracePeriod);

    // The local reference lives on in the coroutine across the wait, and is tested again because
    // the collider may be gone by now.
    if (collider) collider->SetEnabled(true);
    engine::Log::Info(Tag + GetGameObject().GetName() + " grace period over — can kill again.");
}

// Only settings are bound here; the hit count, timestamps and disabled flag stay internal.
void FlashSensitiveEnemy::Describe(engine::Fields<FlashSensitiveEnemy>& f) {
    f.Requires<engine::NavMeshAgent>()
        .Field("player", &FlashSensitiveEnemy::player)
        .Field("playerCamera", &FlashSensitiveEnemy::playerCamera)
        .Field("flashRange", &FlashSensitiveEnemy::flashRange)
        .Field("detectionMask", &FlashSensitiveEnemy::detectionMask)
        .Field("teleportPoints", &FlashSensitiveEnemy::teleportPoints)
        .Field("randomOffsetRadius", &FlashSensitiveEnemy::randomOffsetRadius)
        .Field("holdingPoint", &FlashSensitiveEnemy::holdingPoint)
        .Field("flashesToDisable", &FlashSensitiveEnemy::flashesToDisable)
        .Field("disableDuration", &FlashSensitiveEnemy::disableDuration)
        .Field("flashCooldown", &FlashSensitiveEnemy::flashCooldown)
        .Field("flashCounterResetTime", &FlashSensitiveEnemy::flashCounterResetTime)
        .Field("minRespawnDistFromPlayer", &FlashSensitiveEnemy::minRespawnDistFromPlayer)
        .Field("recoveryGracePeriod", &FlashSensitiveEnemy::recoveryGracePeriod)
        .Field("enemyLights", &FlashSensitiveEnemy::enemyLights)
        .Field("audioSource", &FlashSensitiveEnemy::audioSource)
        .Field("flashHitSound", &FlashSensitiveEnemy::flashHitSound)
        .Field("flashWarningSound", &FlashSensitiveEnemy::flashWarningSound)
        .Field("flashDisableSound", &FlashSensitiveEnemy::flashDisableSound)
        .Field("flashRecoverSound", &FlashSensitiveEnemy::flashRecoverSound);
}

namespace {
const bool registered = engine::RegisterComponent<FlashSensitiveEnemy>("FlashSensitiveEnemy");
}

} // namespace game
