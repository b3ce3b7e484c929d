// A shop item that buys a permanent unlock: the tag's objects are switched on now and in every later scene.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class ShopUnlockItem final : public engine::Behaviour {
public:
    // Bound to the buy button in the scene data. The first outcome that applies decides: already
    // owned, locked by the prerequisite, not enough money, bought.
    void OnBuyButtonPressed();
    // The buy button's usable flag follows the prerequisite (on every switch-on).
    void RefreshLockState();

    static void Describe(engine::Fields<ShopUnlockItem>& f);

protected:
    void OnEnable() override;

private:
    // ══════ Shop Unlock ══════
    std::string targetTag = "VaultDoor";
    std::string requiredUpgradeId; // empty: none
    int cost = 50;
    engine::Ref<engine::GameObject> itemVisual; // removed by a purchase; unset: the item's own object
    engine::Ref<engine::Button> buyButton;
    engine::Event onPurchaseSuccess;
    engine::Event onPurchaseFailed;
    engine::Event onAlreadyOwned;
    engine::Event onLocked;
};

} // namespace game
