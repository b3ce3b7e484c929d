#include "game/enemies/AmbushEnemy.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Project.h"
#include "game/shared/GameNames.h"

namespace game {

void AmbushEnemy::Start() {
    timer = attackInterval;
    doorLayer = GetWorld().GetProject().NameToLayer(names::DoorPanelLayer);
    if (warningText) warningText->SetActive(false);
    ResetEnemy();
}

void AmbushEnemy::Update() {
    // The countdown keeps running during an attack and may go below zero. With an interval of 30 s
    // and an attack lasting 34 s it stands near -4 at the reset, so the next Update attacks again
    // at once.
    timer -= Time().deltaTime;
    if (timer <= 0 && !isActive) StartAttack();
    if (isActive) {
        if (player && HasAgent()) agent->SetDestination(player->GetPosition());
        CheckStuck();
        // Both door tests run even after a reset this frame, from wherever the enemy now stands.
        CheckDoorRay();
        CheckDoorReach();
    } else if (agent && agent->hasPath) {
        // Drops a path left from the chase, so that a waiting enemy does not walk on towards the
        // player's last position.
        agent->ResetPath();
    }
}

void AmbushEnemy::CheckStuck() {
    if (!HasAgent()) return;
    if (engine::math::Magnitude(agent->velocity) < CrawlSpeed) {
        // Slow time must be unbroken to count: after 4.9 s of crawling, one frame at CrawlSpeed or
        // faster puts the timer back to 0.
        stuckTimer += Time().deltaTime;
        if (stuckTimer >= stuckResetTime) {
            engine::Log::Info("Enemy stuck \u2192 resetting");
            ResetEnemy();
        }
    } else {
        stuckTimer = 0;
    }
}

void AmbushEnemy::CheckDoorRay() {
    const engine::Transform& self = GetTransform();
    // The ray starts inside the enemy's own shape, so its own colliders never count as the first hit.
    GetWorld().GetSystem<engine::Physics>().RaycastAllInto(rayHits, self.GetPosition(), self.Forward(),
                                                           doorCheckDistance);
    for (const engine::RaycastHit& hit : rayHits) {
        if (IsOwnCollider(*hit.collider)) continue;
        if (IsDoor(hit.collider->GetGameObject())) TriggerDoorHit("Raycast");
        return;
    }
}

void AmbushEnemy::CheckDoorReach() {
    auto& physics = GetWorld().GetSystem<engine::Physics>();
    // Works in all directions, so it also finds a door beside or behind the enemy, which the
    // forward ray misses.
    physics.OverlapSphereInto(overlaps, GetTransform().GetPosition(), overlapRadius);
    for (const engine::Collider* hit : overlaps) {
        if (IsDoor(hit->GetGameObject())) {
            TriggerDoorHit("Overlap");
            return;
        }
    }
}

bool AmbushEnemy::IsOwnCollider(const engine::Collider& collider) const {
    return collider.GetTransform().IsChildOf(GetTransform()) || &collider.GetGameObject() == &GetGameObject();
}

void AmbushEnemy::OnTriggerEnter(engine::Collider& other) {
    // Contacts are not tied to isActive, unlike the checks in Update: touching a door while
    // waiting also gives a thud and a reset.
    if (IsDoor(other.GetGameObject())) TriggerDoorHit("Trigger");
}

void AmbushEnemy::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.object && IsDoor(*collision.object)) TriggerDoorHit("Collision");
}

void AmbushEnemy::StartAttack() {
    isActive = true;
    // Restarted here rather than at the reset, so the interval is measured from attack start to
    // attack start.
    timer = attackInterval;
    if (audioSource && attackSound) audioSource->PlayOneShot(attackSound);
    if (warningText) {
        warningText->SetActive(true);
        if (MoniterPing) MoniterPing->Play();
    }
}

void AmbushEnemy::TriggerDoorHit(const std::string& method) {
    engine::Log::Info("Door hit via " + method + " \u2192 reset");
    if (Thud) Thud->Play();
    ResetEnemy();
}

void AmbushEnemy::ResetEnemy() {
    // The flag, the stuck time and the warning text are cleared even when no spawn point can be
    // used; then just the move is left out.
    isActive = false;
    stuckTimer = 0;
    if (spawnPoints.empty()) {
        WarnEmptySlot();
    } else {
        const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
        const engine::Ref<engine::Transform>& point = spawnPoints[static_cast<std::size_t>(index)];
        if (!point) {
            WarnEmptySlot();
        } else if (HasAgent()) {
            agent->Warp(point->GetPosition());
            // Clears the chase destination, which would otherwise lead the agent away from its new
            // spot.
            agent->ResetPath();
        }
    }
    if (warningText) warningText->SetActive(false);
}

bool AmbushEnemy::HasAgent() {
    if (agent) return true;
    if (!warnedNoAgent) {
        warnedNoAgent = true;
        engine::Log::Warning("[AmbushEnemy] " + GetGameObject().GetName() +
                             " has no agent: it neither chases nor moves to its spawn points.");
    }
    return false;
}

void AmbushEnemy::WarnEmptySlot() {
    if (warnedEmptySlot) return;
    warnedEmptySlot = true;
    engine::Log::Warning("[AmbushEnemy] " + GetGameObject().GetName() +
                         " drew an empty spawn slot (or has none): it stays where it is.");
}

void AmbushEnemy::Describe(engine::Fields<AmbushEnemy>& f) {
    f.Field("player", &AmbushEnemy::player)
        .Field("agent", &AmbushEnemy::agent)
        .Field("spawnPoints", &AmbushEnemy::spawnPoints)
        .Field("warningText", &AmbushEnemy::warningText)
        .Field("audioSource", &AmbushEnemy::audioSource)
        .Field("attackSound", &AmbushEnemy::attackSound)
        .Field("Thud", &AmbushEnemy::Thud)
        .Field("MoniterPing", &AmbushEnemy::MoniterPing)
        .Field("attackInterval", &AmbushEnemy::attackInterval)
        .Field("stuckResetTime", &AmbushEnemy::stuckResetTime)
        .Field("doorCheckDistance", &AmbushEnemy::doorCheckDistance)
        .Field("overlapRadius", &AmbushEnemy::overlapRadius);
}

namespace {
// Initialising this constant at program start is what makes the registration call; the value
// itself is not read here.
const bool registered = engine::RegisterComponent<AmbushEnemy>("AmbushEnemy");
}

} // namespace game
