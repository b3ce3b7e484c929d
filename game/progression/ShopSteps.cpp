/*
 * Holds the prerequisite lock and the removal step used by the shop items. The lock reads the
 * upgrade store but changes nothing except the button's flag.
 */
#include "game/progression/ShopSteps.h"

#include "game/progression/PlayerUpgrades.h"

namespace game::progression {

void RefreshBuyButton(const engine::Ref<engine::Button>& buyButton, const std::string& requiredUpgradeId,
                      std::string_view owner) {
    if (!buyButton) return;
    // An empty id is met at once, so the store is neither needed nor reported missing.
    bool met = requiredUpgradeId.empty();
    if (!met && RequireStore(PlayerUpgrades::Instance, owner, "PlayerUpgrades", "prerequisite check"))
        met = PlayerUpgrades::Instance->HasUpgrade(requiredUpgradeId);
    buyButton->interactable = met;
}

void RemoveBoughtItem(engine::Component& item, const engine::Ref<engine::GameObject>& itemVisual) {
    item.GetWorld().Destroy(itemVisual ? *itemVisual : item.GetGameObject());
}

} // namespace game::progression
