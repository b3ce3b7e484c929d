// A menu control usable only when the preference store holds a save: every listed key must exist.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class SaveCheckUI final : public engine::Behaviour {
public:
    // UI To Disable If No Save
    engine::Ref<engine::Selectable> uiElement;
    engine::Ref<engine::Text> uiText;
    // Disabled Visuals
    engine::Color disabledTextColor{0.5f, 0.5f, 0.5f, 0.4f};
    // Save Keys To Check
    std::vector<std::string> requiredKeys;

    void RestartScene();

    static void Describe(engine::Fields<SaveCheckUI>& f);

protected:
    void Start() override;

private:
    bool HasSaveData() const;
    void ApplyDisabledVisuals();
};

} // namespace game
