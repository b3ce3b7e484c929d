// A shop item that buys a movement upgrade, whose bonuses reach the player at once and in every scene.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

#include <string>

namespace game {

class ShopUpgradeItem final : public engine::Behaviour {
public:
    // Bound to the buy button in the scene data. The first outcome that applies decides: already
    // owned, locked by the prerequisite, not enough money, bought.
    void OnBuyButtonPressed();
    // The buy button's usable flag follows the prerequisite (on every switch-on).
    void RefreshLockState();

    static void Describe(engine::Fields<ShopUpgradeItem>& f);

protected:
    void OnEnable() override;

private:
    // ══════ Shop Upgrade ══════
    std::string upgradeId = "speed_1";
    std::string requiredUpgradeId; // empty: none
    int cost = 50;
    float speedBonus = 0;                       // m/s
    float jumpBonus = 0;                        // m
    engine::Ref<engine::GameObject> itemVisual; // removed by a purchase; unset: the item's own object
    engine::Ref<engine::Button> buyButton;
    engine::Event onPurchaseSuccess;
    engine::Event onPurchaseFailed;
    engine::Event onAlreadyOwned;
    engine::Event onLocked;
};

} // namespace game
