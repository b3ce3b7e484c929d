/*
 * Turns trigger contacts into teleports. Enter and stay events both pass through Gate, which
 * decides whether the contact counts and yields the navigation agent; RepelEntity then picks a
 * point, plays the sound and warps the agent.
 */
#include "game/defences/EntityDoorCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

namespace game {

void EntityDoorCollision::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &GetGameObject().AddComponent<engine::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->spatialBlend = 1;
}

// The tag and the agent are both looked up on the object that carries the collider. An object with
// the right tag but no agent is let through.
engine::NavMeshAgent* EntityDoorCollision::Gate(const engine::Collider& other) const {
    const engine::GameObject& entity = other.GetGameObject();
    if (!entity.CompareTag(entityTag)) return nullptr;
    if (doorController && !doorController->IsClosed()) return nullptr;
    return entity.GetComponent<engine::NavMeshAgent>();
}

void EntityDoorCollision::OnTriggerEnter(engine::Collider& other) {
    if (engine::NavMeshAgent* agent = Gate(other)) RepelEntity(*agent, other.GetGameObject());
}

void EntityDoorCollision::OnTriggerStay(engine::Collider& other) {
    // One that walks on at speed was dealt with when it entered.
    engine::NavMeshAgent* agent = Gate(other);
    // Catches an enemy that entered while the door was open and is standing there once it is
    // closed. An agent at 0.2 m/s is sent away, one at 3 m/s is not.
    if (agent && engine::math::Magnitude(agent->velocity) < LingerSpeed)
        RepelEntity(*agent, other.GetGameObject());
}

void EntityDoorCollision::RepelEntity(engine::NavMeshAgent& agent, const engine::GameObject& entity) {
    engine::Transform* point = GetRandomSpawnPoint();
    if (!point) {
        engine::Log::Warning("EntityDoorCollision: No spawn points assigned on " + GetGameObject().GetName());
        return;
    }
    // Played before the warp is tried, so the hit is heard even when the warp fails.
    PlayHitSound();
    const engine::Vec3 target = point->GetPosition();
    if (!agent.Warp(target)) {
        engine::Log::Warning("EntityDoorCollision: " + entity.GetName() + " could not be sent to " +
                             point->GetGameObject().GetName() + " (agent off or no navigation mesh there)");
        return;
    }
    // Replaces the goal the agent had before the hit with the spot it now stands on, so it does
    // not head straight back to the door.
    agent.SetDestination(target);
    engine::Log::Info(entity.GetName() + " was repelled by door and sent to " +
                      point->GetGameObject().GetName());
}

// Returns null for an empty list and also when the drawn entry is unset, so callers must test the
// result. The empty case is handled first because there would be no valid index to draw.
engine::Transform* EntityDoorCollision::GetRandomSpawnPoint() const {
    if (spawnPoints.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    return spawnPoints[static_cast<std::size_t>(index)].Get();
}

void EntityDoorCollision::PlayHitSound() {
    if (entityHitSound && audioSource) audioSource->PlayOneShot(entityHitSound, hitVolume);
}

void EntityDoorCollision::Describe(engine::Fields<EntityDoorCollision>& f) {
    f.Field("spawnPoints", &EntityDoorCollision::spawnPoints)
        .Field("entityTag", &EntityDoorCollision::entityTag)
        .Field("doorController", &EntityDoorCollision::doorController)
        .Field("entityHitSound", &EntityDoorCollision::entityHitSound)
        .Field("hitVolume", &EntityDoorCollision::hitVolume);
}

namespace {
const bool registered = engine::RegisterComponent<EntityDoorCollision>("EntityDoorCollision");
}

} // namespace game
