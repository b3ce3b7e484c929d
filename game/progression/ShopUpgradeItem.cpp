/*
 * Sells one upgrade id with its speed and jump bonuses. The button's lock is set on switch-on from
 * the prerequisite; a press then decides between owned, locked, too little money and bought,
 * raising one event for the outcome. Money is taken by the last test, and the upgrade store
 * records the purchase and updates the player.
 */
#include "game/progression/ShopUpgradeItem.h"

#include "game/progression/MoneyManager.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ShopSteps.h"

namespace game {

void ShopUpgradeItem::Describe(engine::Fields<ShopUpgradeItem>& f) {
    f.Field("upgradeId", &ShopUpgradeItem::upgradeId)
        .Field("requiredUpgradeId", &ShopUpgradeItem::requiredUpgradeId)
        .Field("cost", &ShopUpgradeItem::cost)
        .Field("speedBonus", &ShopUpgradeItem::speedBonus)
        .Field("jumpBonus", &ShopUpgradeItem::jumpBonus)
        .Field("itemVisual", &ShopUpgradeItem::itemVisual)
        .Field("buyButton", &ShopUpgradeItem::buyButton)
        .Field("onPurchaseSuccess", &ShopUpgradeItem::onPurchaseSuccess)
        .Field("onPurchaseFailed", &ShopUpgradeItem::onPurchaseFailed)
        .Field("onAlreadyOwned", &ShopUpgradeItem::onAlreadyOwned)
        .Field("onLocked", &ShopUpgradeItem::onLocked)
        .Operation("OnBuyButtonPressed", &ShopUpgradeItem::OnBuyButtonPressed)
        .Operation("RefreshLockState", &ShopUpgradeItem::RefreshLockState);
}

void ShopUpgradeItem::OnEnable() {
    RefreshLockState();
}

// Buying an upgrade does not refresh other items' buttons; one that waits for this id follows at
// its next switch-on or explicit call.
void ShopUpgradeItem::RefreshLockState() {
    progression::RefreshBuyButton(buyButton, requiredUpgradeId, "ShopUpgradeItem");
}

void ShopUpgradeItem::OnBuyButtonPressed() {
    using progression::RequireStore;
    // Unlike the prerequisite, the upgrade store is always needed here, because the purchase
    // itself is recorded in it. Both stores are checked before any money moves.
    if (!RequireStore(PlayerUpgrades::Instance, "ShopUpgradeItem", "PlayerUpgrades", "purchase") ||
        !RequireStore(MoneyManager::Instance, "ShopUpgradeItem", "MoneyManager", "purchase"))
        return;
    PlayerUpgrades& upgrades = *PlayerUpgrades::Instance;
    // Ownership comes first, so an owned upgrade is reported as owned even when its prerequisite
    // is missing, and it is never charged again.
    if (upgrades.HasUpgrade(upgradeId)) {
        onAlreadyOwned.Invoke();
    } else if (!requiredUpgradeId.empty() && !upgrades.HasUpgrade(requiredUpgradeId)) {
        // An empty prerequisite skips this branch. The test does not rely on the button's flag,
        // which may date from an earlier refresh.
        onLocked.Invoke();
    } else if (!MoneyManager::Instance->TrySpendMoney(cost)) {
        onPurchaseFailed.Invoke();
    } else {
        // With a balance of 120 and a cost of 50, the store already holds 70 when this line runs.
        upgrades.AddUpgrade(upgradeId, speedBonus, jumpBonus);
        onPurchaseSuccess.Invoke();
        progression::RemoveBoughtItem(*this, itemVisual);
    }
}

const bool registered = engine::RegisterComponent<ShopUpgradeItem>("ShopUpgradeItem");

} // namespace game
