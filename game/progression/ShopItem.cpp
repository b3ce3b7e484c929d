/*
 * Runs a purchase in fixed steps: check that the money store is live, take the cost, raise the
 * matching event, remove the item. A failed payment leaves the item in place, so it can be tried
 * again.
 */
#include "game/progression/ShopItem.h"

#include "game/progression/MoneyManager.h"
#include "game/progression/ShopSteps.h"

namespace game {

void ShopItem::Describe(engine::Fields<ShopItem>& f) {
    f.Field("cost", &ShopItem::cost)
        .Field("itemVisual", &ShopItem::itemVisual)
        .Field("onPurchaseSuccess", &ShopItem::onPurchaseSuccess)
        .Field("onPurchaseFailed", &ShopItem::onPurchaseFailed)
        .Operation("OnBuyButtonPressed", &ShopItem::OnBuyButtonPressed);
}

void ShopItem::OnBuyButtonPressed() {
    if (!progression::RequireStore(MoneyManager::Instance, "ShopItem", "MoneyManager", "purchase")) return;
    if (!MoneyManager::Instance->TrySpendMoney(cost)) {
        onPurchaseFailed.Invoke();
        return;
    }
    // Raised before the removal, which by default destroys this item's own object.
    onPurchaseSuccess.Invoke();
    progression::RemoveBoughtItem(*this, itemVisual);
}

const bool registered = engine::RegisterComponent<ShopItem>("ShopItem");

} // namespace game
