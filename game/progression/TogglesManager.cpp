#include "game/progression/TogglesManager.h"

#include "engine/core/Log.h"
#include "game/progression/StoreFile.h"
#include "game/progression/ToggleData.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>

namespace game {

engine::Ref<TogglesManager> TogglesManager::instance;

void TogglesManager::Describe(engine::Fields<TogglesManager>& f) {
    f.Operation("Clear", &TogglesManager::Clear);
}

void TogglesManager::Awake() {
    if (!ClaimPersistentInstance(instance, *this)) return;
    Load();
}

void TogglesManager::SetToggle(const std::string& id, bool value) {
    Set(id, value);
    Save();
}

bool TogglesManager::GetToggle(const std::string& id) const {
    auto it = std::ranges::find(toggles, id, &std::pair<std::string, bool>::first);
    return it != toggles.end() && it->second;
}

void TogglesManager::Clear() {
    // Memory is emptied first, so the flags are gone even when the delete fails, which is only
    // logged.
    toggles.clear();
    if (engine::IoResult deleted = GetWorld().Data().Delete(FileName); !deleted)
        engine::Log::Error("[TogglesManager] Delete failed: " + deleted.error);
}

// Changes memory only, so Load can use it without rewriting the file it has just read.
void TogglesManager::Set(const std::string& id, bool value) {
    auto it = std::ranges::find(toggles, id, &std::pair<std::string, bool>::first);
    if (it != toggles.end())
        it->second = value;
    else
        toggles.emplace_back(id, value);
}

void TogglesManager::Load() {
    toggles.clear();
    ToggleData stored;
    // On any result but Read the store stays empty and nothing is written here; the next SetToggle
    // writes the file.
    if (progression::LoadRecordFile(GetWorld().Data(), FileName, "TogglesManager", stored) !=
        progression::FileState::Read)
        return;
    // A file edited by hand may repeat an id: the last value wins, the first place stays.
    for (const ToggleEntry& entry : stored.toggles)
        Set(entry.id, entry.value);
}

void TogglesManager::Save() {
    ToggleData stored;
    for (const auto& [id, value] : toggles)
        stored.toggles.push_back({id, value});
    progression::SaveRecordFile(GetWorld().Data(), FileName, "TogglesManager", stored, true);
}

const bool registered = engine::RegisterComponent<TogglesManager>("TogglesManager");

} // namespace game
