#include "game/enemies/DoorEntity.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void DoorEntity::Awake() {
    _agent = GetComponent<engine::NavMeshAgent>();
    _repel = GetComponent<DoorRepelModule>();
}

bool DoorEntity::KillRunning() const {
    for (const auto& death : _deaths)
        if (death && death->HasDied()) return true;
    return false;
}

void DoorEntity::Start() {
    for (DefKill* death : GetGameObject().GetComponentsInChildren<DefKill>(true))
        _deaths.emplace_back(death);
    SnapToReset();
    _mainRoutine = StartRoutine(EntityLoop());
}

engine::Routine DoorEntity::EntityLoop() {
    const int loop = ++_loopCount;
    co_await engine::Wait(initialDelay);
    while (true) {
        // Until the reload replaces it, a killer stays where the shot frames it.
        if (KillRunning()) co_await engine::WaitUntil([this] { return !KillRunning(); });
        engine::Transform* door = PickRandomDoor();
        while (!door) {
            co_await engine::Wait(repelCooldown);
            door = PickRandomDoor();
        }
        TeleportTo(*door);
        _state = State::AtDoor;
        if (appearSound) appearSound->Play();
        if (_agent) _agent->ResetPath();
        StopAgent();

        float waited = 0;
        bool doorShut = false;
        while (waited < doorWaitTime) {
            if (Repelled()) {
                doorShut = true;
                break;
            }
            waited += Time().deltaTime;
            co_await engine::NextFrame();
        }
        // Straight on to the next door afterwards: a retreat has rested already, a caught chase never
        // comes back here (the catch starts a loop of its own).
        if (doorShut)
            co_await HandleRepelled();
        else
            co_await ChasePlayer();
        // A catch replaced this loop. A chase that caught on its very first step returns here without
        // this loop ever pausing, so the stop alone would not end it before it visits another door.
        if (loop != _loopCount) co_return;
    }
}

engine::Routine DoorEntity::HandleRepelled() {
    _state = State::Repelled;
    co_await engine::WaitUntil([this] { return !Repelled() && !KillRunning(); });
    SnapToReset();
    co_await engine::Wait(repelCooldown);
    _state = State::Idle;
}

engine::Routine DoorEntity::ChasePlayer() {
    _state = State::Chasing;
    if (_agent) _agent->isStopped = false;
    if (chaseSound && !chaseSound->IsPlaying()) chaseSound->Play();
    while (true) {
        if (_state != State::Chasing) {
            StopChaseAudio();
            co_return;
        }
        if (Repelled()) {
            StopChaseAudio();
            co_await HandleRepelled();
            co_return;
        }
        if (KillRunning()) {
            // The player is dying at its hands: no catch, no warp home, no step out of the shot.
            StopAgent();
            co_await engine::NextFrame();
            continue;
        }
        if (player) {
            const engine::Vec3 target = player->GetPosition();
            if (_agent) _agent->SetDestination(target);
            if (engine::math::Distance(GetTransform().GetPosition(), target) <= catchDistance) {
                OnCatchPlayer();
                co_return;
            }
        }
        co_await engine::NextFrame();
    }
}

void DoorEntity::OnCatchPlayer() {
    StopChaseAudio();
    if (_agent) _agent->ResetPath();
    StopAgent();
    engine::Log::Info("DoorEntity caught the player.");
    SnapToReset();
    _state = State::Idle;
    // The loop awaiting this chase is dropped; the chase itself ends as soon as this returns.
    if (_mainRoutine) StopRoutine(_mainRoutine);
    _mainRoutine = StartRoutine(EntityLoop());
}

void DoorEntity::StopAgent() {
    if (_agent) _agent->isStopped = true;
}

// An enabled agent is moved through Warp, which is given only the position; the target's rotation
// is applied just in the fallback.
void DoorEntity::TeleportTo(const engine::Transform& target) {
    StopAgent();
    if (_agent && _agent->IsEnabled())
        _agent->Warp(target.GetPosition());
    else
        GetTransform().SetPositionAndRotation(target.GetPosition(), target.GetRotation());
}

void DoorEntity::SnapToReset() {
    if (!resetPosition) return;
    StopAgent();
    if (_agent && _agent->IsEnabled()) {
        _agent->Warp(resetPosition->GetPosition());
        _agent->ResetPath();
    } else {
        GetTransform().SetPositionAndRotation(resetPosition->GetPosition(), resetPosition->GetRotation());
    }
}

// The upper bound has to be exclusive: three slots give index 0, 1 or 2.
engine::Transform* DoorEntity::PickRandomDoor() const {
    if (doorSpawnPoints.empty()) return nullptr;
    const int index = engine::Random::Range(0, static_cast<int>(doorSpawnPoints.size()));
    return doorSpawnPoints[static_cast<std::size_t>(index)].Get();
}

void DoorEntity::StopChaseAudio() {
    if (chaseSound && chaseSound->IsPlaying()) chaseSound->Stop();
}

void DoorEntity::Describe(engine::Fields<DoorEntity>& f) {
    f.Field("resetPosition", &DoorEntity::resetPosition)
        .Field("doorSpawnPoints", &DoorEntity::doorSpawnPoints)
        .Field("doorWaitTime", &DoorEntity::doorWaitTime)
        .Field("repelCooldown", &DoorEntity::repelCooldown)
        .Field("initialDelay", &DoorEntity::initialDelay)
        .Field("player", &DoorEntity::player)
        .Field("catchDistance", &DoorEntity::catchDistance)
        .Field("appearSound", &DoorEntity::appearSound)
        .Field("chaseSound", &DoorEntity::chaseSound)
        .Requires<engine::NavMeshAgent>()
        .Requires<DoorRepelModule>();
}

namespace {
// The constant exists for its initialiser, which registers the component under this name during
// static initialisation.
const bool registered = engine::RegisterComponent<DoorEntity>("DoorEntity");
}

} // namespace game
