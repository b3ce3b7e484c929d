/*
 * Switches an enemy between its normal behaviour and a timed chase. Update first looks for a
 * flash, then for a stare, and only then acts on aggroTimer, so either event takes effect in the
 * same frame. While the timer runs, DontLookEnemy is switched off and this component drives the
 * shared agent; otherwise speed and control are handed back. Both detections use the same camera
 * ray, with different lengths.
 */
#include "game/enemies/FlashAggroEnemy.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/defences/CameraFlash.h"

namespace game {

namespace math = engine::math;

void FlashAggroEnemy::Start() {
    agent = GetComponent<engine::NavMeshAgent>();
    baseAI = GetComponent<DontLookEnemy>();
    // Taken once, as the base for both speeds. HandleAggro multiplies this value and not the
    // current speed, so repeating it each frame does not compound: 3 m/s doubled stays at 6.
    if (agent) originalSpeed = agent->speed;
    // If no main camera exists either, neither flashes nor stares are detected.
    if (!playerCamera)
        if (engine::Camera* main = engine::Camera::Main(GetWorld())) playerCamera = &main->GetTransform();
}

void FlashAggroEnemy::Update() {
    CheckFlash();
    HandleStareReset();
    if (aggroTimer > 0)
        HandleAggro();
    else
        ReturnToNormal();
}

// The caller must have checked playerCamera. Only a hit on this very object counts, so a child
// object with its own collider would block the ray.
bool FlashAggroEnemy::CameraRayHitsMe(float length) const {
    const auto hit = GetWorld().GetSystem<engine::Physics>().Raycast(
        playerCamera->GetPosition(), math::Normalized(playerCamera->Forward()), length);
    return hit && hit->object == &GetGameObject();
}

void FlashAggroEnemy::CheckFlash() {
    // No cool-down: every lit frame that hits re-arms the aggro.
    if (CameraFlash::flashTriggered && playerCamera && CameraRayHitsMe(flashRange)) TriggerAggro();
}

// The timer is set, not added to: a flash that stays on the enemy for 0.5 s gives about 4.5 s of
// aggro with the default 4. Clearing stareTimer makes a stare under way start over.
void FlashAggroEnemy::TriggerAggro() {
    stareTimer = 0;
    aggroTimer = aggroDuration;
    if (audioSource && aggroSound) audioSource->PlayOneShot(aggroSound);
}

void FlashAggroEnemy::HandleStareReset() {
    if (!playerCamera) return;
    const bool close =
        math::Distance(playerCamera->GetPosition(), GetTransform().GetPosition()) <= stareDistance;
    // The stare builds up during aggro too, so staring long enough also ends a chase.
    if (close && CameraRayHitsMe(stareDistance)) {
        stareTimer += Time().deltaTime;
        StartStareSound();
        if (stareTimer >= stareTimeRequired) ResetEnemy();
        return;
    }
    // One frame of looking away starts the stare over.
    StopStareSound();
    stareTimer = 0;
}

void FlashAggroEnemy::HandleAggro() {
    aggroTimer -= Time().deltaTime;
    // Left on, the base behaviour could halt the agent whenever the player looks at it, which this
    // chase must ignore. It may already have done so, hence the release of isStopped below.
    if (baseAI) baseAI->SetEnabled(false);
    if (!agent) return;
    agent->isStopped = false;
    agent->speed = aggroSpeedMultiplier * originalSpeed;
    if (player) agent->SetDestination(player->GetPosition());
}

// Runs on every calm frame, so a speed set elsewhere, or a DontLookEnemy disabled elsewhere, is
// overridden here on the next one.
void FlashAggroEnemy::ReturnToNormal() {
    if (agent) agent->speed = originalSpeed;
    if (baseAI) baseAI->SetEnabled(true);
}

void FlashAggroEnemy::StartStareSound() {
    // Without this guard the loop would restart on each frame of the stare.
    if (isStaring) return;
    if (audioSource && stareLoopSound) {
        audioSource->clip = stareLoopSound;
        audioSource->loop = true;
        audioSource->Play();
    }
    isStaring = true;
}

void FlashAggroEnemy::StopStareSound() {
    if (!isStaring) return;
    if (audioSource) {
        audioSource->Stop();
        audioSource->loop = false;
    }
    isStaring = false;
}

// Clearing aggroTimer makes Update take the calm branch in this same frame. The stare loop stops
// before the reset sound begins because both use one audio source.
void FlashAggroEnemy::ResetEnemy() {
    aggroTimer = 0;
    stareTimer = 0;
    StopStareSound();
    if (!resetPoints.empty()) {
        const int slot = engine::Random::Range(0, static_cast<int>(resetPoints.size()));
        // An empty slot keeps its draw and leaves the enemy where it is.
        if (const auto& point = resetPoints[static_cast<std::size_t>(slot)])
            GetTransform().SetPosition(point->GetPosition());
    }
    // Brings the agent to wherever the transform now is, so it does not carry on from its former
    // position.
    if (agent) agent->Warp(GetTransform().GetPosition());
    if (audioSource && resetSound) audioSource->PlayOneShot(resetSound);
}

void FlashAggroEnemy::Describe(engine::Fields<FlashAggroEnemy>& f) {
    f.Requires<engine::NavMeshAgent>()
        .Field("player", &FlashAggroEnemy::player)
        .Field("playerCamera", &FlashAggroEnemy::playerCamera)
        .Field("flashRange", &FlashAggroEnemy::flashRange)
        .Field("aggroDuration", &FlashAggroEnemy::aggroDuration)
        .Field("aggroSpeedMultiplier", &FlashAggroEnemy::aggroSpeedMultiplier)
        .Field("stareDistance", &FlashAggroEnemy::stareDistance)
        .Field("stareTimeRequired", &FlashAggroEnemy::stareTimeRequired)
        .Field("resetPoints", &FlashAggroEnemy::resetPoints)
        .Field("audioSource", &FlashAggroEnemy::audioSource)
        .Field("aggroSound", &FlashAggroEnemy::aggroSound)
        .Field("resetSound", &FlashAggroEnemy::resetSound)
        .Field("stareLoopSound", &FlashAggroEnemy::stareLoopSound);
}

namespace {
const bool registered = engine::RegisterComponent<FlashAggroEnemy>("FlashAggroEnemy");
}

} // namespace game
