// A trigger volume at an office door: while the door is closed, a tagged enemy that enters (or stands
// nearly still inside) is warped to a random one of the trigger's spawn points, with a hit sound.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/defences/DoorController.h"

#include <string>
#include <vector>

namespace game {

class EntityDoorCollision final : public engine::Behaviour {
public:
    // Waypoints
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    // Entity Detection
    std::string entityTag = "Enemy";
    // References
    engine::Ref<DoorController> doorController; // unset: acts as if the door were always closed
    // Audio
    engine::Ref<engine::AudioClip> entityHitSound;
    float hitVolume = 1; // 0..1

    // Below this speed an entity inside the volume is sent away at every physics step.
    static constexpr float LingerSpeed = 0.5f; // m/s

    static void Describe(engine::Fields<EntityDoorCollision>& f);

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    // The entity's agent when the contact should repel it, else nullptr.
    engine::NavMeshAgent* Gate(const engine::Collider& other) const;
    void RepelEntity(engine::NavMeshAgent& agent, const engine::GameObject& entity);
    engine::Transform* GetRandomSpawnPoint() const;
    void PlayHitSound();

    engine::Ref<engine::AudioSource> audioSource;
};

} // namespace game
