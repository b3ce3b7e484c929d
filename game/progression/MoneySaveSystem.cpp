/*
 * Keeps an ordered list of id and time pairs in a service of the world and mirrors it to one
 * preference value as JSON. Each public query or collection calls Load first, which does its work
 * once per world, and then goes through the in-memory list. A collection rebuilds the stored value
 * from that list, so memory is the source and the preference is its copy.
 */
#include "game/progression/MoneySaveSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progression/MoneySaveData.h"

#include <algorithm>

namespace game {

// The map of one run: id to time, in the order ids were first collected.
class MoneySaveSystem::Memory final : public engine::WorldSystem {
public:
    explicit Memory(engine::World&) {}

    std::vector<std::pair<std::string, float>> collectedMoney;
    bool loaded = false;

    // A linear search by id. The pointer refers into the vector, so it must not be kept across a
    // Set, which may append and move the entries.
    std::pair<std::string, float>* Find(const std::string& id) {
        auto it = std::ranges::find(collectedMoney, id, &std::pair<std::string, float>::first);
        return it == collectedMoney.end() ? nullptr : &*it;
    }
    // Overwriting in place keeps ids unique, which Find relies on when it stops at the first
    // match.
    void Set(const std::string& id, float time) {
        if (auto* entry = Find(id))
            entry->second = time;
        else
            collectedMoney.emplace_back(id, time);
    }
};

MoneySaveSystem::Memory& MoneySaveSystem::MemoryOf(engine::World& world) {
    return world.GetSystem<Memory>();
}

void MoneySaveSystem::Load(engine::World& world) {
    Memory& memory = MemoryOf(world);
    if (memory.loaded) return;
    // Set before the early returns below, so an empty or unreadable value is not parsed and logged
    // again on each later call.
    memory.loaded = true;
    const std::string text = world.Prefs().GetString(PrefsKey);
    if (text.empty()) return;
    MoneySaveData stored;
    if (const engine::RecordResult read = engine::RecordFromJson(text, stored); !read) {
        engine::Log::Warning("[MoneySaveSystem] The stored value of \"MoneyData\" is unreadable (" +
                             (read.error.empty() ? std::string("no record") : read.error) +
                             "); starting with nothing collected");
        return;
    }
    if (stored.ids.size() != stored.times.size())
        engine::Log::Warning("[MoneySaveSystem] \"MoneyData\" holds " + std::to_string(stored.ids.size()) +
                             " ids and " + std::to_string(stored.times.size()) +
                             " times; the unpaired entries are dropped");
    // With 3 ids and 2 times, only the first 2 pairs are taken.
    const std::size_t pairs = std::min(stored.ids.size(), stored.times.size());
    // Goes through Set, so an id stored twice ends as one entry with the later time.
    for (std::size_t i = 0; i < pairs; ++i)
        memory.Set(stored.ids[i], stored.times[i]);
}

void MoneySaveSystem::CollectMoney(engine::World& world, const std::string& id) {
    // Must come before Set and Save; otherwise the write would replace the stored record with the
    // new id alone.
    Load(world);
    MemoryOf(world).Set(id, GetCurrentTime(world));
    Save(world);
}

bool MoneySaveSystem::IsCollected(engine::World& world, const std::string& id) {
    Load(world);
    return MemoryOf(world).Find(id) != nullptr;
}

float MoneySaveSystem::GetCollectedTime(engine::World& world, const std::string& id) {
    Load(world);
    const auto* entry = MemoryOf(world).Find(id);
    return entry ? entry->second : 0.0f;
}

float MoneySaveSystem::GetCurrentTime(const engine::World& world) {
    return static_cast<float>(world.Time().realtimeSinceStartup);
}

void MoneySaveSystem::Save(engine::World& world) {
    MoneySaveData stored;
    for (const auto& [id, time] : MemoryOf(world).collectedMoney) {
        stored.ids.push_back(id);
        stored.times.push_back(time);
    }
    engine::PreferenceStore& prefs = world.Prefs();
    prefs.SetString(PrefsKey, engine::RecordToJson(stored, false));
    // SetString only hands over the value; this call flushes it. On failure the entry stays in
    // memory, and the next collection writes the whole list again.
    if (const engine::IoResult flushed = prefs.Save(); !flushed)
        engine::Log::Error("[MoneySaveSystem] Save failed: " + flushed.error);
}

} // namespace game
