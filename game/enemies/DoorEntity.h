// The enemy that comes to the office doors: after a delay it appears at a random door, waits there, then
// chases the player along the navigation mesh, unless a shut door's panel reaches it first; its repel
// module then hides it and it retreats to its reset position to rest before the next door.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/DefKill.h"
#include "game/enemies/DoorRepelModule.h"

#include <vector>

namespace game {

class DoorEntity final : public engine::Behaviour {
public:
    enum class State { Idle = 0, AtDoor = 1, Chasing = 2, Repelled = 3 };

    // Positions
    engine::Ref<engine::Transform> resetPosition;                // where the entity idles between attempts
    std::vector<engine::Ref<engine::Transform>> doorSpawnPoints; // the door locations it can teleport to
    // Timing
    float doorWaitTime = 5;   // s at the door before chasing
    float repelCooldown = 30; // s of rest after being shut on; also the retry wait when no door is drawn
    float initialDelay = 10;  // s before the first door, and again after every catch
    // Chase
    engine::Ref<engine::Transform> player;
    float catchDistance = 1.2f; // m, straight-line distance that counts as a catch
    // Audio
    engine::Ref<engine::AudioSource> appearSound; // played when it appears at a door
    engine::Ref<engine::AudioSource> chaseSound;  // played while chasing

    // What it is doing (tests and debugging read it; nothing in the game does).
    State GetState() const { return _state; }

    static void Describe(engine::Fields<DoorEntity>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine EntityLoop();
    engine::Routine HandleRepelled();
    engine::Routine ChasePlayer();
    void OnCatchPlayer();
    void TeleportTo(const engine::Transform& target);
    void SnapToReset();
    engine::Transform* PickRandomDoor() const;
    void StopChaseAudio();
    bool Repelled() const { return _repel && _repel->wasRepelledBeforeSave; }
    // A jumpscare of its own is running: the shot frames this enemy, so it neither catches nor moves.
    bool KillRunning() const;
    void StopAgent();

    engine::Ref<engine::NavMeshAgent> _agent;
    engine::Ref<DoorRepelModule> _repel;
    std::vector<engine::Ref<DefKill>> _deaths; // the jumpscares on it and its children
    State _state = State::Idle;
    engine::RoutineHandle _mainRoutine;
    int _loopCount = 0; // loops started so far; only the latest may go on
};

} // namespace game
