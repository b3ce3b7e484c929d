/*
 * Decides once, in Start, whether the control can be used, from the keys present in the preference
 * store. Only the presence of the keys is tested, not their values, and a save made later is not
 * noticed until Start runs on a new instance.
 */
#include "game/menus/SaveCheckUI.h"

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/shared/GameNames.h"

#include <algorithm>

namespace game {

void SaveCheckUI::Start() {
    const bool hasSave = HasSaveData();
    if (uiElement) uiElement->interactable = hasSave;
    // The visuals are only ever changed towards disabled; with a save present, the colours set up
    // in the scene stay.
    if (!hasSave) ApplyDisabledVisuals();
}

// No keys listed counts as no save.
bool SaveCheckUI::HasSaveData() const {
    const engine::PreferenceStore& prefs = GetWorld().Prefs();
    return !requiredKeys.empty() &&
           std::ranges::all_of(requiredKeys, [&prefs](const std::string& key) { return prefs.HasKey(key); });
}

void SaveCheckUI::ApplyDisabledVisuals() {
    if (uiText) uiText->color = disabledTextColor;
    if (!uiElement) return;
    // Only alpha changes, so the image keeps its tint at half opacity.
    if (auto* image = uiElement->GetComponent<engine::Image>()) image->color.a = 0.5f;
}

void SaveCheckUI::RestartScene() {
    GetWorld().Scenes().LoadScene(names::MainMenuScene);
}

void SaveCheckUI::Describe(engine::Fields<SaveCheckUI>& f) {
    f.Field("uiElement", &SaveCheckUI::uiElement)
        .Field("uiText", &SaveCheckUI::uiText)
        .Field("disabledTextColor", &SaveCheckUI::disabledTextColor)
        .Field("requiredKeys", &SaveCheckUI::requiredKeys)
        .Operation("RestartScene", &SaveCheckUI::RestartScene);
}

namespace {
const bool registered = engine::RegisterComponent<SaveCheckUI>("SaveCheckUI");
}

} // namespace game
