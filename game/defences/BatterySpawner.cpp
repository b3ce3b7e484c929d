#include "game/defences/BatterySpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/PreferenceStore.h"
#include "game/defences/PowerPickup.h"

#include <algorithm>

namespace game {

namespace {

// The older night clock's saved time.
constexpr const char* SaveHourKey = "Save_Hour";
constexpr const char* SaveAmKey = "Save_AM";

// The first five hold a slot's placement and id. The last, "Battery_", forms the mark that
// LoadSavedBatteries tests, and it has to go with the rest because the next layout hands out the
// same ids again.
constexpr const char* SlotPrefixes[] = {"BatteryX_",    "BatteryY_",  "BatteryZ_",
                                        "BatteryRotY_", "BatteryID_", "Battery_"};

} // namespace

void BatterySpawner::Awake() {
    if (batteryPrefab) pool.Fill(GetGameObject(), *batteryPrefab, SlotCount());
}

void BatterySpawner::Start() {
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    if (prefs.GetInt(ResetKey, 0) == 1) {
        ResetAllBatteries();
        prefs.SetInt(ResetKey, 0);
        FlushPrefs();
    }
    if (prefs.HasKey(SAVE_CREATED))
        LoadSavedBatteries();
    else
        CreateNewBatteryLayout();
    pool.Clear(GetWorld()); // the slots already claimed; a later layout makes its own
}

void BatterySpawner::Update() {
    const engine::PreferenceStore& prefs = GetWorld().Prefs();
    if (!prefs.HasKey(SaveHourKey)) return;
    const int hour = prefs.GetInt(SaveHourKey);
    // A missing AM key reads as 0, so the hour alone cannot set off a roll.
    const int am = prefs.GetInt(SaveAmKey, 0);
    if (hour == 8 && am == 1) {
        // The saved hour stays at 8 for many frames, and spawned limits them to one roll. With 7
        // AM, 8 AM, 9 AM the roll comes at 8 and is armed again at 9.
        if (!spawned) ResetAndRespawnBatteries();
    } else if (hour != 8) {
        spawned = false;
    }
    // 8 PM: neither.
}

void BatterySpawner::CreateNewBatteryLayout() {
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    // Draw only among assigned points not yet used, so the draw always ends.
    std::vector<engine::Transform*> unused;
    for (const auto& point : spawnPoints)
        if (point) unused.push_back(point.Get());
    if (amountToSpawn > static_cast<int>(unused.size()))
        engine::Log::Warning("BatterySpawner on '" + GetGameObject().GetName() +
                             "': " + std::to_string(amountToSpawn) + " batteries asked for but only " +
                             std::to_string(unused.size()) + " usable spawn points; one is placed on each");

    // The slots past the usable points are never stored: every reader stops at SlotCount() too.
    const int slots = SlotCount();
    // SlotCount() counts the same assigned points as the list above, so the list cannot run dry.
    // With 5 points and 3 slots the draws are made from 5, then 4, then 3.
    for (int i = 0; i < slots; ++i) {
        const auto drawn =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(unused.size())));
        const engine::Transform& point = *unused[drawn];
        // The reference taken above is to the transform itself, not to the list entry, so it stays
        // valid after the erase.
        unused.erase(unused.begin() + static_cast<std::ptrdiff_t>(drawn));

        const engine::Vec3 position = point.GetPosition();
        const float yaw = point.GetEulerAngles().y; // degrees; pitch and roll are dropped
        prefs.SetFloat(SlotKey("BatteryX_", i), position.x);
        prefs.SetFloat(SlotKey("BatteryY_", i), position.y);
        prefs.SetFloat(SlotKey("BatteryZ_", i), position.z);
        prefs.SetFloat(SlotKey("BatteryRotY_", i), yaw);
        prefs.SetString(SlotKey("BatteryID_", i), BatteryId(i));
        // Must follow the id write, because SpawnBattery reads the id back from the store.
        SpawnBattery(i, position, engine::math::Euler(0, yaw, 0));
    }
    prefs.SetInt(SAVE_CREATED, 1);
    FlushPrefs();
}

// Replays the stored slots without writing anything. The id is read first because it names the
// mark: slot 2 holds "Battery_2", and a 1 under that key leaves the slot empty.
void BatterySpawner::LoadSavedBatteries() {
    const engine::PreferenceStore& prefs = GetWorld().Prefs();
    const int slots = SlotCount();
    for (int i = 0; i < slots; ++i) {
        const std::string id = prefs.GetString(SlotKey("BatteryID_", i), "");
        if (prefs.GetInt(id, 0) == 1) continue; // marked as not spawned
        const engine::Vec3 position{prefs.GetFloat(SlotKey("BatteryX_", i), 0),
                                    prefs.GetFloat(SlotKey("BatteryY_", i), 0),
                                    prefs.GetFloat(SlotKey("BatteryZ_", i), 0)};
        SpawnBattery(i, position, engine::math::Euler(0, prefs.GetFloat(SlotKey("BatteryRotY_", i), 0), 0));
    }
}

void BatterySpawner::SpawnBattery(int index, engine::Vec3 pos, engine::Quat rot) {
    if (!batteryPrefab) return;
    engine::GameObject& battery = pool.Take(GetWorld(), *batteryPrefab, pos, rot);
    // Set before the copy's first frame, so its claim test sees it.
    if (auto* pickup = battery.GetComponent<PowerPickup>())
        pickup->uniqueID = GetWorld().Prefs().GetString(SlotKey("BatteryID_", index), "");
}

// Clears the stored side only and leaves live pickups alone; Start calls it before this component
// has placed any.
void BatterySpawner::ResetAllBatteries() {
    engine::Log::Info("RESETTING ALL BATTERIES");
    DeleteLayoutKeys();
    FlushPrefs();
}

void BatterySpawner::ResetAndRespawnBatteries() {
    engine::Log::Info("Respawning Batteries at 8 AM");
    // Every live pickup goes, batteries or not; hidden (claimed) ones stay as they are.
    for (PowerPickup* pickup : GetWorld().FindObjectsOfType<PowerPickup>())
        GetWorld().Destroy(pickup->GetGameObject());
    // The old marks must be gone before the new layout reuses their ids, or a later load would
    // skip new batteries as already marked.
    DeleteLayoutKeys();
    FlushPrefs();
    CreateNewBatteryLayout();
    spawned = true;
}

// With 3 slots this removes 18 slot keys and then SAVE_CREATED. Nothing is flushed here, so
// callers follow up with FlushPrefs.
void BatterySpawner::DeleteLayoutKeys() {
    engine::PreferenceStore& prefs = GetWorld().Prefs();
    const int slots = SlotCount();
    for (int i = 0; i < slots; ++i)
        for (const char* prefix : SlotPrefixes)
            prefs.DeleteKey(SlotKey(prefix, i));
    prefs.DeleteKey(SAVE_CREATED);
}

// Unassigned entries do not count. Asking for 3 with 2 assigned points gives 2, and a negative
// amount gives 0.
int BatterySpawner::SlotCount() const {
    const auto usable =
        std::count_if(spawnPoints.begin(), spawnPoints.end(),
                      [](const engine::Ref<engine::Transform>& point) { return bool(point); });
    return std::clamp(amountToSpawn, 0, static_cast<int>(usable));
}

// A failed save is logged and play goes on with the values held in memory.
void BatterySpawner::FlushPrefs() {
    if (engine::IoResult saved = GetWorld().Prefs().Save(); !saved)
        engine::Log::Error("[BatterySpawner] Could not save the preference store: " + saved.error);
}

void BatterySpawner::Describe(engine::Fields<BatterySpawner>& f) {
    f.Field("batteryPrefab", &BatterySpawner::batteryPrefab)
        .Field("spawnPoints", &BatterySpawner::spawnPoints)
        .Field("amountToSpawn", &BatterySpawner::amountToSpawn)
        .Operation("ResetAndRespawnBatteries", &BatterySpawner::ResetAndRespawnBatteries);
}

namespace {
const bool registered = engine::RegisterComponent<BatterySpawner>("BatterySpawner");
}

} // namespace game
