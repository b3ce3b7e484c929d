#include "game/defences/PowerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/defences/DoorController.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>

namespace game {

engine::Ref<PowerManager> PowerManager::Instance;

// Rounding up keeps a nearly empty supply from reading as empty: a level of 0.2 gives "Power: 1%".
std::string PowerManager::PowerLabel(float level) {
    return "Power: " + std::to_string(engine::math::CeilToInt(level)) + "%";
}

void PowerManager::Awake() {
    if (!ClaimSceneInstance(Instance, *this)) return;
    if (powerPickupPrefab)
        pool.Fill(GetGameObject(), *powerPickupPrefab, static_cast<int>(spawnPoints.size()));
}

void PowerManager::Start() {
    if (spawnInterval <= 0) {
        engine::Log::Warning("PowerManager on '" + GetGameObject().GetName() +
                             "': spawnInterval must be above 0; no pickups will be spawned");
        // Only spawning is given up; drain and outages run from Update regardless.
        return;
    }
    InvokeRepeating(
        "SpawnPickup", [this] { SpawnPickup(); }, FirstSpawnDelay, spawnInterval);
}

void PowerManager::Update() {
    if (!isPowerOut) {
        // With two doors closed at the default 5 per second, a 0.02 s frame takes 5 * 2 * 0.02 =
        // 0.2 off the level.
        if (activeDoorsCount >= 1)
            power = std::clamp(power - drainPerDoorPerSecond * activeDoorsCount * Time().deltaTime, 0.0f,
                               maxPower);
        // Also catches a level of 0 written by a clock's load, with no door closed.
        if (power <= 0) TriggerPowerOut();
    }
    UpdatePowerText();
}

// Counts reports, not distinct doors, so a door must report once per change: two closed reports in
// a row need two open ones to balance. The floor absorbs an open report that had no closed one
// before it.
void PowerManager::RegisterDoorState(bool isClosed) {
    activeDoorsCount = isClosed ? activeDoorsCount + 1 : std::max(activeDoorsCount - 1, 0);
}

void PowerManager::AddPower(float amount) {
    power = std::clamp(power + amount, 0.0f, maxPower);
    // A cut from a negative amount waits for the next frame's check.
    if (isPowerOut && power > 0) RestorePower();
    UpdatePowerText();
}

void PowerManager::UpdatePowerText() {
    if (powerText) powerText->text = PowerLabel(power);
}

// The flag is set before the doors are forced open, so code asking IsPowerOut on the way already
// sees the outage, and the next Update does not trigger it again.
void PowerManager::TriggerPowerOut() {
    isPowerOut = true;
    if (powerText) powerText->text = PowerLabel(0);
    // Each closed door unregisters itself on the way, so the count falls back to 0.
    for (DoorController* door : GetWorld().FindObjectsOfType<DoorController>())
        door->ForceOpen();
    if (NoPowerSound) NoPowerSound->Play();
    if (Lights) Lights->SetActive(false);
    engine::Log::Info("POWER OUT");
}

// Doors stay as the outage left them; only the lights come back.
void PowerManager::RestorePower() {
    isPowerOut = false;
    if (Lights) Lights->SetActive(true);
    engine::Log::Info("POWER RESTORED");
}

void PowerManager::SpawnPickup() {
    if (!powerPickupPrefab || spawnPoints.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
    engine::Transform* point = spawnPoints[static_cast<std::size_t>(index)].Get();
    // One pickup per point: a taken point makes this call place nothing.
    if (!point || point->ChildCount() > 0) return;
    pool.Take(GetWorld(), *powerPickupPrefab, point->GetPosition(), point->GetRotation(), point);
}

void PowerManager::Describe(engine::Fields<PowerManager>& f) {
    f.Field("power", &PowerManager::power)
        .Field("maxPower", &PowerManager::maxPower)
        .Field("drainPerDoorPerSecond", &PowerManager::drainPerDoorPerSecond)
        .Field("powerText", &PowerManager::powerText)
        .Field("Lights", &PowerManager::Lights)
        .Field("NoPowerSound", &PowerManager::NoPowerSound)
        .Field("powerPickupPrefab", &PowerManager::powerPickupPrefab)
        .Field("spawnPoints", &PowerManager::spawnPoints)
        .Field("spawnInterval", &PowerManager::spawnInterval)
        .Operation("RegisterDoorState", &PowerManager::RegisterDoorState)
        .Operation("AddPower", &PowerManager::AddPower);
}

namespace {
const bool registered = engine::RegisterComponent<PowerManager>("PowerManager");
}

} // namespace game
