/*
 * Does all its work in OnEnable: clears the two stores, fires onCleared, then may switch its
 * object off, so that switching it on again repeats the clearing.
 */
#include "game/progression/ClearUpgradesButton.h"

#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ShopSteps.h"

namespace game {

void ClearUpgradesButton::Describe(engine::Fields<ClearUpgradesButton>& f) {
    f.Field("onCleared", &ClearUpgradesButton::onCleared)
        .Field("disableAfterClear", &ClearUpgradesButton::disableAfterClear);
}

void ClearUpgradesButton::OnEnable() {
    using progression::RequireStore;
    // Each store is checked separately, so a missing one stops neither the other clearing nor the
    // event.
    if (RequireStore(PlayerUpgrades::Instance, "ClearUpgradesButton", "PlayerUpgrades", "clearing upgrades"))
        PlayerUpgrades::Instance->ClearAll();
    if (RequireStore(PermanentUnlocks::Instance, "ClearUpgradesButton", "PermanentUnlocks",
                     "clearing unlocks"))
        PermanentUnlocks::Instance->ClearAll();
    onCleared.Invoke();
    // Comes last, so the event is invoked before the object goes inactive.
    if (disableAfterClear) GetGameObject().SetActive(false);
}

const bool registered = engine::RegisterComponent<ClearUpgradesButton>("ClearUpgradesButton");

} // namespace game
