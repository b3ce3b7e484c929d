#include "game/progression/PermanentUnlocks.h"

#include "engine/scene/SceneManager.h"
#include "game/progression/StoreFile.h"
#include "game/shared/SceneSingleton.h"

#include <algorithm>

namespace game {

engine::Ref<PermanentUnlocks> PermanentUnlocks::Instance;

void PermanentUnlocks::UnlockData::Describe(engine::Fields<UnlockData>& f) {
    f.Field("unlockedTags", &UnlockData::unlockedTags);
}

void PermanentUnlocks::Describe(engine::Fields<PermanentUnlocks>& f) {
    f.Operation("Unlock", &PermanentUnlocks::Unlock).Operation("ClearAll", &PermanentUnlocks::ClearAll);
}

void PermanentUnlocks::Awake() {
    if (!ClaimPersistentInstance(Instance, *this)) return;
    Load();
    GetWorld().Scenes().AddSceneLoadedListener(*this, [this](const std::string&) { OnSceneLoaded(); });
}

bool PermanentUnlocks::IsUnlocked(const std::string& tag) const {
    return std::ranges::find(data.unlockedTags, tag) != data.unlockedTags.end();
}

void PermanentUnlocks::Unlock(const std::string& tag) {
    // This check keeps each tag in the list once and spares the file a write on a repeat.
    if (!IsUnlocked(tag)) {
        data.unlockedTags.push_back(tag);
        Save();
    }
    EnableTaggedObjects(tag);
}

void PermanentUnlocks::ClearAll() {
    // Replaces the whole record, so the file afterwards holds an empty list.
    data = {};
    Save();
}

void PermanentUnlocks::OnSceneLoaded() {
    ApplyToScene();
}

void PermanentUnlocks::ApplyToScene() {
    // A copy: an object switched on may clear or extend the list (the upgrades-clearing component does).
    const std::vector<std::string> tags = data.unlockedTags;
    for (const std::string& tag : tags)
        EnableTaggedObjects(tag);
}

void PermanentUnlocks::EnableTaggedObjects(const std::string& tag) {
    // Gathered first, as references: switching one object on may create, destroy or re-tag others.
    std::vector<engine::Ref<engine::GameObject>> tagged;
    // Inactive objects have to be included in the search, since they are the ones waiting to be
    // switched on.
    for (engine::Transform* transform : GetWorld().FindObjectsOfType<engine::Transform>(true))
        if (transform->GetGameObject().CompareTag(tag)) tagged.emplace_back(transform->GetGameObject());
    for (const auto& object : tagged)
        if (object) object->SetActive(true);
}

void PermanentUnlocks::Load() {
    progression::LoadOrCreateRecordFile(GetWorld(), FileName, "PermanentUnlocks", data);
}

void PermanentUnlocks::Save() {
    progression::SaveRecordFile(GetWorld().Data(), FileName, "PermanentUnlocks", data, false);
}

const bool registered = engine::RegisterComponent<PermanentUnlocks>("PermanentUnlocks");

} // namespace game
