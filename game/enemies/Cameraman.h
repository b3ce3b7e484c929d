// A navigation-mesh enemy answered with UI buttons: it shows up at one of its spawn points, the matching
// reset button sends it away for a while, a wrong button, a long wait or coming too close sets it on
// the player.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

class Cameraman final : public engine::Behaviour {
public:
    enum class State { Idle = 0, Resetting = 1, ChasingPlayer = 2, Aggro = 3 };

    // Spawn Locations
    std::vector<engine::Ref<engine::Transform>> spawnPoints = std::vector<engine::Ref<engine::Transform>>(3);
    // Reset Buttons (one per spawn point): the button in slot i answers the spawn point in slot i
    std::vector<engine::Ref<engine::Button>> resetButtons = std::vector<engine::Ref<engine::Button>>(3);
    // Reset Point
    engine::Ref<engine::Transform> resetPoint;
    // References
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Behaviour> billboardScript; // a marker switched on only in aggro
    // Audio
    engine::Ref<engine::AudioClip> spawnSound; // not looped, at each appearance
    engine::Ref<engine::AudioClip> chaseSound; // looped from the start of aggro
    // Tuning
    float detectionRadius = 5;  // m, idle proximity that starts a chase
    float moveSpeed = 3;        // m/s, the agent's speed
    float noButtonTimeout = 20; // s idle without a right press before aggro
    float resetDelay = 30;      // s idle before moving to another spawn point
    float resetDuration = 20;   // s at the reset point

    State GetState() const { return currentState; }
    int CurrentSpawnIndex() const { return currentSpawnIndex; }

    static void Describe(engine::Fields<Cameraman>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDrawGizmos() override {} // a wire sphere of detectionRadius in the editor

private:
    void SpawnAtRandomLocation();
    void UpdateIdle();
    void ChasePlayer();
    bool PlayerIsClose() const;
    void EnterAggroState();
    void PlaySound(const engine::Ref<engine::AudioClip>& clip, bool loop);
    void OnResetButtonPressed(int buttonIndex);
    engine::Routine ResetRoutine();

    State currentState = State::Idle;
    float locationTimer = 0; // s idle since the last appearance or reset
    float noButtonTimer = 0; // s, runs and restarts together with locationTimer
    int currentSpawnIndex = -1;
    engine::Ref<engine::NavMeshAgent> agent;
};

} // namespace game
