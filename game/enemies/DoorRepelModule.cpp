#include "game/enemies/DoorRepelModule.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Project.h"
#include "game/shared/GameNames.h"

namespace game {

void DoorRepelModule::Awake() {
    doorLayer = GetWorld().GetProject().NameToLayer(names::DoorPanelLayer);
    agent = GetComponent<engine::NavMeshAgent>();
    // Only what is there now, on active objects; later additions are not collected.
    for (engine::Collider* collider : GetGameObject().GetComponentsInChildren<engine::Collider>())
        allColliders.emplace_back(collider);
    for (engine::Renderer* renderer : GetGameObject().GetComponentsInChildren<engine::Renderer>())
        allRenderers.emplace_back(renderer);
}

void DoorRepelModule::Update() {
    if (isDisabled) return;
    auto& physics = GetWorld().GetSystem<engine::Physics>();
    // The query returns whatever lies within the radius, so the layer test in the loop picks out
    // the doors; the first one found is enough.
    physics.OverlapSphereInto(overlaps, GetTransform().GetPosition(), overlapRadius);
    for (const engine::Collider* hit : overlaps) {
        if (IsDoor(hit->GetGameObject())) {
            TriggerRepel();
            return;
        }
    }
}

void DoorRepelModule::OnTriggerEnter(engine::Collider& other) {
    if (IsDoor(other.GetGameObject())) TriggerRepel();
}

void DoorRepelModule::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.object && IsDoor(*collision.object)) TriggerRepel();
}

void DoorRepelModule::TriggerRepel() {
    // Overlapping contacts in one frame start a single repel.
    if (isDisabled) return;
    StartRoutine(RepelRoutine());
}

// The order matters at both ends. The flags go up before anything is hidden, and at the end they
// drop only once the enemy has been moved, shown and given its agent back, so code waiting on
// wasRepelledBeforeSave finds it ready to be moved again.
engine::Routine DoorRepelModule::RepelRoutine() {
    isDisabled = true;
    wasRepelledBeforeSave = true;
    if (thudSound) thudSound->Play();
    if (ChainSounds) ChainSounds->Stop();
    if (agent) agent->SetEnabled(false);
    ToggleEnemy(false);

    co_await engine::Wait(disableTime);

    // Moving comes before showing, so the enemy is not seen jumping from the door to its respawn
    // point.
    Respawn();
    ToggleEnemy(true);
    if (agent) agent->SetEnabled(true);
    isDisabled = false;
    wasRepelledBeforeSave = false;
}

namespace {
// Hiding notes what each part was; showing puts back only what was on.
template <class T>
void Toggle(const std::vector<engine::Ref<T>>& parts, std::vector<bool>& wereOn, bool state) {
    if (!state) wereOn.assign(parts.size(), false);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        T* part = parts[i].Get();
        if (!part) continue;
        if (!state) wereOn[i] = part->IsEnabled();
        part->SetEnabled(state && i < wereOn.size() && wereOn[i]);
    }
}
} // namespace

void DoorRepelModule::ToggleEnemy(bool state) {
    Toggle(allRenderers, renderersWereOn, state);
    Toggle(allColliders, collidersWereOn, state);
}

// RepelRoutine calls this with the agent off, so the transform is set directly, rotation included.
// The chain sound resumes only after a real move.
void DoorRepelModule::Respawn() {
    if (spawnPoints.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    const engine::Ref<engine::Transform>& target = spawnPoints[static_cast<std::size_t>(index)];
    // An empty slot leaves the enemy where it was repelled, silently.
    if (!target) return;
    if (agent && agent->IsEnabled()) {
        agent->Warp(target->GetPosition());
        agent->ResetPath();
    } else {
        GetTransform().SetPositionAndRotation(target->GetPosition(), target->GetRotation());
    }
    if (ChainSounds) ChainSounds->Play();
}

void DoorRepelModule::Describe(engine::Fields<DoorRepelModule>& f) {
    f.Field("thudSound", &DoorRepelModule::thudSound)
        .Field("ChainSounds", &DoorRepelModule::ChainSounds)
        .Field("spawnPoints", &DoorRepelModule::spawnPoints)
        .Field("disableTime", &DoorRepelModule::disableTime)
        .Field("overlapRadius", &DoorRepelModule::overlapRadius);
}

namespace {
const bool registered = engine::RegisterComponent<DoorRepelModule>("DoorRepelModule");
}

} // namespace game
