// A plain shop purchase: takes the money and raises onPurchaseSuccess, which decides what is bought.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace game {

class ShopItem final : public engine::Behaviour {
public:
    // Bound to the buy button in the scene data.
    void OnBuyButtonPressed();

    static void Describe(engine::Fields<ShopItem>& f);

private:
    // ShopItem
    int cost = 50;
    engine::Ref<engine::GameObject> itemVisual; // removed by a purchase; unset: the item's own object
    engine::Event onPurchaseSuccess;
    engine::Event onPurchaseFailed;
};

} // namespace game
