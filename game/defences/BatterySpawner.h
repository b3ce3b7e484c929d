// Lays out batteries (power pickups) at distinct random points and keeps the layout in the preference
// store, so the same batteries lie in the same places after every reload; rolls a new layout once each
// time the older night clock's saved time reaches 8 AM.
#pragma once

#include "engine/core/World.h"
#include "game/shared/SpawnPool.h"

#include <string>
#include <vector>

namespace game {

class BatterySpawner final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> batteryPrefab; // carries a PowerPickup
    std::vector<engine::Ref<engine::Transform>> spawnPoints;
    int amountToSpawn = 3; // battery slots

    // Forgets the stored layout, removes every live power pickup and lays out new batteries.
    void ResetAndRespawnBatteries();

    // Preference-store keys.
    static constexpr const char* SAVE_CREATED = "BatteriesCreated";
    static constexpr const char* ResetKey = "ResetBatteries";
    static std::string SlotKey(const char* prefix, int slot) { return prefix + std::to_string(slot); }
    // "Battery_" + slot: the id a layout gives the slot.
    static std::string BatteryId(int slot) { return SlotKey("Battery_", slot); }

    static void Describe(engine::Fields<BatterySpawner>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ResetAllBatteries();
    void CreateNewBatteryLayout();
    void LoadSavedBatteries();
    void SpawnBattery(int index, engine::Vec3 pos, engine::Quat rot);
    void DeleteLayoutKeys();
    // The slots a layout covers: amountToSpawn, but never more than the usable spawn points, so that an
    // absurd count costs no more than the points do.
    int SlotCount() const;
    void FlushPrefs();

    bool spawned = false; // the 8 AM roll has run and the saved hour has not left 8 since
    SpawnPool pool;       // a battery per slot, made with the scene, for the start's layout
};

} // namespace game
