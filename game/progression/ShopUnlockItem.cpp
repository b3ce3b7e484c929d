/*
 * Sells a tag to the permanent unlock store, with an optional upgrade as prerequisite. Switching
 * the item on sets the button's lock; a press checks the stores, then ownership, prerequisite and
 * money in that order. Only when all of these pass is the tag unlocked, the success event raised
 * and the item removed.
 */
#include "game/progression/ShopUnlockItem.h"

#include "game/progression/MoneyManager.h"
#include "game/progression/PermanentUnlocks.h"
#include "game/progression/PlayerUpgrades.h"
#include "game/progression/ShopSteps.h"

namespace game {

void ShopUnlockItem::Describe(engine::Fields<ShopUnlockItem>& f) {
    f.Field("targetTag", &ShopUnlockItem::targetTag)
        .Field("requiredUpgradeId", &ShopUnlockItem::requiredUpgradeId)
        .Field("cost", &ShopUnlockItem::cost)
        .Field("itemVisual", &ShopUnlockItem::itemVisual)
        .Field("buyButton", &ShopUnlockItem::buyButton)
        .Field("onPurchaseSuccess", &ShopUnlockItem::onPurchaseSuccess)
        .Field("onPurchaseFailed", &ShopUnlockItem::onPurchaseFailed)
        .Field("onAlreadyOwned", &ShopUnlockItem::onAlreadyOwned)
        .Field("onLocked", &ShopUnlockItem::onLocked)
        .Operation("OnBuyButtonPressed", &ShopUnlockItem::OnBuyButtonPressed)
        .Operation("RefreshLockState", &ShopUnlockItem::RefreshLockState);
}

void ShopUnlockItem::OnEnable() {
    RefreshLockState();
}

// Reads the upgrades as they are now. An upgrade bought while this item stays switched on reaches
// the button only when this is called again.
void ShopUnlockItem::RefreshLockState() {
    progression::RefreshBuyButton(buyButton, requiredUpgradeId, "ShopUnlockItem");
}

void ShopUnlockItem::OnBuyButtonPressed() {
    using progression::RequireStore;
    const bool needsUpgrades = !requiredUpgradeId.empty();
    // All needed stores are checked before money is taken, so a missing one cannot cost the player
    // anything. The upgrade store is required only when there is a prerequisite, and the chain
    // stops at the first missing store, so one warning is logged.
    if (!RequireStore(PermanentUnlocks::Instance, "ShopUnlockItem", "PermanentUnlocks", "purchase") ||
        (needsUpgrades &&
         !RequireStore(PlayerUpgrades::Instance, "ShopUnlockItem", "PlayerUpgrades", "purchase")) ||
        !RequireStore(MoneyManager::Instance, "ShopUnlockItem", "MoneyManager", "purchase"))
        return;
    if (PermanentUnlocks::Instance->IsUnlocked(targetTag)) {
        onAlreadyOwned.Invoke();
    } else if (needsUpgrades && !PlayerUpgrades::Instance->HasUpgrade(requiredUpgradeId)) {
        // Tested here as well as on the button, whose flag is only as fresh as the last refresh.
        onLocked.Invoke();
    } else if (!MoneyManager::Instance->TrySpendMoney(cost)) {
        onPurchaseFailed.Invoke();
    } else {
        // Reached only after TrySpendMoney has deducted the cost and saved the new balance, so
        // nothing may be left that could still refuse the purchase.
        PermanentUnlocks::Instance->Unlock(targetTag);
        onPurchaseSuccess.Invoke();
        progression::RemoveBoughtItem(*this, itemVisual);
    }
}

const bool registered = engine::RegisterComponent<ShopUnlockItem>("ShopUnlockItem");

} // namespace game
