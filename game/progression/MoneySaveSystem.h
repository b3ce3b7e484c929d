// The record of collected money objects: when each money id was last collected, read once per run from
// the preference key "MoneyData", kept in memory for the whole run and written back on every collection.
#pragma once

#include "engine/core/World.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

// A static store; the run it belongs to is the world, so its memory lives in a service of that world.
class MoneySaveSystem {
public:
    MoneySaveSystem() = delete;

    static constexpr const char* PrefsKey = "MoneyData";

    // Reads the stored value on the first call of the run only. A value that cannot be read starts the
    // record empty (logged); lists of unequal length are paired up to the shorter one.
    static void Load(engine::World& world);
    // Records a collection of `id` now (a repeat keeps the id's place) and writes the whole record.
    static void CollectMoney(engine::World& world, const std::string& id);
    static bool IsCollected(engine::World& world, const std::string& id);
    // The recorded time of `id`; 0 for an id never collected.
    static float GetCollectedTime(engine::World& world, const std::string& id);
    // Real seconds since the run started, whatever the time scale.
    static float GetCurrentTime(const engine::World& world);

private:
    class Memory;
    static Memory& MemoryOf(engine::World& world);
    static void Save(engine::World& world);
};

} // namespace game
