// Sends a navigation-mesh enemy away when a door panel (any object on the layer "UserDont") comes within
// reach or touches it: the enemy is hidden with its agent off for a while, then comes back at a random
// respawn point. Geometry alone decides; the door's own state plays no part.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace game {

class DoorRepelModule final : public engine::Behaviour {
public:
    // Audio
    engine::Ref<engine::AudioSource> thudSound;   // played once when a repel begins
    engine::Ref<engine::AudioSource> ChainSounds; // stopped at the repel, played again at the respawn
    // Respawn
    std::vector<engine::Ref<engine::Transform>> spawnPoints = std::vector<engine::Ref<engine::Transform>>(3);
    float disableTime = 15; // s, scaled; how long the enemy stays hidden
    // Detection
    float overlapRadius = 1.2f; // m, the per-frame reach test around the enemy's position

    // State, not a setting: true from the first step of a repel to its last. The night clocks save it.
    bool wasRepelledBeforeSave = false;

    bool IsDisabled() const { return isDisabled; }

    static void Describe(engine::Fields<DoorRepelModule>& f);

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool IsDoor(const engine::GameObject& object) const { return object.GetLayer() == doorLayer; }
    void TriggerRepel();
    engine::Routine RepelRoutine();
    void ToggleEnemy(bool state);
    void Respawn();

    int doorLayer = 0; // -1 when the project has no "UserDont" layer: nothing is a door then
    bool isDisabled = false;
    engine::Ref<engine::NavMeshAgent> agent;
    std::vector<engine::Ref<engine::Collider>> allColliders;
    std::vector<engine::Ref<engine::Renderer>> allRenderers;
    // What each collider and renderer was when the enemy was hidden: the respawn puts back only that,
    // so a part that was off (a marker, a spent jumpscare) stays off.
    std::vector<bool> collidersWereOn;
    std::vector<bool> renderersWereOn;
    std::vector<engine::Collider*> overlaps; // kept between frames: the door check reuses it
};

} // namespace game
