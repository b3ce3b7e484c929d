// The bought permanent unlocks, each a tag whose scene objects are switched on, kept across scene loads
// and in "permanentunlocks.json", and switched on again after every scene load.
#pragma once

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace game {

class PermanentUnlocks final : public engine::Behaviour {
public:
    // The record of "permanentunlocks.json" (one line).
    struct UnlockData {
        std::vector<std::string> unlockedTags; // in the order unlocked, each once
        static void Describe(engine::Fields<UnlockData>& f);
    };

    static constexpr const char* FileName = "permanentunlocks.json";
    static engine::Ref<PermanentUnlocks> Instance;

    // Unlocks
    bool IsUnlocked(const std::string& tag) const;
    // Records the tag when new (and writes), then switches its objects on in every case.
    void Unlock(const std::string& tag);
    // Always writes; objects already switched on stay on.
    void ClearAll();

    const UnlockData& GetData() const { return data; }

    static void Describe(engine::Fields<PermanentUnlocks>& f);

protected:
    void Awake() override;

private:
    void Load();
    void Save();
    void OnSceneLoaded();
    void ApplyToScene();
    void EnableTaggedObjects(const std::string& tag);

    UnlockData data;
};

} // namespace game
