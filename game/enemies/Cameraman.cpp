#include "game/enemies/Cameraman.h"

#include "engine/core/Random.h"

namespace game {

namespace math = engine::math;

void Cameraman::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    if (agent) {
        agent->speed = moveSpeed;
        // Held still until UpdateIdle or EnterAggroState releases it.
        agent->isStopped = true;
    }
    if (billboardScript) billboardScript->SetEnabled(false);
}

void Cameraman::Start() {
    for (std::size_t i = 0; i < resetButtons.size(); ++i) {
        if (!resetButtons[i]) continue;
        // The listener may outlive this enemy, so it holds a reference that reads empty once it is gone.
        const engine::Ref<Cameraman> self = this;
        // Captured by value, so each listener keeps the slot number of its own button after the
        // loop has moved on.
        const int index = static_cast<int>(i);
        resetButtons[i]->onClick.AddListener([self, index] {
            if (self) self->OnResetButtonPressed(index);
        });
    }
    SpawnAtRandomLocation();
}

void Cameraman::Update() {
    switch (currentState) {
    case State::Idle:
        UpdateIdle();
        break;
    case State::ChasingPlayer:
    case State::Aggro:
        ChasePlayer();
        break;
    case State::Resetting:
        break;
    }
}

void Cameraman::SpawnAtRandomLocation() {
    int index = 0;
    // Redrawing until the index differs needs at least two slots; with a single one the loop could
    // not end. With three slots and current index 1, a draw of 1 is rejected and the result is 0
    // or 2. At the first appearance the index is -1, so the first draw is accepted.
    if (spawnPoints.size() >= 2) {
        const int count = static_cast<int>(spawnPoints.size());
        do
            index = engine::Random::Range(0, count);
        while (index == currentSpawnIndex);
    }
    currentSpawnIndex = index;
    // An empty slot (or no slots at all) skips the appearance; everything stays as it was.
    if (static_cast<std::size_t>(index) >= spawnPoints.size() ||
        !spawnPoints[static_cast<std::size_t>(index)])
        return;
    const engine::Transform& point = *spawnPoints[static_cast<std::size_t>(index)];
    if (agent) {
        agent->isStopped = true;
        agent->Warp(point.GetPosition());
    }
    // Set separately because the warp is given a position and no facing.
    GetTransform().SetRotation(point.GetRotation());
    locationTimer = noButtonTimer = 0;
    currentState = State::Idle;
    if (billboardScript) billboardScript->SetEnabled(false);
    PlaySound(spawnSound, false);
}

void Cameraman::UpdateIdle() {
    locationTimer += Time().deltaTime;
    noButtonTimer += Time().deltaTime;
    // The order sets the priority: closeness beats both timers, and aggro beats moving on. The
    // timers run in step, so the shorter limit decides: with 20 s and 30 s, aggro comes at 20 s.
    if (PlayerIsClose()) {
        currentState = State::ChasingPlayer;
        if (agent) agent->isStopped = false;
    } else if (noButtonTimer >= noButtonTimeout) {
        EnterAggroState();
    } else if (locationTimer >= resetDelay) {
        SpawnAtRandomLocation();
    }
}

bool Cameraman::PlayerIsClose() const {
    return player && math::Distance(GetTransform().GetPosition(), player->GetPosition()) <= detectionRadius;
}

void Cameraman::ChasePlayer() {
    if (player && agent) agent->SetDestination(player->GetPosition());
}

void Cameraman::EnterAggroState() {
    // Keeps a further wrong press during aggro from restarting the looped chase sound.
    if (currentState == State::Aggro) return;
    currentState = State::Aggro;
    if (agent) agent->isStopped = false;
    if (billboardScript) billboardScript->SetEnabled(true);
    PlaySound(chaseSound, true);
}

void Cameraman::PlaySound(const engine::Ref<engine::AudioClip>& clip, bool loop) {
    if (!audioSource || !clip) return;
    // A new sound cuts off the one before.
    audioSource->Stop();
    audioSource->clip = clip;
    audioSource->loop = loop;
    // A source switched off with the enemy (a wrong press while the gun has it off) cannot play.
    if (audioSource->IsActiveAndEnabled()) audioSource->Play();
}

void Cameraman::OnResetButtonPressed(int buttonIndex) {
    if (currentState == State::Resetting) return;
    if (buttonIndex == currentSpawnIndex) {
        // A switched-off enemy cannot run the timed reset; the right press changes nothing then.
        if (!GetGameObject().IsActiveInHierarchy()) return;
        StopAllRoutines();
        StartRoutine(ResetRoutine());
    } else {
        StopAllRoutines();
        EnterAggroState();
    }
}

// Takes the enemy out of play, sleeps for resetDuration, then brings it back. The state is set
// before the wait because Update does nothing in Resetting, so neither idle timer advances
// meanwhile. currentSpawnIndex is kept, which makes the return choose a different slot when there
// are two or more.
engine::Routine Cameraman::ResetRoutine() {
    currentState = State::Resetting;
    if (agent) agent->isStopped = true;
    if (billboardScript) billboardScript->SetEnabled(false);
    if (audioSource) audioSource->Stop();
    if (resetPoint && agent) agent->Warp(resetPoint->GetPosition());
    // A successful spawn zeroes these too; doing it here gives the fallback to Idle below a fresh
    // start as well.
    locationTimer = noButtonTimer = 0;
    co_await engine::Wait(resetDuration);

    SpawnAtRandomLocation();
    // With no point to appear at it waits idle where it is rather than staying out of play for good.
    if (currentState == State::Resetting) currentState = State::Idle;
}

void Cameraman::Describe(engine::Fields<Cameraman>& f) {
    f.Field("spawnPoints", &Cameraman::spawnPoints)
        .Field("resetButtons", &Cameraman::resetButtons)
        .Field("resetPoint", &Cameraman::resetPoint)
        .Field("player", &Cameraman::player)
        .Field("audioSource", &Cameraman::audioSource)
        .Field("billboardScript", &Cameraman::billboardScript)
        .Field("spawnSound", &Cameraman::spawnSound)
        .Field("chaseSound", &Cameraman::chaseSound)
        .Field("detectionRadius", &Cameraman::detectionRadius)
        .Field("moveSpeed", &Cameraman::moveSpeed)
        .Field("noButtonTimeout", &Cameraman::noButtonTimeout)
        .Field("resetDelay", &Cameraman::resetDelay)
        .Field("resetDuration", &Cameraman::resetDuration);
}

namespace {
// The names stand in the order of the enum's values, 0 to 3, and must be kept in step with it.
// Because of the &&, the component is registered only if the enum registration returned true.
const bool registered =
    engine::RegisterEnum<Cameraman::State>({"Idle", "Resetting", "ChasingPlayer", "Aggro"}) &&
    engine::RegisterComponent<Cameraman>("Cameraman");
}

} // namespace game
