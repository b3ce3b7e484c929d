// The store of named true/false flags, kept across scene loads and in "toggles.json" (multi-line),
// rewritten on every change.
#pragma once

#include "engine/core/World.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class TogglesManager final : public engine::Behaviour {
public:
    static constexpr const char* FileName = "toggles.json";
    // The live store, or empty.
    static const engine::Ref<TogglesManager>& Instance() { return instance; }

    // Flags
    // Adds the id at the end of the order when new, then rewrites the file (also when nothing changed).
    void SetToggle(const std::string& id, bool value);
    // False for an id the store does not know.
    bool GetToggle(const std::string& id) const;
    // Forgets every flag and deletes the file.
    void Clear();

    // The flags in the store's order (first addition since the last load).
    const std::vector<std::pair<std::string, bool>>& GetToggles() const { return toggles; }

    static void Describe(engine::Fields<TogglesManager>& f);

protected:
    void Awake() override;

private:
    void Load();
    void Save();
    void Set(const std::string& id, bool value);

    static engine::Ref<TogglesManager> instance;
    std::vector<std::pair<std::string, bool>> toggles;
};

} // namespace game
