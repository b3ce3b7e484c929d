// The office's shared power supply: drains for every closed door, cuts out at zero (forcing every door
// open), comes back when a pickup adds power, and places power pickups on a repeating timer.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/shared/SpawnPool.h"

#include <string>
#include <vector>

namespace game {

class PowerManager final : public engine::Behaviour {
public:
    // The scene's supply; a destroyed one reads as none until a later scene's supply takes over.
    static engine::Ref<PowerManager> Instance;

    // Power
    float power = 100; // held within 0..maxPower by this class's own operations
    float maxPower = 100;
    float drainPerDoorPerSecond = 5; // per closed door, per scaled second
    // References
    engine::Ref<engine::Text> powerText;
    engine::Ref<engine::GameObject> Lights;
    engine::Ref<engine::AudioSource> NoPowerSound;
    // Collectibles
    engine::Ref<engine::GameObject> powerPickupPrefab;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    float spawnInterval = 30; // s, between spawns after the first one

    // Doors
    void RegisterDoorState(bool isClosed);
    int GetActiveDoorsCount() const { return activeDoorsCount; }
    // Power
    void AddPower(float amount);
    bool IsPowerOut() const { return isPowerOut; }

    // "Power: {0}%" with the level rounded up to a whole number.
    static std::string PowerLabel(float level);
    static constexpr float FirstSpawnDelay = 5; // s

    static void Describe(engine::Fields<PowerManager>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdatePowerText();
    void TriggerPowerOut();
    void RestorePower();
    void SpawnPickup();

    int activeDoorsCount = 0; // never below 0
    bool isPowerOut = false;
    SpawnPool pool; // a pickup per spawn point, made with the scene
};

} // namespace game
